// A page of the control for printing: a display list in inches that follows the control's own
// layout, with text runs in their fonts, pictures as images and no hidden markers.
#include "WordProcSupport.h"
#include "platform/report/PageRenderer.h"
#include "platform/wordproc/WPUnits.h"
#include "support/TempFolder.h"
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using qor::ReportOp;
using qor::ReportOpKind;

std::vector<const ReportOp*> PageOpsOfKind(const qor::ReportPage& page, ReportOpKind kind) {
    std::vector<const ReportOp*> found;
    for (const ReportOp& op : page.ops)
        if (op.kind == kind) found.push_back(&op);
    return found;
}

// The baseline of each laid-out line of the control, in inches from the top of its page;
// marker paragraphs take no room and are left out.
std::vector<double> Baselines(qor::WPRichText& control) {
    control.ReformatAll();
    std::vector<double> baselines;
    for (QTextBlock block = control.Document().begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty() || qor::IsHiddenFormat(block.begin().fragment().charFormat())) continue;
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            baselines.push_back((layout->position().y() + layout->lineAt(i).y() + layout->lineAt(i).ascent()) /
                                qor::DocumentPixelsPerInch());
    }
    return baselines;
}

class PageDisplayList : public ::testing::Test {
protected:
    void SetUp() override {
        control = qor::test::MakeWordProc(5760, 4320);  // 4 x 3 inches
        control->Header().LeftMargin = 360;
        control->Header().TopMargin = 720;
        control->CurrAttr.SetSpaceBefore(144);
        control->InputString("In Loving Memory\r");
        qor::test::TypeMarker(*control, "[space]\r");
        control->CurrAttr.SetSize(16);
        control->InputString("Forever in our hearts\r");
    }
    std::unique_ptr<qor::WPRichText> control;
};

TEST_F(PageDisplayList, LinesStandWhereTheControlLaysThemOut) {
    const qor::ReportPage page = control->PageDisplayList(0);
    EXPECT_DOUBLE_EQ(page.size.width(), 4.0);
    EXPECT_DOUBLE_EQ(page.size.height(), 3.0);
    const auto texts = PageOpsOfKind(page, ReportOpKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "In Loving Memory");
    EXPECT_EQ(texts[1]->text, "Forever in our hearts");
    EXPECT_EQ(page.fonts[size_t(texts[1]->font)].pointSizeF(), 16.0);
    // Both count from the page's top margin (0.5 inch) and the first paragraph's space before
    // (0.1 inch); the print layout's own font metrics may differ by a hair.
    const std::vector<double> baselines = Baselines(*control);
    ASSERT_EQ(baselines.size(), 2u);
    EXPECT_GT(baselines[0], 0.5 + 0.1);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(texts[i]->rect.top(), baselines[i], 0.02) << i;
    EXPECT_NEAR(texts[0]->rect.left(), 0.25, 0.01);
}

TEST_F(PageDisplayList, LeavesMarkersOutAndPrintsPicturesAtTheirSize) {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    control->MovePosition(qor::wpmEndOfText);
    control->InsertCopy(picture, 2880, 1440);  // 2 x 1 inches
    const qor::ReportPage page = control->PageDisplayList(0);
    for (const ReportOp* text : PageOpsOfKind(page, ReportOpKind::Text)) EXPECT_FALSE(text->text.contains("[space]"));
    const auto images = PageOpsOfKind(page, ReportOpKind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0]->rect.width(), 2.0, 0.01);
    EXPECT_NEAR(images[0]->rect.height(), 1.0, 0.01);
}

TEST_F(PageDisplayList, EachPageHoldsItsOwnLines) {
    control->MovePosition(qor::wpmEndOfText);
    for (int line = 0; line < 12; ++line) control->InputString(QString("Line %1\r").arg(line));
    ASSERT_GE(control->CountPages(), 2);
    const qor::ReportPage second = control->PageDisplayList(1);
    const auto texts = PageOpsOfKind(second, ReportOpKind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(texts[0]->text.startsWith("Line"));
    EXPECT_NEAR(texts[0]->rect.top(), 0.5 + 0.2, 0.15);  // from the top margin again
    EXPECT_TRUE(PageOpsOfKind(control->PageDisplayList(7), ReportOpKind::Text).empty());
}

TEST_F(PageDisplayList, PdfHoldsThePagesText) {
    qor::test::TempFolder folder;
    const QString path = folder.File("card.pdf");
    const qor::ReportPage page = control->PageDisplayList(0);
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(page.size, QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        qor::RenderPage(page, painter, 600, 600);
    }
    QProcess pdftotext;
    pdftotext.start("pdftotext", {path, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains("In Loving Memory")) << text.toStdString();
    EXPECT_TRUE(text.contains("Forever in our hearts"));
    EXPECT_FALSE(text.contains("[space]"));
}

}  // namespace
