// Lines, boxes, rectangles and pictures of the print engine, checked on the recorded pages.
#include "EngineFixture.h"
#include <QRegularExpression>

using namespace qor;
using namespace qor::test;

namespace {

// Runs small report bodies through the engine and compares the recorded drawing operations with
// positions worked out by hand in inches. Each body draws inside Run, and the test then picks the
// operations of one kind from the page in the order they were drawn, so indexes such as images[3]
// depend on that order. The cases cover scaled and tiled pictures, dashed lines, boxes, text
// placement and rectangles, including input that must draw nothing. The last test calls the same
// drawing methods with no report running.
QImage Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// The tolerance of a thousandth of an inch absorbs the rounding from the engine's float arguments
// to the recorded doubles.
void ExpectRect(const QRectF& actual, double left, double top, double right, double bottom)
{
    EXPECT_NEAR(actual.left(), left, 1e-3);
    EXPECT_NEAR(actual.top(), top, 1e-3);
    EXPECT_NEAR(actual.right(), right, 1e-3);
    EXPECT_NEAR(actual.bottom(), bottom, 1e-3);
}

struct Segment {
    double x1, y1, x2, y2;
};

// A recorded line keeps its start in the left and top of its rectangle and its end in the right
// and bottom. Unpacking them as points keeps the direction of drawing visible.
std::vector<Segment> Segments(const ReportPage& page)
{
    std::vector<Segment> found;
    for (const ReportOp* op : Ops(page, ReportOpKind::Line))
        found.push_back({op->rect.left(), op->rect.top(), op->rect.right(), op->rect.bottom()});
    return found;
}

}  // namespace

TEST_F(EngineFixture, PictureByHeightKeepsItsShape)
{
    const QImage picture = Picture(300, 200);
    ASSERT_TRUE(Run([&](TBaseReport&) {
        // The width follows from the picture's shape: 1.5 * 300 / 200 = 2.25, so the right edge
        // lies at 1 + 2.25 = 3.25.
        engine.PrintBitmapHeight(1.0f, 2.0f, 1.5f, &picture);
        // A height of zero, a null picture and an empty picture are skipped without failing the
        // run, which leaves two images from five calls.
        engine.PrintBitmapHeight(1.0f, 2.0f, 0.0f, &picture);
        engine.PrintBitmapHeight(1.0f, 2.0f, 1.0f, nullptr);
        const QImage empty;
        engine.PrintBitmapHeight(1.0f, 2.0f, 1.0f, &empty);
        // Stretching ignores the picture's shape. The last two numbers of the area act as width
        // and height, so it ends at 0.5 + 2 = 2.5 and 0.5 + 1 = 1.5.
        engine.PrintBitmapStretch(RectFloat(0.5f, 0.5f, 2.0f, 1.0f), &picture);
    }));
    const auto images = Ops(Page(), ReportOpKind::Image);
    ASSERT_EQ(images.size(), 2u);
    ExpectRect(images[0]->rect, 1.0, 2.0, 3.25, 3.5);
    ExpectRect(images[1]->rect, 0.5, 0.5, 2.5, 1.5);
}

TEST_F(EngineFixture, BestFitCentresThePictureInItsArea)
{
    const QImage square = Picture(100, 100);
    const QImage wide = Picture(400, 100);
    ASSERT_TRUE(Run([&](TBaseReport&) {
        // The height is the limit here: the square becomes 2 by 2, and the spare inch of width is
        // split, giving a left edge of 1 + 0.5.
        engine.PrintBitmapBestFit(RectFloat(1.0f, 1.0f, 3.0f, 2.0f), &square);
        // The width is the limit here: 2 inches wide gives 2 * 100 / 400 = 0.5 high, and half of
        // the spare 1.5 inches puts the top at 5.75.
        engine.PrintBitmapBestFit(RectFloat(1.0f, 5.0f, 2.0f, 2.0f), &wide);
    }));
    const auto images = Ops(Page(), ReportOpKind::Image);
    ASSERT_EQ(images.size(), 2u);
    ExpectRect(images[0]->rect, 1.5, 1.0, 3.5, 3.0);   // 2 x 2, centred across 3 inches
    ExpectRect(images[1]->rect, 1.0, 5.75, 3.0, 6.25); // 2 x 0.5, centred down 2 inches
}

TEST_F(EngineFixture, TilesCoverTheAreaExactly)
{
    const QImage square = Picture(120, 120);
    ASSERT_TRUE(Run([&](TBaseReport&) {
        // Three columns and two rows of one-inch tiles fill the area without a remainder, which
        // gives the six images.
        engine.TileArea(RectFloat(1.0f, 1.0f, 3.0f, 2.0f), 1.0f, &square);
    }));
    auto images = Ops(Page(), ReportOpKind::Image);
    ASSERT_EQ(images.size(), 6u);   // the zero-width and zero-height leftovers draw nothing
    ExpectRect(images[0]->rect, 1.0, 1.0, 2.0, 2.0);
    ExpectRect(images[5]->rect, 3.0, 2.0, 4.0, 3.0);

    ASSERT_TRUE(Run([&](TBaseReport&) {
        // The extra half inch each way adds a cut column and a cut row: 4 columns times 3 rows is
        // 12 images, numbered row by row.
        engine.TileArea(RectFloat(1.0f, 1.0f, 3.5f, 2.5f), 1.0f, &square);
    }));
    // The list has to be fetched again, because Run replaces the page store and the earlier
    // pointers refer to pages that are gone.
    images = Ops(Page(), ReportOpKind::Image);
    ASSERT_EQ(images.size(), 12u);
    // each whole row: three tiles and a half-width tile showing the left half of the picture
    ExpectRect(images[3]->rect, 4.0, 1.0, 4.5, 2.0);
    // The tile is cut and not squeezed: half an inch of a one-inch tile takes 60 of the 120
    // pixels, so the scale stays the same.
    EXPECT_EQ(images[3]->image.size(), QSize(60, 120));
    // the bottom row is half high and shows the top half of the picture
    for (size_t i = 8; i < 12; ++i) {
        EXPECT_NEAR(images[i]->rect.top(), 3.0, 1e-3);
        EXPECT_NEAR(images[i]->rect.bottom(), 3.5, 1e-3);
    }
    EXPECT_EQ(images[8]->image.size(), QSize(120, 60));
    // The corner tile is cut both ways, so a quarter of the picture remains.
    EXPECT_EQ(images[11]->image.size(), QSize(60, 60));
    ExpectRect(images[11]->rect, 4.0, 3.0, 4.5, 3.5);
}

// The cut tiles show the part of the picture the whole tile starts with: the left part at the
// right edge, the top part along the bottom.
TEST_F(EngineFixture, CutTilesKeepTheTopAndLeftOfThePicture)
{
    // Red marks the top-left quarter, blue the bottom-right, and green the other two, so a sample
    // near opposite corners tells which part a cut tile shows.
    QImage quarters(120, 120, QImage::Format_RGB32);
    quarters.fill(Qt::blue);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (y < 60 && x < 60)
                quarters.setPixel(x, y, qRgb(255, 0, 0));
            else if (y < 60 || x < 60)
                quarters.setPixel(x, y, qRgb(0, 160, 0));
    ASSERT_TRUE(Run([&](TBaseReport&) {
        engine.TileArea(RectFloat(1.0f, 1.0f, 3.5f, 2.5f), 1.0f, &quarters);
    }));
    const auto images = Ops(Page(), ReportOpKind::Image);
    ASSERT_EQ(images.size(), 12u);
    const QImage rightCut = images[3]->image;      // the left half
    // The right half of the picture would begin with green here and end with blue at the far
    // corner, so the two samples together identify the left half.
    EXPECT_EQ(rightCut.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(rightCut.pixel(59, 119), qRgb(0, 160, 0));
    const QImage bottomCut = images[8]->image;     // the top half
    EXPECT_EQ(bottomCut.pixel(0, 0), qRgb(255, 0, 0));
    // Pixel 119, 59 is the last one of the top half and lies in the green top-right quarter. The
    // bottom half would show blue there.
    EXPECT_EQ(bottomCut.pixel(119, 59), qRgb(0, 160, 0));
    const QImage corner = images[11]->image;       // the top-left quarter
    // The last pixel of the corner tile is still red, so no part of the neighbouring quarters has
    // slipped in.
    EXPECT_EQ(corner.pixel(59, 59), qRgb(255, 0, 0));
}

TEST_F(EngineFixture, TilingWithoutAStepDrawsNothing)
{
    const QImage square = Picture(50, 50);
    // Copying a strip of no width gives a picture from which no tile width can be derived.
    const QImage noWidth = Picture(50, 50).copy(0, 0, 0, 50);
    ASSERT_TRUE(Run([&](TBaseReport&) {
        // Tiling moves on by the size of a tile, so a size of zero or less would not get across
        // the area. Such calls have to return at once.
        engine.TileArea(RectFloat(1.0f, 1.0f, 3.0f, 2.0f), 0.0f, &square);
        engine.TileArea(RectFloat(1.0f, 1.0f, 3.0f, 2.0f), -1.0f, &square);
        engine.TileArea(RectFloat(1.0f, 1.0f, 3.0f, 2.0f), 1.0f, nullptr);
        engine.TileArea(RectFloat(1.0f, 1.0f, 3.0f, 2.0f), 1.0f, &noWidth);
        // TileRow is called directly with a tile of no width, so it needs its own guard and cannot
        // rely on TileArea.
        engine.TileRow(RectFloat(0, 0, 0, 1.0f), RectFloat(1.0f, 1.0f, 3.0f, 2.0f), &square);
        engine.BaseReport()->Print("done");
    }));
    EXPECT_TRUE(Ops(Page(), ReportOpKind::Image).empty());
}

TEST_F(EngineFixture, DashedLinesEndOnTheirLength)
{
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        report.Pen().Width = 4;
        // Dashes start every 0.3 + 0.1 = 0.4 inch, at 0, 0.4 and 0.8. The third would end at 1.1
        // and is cut at the length of 1.0.
        engine.HLineDashes(0, 1, 1.0f, 1, 0.3f, 0.1f);
        // The dashes are drawn with width 1, yet the caller's width of 4 is back afterwards.
        EXPECT_EQ(report.Pen().Width, 4);
        engine.VLineDashes(2, 1, 2.0f, 3, 0.5f, 0.0f);   // no gap: one solid line
        engine.HLineDashes(0, 5, 1.0f, 1, 0.0f, 0.2f);   // no dash: solid too
        // Dash and gap add up to -0.2, so the position would move backwards and the end would not
        // be reached.
        engine.HLineDashes(0, 6, 1.0f, 1, -0.3f, 0.1f);  // no step forward: nothing
        engine.HLineDashes(0, 7, 0.0f, 1, 0.0f, 0.0f);   // nothing to draw
        EXPECT_EQ(report.Pen().Width, 4);
    }));
    const std::vector<Segment> lines = Segments(Page());
    // Three dashes plus the two solid lines; the last two calls add nothing.
    ASSERT_EQ(lines.size(), 5u);
    const Segment expected[] = {{0, 1, 0.3, 1}, {0.4, 1, 0.7, 1}, {0.8, 1, 1.0, 1}, {2, 1, 2, 3}, {0, 5, 1, 5}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(lines[i].x1, expected[i].x1, 1e-6) << i;
        EXPECT_NEAR(lines[i].y1, expected[i].y1, 1e-6) << i;
        EXPECT_NEAR(lines[i].x2, expected[i].x2, 1e-6) << i;
        EXPECT_NEAR(lines[i].y2, expected[i].y2, 1e-6) << i;
    }
    const auto ops = Ops(Page(), ReportOpKind::Line);
    // Pen widths are given in canvas dots, 600 to the inch, and are recorded in inches.
    EXPECT_NEAR(ops[0]->penWidth, 1.0 / 600, 1e-9);
    EXPECT_NEAR(ops[3]->penWidth, 3.0 / 600, 1e-9);
}

TEST_F(EngineFixture, BoxesMeetAtTheirCornersAndKeepTheirPen)
{
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // The box starts at 1, 1 and is 2 wide and 1 high, so its sides lie at x = 1 and 3 and its
        // top and bottom at y = 1 and 2.
        engine.Box(1, 1, 2, 1, 2);
        EXPECT_EQ(report.Pen().Width, 2);   // the pen width that Line set stays
        report.Pen().Width = 1;
        // Unlike Box, LineVertical puts the pen back: it draws with width 9 and leaves the width
        // at 1.
        engine.LineVertical(5, 5, 1, 9);
        EXPECT_EQ(report.Pen().Width, 1);
    }));
    const std::vector<Segment> lines = Segments(Page());
    // Four sides and the single vertical line, which is only counted and not compared below.
    ASSERT_EQ(lines.size(), 5u);
    const Segment expected[] = {{1, 1, 3, 1}, {1, 1, 1, 2}, {1, 2, 3, 2}, {3, 1, 3, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(lines[i].x1, expected[i].x1);
        EXPECT_DOUBLE_EQ(lines[i].y1, expected[i].y1);
        EXPECT_DOUBLE_EQ(lines[i].x2, expected[i].x2);
        EXPECT_DOUBLE_EQ(lines[i].y2, expected[i].y2);
    }
}

TEST_F(EngineFixture, BoxTextIsAlwaysCentredOnTheMiddleLine)
{
    double middleToBaseline = 0;
    double width = 0;
    double signatureWidth = 0;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // Measured inside the run because the font metrics come from the running report. Text is
        // recorded at its baseline, so this distance turns an expected middle line into an
        // expected baseline.
        middleToBaseline = report.FontBaseline() - report.LineMiddle();
        width = report.TextWidth("Centre");
        signatureWidth = report.TextWidth("Signature");
        // The value is used both as the vertical argument and as an offset, which keeps the two
        // boxes apart. Their middles lie at 2.5 and 5.5, and the text is centred on each whichever
        // value is passed.
        for (int vertical : {0, 3})
            engine.BoxText(1, 2 + vertical, 2, 1, 1, pjCenter, vertical, "Centre", nullptr);
        engine.BoxText(1, 6, 2, 1, 1, pjLeft, 1.25f, "On top", nullptr);
        engine.LineText(1, 8, 3, 2, pjRight, tvLineBottom, "Signature", nullptr);
    }));
    const auto texts = Ops(Page(), ReportOpKind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NEAR(texts[0]->rect.top(), 2.5 + middleToBaseline, 1e-9);
    EXPECT_NEAR(texts[1]->rect.top(), 5.5 + middleToBaseline, 1e-9);
    // The box runs from 1 to 3, so its centre is at 2 and the text starts half its own width to
    // the left.
    EXPECT_NEAR(texts[0]->rect.left(), 2.0 - width / 2, 1e-9);
    EXPECT_NEAR(texts[2]->rect.left(), 1.25, 1e-9);
    // With 1.25 the text's middle falls on the top edge of the box at 6, not on its centre at 6.5.
    EXPECT_NEAR(texts[2]->rect.top(), 6.0 + middleToBaseline, 1e-9);
    EXPECT_LT(texts[3]->rect.top(), 8.0);   // above the signature line
    // justified over the line's length: a right-justified text ends where the line ends
    EXPECT_NEAR(texts[3]->rect.left() + signatureWidth, 4.0, 1e-6);
}

TEST_F(EngineFixture, RectanglesLeaveThePenAndBrushAsTheyWere)
{
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // Kept as copies, since a reference would change along with the report and the comparison
        // below would prove nothing.
        const TReportPen pen = report.Pen();
        const TReportBrush brush = report.Brush();
        engine.FillRectangle(QColor(Qt::yellow), 1, 1, 2, 2);
        engine.ClearRectangle(3, 1, 4, 2);
        // The rectangle is given by its corners, 5, 1 and 6, 2, and not by a width and a height.
        engine.DrawRectangle(TRect{5, 1, 6, 2}, 4, QColor(Qt::blue), Qt::DashLine);
        EXPECT_EQ(report.Pen(), pen);
        EXPECT_EQ(report.Brush(), brush);
    }));
    const auto shapes = Ops(Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->brushStyle, Qt::SolidPattern);
    EXPECT_EQ(shapes[0]->brushColor, QColor(Qt::yellow));
    EXPECT_EQ(shapes[1]->brushStyle, Qt::NoBrush);
    EXPECT_EQ(shapes[2]->penColor, QColor(Qt::blue));
    EXPECT_EQ(shapes[2]->penStyle, Qt::DashLine);
    ExpectRect(shapes[2]->rect, 5, 1, 6, 2);
}

TEST_F(EngineFixture, FontDemoShowsEveryReference)
{
    double fontTop = 0, fontBottom = 0, lineTop = 0, lineMiddle = 0, lineBottom = 0;
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // Each value is the distance from one reference to the baseline. It depends on the font
        // and not on the position, so it can be taken before the demo moves about.
        fontTop = report.FontBaseline() - report.FontTop();
        fontBottom = report.FontBaseline() - report.FontBottom();
        lineTop = report.FontBaseline() - report.LineTop();
        lineMiddle = report.FontBaseline() - report.LineMiddle();
        lineBottom = report.FontBaseline() - report.LineBottom();
        engine.LineBoxFontDemo(1.0f, 2.0f);
    }));
    // Each label right of x by its offset, its own reference on the line at y = 2.
    struct Label {
        const char* text;
        double left;
        double baseline;
    };
    // A label printed with its own reference at y = 2 has its baseline at 2 plus that distance,
    // while FontBaseline itself lands on 2 exactly.
    for (const Label& label : {Label{"FontTop", 1.0, 2.0 + fontTop}, Label{"FontBaseline", 1.5, 2.0},
                               Label{"FontBottom", 2.5, 2.0 + fontBottom}, Label{"LineTop", 3.5, 2.0 + lineTop},
                               Label{"LineMiddle", 4.0, 2.0 + lineMiddle}, Label{"LineBottom", 5.0, 2.0 + lineBottom}}) {
        const ReportOp* printed = nullptr;
        for (const ReportOp* op : Ops(Page(), ReportOpKind::Text))
            if (op->text == QLatin1String(label.text))
                printed = op;
        ASSERT_NE(printed, nullptr) << label.text;
        EXPECT_NEAR(printed->rect.left(), label.left, 1e-6) << label.text;
        EXPECT_NEAR(printed->rect.top(), label.baseline, 1e-6) << label.text;
    }
    const QStringList texts = Texts(Page());
    for (const char* label : {"FontTop", "FontBaseline", "FontBottom", "LineTop", "LineMiddle", "LineBottom",
                              "Box Center"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(label))) << label;
    // The number depends on the font, so only its form with three decimals is checked, and that it
    // is printed once.
    EXPECT_TRUE(texts.filter(QRegularExpression("^Ascender: \\d+\\.\\d{3}$")).size() == 1);
    EXPECT_EQ(Ops(Page(), ReportOpKind::Line).size(), 5u);   // the reference line and the box
}

TEST(EngineNotRunning, DrawingWithoutAReportDoesNothing)
{
    // Execute is not called, so there is no report to draw on. Drawing calls must return quietly,
    // and measures must answer with zero.
    QORReportSystem engine;
    const QImage picture(10, 10, QImage::Format_RGB32);
    engine.Line(0, 0, 1, 1);
    engine.Box(0, 0, 1, 1, 1);
    engine.HLineDashes(0, 0, 1, 1, 0.1f, 0.1f);
    engine.TileArea(RectFloat(0, 0, 1, 1), 1, &picture);
    engine.PrintBitmapBestFit(RectFloat(0, 0, 1, 1), &picture);
    engine.FillRectangle(QColor(Qt::red), 0, 0, 1, 1);
    engine.PrintTab(0, "x");
    engine.PrintTabList(0, nullptr, nullptr);
    engine.FillInBlank(0, 0, 1, "a", "b", "c");
    engine.PrintHeader(0, "a", "b", "c", nullptr);
    engine.ChangeTab(pjLeft);
    EXPECT_EQ(engine.CountTabs(0), 0);
    EXPECT_EQ(engine.GetReportWidth(), 0.0f);
    EXPECT_EQ(engine.GetPrintableWidth(), 0.0f);
    // The same 1440 twips give 600 dots during a run; without a canvas there is no resolution to
    // convert with.
    EXPECT_EQ(engine.TwipsToCanvasX(1440), 0);
    EXPECT_TRUE(Script().Shown().empty());
}
