// Float rectangles and the integer-rectangle helpers of the same unit.
#include "foundation/RectFloat.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using qor::test::Script;

namespace {

// Left, top, right, bottom: the order the rectangle's text form uses.
struct Edges {
    float left, top, right, bottom;
};

// Sets the four edges directly, because the four-number constructor takes width and height in the
// last two places, not right and bottom.
RectFloat Make(Edges e) {
    RectFloat r;
    r.Left = e.left;
    r.Top = e.top;
    r.Right = e.right;
    r.Bottom = e.bottom;
    return r;
}

// The name goes into the failure text, since many rows share these four checks. The float
// comparison allows for the last few bits of rounding.
void ExpectEdges(const RectFloat& r, Edges e, const char* name) {
    EXPECT_FLOAT_EQ(r.Left, e.left) << name;
    EXPECT_FLOAT_EQ(r.Top, e.top) << name;
    EXPECT_FLOAT_EQ(r.Right, e.right) << name;
    EXPECT_FLOAT_EQ(r.Bottom, e.bottom) << name;
}

TEST(RectFloatTest, Operations) {
    struct Case {
        const char* name;
        Edges start;
        std::function<void(RectFloat&)> operation;
        Edges expected;
    };
    // MoveTo and the Tile calls keep the size; TileRight shifts by the rectangle's own width, here
    // 3, so left goes from 1 to 4. ScaleHeight keeps the proportions: 4 by 2 scaled to height 1
    // becomes 2 by 1. With no height there is no ratio, and the width becomes 0. BestFitInside
    // keeps left and top and takes only the size of the other rectangle: 2 by 8 inside 4 by 4 is
    // halved to 1 by 4, which puts right at 2 and bottom at 5.
    const Case cases[] = {
        {"MoveBy", {1, 2, 4, 6}, [](RectFloat& r) { r.MoveBy(1.5f, -2); }, {2.5f, 0, 5.5f, 4}},
        {"MoveTo", {1, 2, 4, 6}, [](RectFloat& r) { r.MoveTo(10, 20); }, {10, 20, 13, 24}},
        {"TileRight", {1, 2, 4, 6}, [](RectFloat& r) { r.TileRight(); }, {4, 2, 7, 6}},
        {"TileDown", {1, 2, 4, 6}, [](RectFloat& r) { r.TileDown(); }, {1, 6, 4, 10}},
        {"SetWidth", {2, 7, 3, 9}, [](RectFloat& r) { r.SetWidth(5); }, {2, 7, 7, 9}},
        {"SetHeight", {2, 7, 3, 9}, [](RectFloat& r) { r.SetHeight(0.5f); }, {2, 7, 3, 7.5f}},
        {"ScaleHeight same", {1, 1, 5, 3}, [](RectFloat& r) { r.ScaleHeight(2); }, {1, 1, 5, 3}},
        {"ScaleHeight half", {1, 1, 5, 3}, [](RectFloat& r) { r.ScaleHeight(1); }, {1, 1, 3, 2}},
        {"ScaleHeight flat", {1, 1, 5, 1}, [](RectFloat& r) { r.ScaleHeight(2); }, {1, 1, 1, 3}},
        {"BestFit wide", {0, 0, 2, 1},
         [](RectFloat& r) { r.BestFitInside(RectFloat(5, 5, 4, 4)); }, {0, 0, 4, 2}},
        {"BestFit tall shrinks", {1, 1, 3, 9},
         [](RectFloat& r) { r.BestFitInside(RectFloat(0, 0, 4, 4)); }, {1, 1, 2, 5}},
        {"BestFit empty stays", {1, 1, 1, 3},
         [](RectFloat& r) { r.BestFitInside(RectFloat(0, 0, 4, 4)); }, {1, 1, 1, 3}},
        {"UpsideDown", {1, 2, 3, 4}, [](RectFloat& r) { r.UpsideDown(); }, {3, 4, 1, 2}},
        {"UpsideDown twice", {1, 2, 3, 4}, [](RectFloat& r) { r.UpsideDown(); r.UpsideDown(); },
         {1, 2, 3, 4}},
        {"margins", {0, 0, 8.5f, 11},
         [](RectFloat& r) { r -= Make({0.25f, 0.5f, 0.75f, 1}); }, {0.25f, 0.5f, 7.75f, 10}},
        {"assign float", {1, 2, 3, 4}, [](RectFloat& r) { r = 2.5f; }, {2.5f, 2.5f, 2.5f, 2.5f}},
        {"FromString two items", {9, 9, 9, 9}, [](RectFloat& r) { r.FromString("1,2"); },
         {1, 2, 0, 0}},
        {"FromString unreadable", {9, 9, 9, 9}, [](RectFloat& r) { r.FromString(" 1.5 ,x,,-2"); },
         {1.5f, 0, 0, -2}},
        {"FromString empty", {9, 8, 7, 6}, [](RectFloat& r) { r.FromString(""); }, {9, 8, 7, 6}},
    };
    // The later rows cover margins and text. Subtracting margins moves every edge inward: left 0 +
    // 0.25 and right 8.5 - 0.75 = 7.75. FromString sets missing or unreadable items to 0, but
    // empty text leaves the rectangle as it was.
    for (const Case& c : cases) {
        RectFloat r = Make(c.start);
        c.operation(r);
        ExpectEdges(r, c.expected, c.name);
    }
}

TEST(RectFloatTest, ConstructionAndMeasures) {
    ExpectEdges(RectFloat(), {0, 0, 0, 0}, "default");
    // Right is 1 + 3 = 4 and bottom is 2 + 4 = 6.
    ExpectEdges(RectFloat(1, 2, 3, 4), {1, 2, 4, 6}, "left top width height");
    const RectFloat r(1, 2, 3, 4);
    EXPECT_DOUBLE_EQ(r.Width(), 3);
    EXPECT_DOUBLE_EQ(r.Height(), 4);
    EXPECT_DOUBLE_EQ(r.AspectRatio(), 0.75);
    // A height of zero gives a ratio of 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(RectFloat(1, 2, 3, 0).AspectRatio(), 0);

    // The second argument is the wanted height, and the width follows from the image: 2 * 300 /
    // 200 = 3. An empty image has ratio 0, so below it gets width 0 and keeps the height.
    ExpectEdges(RectFloat(QImage(300, 200, QImage::Format_RGB32), 2), {0, 0, 3, 2}, "bitmap");
    EXPECT_DOUBLE_EQ(BitmapAspectRatio(QImage()), 0);
    ExpectEdges(RectFloat(QImage(), 2), {0, 0, 0, 2}, "empty bitmap");
}

TEST(RectFloatTest, Alignment) {
    const RectFloat area(1, 2, 10, 4);  // left 1, right 11, top 2, bottom 6
    struct Case { QorHorizontalAlignment h; QorVerticalAlignment v; float x; float y; };
    // An item 3 wide and 1 high is placed in the area. Centred it starts at 1 + 3.5 = 4.5 and 2 +
    // 1.5 = 3.5; at the far edges it starts at 11 - 3 = 8 and 6 - 1 = 5. With no alignment, or a
    // value outside the enumeration, the position passed as the last argument comes back.
    const Case cases[] = {
        {haLeft, vaTop, 1, 2},
        {haCenter, vaCenter, 1 + (10 - 3) * 0.5f, 2 + (4 - 1) * 0.5f},
        {haRight, vaBottom, 8, 5},
        {haNone, vaNone, -7, -8},
        {QorHorizontalAlignment(9), QorVerticalAlignment(9), -7, -8},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(area.AlignHorizontal(3, c.h, -7), c.x) << int(c.h);
        EXPECT_FLOAT_EQ(area.AlignVertical(1, c.v, -8), c.y) << int(c.v);
    }
    // Aligning returns a position and must not move the area itself.
    const RectFloat before = area;
    area.AlignHorizontal(3, haRight, 0);
    EXPECT_EQ(area, before);
}

TEST(RectFloatTest, TextFormRoundTripsToThreeDecimals) {
    const RectFloat r = Make({1, 2, 3.5f, 4.25f});
    // The text ends with a separator after the fourth number, and FromString has to accept that
    // form for the round trip below.
    EXPECT_EQ(r.ToString(), "1.000, 2.000, 3.500, 4.250, ");
    EXPECT_TRUE(Make({-0.5f, 0, 0, 0}).ToString().startsWith("-0.500, "));

    const RectFloat precise = Make({1.23456f, -2.5f, 100.0004f, 0.0006f});
    RectFloat back;
    back.FromString(precise.ToString());
    // Values are rounded to three decimals, not cut: 1.23456 comes back as 1.235 and 0.0006 as
    // 0.001.
    ExpectEdges(back, {1.235f, -2.5f, 100, 0.001f}, "round trip");
}

TEST(RectFloatTest, ShowValuesShowsTitleAndEdges) {
    Script().ExpectMessage("Tile\n1.000, 2.000, 4.000, 6.000, ");
    RectFloat(1, 2, 3, 4).ShowValues("Tile");
}

TEST(RectFloatTest, IntegerRectangleHelpers) {
    // Right and bottom equal the image's width and height, so they lie one past the last pixel.
    TRect r = CreateRect(QImage(30, 20, QImage::Format_RGB32));
    EXPECT_EQ(r, (TRect{0, 0, 30, 20}));
    EXPECT_EQ(Width(r), 30);
    EXPECT_EQ(Height(r), 20);
    MoveTo(r, 5, 7);
    // Moving keeps the size of 30 by 20, so right and bottom follow to 35 and 27.
    EXPECT_EQ(r, (TRect{5, 7, 35, 27}));
    MoveBy(r, -5, 3);
    EXPECT_EQ(r, (TRect{0, 10, 30, 30}));
    SetWidth(r, 12);
    SetHeight(r, 8);
    EXPECT_EQ(r, (TRect{0, 10, 12, 18}));
    const TRect source{100, 100, 103, 104};
    // Given a rectangle instead of a number, these take its size and ignore its position: 3 wide
    // and 4 high, with left and top unchanged.
    SetWidth(r, source);
    SetHeight(r, source);
    EXPECT_EQ(r, (TRect{0, 10, 3, 14}));
}

}  // namespace
