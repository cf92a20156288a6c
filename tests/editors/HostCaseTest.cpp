// The sample host as a funeral director goes on with a case the next day: the program is started
// again on the same data folder, with no case number handed to it, and its menus work on the
// case chosen before (or the latest): lines added, changed and deleted through the Records menu
// get their tax, and the contract's stored totals follow; the first print of the case form
// prints.
#include "CaseContract.h"
#include "CaseContractLines.h"
#include "CaseDocument.h"
#include "CaseForm.h"
#include "CaseLinesForm.h"
#include "CasePick.h"
#include "HostWindow.h"
#include "controls/BusyButton.h"
#include "controls/Qordblookupcombo.h"
#include "data/Datapaths.h"
#include "designer/QORDocument.h"
#include "editors/Arxactioneditform.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "printing/Qorprinterdialogform.h"
#include "records/QORArXactionTable.h"
#include "tests/editors/DemoCaseFixture.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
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

    // The menu item as the person picks it, found by its words.
    static QAction* MenuItem(HostWindow& window, const QString& menu, const QString& item)
    {
        for (QAction* top : window.menuBar()->actions())
            if (top->menu() && top->text().remove('&') == menu)
                for (QAction* action : top->menu()->actions())
                    if (action->text().remove('&') == item)
                        return action;
        ADD_FAILURE() << "no menu item " << menu.toStdString() << " > " << item.toStdString();
        static QAction none;
        return &none;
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
    Script().ExpectMessage(kPostedTaxMessage).ExpectMessage(kPostedTaxMessage);
    MenuItem(window, "Records", "Add a Transaction")->trigger();
    EXPECT_EQ(Sum("TX-01"), 23000);
    EXPECT_EQ(Sum("TX-02"), 5600);
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 508100);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), 408100);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));

    const auto settledAgain = [] {
        Script().ExpectMessage(kPostedTaxMessage).ExpectMessage(kPostedTaxMessage);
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
    line.Post();
    Script().ExpectMessage(kPostedTaxMessage).ExpectMessage(kPostedTaxMessage);
    EXPECT_TRUE(lines.SettleChanges());
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 508100);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), LinesOf(caseNo));
}

// The contract off its row (past its last one, where the tax step finds none): a line stored,
// then the recalculation refused. The contract's stored totals stay as they were and the person
// is told; no tax line is added or taken away.
TEST_F(HostCaseTest, TotalsAreNeverStoredWithoutTheirTax)
{
    CaseContractLines lines;
    ASSERT_TRUE(lines.Open(caseNo));
    QORArXactionTable& line = lines.Lines();
    line.Insert();
    ASSERT_TRUE(line.ResetSaleCode("SS-01"));
    line.FieldByName("Amount")->SetAsFloat(300);
    line.Post();
    lines.Contract().Last();

    Script().ExpectMessage("No Contract to calculate tax on.");
    Script().ExpectMessage("The contract's totals were not stored: its sales tax could not be worked out.");
    EXPECT_FALSE(lines.SettleChanges());
    EXPECT_EQ(Stored("OriginalCharge", caseNo), 476000);
    EXPECT_EQ(Stored("CurrentBalance", caseNo), 376000);
    EXPECT_EQ(Sum("TX-01"), 21500);
    EXPECT_EQ(Sum("TX-02"), 5000);
    EXPECT_FALSE(lines.Contract().IsPostable());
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
    const auto listed = [this](HostWindow& window) {
        QString caption;
        Script().ExpectForm(
            [&caption](QDialog& dialog) {
                caption = dialog.windowTitle();
                static_cast<CaseLinesForm&>(dialog).CloseButton->click();
            },
            "CaseLinesForm");
        MenuItem(window, "Records", "Transaction of the Contract")->trigger();
        return caption;
    };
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

// Print > Case Form shows the form; meanwhile a case run of the same user (another program, or
// this one) prints the case form to PDF, and its preview file, named as this window's, goes with
// it. The window's first Print still offers the printer dialog and prints.
TEST_F(HostCaseTest, TheFirstPrintOfTheCaseFormAfterACaseRunPrints)
{
    ASSERT_TRUE(QDir().mkpath(InstalledDocsDir()));
    for (const char* file : {"Demo Case.form", "Demo Case 1.page", "Demo Case 2.page"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QORHOST_DOCS "/") + file, InstalledDocsDir(file))) << file;
    CaseForm caseForm(nullptr);
    ASSERT_TRUE(caseForm.OpenCase(&log, caseNo)) << log.toPlainText().toStdString();

    const QString pdf = QDir(DataFolder()).filePath("printed.pdf");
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
            static_cast<TForm&>(window).SetModalResult(mrCancel);
        },
        "Demo Case.form");
    ShowCaseDocument(caseForm, &log, DataFolder(), false);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(-1));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains("Total $4,760.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Balance due $3,760.00")) << text.toStdString();
}

}  // namespace
