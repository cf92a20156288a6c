// The sample host as a funeral director goes on with a case the next day: the program is started
// again on the same data folder, with no case number handed to it, and its menus work on the
// case chosen before (or the latest): lines added, changed and deleted through the Records menu
// get their tax, and the contract's stored totals follow; the first print of the case form
// prints.
#include "CaseContract.h"
#include "CaseContractLines.h"
#include "CaseDocument.h"
#include "CaseEditors.h"
#include "CaseForm.h"
#include "CaseLinesForm.h"
#include "CasePick.h"
#include "HostWindow.h"
#include "HostMenuItem.h"
#include "controls/BusyButton.h"
#include "controls/Qordblookupcombo.h"
#include "data/Datapaths.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorsystem.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/UiServices.h"
#include "designer/QORDocument.h"
#include "editors/Arxactioneditform.h"
#include "editors/Atneedcontractform.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "printing/Qorprinterdialogform.h"
#include "records/QORArXactionTable.h"
#include "tests/editors/DemoCaseFixture.h"
#include "tests/support/EngineSql.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <cmath>

namespace {

using qor::test::Script;

using qor::test::kPostedTaxMessage;

class HostCaseTest : public qor::test::DemoCaseFixture {
protected:
    qint64 Stored(const QString& field, const QString& number)
    {
        return Cents(QStringLiteral("SELECT %1 FROM Atneed WHERE ContractNo = '%2'").arg(field, number));
    }
    // What the contract's lines come to, their tax lines with them: its balance.
    qint64 LinesOf(const QString& number)
    {
        return Cents("SELECT coalesce(sum(Amount), 0) FROM AnXactions WHERE ContractNo = '" + number + "'");
    }

    static QAction* MenuItem(HostWindow& window, const QString& menu, const QString& item)
    {
        return qor::test::HostMenuItem(window, menu, item);
    }

    // The caption of the list Records > Transaction of the Contract shows, closed at once.
    static QString ListedCaption(HostWindow& window)
    {
        QString caption;
        Script().ExpectForm(
            [&caption](QDialog& dialog) {
                caption = dialog.windowTitle();
                static_cast<CaseLinesForm&>(dialog).CloseButton->click();
            },
            "CaseLinesForm");
        MenuItem(window, "Records", "Transaction of the Contract")->trigger();
        return caption;
    }

    static void TypeLine(TArXactionEdit& form, const QString& code, const QString& description, double amount)
    {
        form.SalesCodeCombo->SetText(code);
        form.SalesCodeComboCloseUp(form.SalesCodeCombo, true);
        TDataSet* row = form.ArSource->DataSet();
        row->FieldByName("Description1")->SetAsString(description);
        row->FieldByName("Amount")->SetAsFloat(amount);
        row->FieldByName("Taxable1")->SetAsBoolean(true);
        row->FieldByName("Taxable2")->SetAsBoolean(true);
    }

    // What the person is told when a line's tax cannot be worked out for want of TX-01: the
    // refusal, once: the row refused (its table and ID), that it was not stored, and why. What
    // the tax step found on the way goes with the write it was part of, undone.
    void ExpectTaxRefused(const QString& refusal = QStringLiteral("The line was not stored: "), bool ofTheContract = false)
    {
        const QString id = Text("SELECT ID FROM Atneed WHERE ContractNo = '" + caseNo + "'");
        const QString row = ofTheContract ? "Atneed, ID: " + id + ", Name: " +
                                                Text("SELECT DeceasedName FROM Atneed WHERE ContractNo = '" + caseNo + "'")
                                          : "AnXactions.adt, ID: " + id;
        Script().ExpectMessage(row + ": " + refusal + "the sales tax of contract " + caseNo +
                               " could not be worked out: the line TX-01 could not be added: the sale code is not in "
                               "the sale code list.");
    }

    static void Pick(TwwDBGrid* grid, int column, const QString& text)
    {
        TDataSetModel* model = grid->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row, column)).toString() == text) {
                grid->setCurrentIndex(model->index(row, 0));
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
};

// File > Exit and a new start: the window holds no case number of its own. By hand, after
// SS-01 "Visitation" 300.00 with both taxes:
//   TX-01 = 5 % of (2,500 + 1,800 + 300) = 230.00 (215.00 posted + 15.00),
//   TX-02 = 2 % of (2,500 + 300) = 56.00 (50.00 posted + 6.00),
//   contract = 2,500 + 1,800 + 300 + 150 + 45 + 230 + 56 = 5,081.00, balance 4,081.00;
// the visitation changed to 400.00: TX-01 235.00, TX-02 58.00, contract 5,188.00, balance
// 4,188.00; the flowers deleted: contract 5,038.00, balance 4,038.00.
TEST_F(HostCaseTest, AfterARestartLinesChangedThroughTheRecordsMenuGetTheirTax)
{
    HostWindow window(DataFolder());
    window.ResumeCase();

    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            TypeLine(form, "SS-01", "Visitation", 300);
            form.SaveButton->click();
        },
        "TArXactionEdit");
    Script().ExpectMessage(kPostedTaxMessage);
    MenuItem(window, "Records", "Add a Transaction")->trigger();
    EXPECT_EQ(Sum("TX-01"), 23000);
    EXPECT_EQ(Sum("TX-02"), 5600);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 508100);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), 408100);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));

    const auto settledAgain = [] {
        Script().ExpectMessage(kPostedTaxMessage);
        Script().ExpectMessage("Removing existing tax entry.").ExpectMessage("Removing existing tax entry.");
    };
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            Pick(list.LinesGrid, 2, "Visitation");
            Script().ExpectForm(
                [](QDialog& editor) {
                    auto& form = static_cast<TArXactionEdit&>(editor);
                    form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(400);
                    form.SaveButton->click();
                },
                "TArXactionEdit");
            settledAgain();
            list.EditButton->click();
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $5,188.00    Balance $4,188.00");

            Pick(list.LinesGrid, 2, "Flowers");
            Script().ExpectMessage("Delete CA-01 Flowers $150.00", IDYES);
            settledAgain();
            list.DeleteButton->click();
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $5,038.00    Balance $4,038.00");
            list.CloseButton->click();
        },
        "CaseLinesForm");
    MenuItem(window, "Records", "Transaction of the Contract")->trigger();
    EXPECT_EQ(Sum("TX-01"), 23500);
    EXPECT_EQ(Sum("TX-02"), 5800);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 503800);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), 403800);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
}

// A window that names no case works on the latest: its contract is the current row, not the
// end of the table, so that the tax step finds it. By hand: TX-01 +15.00, TX-02 +6.00 as above.
TEST_F(HostCaseTest, TheLatestCaseIsOpenedOnItsOwnRow)
{
    CaseContractLines lines;
    ASSERT_TRUE(lines.Open(QString()));
    EXPECT_FALSE(lines.Contract().Eof());
    EXPECT_EQ(lines.ContractNo(), caseNo);
    QORArXactionTable& line = lines.Lines();
    line.Insert();
    ASSERT_TRUE(line.ResetSaleCode("SS-01"));
    line.FieldByName("Amount")->SetAsFloat(300);
    Script().ExpectMessage(kPostedTaxMessage);
    line.Post();
    EXPECT_FALSE(line.PostFailed());
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 508100);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
}

// TX-01 gone from the sale codes: the tax of a line cannot be worked out. Nothing of the line is
// stored, the row waits with what was typed, the person is told why, and the contract's stored
// totals still equal its stored lines.
TEST_F(HostCaseTest, ALineWhoseTaxCannotBeWorkedOutIsNotStored)
{
    Exec("DELETE FROM SaleCodes WHERE SaleCode = 'TX-01'");
    const QString linesBefore = Dump("AnXactions");
    CaseContractLines lines;
    ASSERT_TRUE(lines.Open(caseNo));
    QORArXactionTable& line = lines.Lines();
    line.Insert();
    ASSERT_TRUE(line.ResetSaleCode("SS-01"));
    line.FieldByName("Amount")->SetAsFloat(300);
    ExpectTaxRefused();
    line.Post();
    EXPECT_TRUE(line.PostFailed());
    EXPECT_EQ(line.State(), dsInsert);
    EXPECT_EQ(line.FieldByName("Amount")->AsFloat(), 300);
    EXPECT_FALSE(lines.Contract().IsPostable());
    EXPECT_EQ(Dump("AnXactions"), linesBefore);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 476000);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
    line.Cancel();
    EXPECT_FALSE(lines.Changed());
}

// The same through the windows: the editor keeps what was typed after Save, and the list's
// change and delete leave the line as it was stored.
TEST_F(HostCaseTest, TheWindowsKeepWhatWasTypedWhenTheTaxCannotBeWorkedOut)
{
    Exec("DELETE FROM SaleCodes WHERE SaleCode = 'TX-01'");
    const QString linesBefore = Dump("AnXactions");
    Script().ExpectForm(
        [this](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            TypeLine(form, "SS-01", "Visitation", 300);
            ExpectTaxRefused();
            form.SaveButton->click();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ArSource->DataSet()->State(), dsInsert);
            EXPECT_EQ(form.Description1Edit->text(), "Visitation");
            form.CancelButton->click();
        },
        "TArXactionEdit");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, true));
    EXPECT_TRUE(log.toPlainText().trimmed().endsWith("Transaction of contract " + caseNo + ": cancelled"))
        << log.toPlainText().toStdString();

    Script().ExpectForm(
        [this](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            Pick(list.LinesGrid, 2, "Casket");
            Script().ExpectForm(
                [this](QDialog& editor) {
                    auto& form = static_cast<TArXactionEdit&>(editor);
                    form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(2000);
                    ExpectTaxRefused();
                    form.SaveButton->click();
                    EXPECT_TRUE(form.isVisible());
                    EXPECT_EQ(form.ArSource->DataSet()->FieldByName("Amount")->AsFloat(), 2000);
                    form.CancelButton->click();
                },
                "TArXactionEdit");
            list.EditButton->click();
            Script().ExpectMessage("Delete ME-01 Casket $1,800.00", IDYES);
            ExpectTaxRefused("The line was not deleted: ");
            list.DeleteButton->click();
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $4,760.00    Balance $3,760.00");
            list.CloseButton->click();
        },
        "CaseLinesForm");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, false));
    EXPECT_EQ(Dump("AnXactions"), linesBefore);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 476000);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
}

// A contract whose tax settings were changed but not saved, and whose tax then cannot be worked
// out: it is not left in edit, where a later save would store the settings without their tax.
TEST_F(HostCaseTest, ARefusedTaxLeavesTheContractAsItWasStored)
{
    Exec("DELETE FROM SaleCodes WHERE SaleCode = 'TX-01'");
    CaseContractLines lines;
    ASSERT_TRUE(lines.Open(caseNo));
    lines.Contract().Edit();
    lines.Contract().FieldByName("TaxRate1")->SetAsFloat(6);
    Script().ExpectMessage("The transaction TX-01 was not added to contract " + caseNo);
    Script().ExpectMessage("The sales tax of contract " + caseNo + " was not recalculated");
    Script().ExpectMessage("The totals of contract " + caseNo + " were not stored: its sales tax could not be worked out.");
    EXPECT_FALSE(lines.Recalculate());
    EXPECT_FALSE(lines.Contract().IsPostable());
    EXPECT_EQ(lines.Contract().FieldByName("TaxRate1")->AsFloat(), 5);
    EXPECT_EQ(Stored("TaxRate1", caseNo), 500);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 476000);
    EXPECT_EQ(Sum("TX-01"), 21500);
}

// The contract's own post refused inside a line's write (a full disk, say): the line is not
// stored, and neither is the contract left in edit with the totals of the line rolled back, where
// the next save of the contract would store them.
TEST_F(HostCaseTest, AContractRefusedInsideALinesWriteIsLeftAsItWasStored)
{
    CaseContractLines lines;
    ASSERT_TRUE(lines.Open(caseNo));
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE ON Atneed", "disk full");
    QORArXactionTable& line = lines.Lines();
    line.Insert();
    ASSERT_TRUE(line.ResetSaleCode("SS-01"));
    line.FieldByName("Amount")->SetAsFloat(300);
    Script().ExpectEngineError("disk full");
    Script().ExpectMessage("The line was not stored: the totals of contract " + caseNo + " could not be stored.");
    line.Post();
    EXPECT_TRUE(line.PostFailed());
    EXPECT_FALSE(lines.Contract().IsPostable()) << "left in edit with the totals of a line not stored";
    EXPECT_EQ(lines.Contract().FieldByName("OriginalCharge")->AsFloat(), 4760);
    qor::test::DropTrigger(*db, "refuse", "Atneed");
    line.Cancel();
    if (lines.Contract().IsPostable()) lines.Contract().Post();
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 476000);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
}

// Each tax setting of the contract, changed and saved, works its tax out again. By hand, on
// 4,300.00 taxed by the first tax and 2,500.00 by the second (215.00 and 50.00 posted): the first
// rate at 6 %: TX-01 258.00; the second at 3 %: TX-02 75.00; 1,000.00 exempt: TX-01 = 5 % of
// 3,300.00 = 165.00. Set back, the tax is as before.
TEST_F(HostCaseTest, EachChangedTaxSettingWorksTheTaxOutAgain)
{
    const struct {
        const char* field;
        double value;
        const char* code;
        qint64 tax;
    } settings[] = {{"TaxRate1", 6, "TX-01", 25800}, {"TaxRate2", 3, "TX-02", 7500}, {"TaxExempt", 1000, "TX-01", 16500}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.field);
        CaseContractLines lines;
        ASSERT_TRUE(lines.Open(caseNo));
        QORArContractTable& contract = lines.Contract();
        TField* field = contract.FieldByName(setting.field);
        const double before = field->AsFloat();
        Script().SetAllowUnscriptedMessages(true);
        for (const double value : {setting.value, before}) {
            contract.Edit();
            field->SetAsFloat(value);
            contract.Post();
            EXPECT_FALSE(contract.PostFailed());
            if (value == setting.value) {
                EXPECT_EQ(Sum(setting.code), setting.tax);
            }
            EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
        }
        Script().SetAllowUnscriptedMessages(false);
        EXPECT_EQ(Sum("TX-01"), 21500);
        EXPECT_EQ(Sum("TX-02"), 5000);
    }
}

// Settings changed but not yet saved, their tax worked out again: the rate, its tax lines and the
// totals are stored once, the contract's own post not setting the tax step off a second time.
TEST_F(HostCaseTest, NewSettingsRecalculatedAreTaxedOnce)
{
    CaseContractLines lines;
    ASSERT_TRUE(lines.Open(caseNo));
    lines.Contract().Edit();
    lines.Contract().FieldByName("TaxRate1")->SetAsFloat(6);
    Script().ExpectMessage(kPostedTaxMessage);
    EXPECT_TRUE(lines.Recalculate());
    EXPECT_EQ(Stored("TaxRate1", caseNo), 600);
    EXPECT_EQ(Sum("TX-01"), 25800);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 480300);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
}

// The contract editor's Save with a new rate for the first tax stores the rate, its tax lines and
// the contract's totals together or none of them. TX-01 gone from the sale codes: the new tax
// cannot be worked out, so nothing of the contract changes, the editor stays open with the rate
// typed, and the person is told why. TX-01 back, Save again: 6 % of 4,300.00 = 258.00, 215.00
// of it posted, so a TX-01 line of 43.00; contract 4,803.00, balance 3,803.00.
TEST_F(HostCaseTest, AContractIsSavedWithTheTaxOfItsNewRateOrNotAtAll)
{
    Exec("UPDATE SaleCodes SET SaleCode = 'TX-09' WHERE SaleCode = 'TX-01'");
    const QString contractBefore = Dump("Atneed");
    const QString linesBefore = Dump("AnXactions");
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& form = static_cast<TAtNeedContractEdit&>(dialog);
            TField* rate = form.ContractSource->DataSet()->FieldByName("TaxRate1");
            rate->SetAsFloat(6);
            ExpectTaxRefused("The contract was not stored: ", true);
            form.SaveButton->click();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(form.Tax1Edit->text(), "6.000");
            EXPECT_EQ(rate->AsFloat(), 6);
            EXPECT_EQ(Dump("Atneed"), contractBefore);
            EXPECT_EQ(Dump("AnXactions"), linesBefore);
            EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));

            Exec("UPDATE SaleCodes SET SaleCode = 'TX-01' WHERE SaleCode = 'TX-09'");
            Script().ExpectMessage(kPostedTaxMessage);
            form.SaveButton->click();
            EXPECT_EQ(form.ModalResult(), mrOk);
        },
        "TAtNeedContractEdit");
    ASSERT_TRUE(ShowCaseContract(&log, caseNo));
    EXPECT_TRUE(log.toPlainText().trimmed().endsWith("At-need contract " + caseNo +
                                                     " editor: saved; contract now $4,803.00, balance $3,803.00"))
        << log.toPlainText().toStdString();
    EXPECT_EQ(Stored("TaxRate1", caseNo), 600);
    EXPECT_EQ(Sum("TX-01"), 25800);
    EXPECT_EQ(Sum("TX-02"), 5000);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 480300);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
}

// Each case's posting run posts the lines of every case dated up to the day: the contract of an
// earlier case whose new line it posted no longer needs posting either.
TEST_F(HostCaseTest, APostingRunLeavesNoContractNeedingPostingWithAllItsLinesPosted)
{
    CaseContractLines lines;
    ASSERT_TRUE(lines.Open(caseNo));
    QORArXactionTable& line = lines.Lines();
    line.Insert();
    ASSERT_TRUE(line.ResetSaleCode("SS-01"));
    line.FieldByName("Date")->SetAsDateTime(std::floor(qor::ui().Now()));
    line.FieldByName("Amount")->SetAsFloat(300);
    Script().ExpectMessage(kPostedTaxMessage);
    line.Post();
    ASSERT_FALSE(line.PostFailed());
    ASSERT_EQ(Int("SELECT NeedsPosting FROM Atneed WHERE ContractNo = '" + caseNo + "'"), 1);

    QString second;
    ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, &second)) << log.toPlainText().toStdString();
    ASSERT_EQ(Int("SELECT count(*) FROM AnXactions WHERE NOT Posted"), 0);
    for (const QString& number : {caseNo, second})
        EXPECT_EQ(Int("SELECT NeedsPosting FROM Atneed WHERE ContractNo = '" + number + "'"), 0) << number.toStdString();
}

// Print > Prayer Card, the Case tab: the deceased's first name corrected there is the name the
// window's title, the case list and the contract give the case once the window closes.
TEST_F(HostCaseTest, ANameCorrectedInTheCaseWindowIsTheCasesNameEverywhere)
{
    HostWindow window(DataFolder());
    window.ResumeCase();
    Script().ExpectForm(
        [](QDialog& dialog) {
            auto* first = dialog.findChild<QLineEdit*>("FirstNameEdit");
            ASSERT_NE(first, nullptr);
            first->setText("Jonathan");
            emit first->textEdited("Jonathan");
            emit first->editingFinished();
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(first, &out);
            static_cast<CaseForm&>(dialog).Close();
        },
        "CaseForm");
    MenuItem(window, "Print", "Prayer Card")->trigger();
    const QString deceased = Text("SELECT LastFirstMiddle FROM Person WHERE PersonID = "
                                  "(SELECT DeceasedID FROM Atneed WHERE ContractNo = '" + caseNo + "')");
    ASSERT_EQ(deceased, "Doe, Jonathan Henry");
    EXPECT_EQ(Text("SELECT DeceasedName FROM Atneed WHERE ContractNo = '" + caseNo + "'"), deceased);
    EXPECT_EQ(Text("SELECT DeceasedName FROM Funeral WHERE FuneralNo = '" + caseNo + "'"), deceased);
    EXPECT_EQ(window.windowTitle(), "qorhost 0.1.0 - Case " + caseNo + ", " + deceased);
    EXPECT_EQ(CaseOrLatest(QString()).deceased, deceased);
}

// Whoever shares the settings file keeps a pick of their own: another user's pick, or one kept
// under the shared key of earlier versions, is neither read nor overwritten.
TEST_F(HostCaseTest, EachUserOfTheSettingsFileKeepsTheirOwnPick)
{
    TIniFile settings(qor::RoderavAvudIniPath());
    settings.WriteString("Open Case", "Case", "2026-0900");
    settings.WriteString("Open Case", "someone-else", "2026-0901");
    EXPECT_EQ(StoredCaseNumber(), QString());
    ASSERT_TRUE(StoreCaseNumber(caseNo));
    EXPECT_EQ(StoredCaseNumber(), caseNo);
    TIniFile reread(qor::RoderavAvudIniPath());
    EXPECT_EQ(reread.ReadString("Open Case", ThisUserName(), QString()), caseNo);
    EXPECT_EQ(reread.ReadString("Open Case", "Case", QString()), "2026-0900");
    EXPECT_EQ(reread.ReadString("Open Case", "someone-else", QString()), "2026-0901");
}

// A pick that names no case (typed into the settings file, 5,000 characters of it) is said not to
// be found, in a line that shows only its start; the menus work on the latest case.
TEST_F(HostCaseTest, APickThatNamesNoCaseIsLoggedAsNotFoundAndClipped)
{
    const QString typed(5000, QLatin1Char('7'));
    ASSERT_TRUE(StoreCaseNumber(typed));
    HostWindow window(DataFolder());
    window.ResumeCase();
    const QString logged = window.LogControl()->toPlainText();
    EXPECT_TRUE(logged.contains("Case " + typed.left(40) + QChar(0x2026) +
                                " was not found; the menus work on the latest case, " + caseNo))
        << logged.left(400).toStdString();
    EXPECT_FALSE(logged.contains(typed.left(41)));
    EXPECT_TRUE(window.windowTitle().contains("Case " + caseNo)) << window.windowTitle().toStdString();
    EXPECT_EQ(StoredCaseNumber(), QString());
}

// Until the start-up has looked up the case picked before the last exit, no menu that works on a
// case is offered (it would work on the latest case instead) and the title names no case; from
// then on they are, on the pick. The menus that work on no case are offered all along.
TEST_F(HostCaseTest, TheMenusThatWorkOnACaseWaitUntilThePickIsKnown)
{
    QString latest;
    ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, &latest)) << log.toPlainText().toStdString();
    ASSERT_TRUE(StoreCaseNumber(caseNo));
    HostWindow window(DataFolder());
    const auto top = [&window](const QString& menu) {
        for (QAction* action : window.menuBar()->actions())
            if (action->text().remove('&') == menu) return action;
        ADD_FAILURE() << "no menu " << menu.toStdString();
        return window.menuBar()->actions().first();
    };
    const std::vector<QAction*> onTheCase = {
        MenuItem(window, "File", "Open a Case..."), MenuItem(window, "Records", "Places"),
        MenuItem(window, "Records", "Professionals"), MenuItem(window, "Records", "At-need Contract"),
        MenuItem(window, "Records", "Transaction of the Contract"), MenuItem(window, "Records", "Add a Transaction"),
        top("Print"), top("Forms")};
    for (QAction* action : onTheCase)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString() << " offered before the case is known";
    for (QAction* action : {MenuItem(window, "Records", "People"), MenuItem(window, "Records", "Stock List"),
                            MenuItem(window, "File", "Enter a demo case"), top("Technician")})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(window.windowTitle().contains("Case")) << window.windowTitle().toStdString();

    window.ResumeCase();
    for (QAction* action : onTheCase) EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(window.windowTitle().contains("Case " + caseNo)) << window.windowTitle().toStdString();
    EXPECT_EQ(ListedCaption(window), "Transactions of Contract " + caseNo);
}

// Two cases: the first one picked from File > Open a Case holds across a restart, names itself in
// the title and is what the Records menu opens; once it has gone, the latest case takes its place.
TEST_F(HostCaseTest, TheCasePickedHoldsAcrossARestartUntilItHasGone)
{
    QString second;
    ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, &second)) << log.toPlainText().toStdString();
    ASSERT_NE(second, caseNo);
    const QString deceased = Text("SELECT DeceasedName FROM Atneed WHERE ContractNo = '" + caseNo + "'");
    {
        HostWindow window(DataFolder());
        window.ResumeCase();
        EXPECT_TRUE(window.windowTitle().contains("Case " + second)) << window.windowTitle().toStdString();
        Script().ExpectForm(
            [this](QDialog& dialog) {
                auto& pick = static_cast<CasePickForm&>(dialog);
                Pick(pick.CasesGrid, 0, caseNo);
                pick.OKButton->click();
            },
            "CasePickForm");
        MenuItem(window, "File", "Open a Case...")->trigger();
        EXPECT_EQ(window.windowTitle(), "qorhost 0.1.0 - Case " + caseNo + ", " + deceased);
    }
    const auto listed = ListedCaption;
    {
        HostWindow restarted(DataFolder());
        restarted.ResumeCase();
        EXPECT_EQ(restarted.windowTitle(), "qorhost 0.1.0 - Case " + caseNo + ", " + deceased);
        EXPECT_EQ(listed(restarted), "Transactions of Contract " + caseNo);
    }
    Exec("DELETE FROM Atneed WHERE ContractNo = '" + caseNo + "'");
    HostWindow later(DataFolder());
    later.ResumeCase();
    EXPECT_TRUE(later.windowTitle().contains("Case " + second)) << later.windowTitle().toStdString();
    EXPECT_EQ(listed(later), "Transactions of Contract " + second);
    EXPECT_EQ(StoredCaseNumber(), QString());
}

// A new number for the case's contract (given here or at another workstation) keeps the menus on
// that case: the title, the Records menu and the next start follow it. A case that has really gone
// is said, and the menu clicked opens nothing of another family's case; the next click works on
// the latest case, as the person was told.
TEST_F(HostCaseTest, TheMenusFollowTheCaseThroughANewNumberAndSayWhenItHasGone)
{
    QString latest;
    ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, &latest)) << log.toPlainText().toStdString();
    ASSERT_NE(latest, caseNo);
    const QString deceased = Text("SELECT DeceasedName FROM Atneed WHERE ContractNo = '" + caseNo + "'");
    HostWindow window(DataFolder());
    window.OpenCase(caseNo);
    const QString renumbered = "2026-0101";
    for (const char* table : {"Atneed", "AnXactions"})
        Exec(QStringLiteral("UPDATE %1 SET ContractNo = '%2' WHERE ContractNo = '%3'").arg(table, renumbered, caseNo));
    EXPECT_EQ(ListedCaption(window), "Transactions of Contract " + renumbered);
    EXPECT_EQ(window.windowTitle(), "qorhost 0.1.0 - Case " + renumbered + ", " + deceased);
    EXPECT_EQ(StoredCaseNumber(), renumbered);
    EXPECT_TRUE(window.LogControl()->toPlainText().contains("Case " + caseNo + " is now case " + renumbered));
    EXPECT_FALSE(window.LogControl()->toPlainText().contains("was not found"));

    Exec("DELETE FROM Atneed WHERE ContractNo = '" + renumbered + "'");
    Script().ExpectMessage("Case " + renumbered + " is no longer there: nothing was opened. The menus now work on "
                           "the latest case, " + latest + ".");
    MenuItem(window, "Records", "Transaction of the Contract")->trigger();
    EXPECT_TRUE(window.windowTitle().contains("Case " + latest)) << window.windowTitle().toStdString();
    EXPECT_EQ(ListedCaption(window), "Transactions of Contract " + latest);
}

// Print > Case Form shows the form; meanwhile a case run of the same user (another program, or
// this one) prints the case form to PDF, and its preview file, named as this window's, goes with
// it. The window's first Print still offers the printer dialog and prints; closed, the window
// leaves no print file in the temp folder and the log says what was done.
TEST_F(HostCaseTest, TheFirstPrintOfTheCaseFormAfterACaseRunPrints)
{
    ASSERT_TRUE(QDir().mkpath(InstalledDocsDir()));
    for (const char* file : {"Demo Case.form", "Demo Case 1.page", "Demo Case 2.page"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QORHOST_DOCS "/") + file, InstalledDocsDir(file))) << file;
    CaseForm caseForm(nullptr);
    ASSERT_TRUE(caseForm.OpenCase(&log, caseNo)) << log.toPlainText().toStdString();

    const QString pdf = QDir(DataFolder()).filePath("printed.pdf");
    QString printFile;
    Script().ExpectForm(
        [&](QDialog& window) {
            auto* document = window.findChild<QORDocument*>();
            ASSERT_NE(document, nullptr);
            CaseForm caseRun(nullptr);
            ASSERT_TRUE(caseRun.OpenCase(&log, caseNo));
            ASSERT_TRUE(ShowCaseDocument(caseRun, &log, DataFolder(), true)) << log.toPlainText().toStdString();
            Script().ExpectForm(
                [](QDialog& dialog) {
                    auto& printer = static_cast<TQORPrinterDialog&>(dialog);
                    printer.PdfButton->setChecked(true);
                    printer.ToPageEdit->SetValue(2);
                    printer.OkButton->click();
                },
                "TQORPrinterDialog");
            Script().ExpectSaveFile(pdf);
            document->PrintButton->click();
            printFile = QORDocument::PrintFileNameOf(document->FileName);
            EXPECT_TRUE(QFile::exists(printFile)) << printFile.toStdString();
            static_cast<TForm&>(window).SetModalResult(mrCancel);
        },
        "Demo Case.form");
    ShowCaseDocument(caseForm, &log, DataFolder(), false);
    // Closed, the window leaves no print file behind, and the log says what was done.
    EXPECT_FALSE(printFile.isEmpty());
    EXPECT_FALSE(QFile::exists(printFile)) << printFile.toStdString();
    EXPECT_TRUE(log.toPlainText().contains("Case form: shown at the screen, Print used 1 time\n") ||
                log.toPlainText().endsWith("Case form: shown at the screen, Print used 1 time"))
        << log.toPlainText().toStdString();
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(-1));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains("Contract total $4,760.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Balance due $3,760.00")) << text.toStdString();
}

// The demo's case entry with its posting run, on a data folder with no case yet.
class DemoCaseRunTest : public qor::test::ContractEditFixture {
protected:
    qint64 Count(const QString& sql) { return db->QueryNative(sql).rows.at(0).at(0).AsInteger(); }
};

// A posting run that fails (its marks refused, as when another workstation holds the lines and the
// person stops waiting) drops nothing the person entered: the case is kept with its lines due, the
// log says so, and the next run sends them.
TEST_F(DemoCaseRunTest, APostingRunThatFailsKeepsTheCaseEnteredWithIt)
{
    qor::test::CreateRefusingTrigger(*db, "held_elsewhere", "BEFORE UPDATE OF Posted ON AnXactions",
                                     "held by another workstation", "NEW.Posted = 1");
    Script().ExpectEngineError("held by another workstation");
    QORDBRichEdit log;
    QString first;
    ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, &first)) << log.toPlainText().toStdString();
    EXPECT_TRUE(log.toPlainText().contains("The posting run failed: the case is kept with its transactions not posted"))
        << log.toPlainText().toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM Atneed WHERE ContractNo = '" + first + "'"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM AnXactions WHERE ContractNo = '" + first + "' AND NOT Posted"), 7);
    EXPECT_EQ(Count("SELECT count(*) FROM Atneed WHERE ContractNo = '" + first + "' AND NeedsPosting"), 1);

    qor::test::DropTrigger(*db, "held_elsewhere", "AnXactions");
    QString second;
    ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, &second)) << log.toPlainText().toStdString();
    EXPECT_NE(second, first);
    EXPECT_EQ(Count("SELECT count(*) FROM AnXactions WHERE NOT Posted"), 0);
}

}  // namespace
