// The transaction editor on the system's tables with the scripted UI: taxability, the
// sale-code list, the two hooks, Save and Add Another with their checks, closing, the layout of
// each table type, and the vendor picker.
#include "controls/BusyButton.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qordblookupcombo.h"
#include "editors/Arxactioneditform.h"
#include "editors/Placeeditform.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "records/QORArXactionTable.h"
#include "records/Qorplacestable.h"
#include "tests/records/CaseFixture.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/KeyEvents.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

using qor::test::CaseFixture;
using qor::test::Script;

namespace {

class XactionEditTest : public CaseFixture {
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        for (const auto& [code, description, taxable] : {std::tuple{"SS-01", "Services", 1}, {"TX-01", "Tax", 0},
                                                         {"TX-02", "Local tax", 0}, {"PN-01", "Trust", 0}})
            db->ExecuteNative("INSERT INTO salecodes (SaleCode, Description, Taxable1, Taxable2, SortOrder) "
                              "VALUES (?, ?, ?, ?, 1)",
                              {Variant(code), Variant(description), Variant(taxable), Variant(taxable)});
    }
    std::unique_ptr<QORArXactionTable> Lines(QORContractType type = IsAtneed)
    {
        auto table = std::make_unique<QORArXactionTable>();
        table->SetName("Lines");
        table->SetContractType(type);
        EXPECT_TRUE(table->Open());
        return table;
    }
    // The editor shown by FormInsert on the table; act works in it.
    int Insert(QORArXactionTable& table, const QString& code, const std::function<void(TArXactionEdit&)>& act)
    {
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TArXactionEdit&>(form)); }, "TArXactionEdit");
        return table.FormInsert(EncodeDate(2026, 3, 1), code, QString());
    }
    // The editor shown on a new row, with its sale-code list dropped down.
    static QORDBLookupCombo& DropSaleCodes(TArXactionEdit& form, QORArXactionTable& lines)
    {
        lines.Insert();
        form.ArSource->SetDataSet(&lines);
        form.show();
        form.SaleCodes->Open();
        form.SalesCodeCombo->showPopup();
        return *form.SalesCodeCombo;
    }
    static QString Field(TArXactionEdit& form, const char* name)
    {
        return form.ArSource->DataSet()->FieldByName(QLatin1String(name))->AsString();
    }
};

TEST_F(XactionEditTest, TaxabilityFollowsTheSaleCode)
{
    auto lines = Lines();
    lines->Insert();
    TArXactionEdit form;
    form.ArSource->SetDataSet(lines.get());
    // The class in either letter case: a memo typed "pm-05" is taxed no more than "PM-05".
    for (const auto& [code, enabled] : {std::pair{"TX-01", false}, {"SS-01", true}, {"", true}, {"pm-05", false},
                                        {"PM-05", false}, {"py-01", false}, {"ad-01", false}, {"ss-02", true}}) {
        lines->FieldByName("SaleCode")->SetAsString(code);
        lines->FieldByName("Taxable1")->SetAsBoolean(true);
        lines->FieldByName("Taxable2")->SetAsBoolean(true);
        form.SalesCodeCombo->SetText(code);
        form.EnableTaxabilityCheckBoxes();
        EXPECT_EQ(form.Taxable1CheckBox->isEnabled(), enabled) << code;
        EXPECT_EQ(form.Taxable2CheckBox->isEnabled(), enabled) << code;
        EXPECT_EQ(lines->FieldByName("Taxable1")->AsBoolean(), enabled) << code;
        EXPECT_EQ(form.Taxable2CheckBox->isChecked(), enabled) << code;
    }
    lines->Cancel();
}

// The ways a code reaches the sale-code combo other than a pick from its list.
const struct {
    const char* way;
    void (*enter)(QORDBLookupCombo&, const QString&);
} kCodeEntries[] = {
    {"typed", [](QORDBLookupCombo& combo, const QString& code) { qor::test::TypeKeys(combo, code); }},
    {"pasted", [](QORDBLookupCombo& combo, const QString& code) { combo.lineEdit()->insert(code); }},
};

// The boxes follow the code however it reaches the combo, not only when it is picked from the
// list: a memo or tax code typed or pasted over a taxable one leaves no box ticked, and the line
// is stored untaxed.
TEST_F(XactionEditTest, TheTaxBoxesFollowACodeTypedOrPasted)
{
    for (const auto& way : kCodeEntries) {
        for (const auto& [code, taxed] : {std::pair{"pm-05", false}, {"TX-02", false}, {"ss-01", true}}) {
            SCOPED_TRACE(std::string(way.way) + " " + code);
            db->ExecuteNative("DELETE FROM AnXactions");
            auto lines = Lines();
            EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
                ASSERT_TRUE(form.Taxable1CheckBox->isChecked()) << "the services' entry is taxed";
                QORDBLookupCombo& combo = *form.SalesCodeCombo;
                combo.setFocus();
                combo.lineEdit()->selectAll();
                way.enter(combo, code);
                for (TDBCheckBox* box : {form.Taxable1CheckBox, form.Taxable2CheckBox}) {
                    EXPECT_EQ(box->isEnabled(), taxed) << box->objectName().toStdString();
                    EXPECT_EQ(box->isChecked(), taxed) << box->objectName().toStdString();
                }
                form.AmountEdit->setFocus(Qt::MouseFocusReason);
                qor::test::TypeKeys(*form.AmountEdit, "10");
                form.SaveButton->click();
            }));
            EXPECT_EQ(Value("SELECT Taxable1 || Taxable2 FROM AnXactions"), taxed ? "11" : "00");
        }
    }
}

// A listed code typed or pasted over another brings its entry to the screen at once, as a pick
// does: saved without leaving the combo, the line holds what the form showed, the code's own
// description and taxes, not a description typed for the code before.
TEST_F(XactionEditTest, ACodeTypedOrPastedShowsItsEntryBeforeItIsSaved)
{
    db->ExecuteNative("INSERT INTO salecodes (SaleCode, Description, Taxable1, Taxable2, SortOrder) "
                      "VALUES ('CA-01', 'Certified copies', 0, 0, 2)");
    for (const auto& way : kCodeEntries) {
        SCOPED_TRACE(way.way);
        db->ExecuteNative("DELETE FROM AnXactions");
        auto lines = Lines();
        EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
            form.activateWindow();
            QCoreApplication::processEvents();
            form.Description1Edit->setFocus(Qt::MouseFocusReason);
            form.Description1Edit->selectAll();
            qor::test::TypeKeys(*form.Description1Edit, "Memorial cards");
            form.AmountEdit->setFocus(Qt::MouseFocusReason);
            qor::test::TypeKeys(*form.AmountEdit, "80.25");
            QORDBLookupCombo& combo = *form.SalesCodeCombo;
            combo.setFocus(Qt::MouseFocusReason);
            combo.lineEdit()->selectAll();
            way.enter(combo, "ca-01");
            EXPECT_EQ(QApplication::focusWidget(), &combo) << "the focus stays where the person types";
            EXPECT_EQ(form.Description1Edit->text(), "Certified copies");
            EXPECT_FALSE(form.Taxable1CheckBox->isChecked());
            EXPECT_FALSE(form.Taxable2CheckBox->isChecked());
            form.SaveButton->click();
        }));
        EXPECT_EQ(Value("SELECT SaleCode || '|' || Description1 || '|' || Amount || '|' || Taxable1 || "
                        "Taxable2 FROM AnXactions"),
                  "CA-01|Certified copies|80.25|00");
    }
}

TEST_F(XactionEditTest, TheSaleCodeListDependsOnTheTableAndOnContract)
{
    const struct {
        QORContractType type;
        bool onContract;
        const char* listed;
    } cases[] = {{IsPreneed, false, "PN-01"}, {IsPreneed, true, "PN-01,SS-01,TX-01,TX-02"},
                 {IsAtneed, false, "SS-01,TX-01,TX-02"}, {IsAtneed, true, "SS-01,TX-01,TX-02"}};
    for (const auto& c : cases) {
        auto lines = Lines(c.type);
        TArXactionEdit form;
        form.ArSource->SetDataSet(lines.get());
        form.OnContractCheckBox->setChecked(c.onContract);
        form.SaleCodes->Open();
        QStringList listed;
        for (form.SaleCodes->First(); !form.SaleCodes->Eof(); form.SaleCodes->Next())
            listed << form.SaleCodes->FieldByName("SaleCode")->AsString();
        EXPECT_EQ(listed.join(','), c.listed) << int(c.type) << c.onContract;
    }
}

// The list shows each code with its description, in a list wide enough for both.
TEST_F(XactionEditTest, TheSaleCodeListShowsCodesWithTheirDescriptions)
{
    auto lines = Lines();
    TArXactionEdit form;
    QORDBLookupCombo& combo = DropSaleCodes(form, *lines);
    const TDataSetModel& list = *combo.LookupModel();
    QStringList shown;
    for (int row = 0; row < list.rowCount(); ++row)
        shown << list.data(list.index(row, 0)).toString() + " " + list.data(list.index(row, 1)).toString();
    EXPECT_EQ(shown, QStringList({"SS-01 Services", "TX-01 Tax", "TX-02 Local tax"}));
    EXPECT_EQ(list.columnCount(), 2);
    const QTableView& grid = *combo.Grid();
    EXPECT_GE(grid.width(), grid.columnWidth(0) + grid.columnWidth(1));
    EXPECT_GE(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance("Local tax"));
    combo.hidePopup();
    lines->Cancel();
}

// Each column of the list is as wide as what it holds, not only as its title: the home's longer
// descriptions show whole.
TEST_F(XactionEditTest, TheSaleCodeListsDescriptionColumnHoldsItsDescriptions)
{
    const QStringList descriptions{"Professional services", "Cash advance", "Casket"};
    for (int i = 0; i < descriptions.size(); ++i)
        db->ExecuteNative("INSERT INTO salecodes (SaleCode, Description, SortOrder) VALUES (?, ?, 2)",
                          {Variant(QString("SV-0%1").arg(i + 2)), Variant(descriptions.at(i))});
    auto lines = Lines();
    TArXactionEdit form;
    QORDBLookupCombo& combo = DropSaleCodes(form, *lines);
    const QTableView& grid = *combo.Grid();
    const int column = combo.LookupModel()->ColumnOf("Description");
    ASSERT_GE(column, 0);
    for (const QString& description : descriptions)
        EXPECT_GT(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(description)) << description.toStdString();
    EXPECT_GE(grid.width(), grid.columnWidth(0) + grid.columnWidth(1));
    combo.hidePopup();
    lines->Cancel();
}

TEST_F(XactionEditTest, FormInsertStartsOnTheCodeWithItsEntry)
{
    auto lines = Lines();
    for (const auto& [given, code, description] : {std::tuple{"", "SS-01", "Services"}, {"TX-02", "TX-02", "Local tax"}}) {
        EXPECT_EQ(mrCancel, Insert(*lines, given, [&, code = code, description = description](TArXactionEdit& form) {
            EXPECT_EQ(form.Caption(), "Transaction Edit");
            EXPECT_EQ(Field(form, "SaleCode"), code);
            EXPECT_EQ(Field(form, "Description1"), description);
            EXPECT_EQ(form.property("HelpContext").toInt(), 130);
            EXPECT_FALSE(form.ContractNoEdit->isHidden());
            form.CancelButton->click();
        }));
    }
    EXPECT_EQ(Count("SELECT count(*) FROM AnXactions"), 0);
}

TEST_F(XactionEditTest, SaveChecksTheDateFirstThenTheCode)
{
    auto lines = Lines();
    EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        TDataSet* row = form.ArSource->DataSet();
        row->FieldByName("Date")->Clear();
        row->FieldByName("SaleCode")->Clear();
        Script().ExpectMessage("Transactions must have a date");
        form.SaveButton->click();
        row->FieldByName("Date")->SetAsDateTime(EncodeDate(2026, 3, 2));
        Script().ExpectMessage("Transactions must have a SalesCode");
        form.SaveButton->click();
        EXPECT_EQ(row->State(), dsInsert);
        row->FieldByName("SaleCode")->SetAsString("TX-01");
        Script().ExpectMessage("This line has no amount. Save it without one?", IDYES);
        form.SaveButton->click();
    }));
    EXPECT_EQ(Value("SELECT SaleCode FROM AnXactions"), "TX-01");
}

TEST_F(XactionEditTest, AddAnotherCopiesTheContractDateAndCode)
{
    auto lines = Lines();
    EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        TDataSet* row = form.ArSource->DataSet();
        row->FieldByName("ID")->SetAsString("C7");
        row->FieldByName("ContractNo")->SetAsString("N-7");
        row->FieldByName("Amount")->SetAsFloat(2500);
        form.SaveAndAddButton->click();
        EXPECT_EQ(row->State(), dsInsert);
        EXPECT_EQ(Field(form, "ContractNo"), "N-7");
        EXPECT_EQ(Field(form, "ID"), "C7");
        EXPECT_EQ(Field(form, "SaleCode"), "SS-01");
        EXPECT_EQ(row->FieldByName("Date")->AsDateTime(), EncodeDate(2026, 3, 1));
        // The kept code's entry fills the new row as a pick would: a line of a taxed code is taxed.
        EXPECT_EQ(Field(form, "Description1"), "Services");
        EXPECT_TRUE(form.Taxable1CheckBox->isChecked());
        EXPECT_TRUE(form.Taxable2CheckBox->isChecked());
        Script().ExpectMessage("This line has no amount. Save it without one?", IDYES);
        form.SaveButton->click();
    }));
    EXPECT_EQ(Count("SELECT count(*) FROM AnXactions WHERE ContractNo = 'N-7' AND SaleCode = 'SS-01' "
                    "AND Taxable1 AND Taxable2"),
              2);
}

// A line without an amount is stored only when the person says so: Save asks, and Enter on the
// question (No) keeps the form with the row as typed. After Add Another, a stray Enter in the
// fresh line clicks no button at all; the question guards a click on Save.
TEST_F(XactionEditTest, ALineWithoutAnAmountIsStoredOnlyWhenThePersonSaysSo)
{
    auto lines = Lines();
    EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        form.activateWindow();
        QCoreApplication::processEvents();
        TDataSet* row = form.ArSource->DataSet();
        form.AmountEdit->setFocus();
        qor::test::TypeKeys(*form.AmountEdit, "2500");
        form.SaveAndAddButton->setFocus(Qt::MouseFocusReason);
        form.SaveAndAddButton->click();
        ASSERT_EQ(row->State(), dsInsert);
        ASSERT_EQ(QApplication::focusWidget(), form.SalesCodeCombo);
        qor::test::PressKey(*form.SalesCodeCombo, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible()) << "one Enter closed the form";
        EXPECT_EQ(row->State(), dsInsert);
        EXPECT_EQ(Count("SELECT count(*) FROM AnXactions"), 1) << "one Enter stored the fresh line";

        Script().ExpectMessage("This line has no amount. Save it without one?", IDNO);
        form.SaveButton->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(row->State(), dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), form.AmountEdit);
        EXPECT_EQ(Count("SELECT count(*) FROM AnXactions"), 1);
        Script().ExpectMessage("This line has no amount. Save it without one?", IDYES);
        form.SaveButton->click();
    }));
    EXPECT_EQ(Count("SELECT count(*) FROM AnXactions WHERE Amount = 2500"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM AnXactions WHERE Amount IS NULL"), 1);
}

// A click as the platform delivers it: the button takes the focus first when a click may give it
// the focus, then it is pressed.
void ClickAsAPerson(QAbstractButton& button)
{
    if (button.focusPolicy() & Qt::ClickFocus)
        button.setFocus(Qt::MouseFocusReason);
    button.click();
}

// A description longer than its column is refused once, in the person's words, on every way the
// line is saved: by a button the person clicks (leaving the box for it), by the button's key (the
// focus left in the box), and by Add Another. The form stays with the text to be shortened, and nothing is stored.
TEST_F(XactionEditTest, ATextLongerThanItsColumnIsRefusedOnceHoweverTheLineIsSaved)
{
    const QString tooLong = QString("Oak casket with brass handles and velvet lining, ivory").leftJustified(60, '.');
    const QString refusal = "Description1 holds at most 50 characters; the 60 typed were not stored.";
    const struct {
        const char* way;
        std::function<void(TArXactionEdit&)> save;
    } ways[] = {
        {"Save clicked", [](TArXactionEdit& form) { ClickAsAPerson(*form.SaveButton); }},
        // A button's key (Alt+S) clicks it with the focus left in the box.
        {"Save by its key", [](TArXactionEdit& form) { form.SaveButton->click(); }},
        {"Add Another clicked", [](TArXactionEdit& form) { ClickAsAPerson(*form.SaveAndAddButton); }},
    };
    auto lines = Lines();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        EXPECT_EQ(mrCancel, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
            const size_t shownBefore = Script().Shown().size();
            form.activateWindow();
            QCoreApplication::processEvents();
            form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(4200);
            form.Description1Edit->setFocus(Qt::MouseFocusReason);
            form.Description1Edit->selectAll();
            qor::test::TypeKeys(*form.Description1Edit, tooLong);
            Script().ExpectMessage(refusal);
            way.save(form);
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ArSource->DataSet()->State(), dsInsert);
            EXPECT_EQ(form.Description1Edit->text(), tooLong);
            EXPECT_EQ(Script().ShownTexts().mid(qsizetype(shownBefore)), QStringList{refusal});
            form.reject();
        }));
        EXPECT_EQ(Count("SELECT count(*) FROM AnXactions"), 0);
    }
}

// After Add Another the keys land where the user puts the focus: leaving the kept sale code for
// the description neither refills the row nor jumps to Amount. Cancel cancels at its first click,
// also with a box that holds no amount of money.
TEST_F(XactionEditTest, AfterAddAnotherTypingLandsWhereTheUserPutsTheFocus)
{
    auto lines = Lines();
    EXPECT_EQ(mrCancel, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        form.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &form);
        form.AmountEdit->setFocus();
        qor::test::TypeKeys(*form.AmountEdit, "2500");
        form.SaveAndAddButton->click();
        ASSERT_EQ(form.ArSource->DataSet()->State(), dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), form.SalesCodeCombo);
        form.Description1Edit->setFocus(Qt::MouseFocusReason);
        form.Description1Edit->selectAll();
        qor::test::TypeKeys(*QApplication::focusWidget(), "Flowers");
        EXPECT_EQ(QApplication::focusWidget(), form.Description1Edit);
        EXPECT_EQ(form.Description1Edit->text(), "Flowers");
        EXPECT_EQ(form.AmountEdit->text(), "");
        form.AmountEdit->setFocus(Qt::MouseFocusReason);
        qor::test::TypeKeys(*form.AmountEdit, "Flowers");
        ClickAsAPerson(*form.CancelButton);
        EXPECT_FALSE(form.isVisible()) << "closed at the first click";
    }));
    EXPECT_EQ(lines->State(), dsBrowse);
    EXPECT_EQ(Count("SELECT count(*) FROM AnXactions"), 1);
    EXPECT_EQ(Value("SELECT Amount FROM AnXactions"), "2500");
}

// A code typed and left for another box fills the row from its entry, and the focus stays in
// the box the person went to: what they type next lands there, not in the Amount.
TEST_F(XactionEditTest, ACodeTypedAndLeftKeepsTheFocusWhereThePersonWent)
{
    auto lines = Lines();
    EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        form.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &form);
        QORDBLookupCombo& combo = *form.SalesCodeCombo;
        combo.setFocus();
        combo.lineEdit()->selectAll();
        qor::test::TypeKeys(combo, "TX-02");
        form.Description1Edit->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(Field(form, "SaleCode"), "TX-02");
        EXPECT_EQ(Field(form, "Description1"), "Local tax");
        EXPECT_EQ(QApplication::focusWidget(), form.Description1Edit);
        form.Description1Edit->selectAll();
        qor::test::TypeKeys(*QApplication::focusWidget(), "County tax");
        EXPECT_EQ(form.Description1Edit->text(), "County tax");
        form.AmountEdit->setFocus(Qt::MouseFocusReason);
        qor::test::TypeKeys(*form.AmountEdit, "15.25");
        form.SaveButton->click();
    }));
    EXPECT_EQ(Value("SELECT SaleCode || ' ' || Description1 || ' ' || Amount FROM AnXactions"), "TX-02 County tax 15.25");
}

// A code picked from the list refills the row from its entry and goes on to the Amount.
TEST_F(XactionEditTest, ACodePickedFromTheListRefillsTheRowAndGoesOnToTheAmount)
{
    auto lines = Lines();
    EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        form.activateWindow();
        QCoreApplication::processEvents();
        QORDBLookupCombo& combo = *form.SalesCodeCombo;
        combo.setFocus();
        const int tax = combo.findText("TX-01");
        ASSERT_GE(tax, 0);
        combo.setCurrentIndex(tax);
        emit combo.activated(tax);
        EXPECT_EQ(Field(form, "Description1"), "Tax");
        EXPECT_EQ(QApplication::focusWidget(), form.AmountEdit);
        qor::test::TypeKeys(*form.AmountEdit, "12.50");
        form.SaveButton->click();
    }));
    EXPECT_EQ(Value("SELECT SaleCode || ' ' || Amount FROM AnXactions"), "TX-01 12.5");
}

// The Amount takes money as it shows it and as people type it, and shows what was saved as money.
TEST_F(XactionEditTest, TheAmountTakesMoneyAsTypedAndShowsMoney)
{
    auto lines = Lines();
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } amounts[] = {{"1,295.50", 1295.5, "$1,295.50"}, {"$1,295.50", 1295.5, "$1,295.50"}, {"-250", -250, "-$250.00"}};
    for (const auto& amount : amounts) {
        SCOPED_TRACE(amount.typed);
        EXPECT_EQ(mrOk, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
            form.AmountEdit->setText(amount.typed);
            emit form.AmountEdit->textEdited(amount.typed);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(form.AmountEdit, &out);
            form.SaveButton->click();
        }));
        EXPECT_EQ(lines->FieldByName("Amount")->AsFloat(), amount.stored);
        Script().ExpectForm([&](QDialog& form) {
            auto& edit = static_cast<TArXactionEdit&>(form);
            EXPECT_EQ(edit.AmountEdit->text(), amount.shown);
            edit.CancelButton->click();
        }, "TArXactionEdit");
        lines->FormEdit(QString());
    }
}

TEST_F(XactionEditTest, AFailedPostKeepsTheFormAndTheCloseBoxCancels)
{
    db->ExecuteNative("CREATE TRIGGER refuse BEFORE INSERT ON AnXactions BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto lines = Lines();
    EXPECT_EQ(mrCancel, Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(12.5);
        Script().ExpectEngineError("refused");
        form.SaveButton->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ArSource->DataSet()->State(), dsInsert);
        form.reject();   // the close box
    }));
    EXPECT_EQ(lines->State(), dsBrowse);
}

TEST_F(XactionEditTest, AStockTableShowsNoContractFieldsAndPreneedHasItsHelp)
{
    auto stock = Lines(IsStockNumber);
    Insert(*stock, "SS-01", [&](TArXactionEdit& form) {
        EXPECT_TRUE(form.ContractNoEdit->isHidden());
        EXPECT_TRUE(form.DateEdit->isHidden());
        EXPECT_TRUE(form.OnContractCheckBox->isHidden());
        EXPECT_TRUE(form.PostedCheckBox->isHidden());
        EXPECT_TRUE(form.SortOrderEdit->isHidden());
        EXPECT_TRUE(form.VendorIdEdit->isHidden());
        EXPECT_EQ(form.SalesCodeCombo->x(), 8);
        form.CancelButton->click();
    });
    auto preneed = Lines(IsPreneed);
    Insert(*preneed, "PN-01", [&](TArXactionEdit& form) {
        EXPECT_EQ(form.property("HelpContext").toInt(), 220);
        EXPECT_FALSE(form.PostedCheckBox->isHidden());
        form.CancelButton->click();
    });
}

TEST_F(XactionEditTest, TheVendorPickerWritesNameAndIdAndTheDecimalKeyClearsThem)
{
    db->ExecuteNative("INSERT INTO Places (ID, Bond, Name) VALUES (5, 'Vendor', 'Acme Vaults'), (6, 'Church', 'St. Paul')");
    auto lines = Lines();
    Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        Script().ExpectForm(
            [](QDialog& picker) {
                auto& places = static_cast<TPlaceEdit&>(picker);
                EXPECT_EQ(places.Places->RecordCount(), 1);
                places.OkButton->click();
            },
            "TPlaceEdit");
        form.VendorCombo->OnCustomDlg(form.VendorCombo);
        EXPECT_EQ(Field(form, "VendorName"), "Acme Vaults");
        EXPECT_EQ(Field(form, "Vendor"), "5");
        QKeyEvent decimal(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, ".");
        QApplication::sendEvent(form.VendorCombo, &decimal);
        EXPECT_TRUE(form.ArSource->DataSet()->FieldByName("VendorName")->IsNull());
        EXPECT_TRUE(form.ArSource->DataSet()->FieldByName("Vendor")->IsNull());
        form.CancelButton->click();
    });
}

TEST_F(XactionEditTest, OKOnAnEmptyVendorListWritesNothing)
{
    auto lines = Lines();
    Insert(*lines, "SS-01", [&](TArXactionEdit& form) {
        form.ArSource->DataSet()->FieldByName("VendorName")->SetAsString("Kept");
        Script().ExpectForm([](QDialog& picker) { static_cast<TPlaceEdit&>(picker).OkButton->click(); }, "TPlaceEdit");
        form.VendorCombo->OnCustomDlg(form.VendorCombo);
        EXPECT_EQ(Field(form, "VendorName"), "Kept");
        form.CancelButton->click();
    });
}

}  // namespace

// A sent line shown in the editor says what the next posting run does with it, whole on the form:
// after a change of its amount, bookkeeping still holds it as sent and the run sends the
// difference; Posted unticked by hand, bookkeeping holds nothing of it and the run sends it whole.
// Its delete question names what bookkeeping holds, not the changed amount.
TEST_F(XactionEditTest, ASentLineSaysWhatTheNextRunSendsAndWhatBookkeepingHolds)
{
    db->ExecuteNative("INSERT INTO AnXactions (ID, ContractNo, Date, SaleCode, Description1, Amount, Posted, OnContract) "
                      "VALUES ('000000000001', '2026-0001', '2026-03-01', 'SS-01', 'Organist', 100, TRUE, TRUE)");
    auto lines = Lines();
    ASSERT_TRUE(lines->Locate("Description1", Variant(QString("Organist"))));
    // The note wraps: whole when its lines take no more than its height, within the form.
    const auto expectWhole = [](TArXactionEdit& form) {
        const QLabel& note = *form.PostedNoteLabel;
        EXPECT_LE(note.heightForWidth(note.contentsRect().width()), note.contentsRect().height()) << note.text().toStdString();
        EXPECT_LE(note.geometry().right(), form.width());
        EXPECT_EQ(qor::test::CutCaptions(form).filter("PostedNoteLabel"), QStringList());
    };
    const auto noteShown = [&] {
        TArXactionEdit form;
        form.ArSource->SetDataSet(lines.get());
        form.show();
        const QString note = form.PostedNoteLabel->isVisible() ? form.PostedNoteLabel->text() : QString();
        expectWhole(form);
        return note;
    };
    EXPECT_EQ(noteShown(), "");
    EXPECT_EQ(lines->PostedLineDeletion(), "It was sent to bookkeeping as $100.00: the next posting run sends its reversal.");

    lines->Edit();
    lines->FieldByName("Amount")->SetAsFloat(110);
    lines->Post();
    ASSERT_FALSE(lines->PostFailed());
    EXPECT_FALSE(lines->FieldByName("Posted")->AsBoolean());
    EXPECT_EQ(noteShown(), "Changed since it was sent: the next posting run sends its difference.");
    EXPECT_EQ(lines->PostedLineDeletion(), "It was sent to bookkeeping as $100.00: the next posting run sends its reversal.");

    lines->Edit();
    lines->FieldByName("Posted")->SetAsBoolean(true);
    lines->Post();
    lines->Edit();
    {
        TArXactionEdit form;
        form.ArSource->SetDataSet(lines.get());
        form.show();
        form.PostedCheckBox->click();
        ASSERT_FALSE(form.PostedCheckBox->isChecked());
        EXPECT_TRUE(form.PostedNoteLabel->isVisible());
        EXPECT_EQ(form.PostedNoteLabel->text(), "Not sent: the next posting run sends this line whole.");
        expectWhole(form);
    }
    lines->Post();
    EXPECT_EQ(lines->PostedLineDeletion(), "");
}
