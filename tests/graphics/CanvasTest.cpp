/*
 * Draws with TCanvas on small grey images and compares the result with exact colours, either at
 * chosen points or at every pixel through a formula for the expected picture. The canvas is given
 * the address of a QImage, so a test draws through the canvas and reads the same image directly.
 * Boxes are half-open throughout: the left and top edges belong to them, the right and bottom do
 * not. Several tests set no pen and so rely on a new canvas having a solid black one, one pixel
 * wide. The last test uses a widget instead, whose canvas has a painter only during the paint
 * event.
 */
#include "platform/graphics/TCanvas.h"
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Differs from each colour the tests draw with, and inverting it gives 127, one level away. The
// comparisons must therefore stay exact: a tolerance of even one level would hide a pen mode that
// did nothing.
const QRgb kGround = qRgb(128, 128, 128);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

QImage Ground(int width = 40, int height = 30) {
    // In this format pixel() returns an alpha of 255, as qRgb() does, so the two compare directly.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kGround);
    return image;
}

// Compares every pixel with what it should be; reports the first few that differ.
void ExpectPixels(const QImage& image, const std::function<QRgb(int x, int y)>& expected) {
    // Counts every wrong pixel but prints five at most; the first one already fails the test.
    int reported = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected(x, y) && ++reported <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image.pixel(x, y) << ", not "
                              << expected(x, y);
}

bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

// Neither the ground (grey 128) nor pure red (grey 87) counts as dark, and a faint glyph edge does
// not either.
bool IsDark(QRgb pixel) { return qGray(pixel) < 64; }

}  // namespace

TEST(Canvas, RectangleOutlinesInThePenAndFillsWithEachBrushStyle) {
    struct Case {
        TBrushStyle style;
        std::function<QRgb(int x, int y)> interior;
    };
    // The hatch is anchored to the image's origin, not to the rectangle. Adding 8 before the
    // second remainder keeps it in 0 to 7 where y exceeds x: at (5, 19), -14 % 8 is -6, which
    // becomes 2, so the ground shows.
    const Case cases[] = {
        {bsSolid, [](int, int) { return kRed; }},
        {bsClear, [](int, int) { return kGround; }},
        // lines running down to the right, 8 pixels apart
        {bsFDiagonal, [](int x, int y) { return ((x - y) % 8 + 8) % 8 == 0 ? kRed : kGround; }},
    };
    // Each style gets a fresh image and canvas, so no state carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        QImage image = Ground();
        TCanvas canvas(&image);
        canvas.Brush.Color = QColor(kRed);
        canvas.Brush.Style = c.style;
        canvas.Rectangle(5, 4, 25, 20);
        ExpectPixels(image, [&](int x, int y) {
            if (!Inside(x, y, 5, 4, 25, 20)) return kGround;
            if (x == 5 || x == 24 || y == 4 || y == 19) return kBlack;
            return c.interior(x, y);
        });
    }
}

TEST(Canvas, WidePensDrawSolidAcrossTheBorder) {
    QImage image = Ground();
    TCanvas canvas(&image);
    canvas.Pen.Width = 3;
    canvas.Pen.Style = psDash;  // wider than one pixel: solid
    canvas.Brush.Color = QColor(kRed);
    canvas.Rectangle(10, 8, 30, 20);
    // The one-pixel outline would run along x = 10 and 29, y = 8 and 19. Three pixels centred on
    // it cover x 9 to 11 and 28 to 30, y 7 to 9 and 18 to 20, which leaves 12 to 27 by 10 to 17
    // for the brush.
    ExpectPixels(image, [](int x, int y) {
        if (!Inside(x, y, 9, 7, 31, 21)) return kGround;
        return Inside(x, y, 12, 10, 28, 18) ? kRed : kBlack;
    });
}

TEST(Canvas, PenStylesDashLinesAndLeaveTheEndPointOut) {
    struct Case {
        TPenStyle style;
        QList<int> pattern;  // pixels on, off, on, ...
    };
    const Case cases[] = {
        {psSolid, {}},
        {psDash, {18, 6}},
        {psDot, {3, 3}},
        {psDashDot, {9, 6, 3, 6}},
        {psDashDotDot, {9, 3, 3, 3, 3, 3}},
        {psClear, {0, 1}},
    };
    // Reduces x to its place in one period and walks the lengths; even entries are on, odd ones
    // off. For the pattern 9, 6, 3, 6, x = 16 leaves 7 and then 1, which falls in the third entry:
    // on. The clear pen's {0, 1} has an empty "on" entry, so nothing is drawn.
    auto drawn = [](const QList<int>& pattern, int x) {
        if (pattern.isEmpty()) return true;
        int period = 0;
        for (int length : pattern) period += length;
        int at = x % period;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (at < pattern[i]) return i % 2 == 0;
            at -= pattern[i];
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        // The line runs along the middle of three rows, so one that is too thick or shifted shows
        // up in the rows beside it.
        QImage image = Ground(60, 3);
        TCanvas canvas(&image);
        canvas.Pen.Style = c.style;
        canvas.MoveTo(0, 1);
        canvas.LineTo(59, 1);
        // The pen position moves to the end point although that pixel is not painted, so a
        // following line would start by painting it.
        EXPECT_EQ(canvas.PenPos, QPoint(59, 1));
        ExpectPixels(image, [&](int x, int y) { return y == 1 && x < 59 && drawn(c.pattern, x) ? kBlack : kGround; });
    }

    QImage image = Ground(12, 12);
    TCanvas canvas(&image);
    canvas.MoveTo(2, 3);
    canvas.LineTo(8, 9);
    // The same rule on a diagonal: (2, 3) to (7, 8) are painted, (8, 9) is not.
    ExpectPixels(image, [](int x, int y) { return x - y == -1 && x >= 2 && x < 8 ? kBlack : kGround; });
}

TEST(Canvas, PenModesCombineWithWhatIsThere) {
    QImage image = Ground();
    TCanvas canvas(&image);
    canvas.Pen.Mode = pmXor;
    canvas.Pen.Color = QColor(Qt::white);
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(2, 2, 20, 20);
    // 128 xor 255 is 127 in each channel; drawing the same outline again brings 128 back.
    EXPECT_EQ(image.pixel(2, 10), qRgb(127, 127, 127));
    canvas.Rectangle(2, 2, 20, 20);
    ExpectPixels(image, [](int, int) { return kGround; });

    canvas.Pen.Mode = pmNot;
    canvas.Pen.Color = QColor(kRed);  // not used: the mode inverts
    canvas.Rectangle(2, 2, 20, 20);
    // An xor with the red pen would give (127, 128, 128) here, so equal channels show that the
    // colour was ignored.
    EXPECT_EQ(image.pixel(2, 10), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(10, 10), kGround);
}

TEST(Canvas, FillRectFillsWithTheBrushOnly) {
    QImage image = Ground(10, 8);
    TCanvas canvas(&image);
    canvas.Brush.Color = QColor(kRed);
    canvas.FillRect(TRect{2, 2, 6, 5});
    ExpectPixels(image, [](int x, int y) { return Inside(x, y, 2, 2, 6, 5) ? kRed : kGround; });
    canvas.Brush.Style = bsClear;
    // Set after the style on purpose of the check below: giving the brush a colour must leave it
    // clear, or the fill would turn (0, 0) black.
    canvas.Brush.Color = QColor(kBlack);
    canvas.FillRect(TRect{0, 0, 10, 8});
    EXPECT_EQ(image.pixel(0, 0), kGround);
}

TEST(Canvas, EllipsePolygonAndArcStayInsideTheirBoxes) {
    QImage image = Ground();
    TCanvas canvas(&image);
    canvas.Brush.Color = QColor(kRed);
    canvas.Ellipse(0, 0, 20, 12);
    EXPECT_EQ(image.pixel(10, 6), kRed);
    // The extreme points of a 20 by 12 box: the last column is 19 and the last row 11.
    for (const QPoint& outline : {QPoint(10, 0), QPoint(10, 11), QPoint(0, 6), QPoint(19, 6)})
        EXPECT_EQ(image.pixel(outline), kBlack) << outline.x() << "," << outline.y();
    for (const QPoint& outside : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 11), QPoint(19, 11), QPoint(20, 6), QPoint(10, 12)})
        EXPECT_EQ(image.pixel(outside), kGround) << outside.x() << "," << outside.y();

    // Replaces the contents of the object the canvas points to, so the same canvas goes on drawing
    // on the new picture with its red brush still set.
    image = Ground();
    canvas.Polygon({QPoint(1, 1), QPoint(15, 6), QPoint(1, 11)});
    // Lies on the edge from the last point back to the first, which the polygon closes by itself.
    // Unlike a box's right edge, the corner at (15, 6) is painted.
    EXPECT_EQ(image.pixel(1, 6), kBlack);
    EXPECT_EQ(image.pixel(15, 6), kBlack);
    EXPECT_EQ(image.pixel(5, 6), kRed);
    EXPECT_EQ(image.pixel(14, 1), kGround);
    EXPECT_EQ(image.pixel(1, 13), kGround);

    // The quarter from three o'clock counter-clockwise to twelve o'clock.
    image = Ground();
    // The box comes first, then the points that give the start (20, 6) and the end (10, 0) of the
    // arc.
    canvas.Arc(0, 0, 20, 12, 20, 6, 10, 0);
    EXPECT_EQ(image.pixel(12, 0), kBlack);
    EXPECT_EQ(image.pixel(18, 4), kBlack);
    EXPECT_EQ(image.pixel(10, 6), kGround);  // an arc fills nothing
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x < 10 || y > 6) {
                EXPECT_EQ(image.pixel(x, y), kGround) << x << "," << y;
            }
}

TEST(Canvas, TextOutWritesInsideTheTextBox) {
    QImage image = Ground(80, 40);
    TCanvas canvas(&image);
    canvas.Font.SetName("Liberation Sans");
    canvas.Font.SetSize(12);
    canvas.Brush.Style = bsClear;
    const QString text = "Ab";
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    EXPECT_GT(width, 10);
    EXPECT_GT(canvas.TextWidth("AbAb"), width);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    EXPECT_GT(height, 10);
    canvas.TextOut(5, 6, text);
    bool inked = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Any changed pixel, however faint, must lie in the measured box, while at least one
            // must be really dark, so that drawing nothing does not pass.
            if (image.pixel(x, y) == kGround) continue;
            EXPECT_TRUE(Inside(x, y, 5, 6, 5 + width, 6 + height)) << x << "," << y;
            inked = inked || IsDark(image.pixel(x, y));
        }
    EXPECT_TRUE(inked);

    image = Ground(80, 40);
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = QColor(Qt::white);
    canvas.TextOut(5, 6, text);
    // With a solid brush the whole measured box is filled behind the text; its first and last
    // pixels are white and the ones just past it untouched.
    EXPECT_EQ(image.pixel(5, 6), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5 + width - 1, 6 + height - 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5 + width, 6), kGround);
    EXPECT_EQ(image.pixel(5, 6 + height), kGround);
}

TEST(Canvas, PicturesAreStretchedAndCopied) {
    QImage picture(2, 2, QImage::Format_RGB32);
    // Indexed by row first, then column, as the formula for the stretched picture below also does.
    const QRgb quadrant[2][2] = {{kRed, qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(255, 255, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture.setPixel(x, y, quadrant[y][x]);
    QImage image = Ground();
    TCanvas canvas(&image);
    canvas.StretchDraw(TRect{10, 10, 20, 20}, TBitmap(picture));
    ExpectPixels(image, [&](int x, int y) {
        return Inside(x, y, 10, 10, 20, 20) ? quadrant[(y - 10) / 5][(x - 10) / 5] : kGround;
    });

    QImage target = Ground();
    TCanvas copy(&target);
    copy.CopyRect(TRect{0, 0, 4, 4}, canvas, TRect{13, 13, 15, 15});  // 2 x 2 pixels, doubled
    // Halving the target coordinate gives each source pixel two columns and two rows: x = 3 reads
    // column 14.
    ExpectPixels(target, [&](int x, int y) { return Inside(x, y, 0, 0, 4, 4) ? image.pixel(13 + x / 2, 13 + y / 2) : kGround; });

    // (17 - 10) / 5 is row 1 and (12 - 10) / 5 is column 0, the blue quadrant.
    EXPECT_EQ(canvas.Pixels(12, 17), QColor(0, 0, 255));
    EXPECT_FALSE(canvas.Pixels(40, 0).isValid());
    EXPECT_FALSE(canvas.Pixels(-1, 5).isValid());
    const QImage corner = canvas.Grab(TRect{-2, -2, 2, 2});
    // Stops the test on a wrong size, since the pixel reads below depend on it. Pixel (3, 3) of
    // the grab is (1, 1) of the canvas.
    ASSERT_EQ(corner.size(), QSize(4, 4));
    EXPECT_EQ(qAlpha(corner.pixel(0, 0)), 0);  // outside the picture
    EXPECT_EQ(corner.pixel(3, 3), kGround);
}

namespace {

// A widget that paints itself through a canvas, as the elements of a page do.
class CanvasPaintedBox : public QWidget {
public:
    CanvasPaintedBox() {
        resize(20, 10);
        canvas.Brush.Color = QColor(kRed);
    }
    TCanvas canvas{this};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The painter is a local of this event, so the canvas must let go of it before the
        // function returns.
        canvas.Attach(&painter);
        canvas.Rectangle(0, 0, width(), height());
        canvas.Detach();
    }
};

}  // namespace

TEST(Canvas, AWidgetIsPaintedThroughThePainterOfItsPaintEvent) {
    CanvasPaintedBox box;
    box.canvas.FillRect(TRect{0, 0, 20, 10});  // outside its paint event: nothing, and no harm
    // grab() runs the paint event without the widget being shown.
    const QImage painted = box.grab().toImage();
    EXPECT_EQ(painted.pixel(0, 0), kBlack);
    EXPECT_EQ(painted.pixel(10, 5), kRed);
    // The canvas can also be read after the event, when no painter is attached.
    EXPECT_EQ(box.canvas.Pixels(10, 5), QColor(kRed));
    EXPECT_EQ(box.canvas.Grab(TRect{0, 0, 20, 10}).pixel(19, 9), kBlack);
}
