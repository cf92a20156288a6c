// The at-need contract editor on SQLite fixtures with the scripted UI: the table's hook, the
// checks and writes of Save, case numbers drawn from the at-need series, the contract defaults
// in FormState.ini, the default date of sale, the standard-service layout and the pickers.
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordbcombodlg.h"
#include "editors/Atneedcontractform.h"
#include "editors/Personeditform.h"
#include "editors/Professionaleditform.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/ProgramFolder.h"
#include "records/QORFuneralTable.h"
#include "records/Qorprofessionaltable.h"
#include "records/Qorplacestable.h"
#include "tests/editors/ContractEditFixture.h"
#include "tests/support/KeyEvents.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

using qor::test::ContractEditFixture;
using qor::test::Script;

namespace {

// Runs the editor against real tables and reads the outcome back with SQL. The tests count on the
// clock of the base fixture standing at March 15, 2026 and on its at-need series standing at
// 2026-0041, so the next number drawn is 2026-0042.
class AtNeedContractEditor : public ContractEditFixture {
protected:
    // A contract of deceased 77, who died on 3/1/2026.
    void AddCase(const QString& more = {}, const QString& values = {})
    {
        // Extra columns and their values are appended as they are, so both strings start with a
        // comma and must match in number: ", TaxState" goes with ", 'IL'". The person is added
        // first because the contract refers to number 77.
        AddPerson(77, "Doe", "John", QString(), "2026-03-01");
        Exec("INSERT INTO Atneed (ID, ContractNo, DeceasedID, DeceasedName, SaleDate" + more +
             ") VALUES ('000000000501', 'C-7', 77, 'Doe, John', '2026-03-02'" + values + ")");
    }
    int Edit(QORTable& table, const std::function<void(TAtNeedContractEdit&)>& act, const QString& caption = {})
    {
        // The function passed in runs while the editor is open and has to end it, by Save, Cancel
        // or reject; the dialog's result comes back to the test.
        return RunEditor<TAtNeedContractEdit>(table, act, caption);
    }
    static TField* Field(TAtNeedContractEdit& form, const char* name)
    {
        // Goes to the record under the form and not through a control, so a test can set or read
        // fields whatever the layout shows. It is static so that lambdas without a capture can
        // call it.
        return form.ContractSource->DataSet()->FieldByName(QLatin1String(name));
    }
};

TEST_F(AtNeedContractEditor, TheHookOnAnEmptyTableInsertsReadsTheDefaultsAndAppliesTheDefaultDate)
{
    {
        // The block ends the TIniFile before the editor opens, so the defaults are on disk when
        // the form reads them.
        TIniFile ini(qor::FormStateIniPath());
        ini.WriteString("ContractDefaults", "DefaultDateOfSaleCombo", "1");
        ini.WriteString("ContractDefaults", "ArContractBillingType", "Insurance");
        ini.WriteString("ContractDefaults", "GraceDays", "10");
        ini.WriteString("ContractDefaults", "ArContractTaxRate1", "7.12345");
        ini.WriteString("ContractDefaults", "ArContractTaxExempt", "12.34567");
    }
    auto contracts = OpenContracts<QORArContractTable>();
    const int result = Edit(*contracts, [](TAtNeedContractEdit& form) {
        EXPECT_EQ(form.Caption(), "AtNeedContractEdit");
        EXPECT_EQ(form.ContractSource->DataSet()->State(), dsInsert);
        EXPECT_EQ(form.DefaultDateOfSaleCombo->ItemIndex(), 1);
        EXPECT_EQ(form.DateOfSaleEdit->Date(), EncodeDate(2026, 3, 15));
        EXPECT_EQ(Field(form, "BillingType")->AsString(), "Insurance");
        // The end of grace is counted from the default date of sale: March 15 plus 10 days is
        // March 25. The date must therefore be in place before the grace days are applied.
        EXPECT_EQ(Field(form, "EndOfGrace")->AsDateTime(), EncodeDate(2026, 3, 25));
        // The tax rate is rounded to three decimals on its way in, 7.12345 to 7.123, while the
        // exempt amount keeps its five.
        EXPECT_DOUBLE_EQ(Field(form, "TaxRate1")->AsFloat(), 7.123);
        EXPECT_DOUBLE_EQ(Field(form, "TaxExempt")->AsFloat(), 12.34567);   // read as stored
        EXPECT_TRUE(form.ContractNoEdit->isVisible());
        form.CancelButton->click();
    });
    EXPECT_EQ(result, mrCancel);
    // The row the hook inserted existed only in the table's buffer, so Cancel leaves nothing
    // behind.
    EXPECT_EQ(Int("SELECT count(*) FROM Atneed"), 0);
}

// A contract taxed in a state the list does not name shows that state, and showing it changes
// nothing; the list keeps its own states.
TEST_F(AtNeedContractEditor, TheStateShowsWhatTheContractHolds)
{
    AddCase(", TaxState", ", 'IL'");
    auto contracts = OpenContracts<QORArContractTable>();
    Edit(*contracts, [](TAtNeedContractEdit& form) {
        // The list has no entry for IL, so the combo must show the text itself. Falling back to a
        // listed state or to the blank would misstate the tax on the contract.
        EXPECT_EQ(form.TaxStateCombo->currentText(), "IL");
        EXPECT_EQ(form.TaxStateCombo->ItemTexts().mid(0, 4), (QStringList{"", "TN", "NC", "AR"}));
        form.CancelButton->click();
    });
    EXPECT_EQ(Text("SELECT TaxState FROM Atneed"), "IL");
}

TEST_F(AtNeedContractEditor, TheHookOnAnInsertingTableInsertsNoSecondRowAndTakesTheCaption)
{
    auto contracts = OpenContracts<QORArContractTable>();
    // The caller has already begun a row and filled a field. A second Insert by the hook would
    // start a fresh row and lose "Net 30".
    contracts->Insert();
    contracts->FieldByName("Terms1")->SetAsString("Net 30");
    Edit(*contracts,
         [](TAtNeedContractEdit& form) {
             EXPECT_EQ(form.Caption(), "Contract of Doe");
             EXPECT_EQ(Field(form, "Terms1")->AsString(), "Net 30");
             form.CancelButton->click();
         },
         "Contract of Doe");
    // Cancel also ends the insert that the caller began, so the table is not left with a row
    // waiting to be posted.
    EXPECT_FALSE(contracts->IsPostable());
}

TEST_F(AtNeedContractEditor, AWrongTableIsReportedAndClosesTheForm)
{
    auto people = People();
    // Two ways to be wrong: a table of another kind, which the message names, and no table at all.
    for (TDataSet* data : {static_cast<TDataSet*>(people.get()), static_cast<TDataSet*>(nullptr)}) {
        TAtNeedContractEdit form;
        form.ContractSource->SetDataSet(data);
        // The scripted action does nothing, so it is the form itself that has to close after the
        // message; the result is then mrCancel although nobody pressed a button.
        Script().ExpectForm([](QDialog&) {}, "TAtNeedContractEdit");
        Script().ExpectMessage(data ? "Program error: People is not the correct table type.  Call Tech Support ("
                                    : "Program error: Unassigned Contract Table. Call Tech Support to report");
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
}

TEST_F(AtNeedContractEditor, SaveRefusesWhatItChecksAndStaysOpen)
{
    AddCase();
    auto contracts = OpenContracts<QORArContractTable>();
    const int result = Edit(*contracts, [](TAtNeedContractEdit& form) {
        // A date of 0 is an empty date. The test corrects one fault at a time, so each Save gets
        // as far as the next check.
        form.DateOfSaleEdit->SetDate(0);
        Script().ExpectMessage("A date of sale is required.");
        form.SaveButton->click();
        EXPECT_TRUE(form.isVisible());
        form.DateOfSaleEdit->SetDate(EncodeDate(2026, 3, 2));
        form.DoDEdit->SetDate(0);
        // This check is a question and not a refusal. No returns to the form; the answer Yes,
        // which goes on and clears the stored date, is tried in a later test.
        Script().ExpectMessage("A date of death (in the upper right) is recommended. Save anyway?", IDNO);
        form.SaveButton->click();
        EXPECT_TRUE(form.isVisible());
        form.DoDEdit->SetDate(EncodeDate(2026, 3, 1));
        Field(form, "InterestRate")->SetAsFloat(-1.5);
        Script().ExpectMessage("An interest rate of -1.5 is not permitted.");
        form.SaveButton->click();
        EXPECT_TRUE(form.isVisible());
        // The refused rate is also put back to 0. The next rate, 2.5, is allowed in itself but
        // needs an end of grace, which this contract does not have.
        EXPECT_DOUBLE_EQ(Field(form, "InterestRate")->AsFloat(), 0.0);
        Field(form, "InterestRate")->SetAsFloat(2.5);
        Script().ExpectMessage("An interest rate of 2.5 requires that the end of grace date be entered.");
        form.SaveButton->click();
        EXPECT_TRUE(form.isVisible());
        Field(form, "InterestRate")->SetAsFloat(0);   // a rate of 0 needs no end of grace
        form.SaveButton->click();
    });
    EXPECT_EQ(result, mrOk);
    // The contract had no case row and no number was typed or drawn, yet the successful Save still
    // adds one for the deceased.
    EXPECT_EQ(Int("SELECT count(*) FROM Funeral WHERE DeceasedID = 77"), 1);
}

// The contract, the funeral row and the date of death; a drawn number goes to the at-need
// series as the user leaves it.
TEST_F(AtNeedContractEditor, SaveWritesTheContractTheCaseAndTheDateOfDeath)
{
    const struct {
        const char* what;
        const char* typedNumber;   // empty: the drawn one
        TDateTime death;
        const char* storedNumber;
        const char* series;
        const char* storedDeath;
    } cases[] = {
        {"drawn number, changed date", "", EncodeDate(2026, 3, 2), "2026-0042", "2026-0042", "2026-03-02"},
        {"edited number, cleared date", "2026-0050", 0, "2026-0050", "2026-0050", "<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases run on one database, so the rows of the first are removed and the series is
        // put back to 2026-0041. Otherwise the second case would draw 2026-0043.
        Exec("DELETE FROM Atneed");
        Exec("DELETE FROM Person");
        Exec("DELETE FROM Funeral");
        Exec("UPDATE System SET LastFuneralNo = '2026-0041'");
        AddCase();
        auto contracts = OpenContracts<QORArContractTable>();
        EXPECT_EQ(mrOk, Edit(*contracts, [&](TAtNeedContractEdit& form) {
            EXPECT_TRUE(form.FuneralNoEdit->text().isEmpty());
            // Three clicks leave the box checked. Drawing does not use up a number before Save, so
            // the second check shows 2026-0042 again and not 2026-0043.
            for (int i = 0; i < 3; ++i)   // check, uncheck, check: the same number again
                form.AutonumberAtneeds->click();
            EXPECT_EQ(form.FuneralNoEdit->text(), "2026-0042");
            // An empty string keeps the drawn number. When the user types 2026-0050 over it, the
            // series moves on to 2026-0050, so the next case continues from there.
            if (*c.typedNumber)
                form.FuneralNoEdit->setText(c.typedNumber);
            form.ContractNoEdit->setText("C-8");
            form.DateOfSaleEdit->SetDate(EncodeDate(2026, 3, 4));
            form.DoDEdit->SetDate(c.death);
            // A cleared date of death raises the question, and Yes lets the Save store it as
            // empty. The query at the end turns that NULL into "<null>" so it can be compared.
            if (c.death == 0)
                Script().ExpectMessage("A date of death", IDYES);
            form.SaveButton->click();
        }));
        EXPECT_EQ(Text("SELECT ContractNo || ' ' || SaleDate FROM Atneed"), "C-8 2026-03-04");
        EXPECT_EQ(Text("SELECT FuneralNo || ' ' || IsAtneed || ' ' || SaleDate FROM Funeral WHERE DeceasedID = 77"),
                  QString(c.storedNumber) + " 1 2026-03-04");
        EXPECT_EQ(Series("LastFuneralNo"), c.series);
        EXPECT_EQ(Text("SELECT coalesce(DeathDate, '<null>') FROM Person WHERE PersonID = 77"), c.storedDeath);
    }
}

// A Save that changes the date of sale alone, the number kept, reaches the contract and the lines
// dated with the old date of sale; a line sent to bookkeeping is due again, what was sent kept.
TEST_F(AtNeedContractEditor, ASaveOfTheDateOfSaleAloneReachesTheContractAndItsLines)
{
    AddCase();
    // Two lines with the old date of sale, one already sent to bookkeeping and one not. The
    // message must count just the first, so it says 1 although both lines move.
    for (const char* posted : {"TRUE", "FALSE"})
        Exec(QString("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Amount, Posted, OnContract) "
                     "VALUES ('000000000501', 'C-7', 77, '2026-03-02', 'SS-01', 100, %1, TRUE)")
                 .arg(posted));
    auto contracts = OpenContracts<QORArContractTable>();
    EXPECT_EQ(mrOk, Edit(*contracts, [](TAtNeedContractEdit& form) {
        form.DateOfSaleEdit->SetDate(EncodeDate(2026, 3, 5));
        Script().ExpectMessage("1 line(s) of contract C-7 had been sent to bookkeeping: the next posting run moves "
                               "them to the new date of sale.");
        form.SaveButton->click();
    }));
    EXPECT_EQ(Text("SELECT ContractNo || ' ' || SaleDate FROM Atneed"), "C-7 2026-03-05");
    // Both lines carry the new date and both are unposted, so the one that had been sent goes out
    // again. BookkeepingHeld keeps its old date, March 2, so that the next posting run can tell
    // what to move.
    EXPECT_EQ(Text("SELECT COUNT(*) FROM AnXactions WHERE Date = '2026-03-05' AND ContractNo = 'C-7' AND NOT Posted"), "2");
    EXPECT_EQ(Text("SELECT Date FROM BookkeepingHeld"), "2026-03-02");
}

TEST_F(AtNeedContractEditor, AnUnchangedDateOfDeathLeavesThePersonAndNoDrawLeavesTheSeries)
{
    AddCase();
    // A case row exists already, so Save has to update it; the query further down reads back the
    // new number from it.
    Exec("INSERT INTO Funeral (FuneralNo, DeceasedID) VALUES ('2026-0007', 77)");
    // The trigger turns any update of the person into an error. A Save that ends with mrOk
    // therefore shows that the unchanged date of death was not written again.
    Exec("CREATE TRIGGER untouched BEFORE UPDATE ON Person BEGIN SELECT RAISE(ABORT, 'touched'); END");
    auto contracts = OpenContracts<QORArContractTable>();
    EXPECT_EQ(mrOk, Edit(*contracts, [](TAtNeedContractEdit& form) {
        form.FuneralNoEdit->setText("2026-0100");
        form.SaveButton->click();
    }));
    EXPECT_EQ(Text("SELECT FuneralNo FROM Funeral"), "2026-0100");
    // A number typed without drawing one first is stored with the case but leaves the series
    // alone. This differs from a drawn number edited by the user, which does move it.
    EXPECT_EQ(Series("LastFuneralNo"), "2026-0041");
}

// A write that fails keeps the form open with the user's values; nothing after it is written,
// and a second Save finishes once the cause is gone.
TEST_F(AtNeedContractEditor, AFailingWriteKeepsTheFormOpenAndWritesNothingAfterIt)
{
    AddCase();
    // The contract of this test has no case row, so Save has to insert one and fails there,
    // between the contract and the writes that follow.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON Funeral BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto contracts = OpenContracts<QORArContractTable>();
    EXPECT_EQ(mrOk, Edit(*contracts, [this](TAtNeedContractEdit& form) {
        form.AutonumberAtneeds->click();
        form.DoDEdit->SetDate(EncodeDate(2026, 3, 2));
        Script().ExpectEngineError("refused");
        form.SaveButton->click();
        EXPECT_TRUE(form.isVisible());
        // The drawn number stays in the edit, so the second Save uses the same one. The series
        // still stands at 2026-0041 and the person still has March 1: both are written after the
        // case row.
        EXPECT_EQ(form.FuneralNoEdit->text(), "2026-0042");
        EXPECT_EQ(Series("LastFuneralNo"), "2026-0041");
        EXPECT_EQ(Text("SELECT DeathDate FROM Person WHERE PersonID = 77"), "2026-03-01");
        Exec("DROP TRIGGER refuse");
        form.SaveButton->click();
    }));
    EXPECT_EQ(Text("SELECT FuneralNo FROM Funeral"), "2026-0042");
    EXPECT_EQ(Series("LastFuneralNo"), "2026-0042");
    EXPECT_EQ(Text("SELECT DeathDate FROM Person WHERE PersonID = 77"), "2026-03-02");
}

TEST_F(AtNeedContractEditor, TheCloseBoxCancelsThePendingInsert)
{
    auto contracts = OpenContracts<QORArContractTable>();
    EXPECT_EQ(mrCancel, Edit(*contracts, [](TAtNeedContractEdit& form) {
        Field(form, "Terms1")->SetAsString("Net 30");
        // Closing a dialog by its close box ends in reject and not in the Cancel button's click,
        // so the pending insert has to be cancelled on this way out too.
        form.reject();
    }));
    EXPECT_FALSE(contracts->IsPostable());
    EXPECT_EQ(Int("SELECT count(*) FROM Atneed"), 0);
}

// The editor opens with the focus in "Default Date of Sale": Escape there leaves the editor as
// Cancel does, storing nothing.
TEST_F(AtNeedContractEditor, EscapeInTheDefaultDateOfSaleComboCancels)
{
    auto contracts = OpenContracts<QORArContractTable>();
    EXPECT_EQ(mrCancel, Edit(*contracts, [](TAtNeedContractEdit& form) {
        Field(form, "Terms1")->SetAsString("Net 30");
        form.DefaultDateOfSaleCombo->setFocus();
        // The key goes to the combo and not to the form. A combo that kept Escape for itself would
        // leave the editor open.
        qor::test::PressKey(*form.DefaultDateOfSaleCombo, Qt::Key_Escape);
    }));
    EXPECT_FALSE(contracts->IsPostable());
    EXPECT_EQ(Int("SELECT count(*) FROM Atneed"), 0);
}

TEST_F(AtNeedContractEditor, DefaultsAreWrittenInOrderOnEverySaveOfANormalRow)
{
    AddCase(", BillingType, InterestRate, EndOfGrace, AccrueFromGrace, Compounding, TaxState, TaxRate1, TaxCap, "
            "Embalming1, Terms3",
            ", 'Estate', 1.23456, '2026-04-01', 1, 0, 'TN', 7.0, 2000.5, 'Viewing', 'Net 30'");
    auto contracts = OpenContracts<QORArContractTable>();
    Edit(*contracts, [](TAtNeedContractEdit& form) {
        // The grace days are stored from this control and not worked out from the end of grace in
        // the row, so 12 is what reaches the file.
        form.GraceDaysEdit->SetValue(12);
        // A text that is not in the list gives an index of -1, and that is stored as it is.
        form.DefaultDateOfSaleCombo->setEditText("Next week");   // names no item: -1
        form.SaveButton->click();
    });
    // The section is compared as one text, so the order of the keys counts as well as the values.
    // Rates are rounded to three decimals (1.23456 becomes 1.235), 7.0 is written as 7, empty
    // numbers as 0, and empty texts still get their key.
    EXPECT_EQ(Section("ContractDefaults"),
              "DefaultDateOfSaleCombo=-1\nArContractBillingType=Estate\nArContractInterestRate=1.235\nGraceDays=12\n"
              "ArContractAccrueFromGrace=1\nArContractCompounding=0\nArContractTaxState=TN\nArContractTaxRate1=7\n"
              "ArContractTaxRate2=0\nArContractTaxRate3=0\nArContractTaxExempt=0\nArContractTaxCap=2000.5\n"
              "ArContractEmbalming1=Viewing\nArContractEmbalming2=\nArContractEmbalming3=\nArContractRequired1=\n"
              "ArContractRequired2=\nArContractRequired3=\nArContractTerms1=\nArContractTerms2=\nArContractTerms3=Net 30");
}

TEST_F(AtNeedContractEditor, AMissingDefaultsFileLeavesTheControls)
{
    auto contracts = OpenContracts<QORArContractTable>();
    Edit(*contracts, [](TAtNeedContractEdit& form) {
        EXPECT_EQ(form.DefaultDateOfSaleCombo->ItemIndex(), 0);
        EXPECT_EQ(form.GraceDaysEdit->Value(), 0);
        // With nothing stored, the field stays null and is not filled with an empty text.
        // Cancelling does not create the section either.
        EXPECT_TRUE(Field(form, "BillingType")->IsNull());
        form.CancelButton->click();
    });
    EXPECT_TRUE(Section("ContractDefaults").isEmpty());
}

TEST_F(AtNeedContractEditor, TheDefaultDateOfSaleFollowsTheCombo)
{
    AddCase();
    Exec("INSERT INTO Disposition (DeceasedID, BurialDate) VALUES (77, '2026-03-06')");
    auto contracts = OpenContracts<QORArContractTable>();
    Edit(*contracts, [](TAtNeedContractEdit& form) {
        // The order of the cases matters: index 0 leaves the date alone, so it has to show the
        // burial date set just before it. Index 3 comes last because it clears the date, as the
        // deceased has no service row.
        const struct {
            int index;
            TDateTime expected;
        } cases[] = {{1, EncodeDate(2026, 3, 15)},   // today, from the clock
                     {2, EncodeDate(2026, 3, 1)},    // the date of death
                     {4, EncodeDate(2026, 3, 6)},    // the burial
                     {0, EncodeDate(2026, 3, 6)},    // no default: unchanged
                     {3, 0}};                        // no service row: no date
        for (const auto& c : cases) {
            form.DefaultDateOfSaleCombo->SetItemIndex(c.index);
            // The index was set from code, so the handler is called here the way a choice by the
            // user would call it.
            form.DefaultDateOfSaleComboChange(form.DefaultDateOfSaleCombo);
            EXPECT_EQ(form.DateOfSaleEdit->Date(), c.expected) << c.index;
        }
        form.CancelButton->click();
    });
}

TEST_F(AtNeedContractEditor, AStandardServiceShowsTheReducedLayoutAndSavesNoCase)
{
    Exec("INSERT INTO StdService (ID, ContractNo, DeceasedName) VALUES ('000000000601', 'Std601', 'Monument')");
    // The argument opens the table of standard services. The same editor and contract class are
    // used for it, and the layout follows from the kind of row.
    auto contracts = OpenContracts<QORArContractTable>(true);
    EXPECT_EQ(mrOk, Edit(*contracts, [](TAtNeedContractEdit& form) {
        EXPECT_EQ(form.DateOfSaleLabel->text(), "Last Updated");
        EXPECT_EQ(form.DeceasedNameLabel->text(), "Service Name");
        EXPECT_EQ(form.ContractNoLabel->text(), "Service No");
        for (QWidget* shown : std::initializer_list<QWidget*>{form.DeceasedNameEdit, form.DateOfSaleEdit})
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 form.DeceasedCombo, form.DirectorCombo, form.LocationCombo, form.LocationNoText,
                 form.PostingCheckBox, form.FuneralNoEdit, form.DoDEdit, form.AutonumberAtneeds,
                 form.DefaultDateOfSaleCombo, form.ContractNoEdit})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        for (QWidget* disabled : std::initializer_list<QWidget*>{form.BillingCombo, form.CompoundingCheckBox,
                                                                form.InterestRateEdit})
            EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
        // The date moves to where the hidden contract number stood, and the name follows 8 dots
        // behind its right edge: a date at 100 with a width of 90 would put the name at 198.
        EXPECT_EQ(form.DateOfSaleEdit->x(), form.ContractNoEdit->x());
        EXPECT_EQ(form.DeceasedNameEdit->x(), form.DateOfSaleEdit->x() + form.DateOfSaleEdit->width() + 8);
        form.DateOfSaleEdit->SetDate(0);
        // A standard service is not a sale, so the checks for a date of sale and a date of death
        // do not apply; an unexpected message here would upset the script.
        form.SaveButton->click();   // no date of sale, no date of death asked
    }));
    EXPECT_EQ(Int("SELECT count(*) FROM Funeral"), 0);
    EXPECT_EQ(Series("LastFuneralNo"), "2026-0041");
    // Saving a standard service leaves alone what belongs to real contracts: no case row, no
    // number from the series, and no new defaults for the next contract.
    EXPECT_TRUE(Section("ContractDefaults").isEmpty());
}

TEST_F(AtNeedContractEditor, ThePickersCopyTheChosenDirectorAndLocation)
{
    // The contract starts with director 31 and location 41, neither of which is in the books added
    // below. They serve to show which numbers the pickers are given.
    AddCase(", DirectorID, LocationID", ", 31, 41");
    Exec("INSERT INTO Professional (ID, LastName, FirstName, LastFirstMiddle, Bond) VALUES (32, 'Ray', 'Al', 'Ray, Al', "
         "'Director')");
    Exec("INSERT INTO Places (ID, Name, LocationNo, Bond) VALUES (42, 'North Chapel', 3, 'Funeral Home')");
    QStringList asked;
    qor::SetProfessionalPicker([&](QWidget*, const QString& bond, int currentId, const auto& chosen) {
        asked << bond + " " + QString::number(currentId);
        QORProfessionalTable book;
        book.Open();
        book.LocateInt("ID", 32);
        // The picker hands over the table standing on the chosen row while it is still open.
        // Whatever the editor needs has to be copied during this call, since the table goes when
        // the picker returns.
        chosen(book);
        return true;
    });
    qor::SetPlacePicker([&](QWidget*, const QString& bond, int currentId, const auto& chosen) {
        asked << bond + " " + QString::number(currentId);
        QORPlacesTable book;
        book.Open();
        book.LocateInt("ID", 42);
        chosen(book);
        return true;
    });
    auto contracts = OpenContracts<QORArContractTable>();
    Edit(*contracts, [](TAtNeedContractEdit& form) {
        form.DirectorCombo->DropDown();
        form.LocationCombo->DropDown();
        form.SaveButton->click();
    });
    EXPECT_EQ(asked.join('|'), "Director 31|Funeral Home 41");
    // The number and the name are stored together, and for a location its own number too, so the
    // contract can show them without looking them up.
    EXPECT_EQ(Text("SELECT DirectorID || ' ' || Director || ' ' || LocationID || ' ' || Location || ' ' || LocationNo "
                   "FROM Atneed"),
              "32 Ray, Al 42 North Chapel 3");
}

// Without a picker of the host's, the professionals book picks: limited to directors, its
// role filter fixed, standing on the contract's director.
TEST_F(AtNeedContractEditor, TheDirectorPickerOpensTheProfessionalsBookOnTheDirector)
{
    AddCase(", DirectorID", ", 32");
    Exec("INSERT INTO Professional (ID, LastName, FirstName, LastFirstMiddle, Bond) VALUES "
         "(32, 'Ray', 'Al', 'Ray, Al', 'Director'), (33, 'Cox', 'Bo', 'Cox, Bo', 'Counselor'), "
         "(34, 'Lee', 'Cy', 'Lee, Cy', 'Director')");
    auto contracts = OpenContracts<QORArContractTable>();
    Edit(*contracts, [](TAtNeedContractEdit& form) {
        // The book opens on top of the editor, so its script is queued from inside the editor's
        // own, before the drop-down asks for it.
        Script().ExpectForm(
            [](QDialog& dialog) {
                auto& book = static_cast<TProfessionalEdit&>(dialog);
                EXPECT_EQ(book.Professional->FieldByName("ID")->AsInteger(), 32);
                // Three professionals were added, but the counselor is filtered out. The role
                // filter is hidden so that the user cannot widen the list and choose someone who
                // is not a director.
                EXPECT_EQ(book.Professional->RecordCount(), 2);   // directors only
                EXPECT_FALSE(book.FilterCombo->isVisible());
                book.Professional->LocateInt("ID", 34);
                book.OkButton->click();
            },
            "TProfessionalEdit");
        form.DirectorCombo->DropDown();
        form.SaveButton->click();
    });
    EXPECT_EQ(Text("SELECT DirectorID || ' ' || Director FROM Atneed"), "34 Lee, Cy");
}

// The people book returns the person; a contract without a deceased is linked to that person.
TEST_F(AtNeedContractEditor, TheDeceasedPickerNamesAndLinksTheChosenPerson)
{
    auto contracts = OpenContracts<QORArContractTable>();
    Edit(*contracts, [](TAtNeedContractEdit& form) {
        Script().ExpectForm(
            [](QDialog& book) {
                auto& people = static_cast<TPersonEdit&>(book);
                people.PersonSource->DataSet()->FieldByName("LastName")->SetAsString("Roe");
                people.PersonSource->DataSet()->FieldByName("FirstName")->SetAsString("Ann");
                // The number the book returns is what links the contract. The row had no deceased,
                // so it takes 88 as well as the name, put together as last name, comma, first
                // name.
                people.PersonSource->DataSet()->FieldByName("PersonID")->SetAsInteger(88);
                people.EditOkButton->click();
            },
            "TPersonEdit");
        form.DeceasedCombo->DropDown();
        EXPECT_EQ(Field(form, "DeceasedName")->AsString(), "Roe, Ann");
        EXPECT_EQ(Field(form, "DeceasedID")->AsInteger(), 88);
        form.CancelButton->click();
    });
}

// Run only as the child of TwoProcessesSavingDrawnNumbersStoreDistinctCaseNumbers: saves 20
// new contracts with drawn case numbers on the data of the program folder it is given.
TEST(AtNeedContractChild, SaveContracts)
{
    const QString folder = qEnvironmentVariable("QOR_CONTRACT_CHILD_FOLDER");
    const int base = qEnvironmentVariableIntValue("QOR_CONTRACT_CHILD_BASE");
    // In a normal run of the test program the folder is not set and the test is skipped, so it
    // never touches data by accident.
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as a child process only";
    qor::test::TableStateGuard guard;
    // The folder must be set before the table opens, because that is where the data is looked for.
    qor::SetProgramFolder(folder);
    QORArContractTable contracts;
    ASSERT_TRUE(contracts.Open());
    for (int i = 1; i <= 20; ++i) {
        Script().ExpectForm(
            [&](QDialog& dialog) {
                auto& form = static_cast<TAtNeedContractEdit&>(dialog);
                // The two children get bases 1000 and 2000, so they use persons 1001 to 1020 and
                // 2001 to 2020. No two contracts share a deceased, and each Save adds a case row
                // of its own.
                form.ContractSource->DataSet()->FieldByName("DeceasedID")->SetAsInteger(base + i);
                form.AutonumberAtneeds->click();
                form.DoDEdit->SetDate(EncodeDate(2026, 3, 1));
                form.SaveButton->click();
            },
            "TAtNeedContractEdit");
        // A failure stops the loop and prints the round together with the messages shown so far,
        // which is all that can be seen of a child from outside.
        ASSERT_EQ(contracts.FormInsert(QString()), mrOk) << i << Script().ShownTexts().join('|').toStdString();
    }
}

TEST_F(AtNeedContractEditor, TwoProcessesSavingDrawnNumbersStoreDistinctCaseNumbers)
{
    Exec("UPDATE System SET LastFuneralNo = '2026-0000'");
    QProcess children[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QOR_CONTRACT_CHILD_FOLDER", tree.Bin());
        env.insert("QOR_CONTRACT_CHILD_BASE", QString::number(1000 * (i + 1)));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        children[i].setProcessEnvironment(env);
        children[i].setProcessChannelMode(QProcess::MergedChannels);
        children[i].setWorkingDirectory(tree.Bin());
        // The child is this same test program, limited to the one test above. Both are started
        // before either is waited for, so that their draws from the series can overlap.
        children[i].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AtNeedContractChild.SaveContracts"});
    }
    for (auto& child : children) {
        ASSERT_TRUE(child.waitForFinished(-1));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
    // The exit code alone would not do, since a skipped test also ends with 0; forty rows show
    // that both children really saved.
    EXPECT_EQ(Int("SELECT count(*) FROM Funeral"), 40);
    // A number drawn by both processes would make the distinct count smaller than 40. From
    // 2026-0000, forty draws without a gap or a repeat end at 2026-0040.
    EXPECT_EQ(Int("SELECT count(DISTINCT FuneralNo) FROM Funeral"), 40);
    EXPECT_EQ(Series("LastFuneralNo"), "2026-0040");
}

}  // namespace

namespace {

// Amounts show as money in the system's money format: two decimals and thousands separators; a
// payment, stored as the credit it is, reads as the printouts write it.
TEST_F(AtNeedContractEditor, AmountsShowAsMoney)
{
    AddCase(", OriginalCharge, CurrentBalance, LastPaymentAmount", ", 4760, 3760, -1000");
    auto contracts = OpenContracts<QORArContractTable>();
    EXPECT_EQ(mrCancel, Edit(*contracts, [](TAtNeedContractEdit& form) {
        EXPECT_EQ(form.OriginalChargeText->text(), "$4,760.00");
        EXPECT_EQ(form.CurrentBalanceText->text(), "$3,760.00");
        // The minus stands before the currency sign: the stored -1000 reads "-$1,000.00", without
        // brackets.
        EXPECT_EQ(form.LastPaymentAmountText->text(), "-$1,000.00");
        form.CancelButton->click();
    }));
}

}  // namespace
