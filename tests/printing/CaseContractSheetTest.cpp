// The sample host's contract sheet, checked on the recorded page: what a family signs.
#include "EngineFixture.h"
#include "GeneratorFixture.h"
#include "controls/BusyButton.h"
#include "foundation/Qorsystem.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TReportPreviewForm.h"
#include "platform/report/TRvRenderPreview.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportgenerator.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "samples/qorhost/CaseContractSheet.h"
#include "tests/records/ContractFixture.h"
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

using namespace qor;
using namespace qor::test;

namespace {

const ReportOp* FirstText(const ReportPage& page, const QString& text)
{
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        if (op->text == text)
            return op;
    return nullptr;
}

// The horizontal rule nearest above a caption that begins where the caption begins.
const ReportOp* RuleOver(const ReportPage& page, const ReportOp& caption)
{
    const ReportOp* nearest = nullptr;
    for (const ReportOp* rule : Ops(page, ReportOpKind::Line)) {
        const QRectF line = rule->rect.normalized();
        if (line.height() != 0 || std::abs(line.left() - caption.rect.left()) > 1e-6 ||
            line.top() >= caption.rect.top())
            continue;
        if (!nearest || line.top() > nearest->rect.top())
            nearest = rule;
    }
    return nearest;
}

}  // namespace

class CaseContractSheet : public ContractFixture {};

// Each signer signs on a rule over "Signature of the ..." at the report's left edge and dates on
// a rule of its own over "Date", to the right of the signature rule and clear of it.
TEST_F(CaseContractSheet, EachSignerSignsAndDatesOnRulesOfTheirOwn)
{
    AddContract("C1", "1001");
    QORArContractTable contract;
    contract.SetTableName("Atneed");
    ASSERT_TRUE(contract.Open());
    QORArXactionTable added;
    QORArXactionTable payments;
    ASSERT_TRUE(added.Open() && payments.Open());
    PrinterDeviceScope device;
    QORReportGenerator report;
    report.ReportMarginLeft = 1.0f;
    RecordingRender render;
    report.RenderObject = &render;
    report.DoNativeOutput = false;
    report.OnPrint = [&](QObject*) { PrintCaseContractSettlement(report, {added, payments}, contract); };
    ASSERT_TRUE(report.QORReportSystem::Execute());
    const ReportPage& page = render.store.Pages().at(0);

    std::vector<const ReportOp*> dates;
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        if (op->text == "Date")
            dates.push_back(op);
    ASSERT_EQ(dates.size(), 2u);
    const char* signers[] = {"Signature of the purchaser", "Signature of the funeral director"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(signers[i]);
        const ReportOp* signature = FirstText(page, signers[i]);
        ASSERT_TRUE(signature);
        EXPECT_DOUBLE_EQ(signature->rect.top(), dates[i]->rect.top());
        EXPECT_NEAR(signature->rect.left(), 1.0, 1e-6);
        const ReportOp* signatureRule = RuleOver(page, *signature);
        const ReportOp* dateRule = RuleOver(page, *dates[i]);
        ASSERT_TRUE(signatureRule && dateRule);
        EXPECT_DOUBLE_EQ(signatureRule->rect.top(), dateRule->rect.top());
        const QRectF signatureLine = signatureRule->rect.normalized();
        const QRectF dateLine = dateRule->rect.normalized();
        EXPECT_GT(dateLine.left(), signatureLine.right());
        EXPECT_GT(dateLine.width(), 1.0);
        EXPECT_GT(signatureLine.width(), dateLine.width());
    }
}

namespace {

// The items of a page as text, one per drawn item, so that a difference names the item.
QStringList DrawnItems(const ReportPage& page)
{
    QStringList items;
    for (const ReportOp& op : page.ops) {
        const QRectF& at = op.rect;
        QString item = QStringLiteral("%1 (%2, %3)-(%4, %5)")
                           .arg(int(op.kind))
                           .arg(at.left(), 0, 'f', 4)
                           .arg(at.top(), 0, 'f', 4)
                           .arg(at.right(), 0, 'f', 4)
                           .arg(at.bottom(), 0, 'f', 4);
        if (op.kind == ReportOpKind::Text)
            item += " \"" + op.text + "\" " + page.fonts.at(size_t(op.font)).toString();
        else
            item += QStringLiteral(" pen %1 %2").arg(op.penStyle).arg(op.penWidth);
        items << item;
    }
    return items;
}

class CaseContractReportRoutes : public GeneratorFixture {
protected:
    // As the contract report is laid out: titled columns, one subtotal level under its total.
    void AddColumns()
    {
        generator.ReportMarginLeft = generator.ReportMarginRight = 0.5f;
        generator.ReportMarginTop = generator.ReportMarginBottom = 0.5f;
        generator.LoopTable = &Sales();
        generator.AddColumn(Field("Sold"), "Date", "", false);
        generator.AddColumn(Field("Region"), "Sale Code", "", false);
        generator.AddColumn(Field("Item"), "Description", "", true);
        generator.AddColumn(Field("Amount"), "Amount", "", false);
        generator.Subtotal1Field = Field("Region");
        generator.ShowSubtotal1Total = true;
    }

    // The one page of a run that writes its file without the printer dialog, as a batch run does.
    std::optional<ReportPage> WrittenWithoutTheDialog()
    {
        AddColumns();
        generator.TakeDialogFontsWithoutShowing();
        if (!Run() || PageCount() != 1)
            return std::nullopt;
        return Page();
    }

    // The first page the preview window shows of a run through the printer dialog: Preview, OK.
    std::optional<ReportPage> PreviewedThroughTheDialog()
    {
        std::optional<ReportPage> previewed;
        AddColumns();
        generator.RenderObject = nullptr;
        generator.OnPrint = [this](QObject*) { generator.PrintReport(); };
        Script().ExpectForm(
            [](QDialog& form) {
                auto& dialog = static_cast<TQORPrinterDialog&>(form);
                dialog.PreviewButton->setChecked(true);
                dialog.OkButton->click();
            },
            "TQORPrinterDialog");
        Script().ExpectForm(
            [&previewed](QDialog& form) {
                auto& preview = static_cast<TReportPreviewForm&>(form);
                previewed = preview.Preview->Source()->Page(1);
                preview.CloseButton->click();
            },
            "TReportPreviewForm");
        if (!generator.Execute())
            return std::nullopt;
        return previewed;
    }
};

// A plain Arial font of the printer dialog's as the dialog saves it.
QString SavedPlainFont(const QString& combo, int height, int size)
{
    return QStringLiteral("%1.FontName=Arial\n%1.FontHeight=%2\n%1.FontSize=%3\n"
                          "%1.FontCharset=1\n%1.FontColor=0\n%1.FontStyle=[]\n")
        .arg(combo).arg(height).arg(size);
}

}  // namespace

// The contract written to a file without the printer dialog (a batch run) is the page that the
// preview of a run through the dialog shows, whatever the computer's print settings hold: item
// for item, and so pixel for pixel.
TEST_F(CaseContractReportRoutes, TheFileHoldsThePageThePreviewShows)
{
    Script().SetNow(EncodeDate(2024, 2, 29));
    Add({"SS", "", "Services", 2500, 0, 0, 0, {}, "2024-02-28"});
    Add({"TX", "", "Sales tax", 175, 0, 0, 0, {}, "2024-02-28"});
    const QString settings = DataFolder() + "/" + TQORPrinterDialog::SettingsFileNameFor(GetComputer());
    // The computer's print settings as a run finds them; the column titles the preview shows.
    const struct {
        const char* name;
        std::optional<QString> file;
        bool boldColumnTitles;
        int columnTitlePoints;
    } cases[] = {
        {"no settings file", std::nullopt, true, 8},
        // Another report was set up on this computer before: the dialog's own fonts stand.
        {"another report's settings",
         "[Envelope]\nPreviewButton.Checked=1\n" + SavedPlainFont("TitleFontCombo", -13, 10), true, 8},
        // The fonts a dialog saved for the report: both runs take them.
        {"the report's saved settings",
         "[Sales Report]\nPreviewButton.Checked=1\n" + SavedPlainFont("TitleFontCombo", -13, 10)
             + SavedPlainFont("ColumnHeaderCombo", -12, 9) + SavedPlainFont("DataFontCombo", -12, 9),
         false, 9},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settings);
        if (c.file)
            InstallTree::Write(settings, *c.file);

        // First the file, so that no font of a run through the dialog is left over for it.
        const std::optional<ReportPage> written = WrittenWithoutTheDialog();
        ASSERT_TRUE(written);
        const std::optional<ReportPage> previewed = PreviewedThroughTheDialog();
        ASSERT_TRUE(previewed);

        const ReportOp* columnTitle = FirstText(*previewed, "Date");
        ASSERT_TRUE(columnTitle);
        const QFont& titleFont = previewed->fonts.at(size_t(columnTitle->font));
        EXPECT_EQ(titleFont.bold(), c.boldColumnTitles);
        EXPECT_EQ(titleFont.pointSize(), c.columnTitlePoints);
        EXPECT_EQ(DrawnItems(*written), DrawnItems(*previewed));
        const QImage file = RenderPageImage(*written, 30), shown = RenderPageImage(*previewed, 30);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(file == shown);
    }
}

// Every line of the account's parts is on the sheet the family signs, a line of 0.00 as much as
// any other: a charge given free or a payment recorded at nothing is still one they agreed to.
TEST_F(CaseContractSheet, ALineOfNothingIsOnTheSheetWithTheOthers)
{
    AddContract("C1", "1001");
    for (const auto& [description, amount] : {std::pair{"Flowers", "0"}, {"Candles", "60"}, {"Check 1041", "0"}})
        Sql(QString("INSERT INTO AnXactions (ID, ContractNo, Date, SaleCode, Description1, Amount) VALUES ('C1', '1001', "
                    "'2025-03-01', 'CA-01', '%1', %2)")
                .arg(description, amount));
    QORArContractTable contract;
    contract.SetTableName("Atneed");
    ASSERT_TRUE(contract.Open());
    QORArXactionTable added;
    QORArXactionTable payments;
    ASSERT_TRUE(added.Open() && payments.Open());
    PrinterDeviceScope device;
    QORReportGenerator report;
    RecordingRender render;
    report.RenderObject = &render;
    report.DoNativeOutput = false;
    report.OnPrint = [&](QObject*) { PrintCaseContractSettlement(report, {added, payments}, contract); };
    ASSERT_TRUE(report.QORReportSystem::Execute());
    QStringList texts;
    for (const ReportPage& page : render.store.Pages())
        for (const ReportOp* op : Ops(page, ReportOpKind::Text)) texts << op->text;
    for (const char* description : {"Flowers", "Candles", "Check 1041"}) {
        SCOPED_TRACE(description);
        // Once among the additional charges and once among the payments: both parts read these lines.
        EXPECT_EQ(texts.filter(QRegularExpression(QString("  %1$").arg(description))).size(), 2) << texts.join('|').toStdString();
    }
}
