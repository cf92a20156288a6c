// A recorded page drawn stretched into a rectangle of the canvas, and turned when the
// rectangle is reversed; its text stays text.
#include "ReportTestHelpers.h"
#include "platform/report/ReportFonts.h"
#include "tests/support/PdfText.h"
#include "tests/support/TempFolder.h"
#include <gtest/gtest.h>

namespace {

using qor::ReportOp;
using qor::ReportOpKind;

// Builds one op of each kind in a fixed order: text at index 0, rectangle at 1, image at 2. The
// tests address ops by these indexes, so a new op belongs at the end.
qor::ReportPage StretchSourcePage() {
    qor::ReportPage page;
    page.size = QSizeF(2, 1);
    page.fonts.push_back(qor::ReportFont("Arial", 10));
    ReportOp text;
    text.kind = ReportOpKind::Text;
    text.rect = QRectF(0.5, 0.25, 0, 0);
    text.text = "Forever loved";
    // An index into page.fonts, here the Arial 10 added above.
    text.font = 0;
    text.color = Qt::black;
    page.ops.push_back(text);
    ReportOp box;
    box.kind = ReportOpKind::Rectangle;
    box.rect = QRectF(0, 0, 1, 0.5);
    box.penWidth = 0.01;
    box.penStyle = uint8_t(Qt::SolidLine);
    page.ops.push_back(box);
    ReportOp image;
    image.kind = ReportOpKind::Image;
    image.rect = QRectF(1, 0, 1, 1);
    image.image = QImage(10, 10, QImage::Format_RGB32);
    page.ops.push_back(image);
    return page;
}

TEST(StretchDrawPage, PlacesAndScalesThePage) {
    qor::test::RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    // The target is 4 by 2 for a page of 2 by 1, so both axes scale by 2 from the corner (1, 1).
    report.StretchDrawPage(report.CreateRect(1, 1, 5, 3), StretchSourcePage());
    const qor::ReportPage& page = canvas.Page();
    ASSERT_EQ(page.ops.size(), 3u);
    const ReportOp& text = page.ops[0];
    // 1 + 2 * 0.5 = 2 across, and 1 + 2 * 0.25 = 1.5 down.
    EXPECT_NEAR(text.rect.left(), 2, 1e-6);
    EXPECT_NEAR(text.rect.top(), 1.5, 1e-6);
    EXPECT_DOUBLE_EQ(text.angle, 0);
    EXPECT_EQ(text.text, "Forever loved");
    // Text is scaled through its font, 10 points to 20, and the op has to refer to that scaled
    // font in the canvas page's own list.
    EXPECT_DOUBLE_EQ(page.fonts.at(size_t(text.font)).pointSizeF(), 20);
    EXPECT_EQ(page.ops[1].rect, QRectF(1, 1, 2, 1));
    // The pen scales along with the shape: 0.01 * 2.
    EXPECT_NEAR(page.ops[1].penWidth, 0.02, 1e-9);
    EXPECT_EQ(page.ops[2].rect, QRectF(3, 1, 2, 2));
}

TEST(StretchDrawPage, ReversedRectangleTurnsThePage) {
    qor::test::RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    // The same two corners swapped, so the page's origin lands on (5, 3) and both axes run
    // backwards.
    report.StretchDrawPage(report.CreateRect(5, 3, 1, 1), StretchSourcePage());
    const qor::ReportPage& page = canvas.Page();
    ASSERT_EQ(page.ops.size(), 3u);
    // 5 - 2 * 0.5 = 4 across, and 3 - 2 * 0.25 = 2.5 down; the angle then makes the text run back
    // from that point.
    EXPECT_NEAR(page.ops[0].rect.left(), 4, 1e-6);
    EXPECT_NEAR(page.ops[0].rect.top(), 2.5, 1e-6);
    EXPECT_DOUBLE_EQ(page.ops[0].angle, 180);
    // The box spans (5, 3) to (3, 2) and is recorded with positive extents, starting at its upper
    // left corner (3, 2).
    EXPECT_EQ(page.ops[1].rect, QRectF(3, 2, 2, 1));
    // The picture keeps negative extents: drawn mirrored along both axes, that is turned.
    EXPECT_EQ(page.ops[2].rect, QRectF(QPointF(3, 3), QPointF(1, 1)));

    // A target without width adds no ops, so the three from the first call remain the whole page.
    report.StretchDrawPage(report.CreateRect(1, 1, 1, 3), StretchSourcePage());  // no width
    EXPECT_EQ(canvas.Page().ops.size(), 3u);
}

TEST(StretchDrawPage, TextOfBothWaysIsFoundInThePdf) {
    qor::test::RecordingCanvas canvas;
    TBaseReport& report = canvas.report;
    report.StretchDrawPage(report.CreateRect(1, 1, 5, 3), StretchSourcePage());
    qor::ReportPage turned = StretchSourcePage();
    turned.ops[0].text = "Rest in peace";
    // Reversed again, but between 5 and 7 down, clear of the upright copy at 1 to 3. The different
    // wording shows which of the two went missing if a search fails.
    report.StretchDrawPage(report.CreateRect(5, 7, 1, 5), turned);
    const qor::ReportPage& page = canvas.Page();
    qor::test::TempFolder folder;
    const QString text = qor::test::PdfTextOfPage(page, folder.File("stretched.pdf"));
    EXPECT_TRUE(text.contains("Forever loved")) << text.toStdString();
    EXPECT_TRUE(text.contains("Rest in peace")) << text.toStdString();
}

}  // namespace
