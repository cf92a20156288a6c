// The preneed contract table: the list filter over payment, funding and sale-date settings,
// the totals written back per contract, the director and location copies, and the upgrade of
// older table layouts.
#include "ContractKindFixture.h"
#include "platform/db/schema/SchemaBuilder.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/TField.h"
#include "platform/rtl/TDateTime.h"
#include "records/QORArXactionTable.h"
#include "records/QORPnContractTable.h"
#include "records/Qorertable.h"
#include "tests/data/InstallTree.h"

using qor::test::ContractFixture;
using qor::test::ContractKindFixture;
using qor::test::Script;

namespace {

namespace schema = qor::db::schema;

// Checks the preneed contract table against real database rows, with the test bodies repeated for
// the engines listed at the end. One group inserts contracts and transaction lines by SQL, drives
// QORPnContractTable through its filter, totals and copy calls, and reads the stored result back
// by SQL, so a value left in an unposted edit does not count as written. The other group replaces
// the Preneed table with an older layout, runs UpgradePreneed and compares field names, lengths,
// index keys, rows and log lines. There the layout must be built before the upgrade, since the row
// query uses the present names.
class PreneedContracts : public ContractKindFixture<QORPnContractTable> {
protected:
    PreneedContracts() : ContractKindFixture("Preneed") {}

    // The contract number is "P" plus the ID. DeceasedID is fixed at 7, which the location test
    // relies on: its PersonEr row carries the same 7. The texts go into the SQL between plain
    // quotes, so pass names without an apostrophe.
    void AddRow(const char* id, const char* name, const char* saleDate, double balance, const char* funding)
    {
        Sql(QString("INSERT INTO Preneed (PreneedID, ContractNo, DeceasedID, DeceasedName, SaleDate, CurrentBalance, "
                    "FundingType) VALUES ('%1', 'P%1', 7, '%2', '%3', %4, '%5')")
                .arg(id, name, saleDate)
                .arg(balance)
                .arg(funding));
    }
    // The contract type is fixed at "P". In these tests an ME-01 line raises the balance and a
    // PN-01 line counts as funding. Pass false for posted to get a line that makes its contract
    // need posting.
    void AddLine(const char* contractId, const char* code, double amount, const char* date, bool posted = true)
    {
        AddXaction("PnXactions", contractId, "P", code, amount, date, posted, true);
    }
};

// The four sale dates sit on both sides of two boundaries, the year's turn and the end of January,
// so a date limit that is off by one day changes the list.
TEST_P(PreneedContracts, ListFilterShowsEachKindOfContract)
{
    AddRow("000000000001", "Abel", "2024-12-31", 100.00, "Trust");
    AddRow("000000000002", "Baker", "2025-01-01", 0.00, "Insurance");
    AddRow("000000000003", "Cole", "2025-01-31", -5.00, "Trust");
    AddRow("000000000004", "Dunn", "2025-02-01", 0.004, "Unfunded");  // under a cent: paid

    // A date of 0 leaves that end of the range open, and an empty funding type sets no
    // restriction.
    struct Case {
        const char* what;
        bool paid, unpaid;
        TDateTime from, to;
        const char* funding;
        const char* expected;
    };
    // Both date limits are inclusive: for January, Baker on the 1st and Cole on the 31st stay,
    // while Abel on 31 December and Dunn on 1 February drop out. The funding type must match in
    // case, so "trust" finds nothing, but "All" lets every type through. In the last case Trust
    // leaves Abel and Cole, and Abel then fails both the paid test and the start date.
    const Case cases[] = {
        {"everything", true, true, 0, 0, "", "Abel Baker Cole Dunn"},
        {"paid: at or below 0 cents, credits too", true, false, 0, 0, "", "Baker Cole Dunn"},
        {"unpaid: above 0 cents only", false, true, 0, 0, "", "Abel"},
        {"nothing switched on", false, false, 0, 0, "", ""},
        {"funding type", true, true, 0, 0, "Trust", "Abel Cole"},
        {"funding type All", true, true, 0, 0, "All", "Abel Baker Cole Dunn"},
        {"funding type in another case", true, true, 0, 0, "trust", ""},
        {"January across the year's turn", true, true, EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 31), "",
         "Baker Cole"},
        {"up to the old year's end", true, true, 0, EncodeDate(2024, 12, 31), "", "Abel"},
        {"from February on", true, true, EncodeDate(2025, 2, 1), 0, "", "Dunn"},
        {"paid trust contracts of the new year", true, false, EncodeDate(2025, 1, 1), 0, "Trust", "Cole"},
    };
    auto table = Table();
    // One table runs through the whole list, so each case has to set all five filter values;
    // otherwise a setting of the case before would still apply.
    for (const Case& c : cases) {
        table->ShowPaid = c.paid;
        table->ShowUnpaid = c.unpaid;
        table->SetFilterDatesFrom(c.from);
        table->SetFilterDatesTo(c.to);
        table->SetFundingFilter(c.funding);
        EXPECT_EQ(Visible(*table), c.expected) << c.what;
    }
}

TEST_P(PreneedContracts, OnlyAChangedFundingFilterReopensTheTable)
{
    AddRow("000000000001", "Abel", "2025-01-01", 100.00, "Trust");
    auto table = Table();
    int opens = 0;
    // The handler is attached after Table() has returned, so an open made in there is not counted.
    table->AfterOpen = [&](TDataSet*) { ++opens; };
    // Switched on before the filter changes, so that the check further down shows the reopening
    // kept it.
    table->SetFiltered(true);
    table->SetFundingFilter("Trust");
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(table->Active());
    EXPECT_TRUE(table->Filtered());
    // Setting the same value again must leave the count at 1; reopening here would be a needless
    // reload.
    table->SetFundingFilter("Trust");
    EXPECT_EQ(opens, 1);
    // The one row is a Trust contract, so an empty table proves that the new filter was applied by
    // the second opening.
    table->SetFundingFilter("Insurance");
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(table->IsEmpty());
}

TEST_P(PreneedContracts, TotalsAreWrittenPerContractAlsoFromAClosedTransactionTable)
{
    AddRow("000000000001", "Abel", "2025-01-10", 0, "Trust");
    AddRow("000000000002", "Baker", "2025-01-15", 0, "Insurance");
    AddLine("000000000001", "ME-01", 3000.00, "2025-01-10");
    AddLine("000000000001", "PN-01", 500.00, "2025-02-01");
    // Not posted, yet it counts: the funded amount becomes 500 + 700 = 1200, and this line
    // supplies the last payment date and amount.
    AddLine("000000000001", "PN-01", 700.00, "2025-03-01", false);
    AddLine("000000000002", "ME-01", 2000.00, "2025-01-15");

    auto contracts = Table();
    QORArXactionTable lines;
    lines.SetContractType(IsPreneed);
    // The linked table is handed over without being opened, so CalculateTotals has to open it for
    // itself.
    contracts->LinkXactionTable(&lines);
    for (const char* name : {"Abel", "Baker"}) {
        ASSERT_TRUE(contracts->Locate("DeceasedName", Variant(QString(name))));
        // Writes into the current contract's fields and leaves the edit pending, hence the Post
        // that follows.
        contracts->CalculateTotals(&lines, 0, 0);
        contracts->Post();
        lines.Close();  // the next contract's totals start from a closed table
    }
    // Abel's balance is 3000 - 1200 = 1800, and the unposted line sets NeedsPosting to 1. Baker
    // has no funding line, so the payment amount is 0 and the date is shown as "-". Neither
    // contract is paid off, so neither has a final payment date.
    EXPECT_EQ(Rows("SELECT DeceasedName, OriginalCharge, FundedAmount, CurrentBalance, LastPaymentDate, "
                   "LastPaymentAmount, FinalPaymentDate, NeedsPosting FROM Preneed ORDER BY DeceasedName",
                   ":"),
              "Abel:1800:1200:1800:2025-03-01:700:-:1|Baker:2000:0:2000:-:0:-:0");

    // Paid in full: the last funding date closes the contract.
    AddLine("000000000002", "PN-01", 2000.00, "2025-04-30");
    // The loop ended on Baker, and the table still stands there. With the new line the balance is
    // 2000 - 2000 = 0, so 2025-04-30 is stored as the final payment date.
    contracts->CalculateTotals(0, 0);  // with a transaction table of its own
    contracts->Post();
    EXPECT_EQ(Rows("SELECT CurrentBalance, FundedAmount, FinalPaymentDate FROM Preneed "
                   "WHERE PreneedID = '000000000002'"),
              "0 2000 2025-04-30");
}

// Covers two calls with different duties: SetDirector leaves the post to its caller, while
// UpdateLocation completes its own.
TEST_P(PreneedContracts, DirectorAndLocationCopies)
{
    AddRow("000000000001", "Abel", "2025-01-10", 0, "Trust");
    Sql("INSERT INTO Professional (Bond, ID, LastFirstMiddle) VALUES ('Director', 55, 'Smith, Al')");
    Sql("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName, SearchName) "
        "VALUES (7, 81, 'Cemetery', 'Grace Hill Cemetery', 'Grace Hill Cemetery')");
    auto contracts = Table();
    QORTable professionals;
    professionals.SetTableName("Professional");
    professionals.Open();

    contracts->SetDirector(&professionals);  // starts the edit itself; the caller posts
    contracts->Post();
    EXPECT_EQ(Rows("SELECT DirectorID, Director FROM Preneed"), "55 Smith, Al");
    EXPECT_EQ(contracts->DirectorPlusID(), "Smith, Al : 55");

    // Last and then Next moves past the end of the table, which is how the "no current record"
    // state is reached while a row still exists.
    professionals.Last();
    professionals.Next();  // no current professional: the director is cleared
    contracts->SetDirector(&professionals);
    contracts->Post();
    // A cleared director is stored as ID 0 and a blank name, not as the values of the professional
    // last read.
    EXPECT_EQ(Rows("SELECT DirectorID, Director FROM Preneed"), "0 -");

    QORErTable links;
    links.Open();
    // Without a link row the location check below would have nothing to copy from, so the test
    // stops here.
    ASSERT_FALSE(links.IsEmpty());
    contracts->UpdateLocation(&links);  // edits and posts by itself
    // No edit may be left pending, or a later Post by the caller would write a second time.
    EXPECT_FALSE(contracts->IsPostable());
    EXPECT_EQ(Rows("SELECT LocationID, Location FROM Preneed"), "81 Grace Hill Cemetery");
}

// ---- Upgrade ---------------------------------------------------------------------------------------------

class PreneedUpgrade : public ContractFixture {
protected:
    // The older layout: the given old field names in place of the present ones.
    void MakeOldPreneed(const QStringList& oldNames)
    {
        // Picks the old name if it was asked for and the present one otherwise, so a test can
        // build a layout that is partly renamed.
        const auto name = [&](const char* present, const char* old) {
            return oldNames.contains(old) ? QString(old) : QString(present);
        };
        db->DropTable("Preneed");
        qor::db::TableDef old;
        old.name = "Preneed";
        // DeceasedName and Location are shorter here, 30 and 60, than the 40 and 100 expected
        // after an upgrade. The order matters too: the row values below are matched to the fields
        // by position.
        old.fields = {schema::Char("PreneedID", 12),
                      schema::Char("ContractNo", 15),
                      schema::Int("DeceasedID"),
                      schema::Char(name("DeceasedName", "Name"), 30),
                      schema::Char(name("Payor", "PayorName"), 30),
                      schema::Int(name("DirectorID", "CounselorID")),
                      schema::Char(name("Director", "CounselorName"), 30),
                      schema::Int("LocationID"),
                      schema::Char(name("Location", "LocationName"), 60),
                      schema::Date("SaleDate"),
                      schema::Char("FundingType", 20),
                      schema::Money(name("OriginalCharge", "ContractTotal")),
                      schema::Money(name("CurrentBalance", "UnfundedAmount"))};
        // The keys go through the same name choice as the fields, as an index must refer to a
        // field that exists. The index names stay the same in both layouts.
        old.indexes = {schema::UniqueIndex("PRENEEDID", "PreneedID"),
                       schema::Index("NAME", name("DeceasedName", "Name")),
                       schema::Index("COUNSELORNAME", name("Director", "CounselorName")),
                       schema::Index("LOCATIONNAME", name("Location", "LocationName")),
                       schema::Index("COUNSELORID", name("DirectorID", "CounselorID"))};
        db->CreateTable(old);
        QStringList columns;
        for (const auto& field : old.fields)
            columns << field.name;
        // The rows mix full values, a NULL payor with zero amounts, and NULL from the director ID
        // onward, so an upgrade that turned NULL into 0, or 0 into NULL, would show.
        for (const char* row : {"'000000000001', 'P1', 1, 'Abel, Ann', 'Abel, Bo', 11, 'Smith, Al', 21, 'Chapel', "
                                "'2024-12-31', 'Trust', 5000.5, 1200.25",
                                "'000000000002', 'P2', 2, 'Baker, Cy', NULL, 12, 'Jones, Di', 22, 'Hall', "
                                "'2025-01-01', 'Insurance', 0, 0",
                                "'000000000003', 'P3', 3, 'Cole, Ed', 'Cole, Fay', NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL"})
            Sql("INSERT INTO Preneed (" + columns.join(", ") + ") VALUES (" + QString(row) + ")");
    }
    // Selects by present names, so it can run only once the old ones are gone. The base call is
    // qualified because this version hides it.
    QString Rows()
    {
        return ContractFixture::Rows("SELECT PreneedID, DeceasedName, Payor, DirectorID, Director, Location, "
                                     "OriginalCharge, CurrentBalance FROM Preneed ORDER BY PreneedID",
                                     ":");
    }
    // Expects the table and the index to exist; neither lookup is checked for null.
    QString IndexKey(const char* index) { return db->TableDefinition("Preneed")->FindIndex(index)->expression; }

    QORDBRichEdit log;
};

// NULL reads as "-" and a stored zero as "0", which keeps the second and third rows apart.
const char* const kUpgradedRows = "000000000001:Abel, Ann:Abel, Bo:11:Smith, Al:Chapel:5000.5:1200.25|"
                                  "000000000002:Baker, Cy:-:12:Jones, Di:Hall:0:0|"
                                  "000000000003:Cole, Ed:Cole, Fay:-:-:-:-:-";

TEST_P(PreneedUpgrade, OldLayoutGetsThePresentNamesKeepingEveryRowAndIndex)
{
    MakeOldPreneed({"Name", "ContractTotal", "UnfundedAmount", "PayorName", "CounselorName", "CounselorID",
                    "LocationName"});
    UpgradePreneed(&log);
    const auto def = db->TableDefinition("Preneed");
    for (const char* old : {"Name", "ContractTotal", "UnfundedAmount", "PayorName", "CounselorName", "CounselorID",
                            "LocationName"})
        EXPECT_EQ(def->FindField(old), nullptr) << old;
    // The renamed field also takes the present type and length: DeceasedName grows from 30 to 40,
    // Location from 60 to 100.
    EXPECT_EQ(def->FindField("DeceasedName")->type, aftCiCharacter);
    EXPECT_EQ(def->FindField("DeceasedName")->length, 40);
    EXPECT_EQ(def->FindField("Location")->length, 100);
    EXPECT_EQ(def->FindField("OriginalCharge")->type, aftDouble);
    EXPECT_EQ(Rows(), kUpgradedRows);
    // The index keeps its name while its key follows the field to the new name.
    EXPECT_EQ(IndexKey("NAME"), "DeceasedName");
    EXPECT_EQ(IndexKey("COUNSELORNAME"), "Director");
    EXPECT_EQ(IndexKey("LOCATIONNAME"), "Location");
    EXPECT_EQ(IndexKey("COUNSELORID"), "DirectorID");
    QStringList lines = qor::test::LogLines(log);
    EXPECT_EQ(lines.first(), "Checking Preneed Fields");
    EXPECT_EQ(lines.last(), "Checking Preneed Fields - Done");

    // The contract table works on the upgraded file, by the renamed fields' indexes too.
    {
        // The inner block ends this table's life before the upgrade runs again on the same file.
        QORPnContractTable contracts;
        contracts.SetIndexName("NAME");
        ASSERT_TRUE(contracts.Open());
        contracts.First();
        EXPECT_EQ(contracts.ContractAndName(), "P1 (Abel, Ann)");
    }

    // Upgraded already: a second run restructures nothing.
    QORDBRichEdit again;
    // Uses a log of its own; exactly two lines means that no step was reported between start and
    // end.
    UpgradePreneed(&again);
    EXPECT_EQ(qor::test::LogLines(again), QStringList({"Checking Preneed Fields", "Checking Preneed Fields - Done"}));
    EXPECT_EQ(Rows(), kUpgradedRows);
}

TEST_P(PreneedUpgrade, OnlyTheOldNamesStillPresentAreChanged)
{
    MakeOldPreneed({"Name", "CounselorID"});
    UpgradePreneed(&log);
    const auto def = db->TableDefinition("Preneed");
    EXPECT_EQ(def->FindField("Name"), nullptr);
    EXPECT_EQ(def->FindField("CounselorID"), nullptr);
    EXPECT_EQ(def->FindField("DeceasedName")->length, 40);
    EXPECT_EQ(def->FindField("DirectorID")->type, aftInteger);
    // Fields already under their present names keep their stored layout.
    EXPECT_EQ(def->FindField("Location")->length, 60);
    // Director keeps its 30 although its companion CounselorID was renamed: fields are judged one
    // by one, not as a pair.
    EXPECT_EQ(def->FindField("Director")->length, 30);
    EXPECT_EQ(Rows(), kUpgradedRows);
    EXPECT_EQ(IndexKey("COUNSELORID"), "DirectorID");
    EXPECT_EQ(qor::test::LogLines(log).last(), "Checking Preneed Fields - Done");
}

TEST_P(PreneedUpgrade, ATableThatWillNotOpenIsReportedInRedWithoutDone)
{
    // A missing table stands for one that cannot be opened.
    db->DropTable("Preneed");
    UpgradePreneed(&log);
    const QStringList lines = qor::test::LogLines(log);
    // Stops the test on any other count, because the checks below read the second line by index.
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[1].startsWith("Unable to open preneed")) << lines[1].toStdString();
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::red));
}

}  // namespace

// The suites are parameterised, so their bodies run only through these instantiations, once per
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, PreneedContracts, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, PreneedUpgrade, qor::test::AllEngines(), qor::test::EngineTestName);
