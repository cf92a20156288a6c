// The sample host's contract lines changed by hand, as a funeral director changes them through its
// windows on the demo case: the contract's tax, totals and balance follow every change, and the
// contract report and the case form print what the contract then holds.
#include "CaseDocument.h"
#include "CaseEditors.h"
#include "CaseForm.h"
#include "CaseLinesForm.h"
#include "CasePrints.h"
#include "controls/BusyButton.h"
#include "controls/Qordblookupcombo.h"
#include "data/Datapaths.h"
#include "editors/Arxactioneditform.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "records/QORArXactionTable.h"
#include "platform/ui/MessageButtons.h"
#include "tests/editors/DemoCaseFixture.h"
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace {

using qor::test::kPostedTaxMessage;

class CaseLinesTest : public qor::test::DemoCaseFixture {
protected:
    qint64 Stored(const char* field) { return Cents(QStringLiteral("SELECT %1 FROM Atneed").arg(field)); }

    // A line typed into the transaction editor: the sale code picked from its list, then the
    // description and amount as typed.
    static void TypeLine(TArXactionEdit& form, const QString& code, const QString& description, double amount)
    {
        form.SalesCodeCombo->SetText(code);
        form.SalesCodeComboCloseUp(form.SalesCodeCombo, true);
        TDataSet* row = form.ArSource->DataSet();
        if (!description.isEmpty())
            row->FieldByName("Description1")->SetAsString(description);
        row->FieldByName("Amount")->SetAsFloat(amount);
    }

    // A payment typed positive is asked about; answered as money received from the family.
    static void ExpectReceived()
    {
        qor::test::Script().ExpectMessage("Is it money received from the family?", IDYES);
    }

    // Every recalculation finds the run's two tax lines posted, and says so.
    static void ExpectPostedTaxKept()
    {
        qor::test::Script().ExpectMessage(kPostedTaxMessage);
    }

    // The laid-out text of a PDF that pdftotext reads.
    static QString PdfText(const QString& path)
    {
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", path, "-"});
        if (!pdftotext.waitForFinished(-1) || pdftotext.exitCode() != 0)
            return QString();
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    // The lines of the text that hold any of the labels, in printed order, simplified.
    static QStringList LinesWith(const QString& text, const QStringList& labels)
    {
        QStringList found;
        for (const QString& line : text.split('\n'))
            for (const QString& label : labels)
                if (line.simplified().contains(label)) {
                    found << line.simplified();
                    break;
                }
        return found;
    }

    // The editor on the line of that description: the change made, then Save.
    static void EditLine(const QString& description, const std::function<void(TArXactionEdit&)>& change)
    {
        qor::test::Script().ExpectForm(
            [description, change](QDialog& dialog) {
                auto& form = static_cast<TArXactionEdit&>(dialog);
                EXPECT_EQ(form.ArSource->DataSet()->FieldByName("Description1")->AsString(), description);
                change(form);
                form.SaveButton->click();
            },
            "TArXactionEdit");
    }
    static void Pick(CaseLinesForm& list, const QString& description)
    {
        TDataSetModel* model = list.LinesGrid->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row, 2)).toString() == description) {
                list.LinesGrid->setCurrentIndex(model->index(row, 0));
                return;
            }
        ADD_FAILURE() << "no line " << description.toStdString();
    }
    // The description of the list's current row.
    static QString Current(CaseLinesForm& list)
    {
        return list.LinesGrid->Model()->data(list.LinesGrid->Model()->index(list.LinesGrid->currentIndex().row(), 2)).toString();
    }
    static QStringList Listed(CaseLinesForm& list)
    {
        QStringList listed;
        TDataSetModel* model = list.LinesGrid->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            listed << model->data(model->index(row, 2)).toString();
        return listed;
    }
};

// Records > Add a Transaction: an urn, Add Another, a payment typed as 500, Save. By hand:
//   TX-01 = 5 % of (2,500.00 + 1,800.00 + 1,295.50) = 279.775 -> 279.78; TX-02 stays 50.00;
//   contract = 2,500.00 + 1,800.00 + 1,295.50 + 150.00 + 45.00 + 279.78 + 50.00 = 6,120.28;
//   balance = 6,120.28 - 1,000.00 - 500.00 = 4,620.28.
// The tax already posted (215.00) stays; the difference, 64.78, is a new TX-01 line.
TEST_F(CaseLinesTest, LinesAddedByHandReachTheTotalsAndEveryPrintout)
{
    ASSERT_EQ(Stored("OriginalCharge"), 476000);
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            TypeLine(form, "ME-01", "Urn, bronze", 1295.50);
            // Each line is stored with the tax it calls for: the urn's as a new TX-01 line, which
            // the payment's step then finds unposted and works out again.
            ExpectPostedTaxKept();
            form.SaveAndAddButton->click();
            TypeLine(form, "PY-01", QString(), 500);
            // Typed positive, it is asked about: money received, the default.
            ExpectReceived();
            ExpectPostedTaxKept();
            qor::test::Script().ExpectMessage("Removing existing tax entry.");
            form.SaveButton->click();
        },
        "TArXactionEdit");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, true));

    EXPECT_EQ(Sum("TX-01"), 27978);
    EXPECT_EQ(Sum("TX-02"), 5000);
    EXPECT_EQ(Stored("OriginalCharge"), 612028);
    EXPECT_EQ(Stored("CurrentBalance"), 462028);
    // The payment typed as 500 is stored as the credit it is, apart from the charges.
    EXPECT_EQ(Cents("SELECT Amount FROM AnXactions WHERE SaleCode = 'PY-01' AND Description1 = 'Payment'"), -50000);
    EXPECT_EQ(Int("SELECT OnContract FROM AnXactions WHERE SaleCode = 'PY-01' AND Description1 = 'Payment'"), 0);
    EXPECT_TRUE(log.toPlainText().contains("Transaction of contract " + caseNo +
                                           ": saved; contract now $6,120.28, balance $4,620.28"))
        << log.toPlainText().toStdString();

    // The report groups the lines by kind, the urn with the casket, each tax one line of what it
    // comes to (215.00 posted + 64.78), and ends in the balance.
    ASSERT_TRUE(PrintContractReport(&log, DataFolder(), true, caseNo)) << log.toPlainText().toStdString();
    const QString report = PdfText(QDir(DataFolder()).filePath("Contract " + caseNo + ".pdf"));
    EXPECT_EQ(LinesWith(report, {"Total", "total", "ME-01", "CA-01", "TX-0", "Payment", "Balance"}),
              QStringList({"Total: Services $2,500.00", "03/15/2026 ME-01 Casket $1,800.00",
                           "03/15/2026 ME-01 Urn, bronze $1,295.50", "Total: Merchandise $3,095.50",
                           "03/15/2026 CA-01 Flowers $150.00", "03/15/2026 CA-01 Death certificates $45.00",
                           "Total: Cash advances $195.00", "03/15/2026 TX-01 Sales tax $279.78",
                           "03/15/2026 TX-02 Local tax $50.00",
                           "Total: Taxes $329.78", "Contract total $6,120.28", "Total: Additional charges $0.00",
                           "Payments",
                           "03/15/2026 Payment, thank you -$1,000.00", "03/15/2026 Payment -$500.00",
                           "Total: Payments -$1,500.00", "Balance due $4,620.28"}))
        << report.toStdString();

    // The case form adds up the same lines and shows the same balance.
    // The form as the installation puts it in the documents folder.
    ASSERT_TRUE(QDir().mkpath(InstalledDocsDir()));
    for (const char* file : {"Demo Case.form", "Demo Case 1.page", "Demo Case 2.page"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QORHOST_DOCS "/") + file, InstalledDocsDir(file))) << file;
    CaseForm caseForm(nullptr);
    ASSERT_TRUE(caseForm.OpenCase(&log, caseNo)) << log.toPlainText().toStdString();
    ASSERT_TRUE(ShowCaseDocument(caseForm, &log, DataFolder(), true)) << log.toPlainText().toStdString();
    const QString statement = PdfText(QDir(DataFolder()).filePath("Demo Case " + caseNo + ".pdf"));
    EXPECT_EQ(LinesWith(statement, {"Merchandise", "Sales tax", "Local tax", "Contract total", "Payment", "Balance due"}),
              QStringList({"Merchandise", "Total: Merchandise $3,095.50", "Sales tax $279.78", "Local tax $50.00",
                           "Contract total $6,120.28", "Payments", "03/15/2026 Payment, thank you -$1,000.00",
                           "03/15/2026 Payment -$500.00", "Total: Payments -$1,500.00", "Balance due $4,620.28"}))
        << statement.toStdString();
}

// Records > Transaction of the Contract: every line of the contract is in a list to pick from;
// each change or delete moves the stored totals and the list's own. By hand, after the casket
// goes from 1,800.00 to 2,000.00: TX-01 = 5 % of 4,500.00 = 225.00 (215.00 posted + 10.00),
// contract = 2,500.00 + 2,000.00 + 195.00 + 225.00 + 50.00 = 4,970.00, balance 3,970.00; after
// the flowers (150.00) go: contract 4,820.00; after the payment, the list's last line, is typed
// as 1,200: balance = 4,820.00 - 1,200.00 = 3,620.00.
TEST_F(CaseLinesTest, EveryLineCanBeChangedOrDeletedFromTheContractsList)
{
    using qor::test::Script;
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            EXPECT_EQ(Listed(list), QStringList({"Professional services", "Casket", "Flowers", "Death certificates",
                                           "Payment, thank you", "Sales tax", "Local tax"}));
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $4,760.00    Balance $3,760.00");

            Pick(list, "Casket");
            EditLine("Casket", [](TArXactionEdit& form) {
                form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(2000);
            });
            ExpectPostedTaxKept();
            list.EditButton->click();
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $4,970.00    Balance $3,970.00");
            // The row worked on stays the current one, where Delete would aim next.
            EXPECT_EQ(Current(list), "Casket");

            Pick(list, "Flowers");
            Script().ExpectMessage("Delete CA-01 Flowers $150.00", IDYES);
            ExpectPostedTaxKept();
            Script().ExpectMessage("Removing existing tax entry.");
            list.DeleteButton->click();
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $4,820.00    Balance $3,820.00");

            Pick(list, "Payment, thank you");
            EditLine("Payment, thank you", [](TArXactionEdit& form) {
                form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(1200);
            });
            ExpectReceived();
            ExpectPostedTaxKept();
            Script().ExpectMessage("Removing existing tax entry.");
            list.EditButton->click();
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $4,820.00    Balance $3,620.00");
            EXPECT_EQ(Current(list), "Payment, thank you");
            list.CloseButton->click();
        },
        "CaseLinesForm");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, false));

    EXPECT_EQ(Stored("OriginalCharge"), 482000);
    EXPECT_EQ(Stored("CurrentBalance"), 362000);
    EXPECT_EQ(Sum("TX-01"), 22500);
    // The flowers were sent to bookkeeping: the line is gone, what was sent is kept for the next run
    // to reverse.
    EXPECT_EQ(Int("SELECT count(*) FROM AnXactions WHERE Description1 = 'Flowers'"), 0);
    EXPECT_EQ(Int("SELECT count(*) FROM BookkeepingHeld WHERE Description1 = 'Flowers'"), 1);
    EXPECT_EQ(Sum("CA-01"), 4500);
    EXPECT_EQ(Sum("PY-01"), -120000);
    EXPECT_TRUE(log.toPlainText().contains("Transactions of contract " + caseNo +
                                           ": changed; contract now $4,820.00, balance $3,620.00"))
        << log.toPlainText().toStdString();
}

// A line deleted whose next row was a tax line not yet posted: the delete writes the tax lines
// again, after every other line, and the list stays at the deleted line's place, not on the last
// row. By hand: services at 2,600.00 add 5.00 to TX-01 and 2.00 to TX-02, two tax lines not yet
// posted; an organist's 90.00 (untaxed) is entered before them; once it is deleted, the row at
// its place is the first of the two, "Sales tax".
TEST_F(CaseLinesTest, AfterADeleteTheListStaysWhereThePersonWorked)
{
    using qor::test::Script;
    const auto settledAgain = [] {
        ExpectPostedTaxKept();
        Script().ExpectMessage("Removing existing tax entry.").ExpectMessage("Removing existing tax entry.");
    };
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            Pick(list, "Professional services");
            EditLine("Professional services", [](TArXactionEdit& form) {
                form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(2600);
            });
            ExpectPostedTaxKept();
            list.EditButton->click();

            Script().ExpectForm(
                [](QDialog& editor) {
                    auto& form = static_cast<TArXactionEdit&>(editor);
                    TypeLine(form, "CA-01", "Organist", 90);
                    form.SaveButton->click();
                },
                "TArXactionEdit");
            settledAgain();
            list.NewButton->click();
            const QStringList before = Listed(list);
            ASSERT_EQ(before.mid(before.size() - 3), QStringList({"Organist", "Sales tax", "Local tax"}));

            Pick(list, "Organist");
            const int place = list.LinesGrid->currentIndex().row();
            Script().ExpectMessage("Delete CA-01 Organist $90.00", IDYES);
            settledAgain();
            list.DeleteButton->click();
            EXPECT_EQ(list.LinesGrid->currentIndex().row(), place);
            EXPECT_EQ(Current(list), "Sales tax");
            EXPECT_EQ(list.LinesGrid->Model()->rowCount(), before.size() - 1);
            list.CloseButton->click();
        },
        "CaseLinesForm");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, false));
    EXPECT_EQ(Sum("TX-01"), 22000);
    EXPECT_EQ(Sum("TX-02"), 5200);
}

// Records > Add a Transaction: money paid back to an overpaid family is entered as a payment's
// line typed positive and answered as paid back; it is stored as typed and the balance rises by
// it, on both papers too. Saved again unchanged, it is not asked about again. By hand: balance
// 3,760.00 + 200.00 = 3,960.00; payments -1,000.00 + 200.00 = -800.00.
TEST_F(CaseLinesTest, MoneyPaidBackToTheFamilyRaisesTheBalance)
{
    using qor::test::Script;
    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            TypeLine(form, "PY-01", "Refund to family (overpaid)", 200);
            Script().ExpectMessage("The payment \"Refund to family (overpaid)\" is entered as $200.00", IDNO);
            ExpectPostedTaxKept();
            form.SaveButton->click();
        },
        "TArXactionEdit");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, true));
    const QString refund = "SELECT %1 FROM AnXactions WHERE Description1 = 'Refund to family (overpaid)'";
    EXPECT_EQ(Cents(refund.arg("Amount")), 20000);
    EXPECT_EQ(Int(refund.arg("OnContract")), 0);
    EXPECT_EQ(Stored("OriginalCharge"), 476000);
    EXPECT_EQ(Stored("CurrentBalance"), 396000);

    // Its description changed in the list: no question, the amount stays as stored.
    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            Pick(list, "Refund to family (overpaid)");
            EditLine("Refund to family (overpaid)", [](TArXactionEdit& form) {
                form.ArSource->DataSet()->FieldByName("Description1")->SetAsString("Refund to family");
            });
            ExpectPostedTaxKept();
            list.EditButton->click();
            list.CloseButton->click();
        },
        "CaseLinesForm");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, false));
    EXPECT_EQ(Cents("SELECT Amount FROM AnXactions WHERE Description1 = 'Refund to family'"), 20000);
    EXPECT_EQ(Stored("CurrentBalance"), 396000);

    ASSERT_TRUE(PrintContractReport(&log, DataFolder(), true, caseNo)) << log.toPlainText().toStdString();
    const QString report = PdfText(QDir(DataFolder()).filePath("Contract " + caseNo + ".pdf"));
    EXPECT_EQ(LinesWith(report, {"Refund", "Total: Payments", "Balance due"}),
              QStringList({"03/15/2026 Refund to family $200.00", "Total: Payments -$800.00", "Balance due $3,960.00"}))
        << report.toStdString();
}

// Escape (or the close box) at "Payment or refund" backs out: nothing is stored, the editor stays
// open on the line as typed, and a later Cancel leaves the contract as it was. The question's
// default for a new line is a payment; Escape is its Cancel.
TEST_F(CaseLinesTest, EscapeAtPaymentOrRefundStoresNothing)
{
    using qor::test::Script;
    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            TypeLine(form, "PY-01", "Cheque", 150);
            Script().ExpectMessage("Is it money received from the family?", IDCANCEL);
            form.SaveButton->click();
            const auto& asked = Script().Shown().back();
            EXPECT_EQ(qor::CancelMessageButton(asked.flags), IDCANCEL);
            EXPECT_EQ(qor::DefaultMessageButton(asked.flags), IDYES);
            EXPECT_TRUE(asked.text.contains("Cancel: nothing is stored")) << asked.text.toStdString();
            EXPECT_EQ(form.ModalResult(), mrNone);
            TDataSet* row = form.ArSource->DataSet();
            EXPECT_EQ(row->State(), dsInsert);
            EXPECT_EQ(row->FieldByName("Amount")->AsFloat(), 150);
            form.CancelButton->click();
        },
        "TArXactionEdit");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, true));
    EXPECT_EQ(Int("SELECT count(*) FROM AnXactions WHERE Description1 = 'Cheque'"), 0);
    EXPECT_EQ(Stored("CurrentBalance"), 376000);
    EXPECT_TRUE(log.toPlainText().contains("Transaction of contract " + caseNo + ": cancelled"))
        << log.toPlainText().toStdString();
}

// A refund sent to bookkeeping and changed afterwards: the question keeps it a refund by default,
// the line is written as it now stands, and the next posting run exports the change. By hand:
// refund 150.00 posted, changed to 175.00; balance 3,760.00 + 175.00 = 3,935.00; the next export
// has the 25.00 and not the 150.00 again.
TEST_F(CaseLinesTest, AChangedRefundSentToBookkeepingReachesItsNextExport)
{
    using qor::test::Script;
    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            TypeLine(form, "PY-01", "Refund to family", 150);
            Script().ExpectMessage("Is it money received from the family?", IDNO);
            ExpectPostedTaxKept();
            form.SaveButton->click();
        },
        "TArXactionEdit");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, true));
    Exec("UPDATE AnXactions SET Posted = 1");

    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            Pick(list, "Refund to family");
            EditLine("Refund to family", [](TArXactionEdit& form) {
                form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(175);
            });
            Script().ExpectMessage("The payment \"Refund to family\" is entered as $175.00", IDNO);
            ExpectPostedTaxKept();
            list.EditButton->click();
            const auto& asked = *std::find_if(Script().Shown().rbegin(), Script().Shown().rend(),
                                              [](const auto& shown) { return shown.caption == "Payment or refund"; });
            EXPECT_EQ(qor::DefaultMessageButton(asked.flags), IDNO) << "a refund as stored stays one by default";
            EXPECT_EQ(qor::CancelMessageButton(asked.flags), IDCANCEL);
            list.CloseButton->click();
        },
        "CaseLinesForm");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, false));
    const QString refund = "SELECT group_concat(%1, ' ') FROM (SELECT %1 FROM AnXactions WHERE Description1 = "
                           "'Refund to family' ORDER BY rowid)";
    EXPECT_EQ(db->QueryNative(refund.arg("Amount")).rows.at(0).at(0).AsString(), "175.0");
    EXPECT_EQ(db->QueryNative(refund.arg("Posted")).rows.at(0).at(0).AsString(), "0");
    EXPECT_EQ(Stored("CurrentBalance"), 393500);

    // The family reads each stored line of the refund once, as it stands.
    ASSERT_TRUE(PrintContractReport(&log, DataFolder(), true, caseNo)) << log.toPlainText().toStdString();
    const QString report = PdfText(QDir(DataFolder()).filePath("Contract " + caseNo + ".pdf"));
    QStringList storedRefund;
    for (const auto& row : db->QueryNative("SELECT Amount FROM AnXactions WHERE Description1 = 'Refund to family' "
                                           "ORDER BY rowid").rows)
        storedRefund << QString("03/15/2026 Refund to family $%1").arg(row.at(0).AsFloat(), 0, 'f', 2);
    EXPECT_EQ(LinesWith(report, {"Refund to family"}), storedRefund) << report.toStdString();

    // The next posting run exports the change.
    const QStringList before = QDir(QDir(DataFolder()).filePath("Export")).entryList({"books-*.csv"}, QDir::Files, QDir::Name);
    ASSERT_TRUE(RunDemoCase(&log, DataFolder(), {}, nullptr)) << log.toPlainText().toStdString();
    QStringList exports = QDir(QDir(DataFolder()).filePath("Export")).entryList({"books-*.csv"}, QDir::Files, QDir::Name);
    for (const QString& earlier : before) exports.removeAll(earlier);
    ASSERT_EQ(exports.size(), 1) << exports.join(' ').toStdString();
    QFile exported(QDir(QDir(DataFolder()).filePath("Export")).filePath(exports.front()));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QStringList refundLines = QString::fromLatin1(exported.readAll()).split(QRegularExpression("\r?\n")).filter("Refund to family");
    EXPECT_EQ(refundLines.size(), 1) << refundLines.join('\n').toStdString();
    EXPECT_TRUE(refundLines.value(0).endsWith(",25.00")) << refundLines.value(0).toStdString();
}

// A payment whose "On Contract?" box is ticked is stored with the payments all the same, and the
// person is told so as its box is cleared.
TEST_F(CaseLinesTest, APaymentTickedOnTheContractIsToldItIsStoredApart)
{
    using qor::test::Script;
    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            TypeLine(form, "PY-01", "Cheque from the son", -300);
            form.ArSource->DataSet()->FieldByName("OnContract")->SetAsBoolean(true);
            Script().ExpectMessage("The payment \"Cheque from the son\" is stored with the payments, apart from what "
                                   "the contract charges: its \"On Contract?\" box is cleared.");
            ExpectPostedTaxKept();
            form.SaveButton->click();
        },
        "TArXactionEdit");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, true));
    EXPECT_EQ(Int("SELECT OnContract FROM AnXactions WHERE Description1 = 'Cheque from the son'"), 0);
    EXPECT_EQ(Stored("OriginalCharge"), 476000);
    EXPECT_EQ(Stored("CurrentBalance"), 346000);
}

// An overpaid case: the list of its lines says what the family is owed, in the papers' words,
// not a balance below zero.
TEST_F(CaseLinesTest, TheListOfAnOverpaidCaseSaysWhatTheFamilyIsOwed)
{
    Exec("UPDATE Atneed SET CurrentBalance = -740");
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            EXPECT_EQ(list.TotalsText->text(), "Original Chg $4,760.00    Owed to the family $740.00");
            list.CloseButton->click();
        },
        "CaseLinesForm");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, false));
}

// Add Another stores each line as it goes: a cancel after it says what was stored, not only that
// the last line was cancelled.
TEST_F(CaseLinesTest, ACancelAfterAddAnotherSaysWhatWasStored)
{
    using qor::test::Script;
    Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            for (const char* organist : {"Organist", "Soloist"}) {
                TypeLine(form, "CA-01", organist, 90);
                ExpectPostedTaxKept();
                form.SaveAndAddButton->click();
            }
            form.CancelButton->click();
        },
        "TArXactionEdit");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, true));
    EXPECT_EQ(Stored("OriginalCharge"), 494000);
    EXPECT_TRUE(log.toPlainText().contains("Transaction of contract " + caseNo +
                                           ": 2 lines stored by Add Another, then cancelled; contract now $4,940.00, "
                                           "balance $3,940.00"))
        << log.toPlainText().toStdString();
}

// Two workstations on one case, each as its own connection: the other stores a new amount for the
// casket (1,800.00 as listed here). Edit reads the line again and shows the stored 2,150.00 before
// the person types, saying the line changed meanwhile; the 2,300.00 typed is what is stored. A
// change stored elsewhere after that shows in the list when the person comes back to it.
class CaseLinesOfTwoWorkstations : public CaseLinesTest {};

TEST_P(CaseLinesOfTwoWorkstations, EditShowsWhatIsStoredAndTheListFollowsOnItsNextActivation)
{
    using qor::test::Script;
    auto other = qor::db::Database::Open(location, false);
    const auto amountListed = [](CaseLinesForm& list, const QString& description) {
        TDataSetModel* model = list.LinesGrid->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row, 2)).toString() == description)
                return model->data(model->index(row, 3)).toString();
        return QString("<not listed>");
    };
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& list = static_cast<CaseLinesForm&>(dialog);
            EXPECT_EQ(amountListed(list, "Casket"), "$1,800.00");
            Pick(list, "Casket");
            other->ExecuteNative("UPDATE AnXactions SET Amount = 2150 WHERE Description1 = 'Casket'");
            EditLine("Casket", [](TArXactionEdit& form) {
                EXPECT_EQ(form.AmountEdit->text(), "$2,150.00");
                EXPECT_TRUE(form.ChangedNoteLabel->isVisible());
                form.ArSource->DataSet()->FieldByName("Amount")->SetAsFloat(2300);
            });
            ExpectPostedTaxKept();
            list.EditButton->click();
            EXPECT_EQ(amountListed(list, "Casket"), "$2,300.00");

            other->ExecuteNative("UPDATE AnXactions SET Amount = 2400 WHERE Description1 = 'Casket'");
            // The person goes to another window and comes back to the list.
            QWidget elsewhere;
            elsewhere.show();
            elsewhere.activateWindow();
            QApplication::processEvents();
            list.activateWindow();
            QApplication::processEvents();
            ASSERT_TRUE(list.isActiveWindow());
            EXPECT_EQ(amountListed(list, "Casket"), "$2,400.00");
            list.CloseButton->click();
        },
        "CaseLinesForm");
    ASSERT_TRUE(ShowCaseTransaction(&log, caseNo, false));
    EXPECT_EQ(Cents("SELECT Amount FROM AnXactions WHERE Description1 = 'Casket'"), 240000);
}

INSTANTIATE_TEST_SUITE_P(Engines, CaseLinesOfTwoWorkstations, qor::test::AllEngines(), qor::test::EngineTestName);

}  // namespace
