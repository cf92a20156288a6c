// The bookkeeping page of the places book: clear, import, the two copies of accounts, the
// permission gate, the print, and the books table copied in when missing.
#include "controls/BusyButton.h"
#include "controls/Qorpagecontrol.h"
#include "editors/PlaceBooks.h"
#include "platform/db/TField.h"
#include "printing/Qorprinterdialogform.h"
#include "records/QorPermissionComponent.h"
#include "records/Qorplacestable.h"
#include "tests/editors/PlaceBookFixture.h"
#include "tests/printing/EngineFixture.h"
#include "tests/support/PrinterDeviceScope.h"
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>

using qor::test::PlaceBookFixture;
using qor::test::Script;

namespace {

// Most tests put rows into books with SQL, work on the bookkeeping page through OnBooks, and read
// the stored rows back with Codes. There are two places, so that a test can show that work on
// place 1 leaves the rows of place 2 alone.
class PlaceBooksTest : public PlaceBookFixture {
protected:
    void SetUp() override
    {
        PlaceBookFixture::SetUp();
        AddPlace(1, "Funeral Home", "Alpha Home");
        AddPlace(2, "Funeral Home", "Bravo Home");
    }
    void AddRow(const QString& code, int location, const QString& priceDebit = QString())
    {
        db->ExecuteNative("INSERT INTO books (SaleCode, Location, PriceDebit) VALUES (?, ?, ?)",
                          {Variant(code), Variant(location), Text(priceDebit)});
    }
    // The book on the bookkeeping page of place 1; act works there.
    void OnBooks(const std::function<void(TPlaceEdit&)>& act)
    {
        TPlaceEdit book;
        ShowBook(book, [&](TPlaceEdit& shown) {
            // The place is chosen before the click, since the page shows the books of the current
            // place. act has to leave the bookkeeping page open, because its Close button is
            // clicked afterwards.
            shown.Places->Locate("ID", Variant(1));
            shown.BookkeepingButton->click();
            act(shown);
            shown.BooksCloseButton->click();
            shown.CancelButton->click();
        });
    }
    // A row reads as the code and then price debit, price credit, cost debit and cost credit, with
    // nulls shown as empty text: "SA-01|4000||5000|6000" has no price credit. The order is by
    // code, not by insertion.
    QStringList Codes(int location)
    {
        return Rows("SELECT SaleCode, coalesce(PriceDebit, ''), coalesce(PriceCredit, ''), coalesce(CostDebit, ''), "
                    "coalesce(CostCredit, '') FROM books WHERE Location = " + QString::number(location) +
                    " ORDER BY SaleCode");
    }
    QString WriteFile(const QByteArray& text)
    {
        const QString path = tree.File("codes.xlt");
        QFile file(path);
        // Opened without text mode, so the line ends reach the disk as given and a test can mix
        // CRLF and LF. The file is closed when the function returns, before the import reads it.
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }
};

TEST_F(PlaceBooksTest, ThePageShowsOnlyThePlacesRows)
{
    AddRow("TX-01", 1);
    AddRow("SS-01", 2);
    OnBooks([](TPlaceEdit& shown) {
        EXPECT_EQ(shown.Pages->currentWidget(), shown.BookkeepingPage);
        EXPECT_EQ(shown.BooksTable->RecordCount(), 1);
        EXPECT_EQ(shown.BooksTable->FieldByName("SaleCode")->AsString(), "TX-01");
    });
}

// A No must leave the old row as it was. A Yes replaces the place's rows with the list of sale
// codes.
TEST_F(PlaceBooksTest, ClearLeavesOneEmptyRowPerSaleCodeButPreneedOnes)
{
    for (const auto& [code, description] : {std::pair{"AD-01", "Advance"}, {"PM-01", "Payment"},
                                            {"PN-02", "Preneed"}, {"TX-01", "Tax"}})
        AddSaleCode(code, description);
    AddRow("SS-09", 1, "4000");
    AddRow("SS-09", 2, "4000");
    OnBooks([](TPlaceEdit& shown) {
        Script().ExpectMessage("This will leave a list of sales codes w/o translation codes.", IDNO);
        shown.BKResetButton->click();
        EXPECT_EQ(shown.BooksTable->RecordCount(), 1);
        Script().ExpectMessage("This will leave a list of sales codes w/o translation codes.", IDYES);
        shown.BKResetButton->click();
    });
    // The old SS-09 is gone and the Advance and Tax codes have a row each. PM-01 and PN-02 get
    // none, and an AA row that is no sale code is added with an empty description.
    EXPECT_EQ(Rows("SELECT SaleCode, coalesce(Description, '') FROM books WHERE Location = 1 ORDER BY SaleCode"),
              (QStringList{"AA|", "AD-01|Advance", "TX-01|Tax"}));
    EXPECT_EQ(Codes(2), QStringList{"SS-09|4000|||"});
}

TEST_F(PlaceBooksTest, ImportReplacesThePlacesRowsLineByLine)
{
    AddRow("OLD", 1);
    const QByteArray longTail(220, 'x');   // a line far over 199 characters stays one row
    // Each line tries one case: a code alone with CRLF, an empty line, a line of blanks, a skipped
    // column, more columns than the five used, a code that names itself, an overlong line, and a
    // last line with no line end.
    const QString path = WriteFile("SS-01\r\n"
                                   "\n"
                                   "   \n"
                                   "SA-01\t4000\t\t5000\t6000\n"
                                   "TX-01\t1\t2\t3\t4\t5\t6\n"
                                   "CA-01\tCA-01\t9\n"
                                   "ME-01\t8\t\t\t\t" + longTail + "\n"
                                   "DI-01\t7");
    OnBooks([&](TPlaceEdit& shown) {
        Script().ExpectMessage("This will replace any existing list", IDYES);
        Script().ExpectOpenFile(path);
        // Expected once, for CA-01, whose price debit is its own code. That line is left out and
        // the import goes on with the next.
        Script().ExpectMessage("self reference not allowed");
        shown.ImportButton->click();
    });
    // Eight lines give five rows: the two blank ones and CA-01 yield nothing. The fifth and sixth
    // values of TX-01 and the long tail of ME-01 lie beyond the columns used, and OLD was
    // replaced.
    EXPECT_EQ(Codes(1), (QStringList{"DI-01|7|||", "ME-01|8|||", "SA-01|4000||5000|6000",
                                     "SS-01||||", "TX-01|1|2|3|4"}));
}

TEST_F(PlaceBooksTest, AnUnreadableFileOrAFailureHalfWayKeepsTheOldRows)
{
    AddRow("OLD", 1, "4000");
    const QString path = WriteFile("SS-01\t1\nBAD\t2\nTX-01\t3\n");
    // The trigger refuses the second line of the file, so the failure comes when SS-01 has already
    // been accepted and TX-01 is still to come.
    db->ExecuteNative("CREATE TRIGGER refuse BEFORE INSERT ON books WHEN NEW.SaleCode = 'BAD' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    OnBooks([&](TPlaceEdit& shown) {
        Script().ExpectMessage("This will replace any existing list", IDYES);
        Script().ExpectOpenFile(tree.File("missing.xlt"));
        Script().ExpectMessage("missing.xlt cannot be read");
        shown.ImportButton->click();
        Script().ExpectMessage("This will replace any existing list", IDYES);
        Script().ExpectOpenFile(path);
        Script().ExpectEngineError("refused");
        Script().ExpectMessage("Importing the bookkeeping codes failed");
        shown.ImportButton->click();
        // The import works as a whole or not at all: OLD is back and the SS-01 that went in before
        // the failure is gone.
        EXPECT_EQ(shown.BooksTable->RecordCount(), 1);
    });
    EXPECT_EQ(Codes(1), QStringList{"OLD|4000|||"});
}

TEST_F(PlaceBooksTest, DupOnceCopiesToTheNextRowOnly)
{
    AddRow("AD-01", 1, "4000");
    AddRow("SS-01", 1);
    AddRow("TX-01", 1);
    OnBooks([](TPlaceEdit& shown) {
        shown.BooksTable->First();
        shown.BooksCloneButton->click();
        shown.BooksTable->Last();
        shown.BooksCloneButton->click();   // no next row: nothing
    });
    // SS-01 took the 4000 from AD-01, but TX-01 is still empty: the copy goes one row down and
    // does not run on to the end of the list.
    EXPECT_EQ(Codes(1), (QStringList{"AD-01|4000|||", "SS-01|4000|||", "TX-01||||"}));
}

// Only the checked subclasses and rows outside the eleven, the total row among them, take the
// accounts; a row that the accounts name keeps its own.
TEST_F(PlaceBooksTest, DupeToCopiesToTheCheckedSubclassesAndToRowsOutsideTheEleven)
{
    AddRow("AA", 1, "1000");
    AddRow("SS-01", 1);
    AddRow("TX-01", 1, "4000");
    AddRow("TX-02", 1);
    AddRow("ZZ-01", 1);
    // This row's code is the very account that gets copied. Taking it would make the row refer to
    // itself, so it has to stay empty.
    AddRow("4000", 1);
    OnBooks([](TPlaceEdit& shown) {
        shown.BooksTable->Locate("SaleCode", Variant("TX-01"));
        shown.BooksTable->Edit();
        shown.BooksTable->FieldByName("PriceDebitLump")->SetAsBoolean(true);
        // The lump flag is posted before the copy is started, so it belongs to the row that is
        // copied.
        shown.BooksSaveButton->click();
        for (QCheckBox* box : shown.DupeToCheckBoxes)
            box->setChecked(box->text() == "TX");
        shown.DupeToButton->click();
        EXPECT_EQ(shown.BooksTable->FieldByName("SaleCode")->AsString(), "4000");   // back on the first row
    });
    // TX-02 is in the checked subclass; AA and ZZ-01 are outside the eleven and take the account
    // as well, AA losing its 1000. SS-01 is one of the eleven but not checked, so it keeps its
    // empty accounts.
    EXPECT_EQ(Codes(1), (QStringList{"4000||||", "AA|4000|||", "SS-01||||", "TX-01|4000|||", "TX-02|4000|||",
                                     "ZZ-01|4000|||"}));
    // The lump flag travels with the account, to the same three rows that took the 4000.
    EXPECT_EQ(Rows("SELECT SaleCode FROM books WHERE PriceDebitLump = 1 ORDER BY SaleCode"),
              (QStringList{"AA", "TX-01", "TX-02", "ZZ-01"}));
    EXPECT_EQ(Rows("SELECT count(*) FROM books WHERE CostCreditLump IS NULL"), QStringList{"0"});
}

// A row is skipped when its subclass is one of the eleven and is not checked. The case of the
// letters does not matter, as tx-02 shows, and a code outside the eleven, an empty one included,
// is not skipped. The rule needs no database, so this is a plain test without the fixture.
TEST(PlaceBooksRules, DupeSkipsAsATable)
{
    const std::set<QString> tx{"TX"};
    for (const auto& [code, skipped] : {std::pair{"AA", false}, {"TX-01", false}, {"tx-02", false},
                                        {"SS-01", true}, {"CE-01", true}, {"ZZ-01", false}, {"", false}})
        EXPECT_EQ(qor::DupeSkipsRow(code, tx), skipped) << code;
}

TEST_F(PlaceBooksTest, ASelfReferencingRowIsNotSaved)
{
    OnBooks([](TPlaceEdit& shown) {
        shown.BooksNewButton->click();
        shown.BooksTable->FieldByName("SaleCode")->SetAsString("TX-01");
        shown.BooksTable->FieldByName("CostCredit")->SetAsString("TX-01");
        Script().ExpectMessage("self reference not allowed");
        shown.BooksSaveButton->click();
        // After the refusal the table is no longer in an insert or edit, so the bad row is
        // dropped, and New can start a fresh one at once.
        EXPECT_FALSE(shown.BooksTable->IsPostable());
        shown.BooksNewButton->click();
        shown.BooksTable->FieldByName("SaleCode")->SetAsString("TX-02");
        shown.BooksSaveButton->click();
    });
    EXPECT_EQ(Codes(1), QStringList{"TX-02||||"});
}

TEST_F(PlaceBooksTest, ARefusedPermissionOpensNothing)
{
    // The flag is static and shared by the whole test program, so its value is kept here and put
    // back at the end for the tests that follow.
    const bool checks = QorPermissionComponent::PermissionChecksEnabled;
    QorPermissionComponent::PermissionChecksEnabled = true;
    TPlaceEdit book;
    ShowBook(book, [&](TPlaceEdit& shown) {
        // The logon is cancelled, so nobody is there to be given the right. The test does not use
        // OnBooks, which would go on to click Close on a page that must not have opened.
        Script().ExpectFormResult(mrCancel, "TLogon");
        Script().ExpectMessage("You have not been given access to this feature.");
        shown.BookkeepingButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        EXPECT_FALSE(shown.BooksTable->Active());
        shown.CancelButton->click();
    });
    QorPermissionComponent::PermissionChecksEnabled = checks;
}

TEST_F(PlaceBooksTest, APrintOf57RowsPuts56OnTheFirstPage)
{
    // The number is padded to two digits, SS-01 to SS-57, so that order by code is also order by
    // number and SS-57 is the row that falls on the second page.
    for (int i = 1; i <= 57; ++i)
        AddRow(QStringLiteral("SS-%1").arg(i, 2, 10, QLatin1Char('0')), 1);
    const QString pdf = tree.File("codes.pdf");
    qor::test::PrinterDeviceScope printers;
    QDir().mkpath(tree.Root() + "/Data");   // the printer settings of this computer
    OnBooks([&](TPlaceEdit& shown) {
        Script().ExpectForm(
            [](QDialog& form) {
                auto& dialog = static_cast<TQORPrinterDialog&>(form);
                dialog.PdfButton->setChecked(true);
                dialog.OkButton->click();
            },
            "TQORPrinterDialog");
        // Queued after the printer dialog because the file name is asked for once PDF has been
        // chosen there.
        Script().ExpectSaveFile(pdf);
        shown.BooksPrintButton->click();
    });
    const QStringList pages = qor::test::PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // An ASSERT, since the second page is indexed below. The text comes as one string with a form
    // feed between pages.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Bookkeeping Transfer Codes"));
    EXPECT_TRUE(pages[0].contains("Price Credit"));
    EXPECT_TRUE(pages[0].contains("SS-56"));
    EXPECT_FALSE(pages[0].contains("SS-57"));
    EXPECT_TRUE(pages[1].contains("SS-57"));
    // The column titles are printed on the first page and not repeated on the next.
    EXPECT_FALSE(pages[1].contains("Price Credit"));
}

}  // namespace

namespace {

// A data folder without the books table, and the installation's empty data set with one.
class PlaceBooksMissingTest : public PlaceBookFixture {
protected:
    std::vector<qor::db::TableDef> Tables() const override
    {
        std::vector<qor::db::TableDef> tables = PlaceBookFixture::Tables();
        // Takes books out of the tables the fixture creates, so the data folder starts without it.
        std::erase_if(tables, [](const qor::db::TableDef& table) { return table.name == "books"; });
        return tables;
    }
    void SetUp() override
    {
        PlaceBookFixture::SetUp();
        const QString emptySet = tree.Root() + "/EmptyAdvData";
        QDir().mkpath(emptySet);
        // Makes a second database, holding just the books table, in the EmptyAdvData folder under
        // the same root. The base set-up has to come first because the folder is made inside its
        // tree.
        qor::db::Database::Open(emptySet, {*qor::db::FindTableDef("books")});
    }
};

TEST_F(PlaceBooksMissingTest, AMissingBooksTableIsCopiedInWhenTheBookShows)
{
    AddPlace(1, "Funeral Home", "Alpha Home");
    TPlaceEdit book;
    // Creating the form does not bring the table in; showing it does, before the bookkeeping page
    // is asked for. The copy comes without rows, hence the count of 0 below.
    EXPECT_FALSE(book.BooksTable->TableExists());
    ShowBook(book, [](TPlaceEdit& shown) {
        EXPECT_TRUE(shown.BooksTable->TableExists());
        shown.BookkeepingButton->click();
        EXPECT_TRUE(shown.BooksTable->Active());
        EXPECT_EQ(shown.BooksTable->RecordCount(), 0);
        shown.BooksCloseButton->click();
        shown.CancelButton->click();
    });
}

}  // namespace
