// Blocks, rules, shapes and clips: report output on the recorded display list, PCL read back,
// grab zones of the rules, the property panel and designer painting.
#include "DesignSurface.h"
#include "designer/TDocArc.h"
#include "designer/TDocArrowhead.h"
#include "designer/TDocBlock.h"
#include "designer/TDocCircle.h"
#include "designer/TDocClip.h"
#include "designer/TDocDLine.h"
#include "designer/TDocHLine.h"
#include "designer/TDocVLine.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/TImage.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/support/PclReader.h"
#include "tests/support/ScriptedUi.h"
#include <QBuffer>
#include <QComboBox>
#include <cmath>
#include <gtest/gtest.h>

using qor::ReportOp;
using qor::ReportOpKind;
using qor::test::DesignSurface;
using qor::test::OpsOf;
using qor::test::RecordingCanvas;

namespace {

// Tolerance in inches. One dot at 300 per inch is about 0.0033, so a piece misplaced by a single
// dot still fails, while floating-point rounding passes.
constexpr double kRuleTolerance = 1e-6;

// PCL written by one element, read back.
qor::test::PclPage ElementPcl(TDoc& element) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TPCLFile pcl(nullptr, &buffer);
    element.SavePCL(&pcl);
    return qor::test::ReadPcl(bytes);
}

}  // namespace

// Bounds are in dots at 300 per inch and the report works in inches, so 300, 600, 300, 3 becomes a
// rule from x 1.0 to 2.0 at y 2.0, 0.01 high. Dashes 0.06 long start every 0.08; the thirteenth
// starts at 1.96 and is cut to 0.04 so that it ends with the rule.
TEST(RuleOutput, DashedRuleOfAnInchPrintsThirteenDashesTheLastCut) {
    TDocHLine rule;
    rule.SetBounds(300, 600, 300, 3);
    rule.SetDashes(true);
    RecordingCanvas canvas;
    rule.Print(&canvas.report, AllStuff);
    const auto dashes = OpsOf(canvas.Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(dashes.size(), 13u);
    for (size_t k = 0; k < dashes.size(); ++k) {
        // The step is the single-precision 0.08 widened to double. It differs from 0.08 by about
        // 2e-9, which stays far below the tolerance even after twelve steps.
        EXPECT_NEAR(dashes[k]->rect.left(), 1.0 + k * double(0.08f), kRuleTolerance) << k;
        EXPECT_NEAR(dashes[k]->rect.top(), 2.0, kRuleTolerance);
        EXPECT_NEAR(dashes[k]->rect.bottom(), 2.01, kRuleTolerance);
    }
    EXPECT_NEAR(dashes[0]->rect.width(), 0.06, kRuleTolerance);
    EXPECT_NEAR(dashes[12]->rect.right(), 2.0, kRuleTolerance);
    // The cut dash is 0.04 wide, so a bound of 0.05 separates it clearly from a full dash of 0.06.
    EXPECT_LT(dashes[12]->rect.width(), 0.06 - 0.01);
    EXPECT_EQ(dashes[0]->brushStyle, uint8_t(Qt::SolidPattern));
}

// The dot size follows the rule's height: 3 dots make 0.01 inch, and the step is three times that,
// 0.03. The last of the 34 dots starts at 1.99 and ends exactly at 2.0, so unlike the last dash it
// keeps its full width.
TEST(RuleOutput, DottedRulePrintsSquareDotsEveryThreeTheirSize) {
    TDocHLine rule;
    rule.SetBounds(300, 600, 300, 3);
    rule.SetDots(true);
    RecordingCanvas canvas;
    // Rules belong to the background pass, so they must also appear when that pass is requested
    // alone and not just with AllStuff.
    rule.Print(&canvas.report, BackgroundStuff);
    const auto dots = OpsOf(canvas.Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(dots.size(), 34u);
    for (size_t k = 0; k < dots.size(); ++k) {
        EXPECT_NEAR(dots[k]->rect.left(), 1.0 + 0.03 * k, kRuleTolerance) << k;
        EXPECT_NEAR(dots[k]->rect.width(), 0.01, kRuleTolerance) << k;
        EXPECT_NEAR(dots[k]->rect.height(), 0.01, kRuleTolerance);
    }
}

// Same lengths as in the horizontal cases, so the counts must match: 13 dashes and 34 dots. Here
// the step is added to the top, and the left edge stays fixed at 600 / 300 = 2.0.
TEST(RuleOutput, VerticalRulesRunAlongY) {
    TDocVLine dashed;
    dashed.SetBounds(300, 600, 3, 300);
    dashed.SetDashes(true);
    TDocVLine dotted;
    dotted.SetBounds(600, 600, 3, 300);
    dotted.SetDots(true);
    RecordingCanvas canvas;
    dashed.Print(&canvas.report, AllStuff);
    EXPECT_EQ(OpsOf(canvas.Page(), ReportOpKind::Rectangle).size(), 13u);
    // A separate canvas keeps the dots from being counted together with the 13 dashes already
    // recorded on the other one.
    RecordingCanvas dots;
    dotted.Print(&dots.report, AllStuff);
    const auto pieces = OpsOf(dots.Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(pieces.size(), 34u);
    EXPECT_NEAR(pieces[1]->rect.top(), 2.03, kRuleTolerance);
    EXPECT_NEAR(pieces[1]->rect.height(), 0.01, kRuleTolerance);
    EXPECT_NEAR(pieces[1]->rect.left(), 2.0, kRuleTolerance);
    EXPECT_NEAR(pieces[1]->rect.width(), 0.01, kRuleTolerance);
}

// Four Print calls may leave just one rectangle, that of the solid rule. The data pass must skip
// both element types, and a null report must be accepted without printing or crashing.
TEST(RuleOutput, SolidRulesAndBlocksPrintOneRectangleAndNothingWithTheData) {
    TDocHLine rule;
    rule.SetBounds(300, 600, 300, 6);
    TDocBlock block;
    block.SetBounds(0, 0, 30, 30);
    RecordingCanvas canvas;
    rule.Print(&canvas.report, AllStuff);
    rule.Print(&canvas.report, DataStuff);
    block.Print(&canvas.report, DataStuff);
    block.Print(nullptr, AllStuff);
    const auto boxes = OpsOf(canvas.Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0]->rect.right(), 2.0, kRuleTolerance);
    // The rule is 6 dots high, so its bottom is (600 + 6) / 300 = 2.02.
    EXPECT_NEAR(boxes[0]->rect.bottom(), 2.02, kRuleTolerance);
}

// Pins the zone codes that Location returns for a thin element: 1 moves, 2 and 3 are the top and
// bottom ends, 4 and 5 the right and left ends. Across its thickness a rule has no zones of its
// own; even a point 8 above it, at y -8, counts as a move.
TEST(RuleGrabZones, RulesAreMovedOrStretchedOnlyAtTheirEnds) {
    struct {
        bool vertical;
        // On a rule of length 20 the near end is given up: x 2 yields 1 instead of 5, while x 18
        // still yields 4. This leaves a short rule enough room to be grabbed for moving.
        int length, x, y, zone;
    } const cases[] = {
        // horizontal, 100 long and 3 high: corners and edges become the ends or a move
        {false, 100, 2, 1, 5},  {false, 100, 98, 2, 4}, {false, 100, 50, 1, 1},
        {false, 100, 50, -8, 1}, {false, 100, 2, 2, 5},
        // short rules: the far end stretches, anything else moves
        {false, 20, 18, 1, 4},  {false, 20, 10, 1, 1},  {false, 20, 2, 1, 1},
        // vertical, 3 wide and 100 long
        {true, 100, 1, 2, 2},   {true, 100, 2, 98, 3},  {true, 100, 1, 50, 1},
        {true, 20, 1, 18, 3},   {true, 20, 1, 2, 1},
    };
    for (const auto& c : cases) {
        TDocHLine horizontal;
        TDocVLine vertical;
        // The vertical rule binds to a TDocHLine reference, so both kinds are exercised through
        // the same base interface.
        TDocHLine& rule = c.vertical ? vertical : horizontal;
        if (c.vertical)
            rule.SetBounds(0, 0, 3, c.length);
        else
            rule.SetBounds(0, 0, c.length, 3);
        EXPECT_EQ(rule.Location(c.x, c.y), c.zone) << c.vertical << " " << c.length << " at " << c.x << "," << c.y;
    }
}

// The two outputs differ on purpose: PCL carries the gray as a shaded fill of 36 percent, with
// position and size still in dots, whereas the report ignores the shading and draws brush and pen
// in the block colour.
TEST(BlockOutput, GrayShadingGoesToPclAndTheReportGetsASolidBlockColourRectangle) {
    TDocBlock block;
    block.SetBounds(150, 300, 60, 30);
    block.SetShading(shGray036);
    block.SetBlockColor(QColor(0, 0x80, 0));
    const qor::test::PclPage pcl = ElementPcl(block);
    ASSERT_EQ(pcl.fills.size(), 1);
    EXPECT_EQ(pcl.fills[0].x, 150);
    EXPECT_EQ(pcl.fills[0].width, 60);
    // Fill type 2 is PCL's shaded rectangle fill, which takes its density from the percentage
    // checked next.
    EXPECT_EQ(pcl.fills[0].fill, 2);
    EXPECT_EQ(pcl.fills[0].percent, 36);
    RecordingCanvas canvas;
    block.Print(&canvas.report, AllStuff);
    const auto boxes = OpsOf(canvas.Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->brushStyle, uint8_t(Qt::SolidPattern));
    EXPECT_EQ(boxes[0]->brushColor, QColor(0, 0x80, 0));
    EXPECT_EQ(boxes[0]->penColor, QColor(0, 0x80, 0));
}

TEST(BlockOutput, ArrowheadPrintsATrianglePointingRight) {
    TDocArrowhead arrow;
    arrow.SetBounds(300, 300, 150, 60);
    RecordingCanvas canvas;
    arrow.Print(&canvas.report, AllStuff);
    const auto shapes = OpsOf(canvas.Page(), ReportOpKind::Polygon);
    ASSERT_EQ(shapes.size(), 1u);
    // The tip lies at half the height: 300 + 60 / 2 = 330 dots, or 1.1 inch. The base runs down
    // the left edge from 1.0 to 1.2. Qt compares QPointF values approximately, so no explicit
    // tolerance is needed.
    EXPECT_EQ(shapes[0]->points, QPolygonF({QPointF(1.0, 1.0), QPointF(1.5, 1.1), QPointF(1.0, 1.2)}));
}

TEST(BlockOutput, ColourDialogSetsBlockColourOnlyOnOk) {
    TDocBlock block;
    // The answer has to be scripted before ChooseColorA runs, because the dialog is answered from
    // the script. Cancelling the second dialog must keep the red chosen in the first, not return
    // to the default colour.
    qor::test::Script().ExpectColor(QColor(Qt::red));
    block.ChooseColorA();
    EXPECT_EQ(block.BlockColor(), QColor(Qt::red));
    qor::test::Script().ExpectCancel(qor::DialogKind::Color);
    block.ChooseColorA();
    EXPECT_EQ(block.BlockColor(), QColor(Qt::red));
}

// A quadrant shows a quarter of an ellipse twice the element's size, centred on one of its
// corners. For UpperLeft the centre is the lower right corner (1.5, 1.3), so the box runs from (1,
// 1) to (2, 1.6) before the inset of c on each side.
TEST(ShapeOutput, ArcBoxesAndEndsForEachQuadrant) {
    // 0.5 x 0.3 inch at (1, 1), pen 3 dots: inset c = 2 dots.
    const double c = 2 / 300.0;
    struct {
        QuadrantEnum quadrant;
        QRectF box;
        double start;
    } const cases[] = {
        {UpperLeft, QRectF(QPointF(1 + c, 1 + c), QPointF(2 - c, 1.6 - c)), 90},
        {UpperRight, QRectF(QPointF(0.5 + c, 1 + c), QPointF(1.5 - c, 1.6 - c)), 0},
        {LowerLeft, QRectF(QPointF(1 + c, 0.7 + c), QPointF(2 - c, 1.3 - c)), 180},
        {LowerRight, QRectF(QPointF(0.5 + c, 0.7 + c), QPointF(1.5 - c, 1.3 - c)), 270},
    };
    for (const auto& k : cases) {
        TDocArc arc;
        arc.SetBounds(300, 300, 150, 90);
        arc.SetThickness(3);
        arc.SetQuadrant(k.quadrant);
        RecordingCanvas canvas;
        arc.Print(&canvas.report, AllStuff);
        const auto arcs = OpsOf(canvas.Page(), ReportOpKind::Arc);
        ASSERT_EQ(arcs.size(), 1u) << k.quadrant;
        EXPECT_NEAR(arcs[0]->rect.left(), k.box.left(), kRuleTolerance) << k.quadrant;
        EXPECT_NEAR(arcs[0]->rect.top(), k.box.top(), kRuleTolerance) << k.quadrant;
        EXPECT_NEAR(arcs[0]->rect.right(), k.box.right(), kRuleTolerance) << k.quadrant;
        EXPECT_NEAR(arcs[0]->rect.bottom(), k.box.bottom(), kRuleTolerance) << k.quadrant;
        // Angles count counter-clockwise from three o'clock, as in Qt. Adding 360 before fmod lets
        // an equivalent negative start pass, for example -90 as 270.
        EXPECT_NEAR(std::fmod(arcs[0]->angle + 360, 360), k.start, 1e-6) << k.quadrant;
        EXPECT_NEAR(arcs[0]->span, 90, 1e-6) << k.quadrant;
        // The pen of 3 dots is 3 / 300 = 0.01 inch, the same as 6 / 600.
        EXPECT_NEAR(arcs[0]->penWidth, 6 / 600.0, 1e-9);
    }
    // An arc has no full-circle form in the report: with FullCircle it must record no operation at
    // all.
    TDocArc full;
    full.SetQuadrant(FullCircle);
    RecordingCanvas canvas;
    full.Print(&canvas.report, AllStuff);
    EXPECT_TRUE(canvas.Page().ops.empty());
}

// Discs use the same doubled boxes and start angles as the arcs, but without the inset. FullCircle
// switches from a pie in the doubled box to an ellipse that fills the element's own bounds, 90
// dots or 0.3 inch each way.
TEST(ShapeOutput, DiscsArePiesOfTheQuadrantOrAWholeBlackDisc) {
    struct {
        QuadrantEnum quadrant;
        QRectF box;
        double start;
    } const cases[] = {
        {UpperLeft, QRectF(QPointF(1, 1), QPointF(2, 1.6)), 90},
        {UpperRight, QRectF(QPointF(0.5, 1), QPointF(1.5, 1.6)), 0},
        {LowerLeft, QRectF(QPointF(1, 0.7), QPointF(2, 1.3)), 180},
        {LowerRight, QRectF(QPointF(0.5, 0.7), QPointF(1.5, 1.3)), 270},
    };
    for (const auto& k : cases) {
        TDocCircle disc;
        disc.SetBounds(300, 300, 150, 90);
        disc.SetQuadrant(k.quadrant);
        RecordingCanvas canvas;
        disc.Print(&canvas.report, AllStuff);
        const auto pies = OpsOf(canvas.Page(), ReportOpKind::Pie);
        ASSERT_EQ(pies.size(), 1u);
        EXPECT_NEAR((pies[0]->rect.topLeft() - k.box.topLeft()).manhattanLength(), 0, kRuleTolerance) << k.quadrant;
        EXPECT_NEAR((pies[0]->rect.bottomRight() - k.box.bottomRight()).manhattanLength(), 0, kRuleTolerance);
        EXPECT_NEAR(std::fmod(pies[0]->angle + 360, 360), k.start, 1e-6);
        EXPECT_NEAR(pies[0]->span, 90, 1e-6);
        EXPECT_EQ(pies[0]->brushColor, QColor(Qt::black));
    }
    TDocCircle full;
    full.SetBounds(300, 300, 90, 90);
    full.SetQuadrant(FullCircle);
    RecordingCanvas canvas;
    full.Print(&canvas.report, AllStuff);
    const auto discs = OpsOf(canvas.Page(), ReportOpKind::Ellipse);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0]->rect, QRectF(1, 1, 0.3, 0.3));
    EXPECT_EQ(discs[0]->brushStyle, uint8_t(Qt::SolidPattern));
    EXPECT_EQ(discs[0]->brushColor, QColor(Qt::black));
}

// The end points are pulled in by p, the line thickness of 2 dots, on selected coordinates only.
// From the upper right, the start drops to y 1 + p and the end stops at x 1 + p; from the upper
// left, the start moves to x 1 + p and the end rises to 1.3 - p.
TEST(ShapeOutput, DiagonalLinesInBothDirections) {
    const double p = 2 / 300.0;
    struct {
        DiagonalDirection direction;
        QPointF from, to;
    } const cases[] = {
        {FromUpperRight, QPointF(1.5, 1 + p), QPointF(1 + p, 1.3)},
        {FromUpperLeft, QPointF(1 + p, 1), QPointF(1.5, 1.3 - p)},
    };
    for (const auto& k : cases) {
        TDocDLine line;
        line.SetBounds(300, 300, 150, 90);
        line.SetThickness(2);
        line.SetSlant(k.direction);
        RecordingCanvas canvas;
        line.Print(&canvas.report, AllStuff);
        const auto lines = OpsOf(canvas.Page(), ReportOpKind::Line);
        ASSERT_EQ(lines.size(), 1u);
        // The recorded rect holds start and end as its top left and bottom right without sorting
        // them. A line running leftwards therefore has a negative width, and normalizing the rect
        // would lose its direction.
        EXPECT_NEAR((lines[0]->rect.topLeft() - k.from).manhattanLength(), 0, kRuleTolerance) << k.direction;
        EXPECT_NEAR((lines[0]->rect.bottomRight() - k.to).manhattanLength(), 0, kRuleTolerance) << k.direction;
        EXPECT_NEAR(lines[0]->penWidth, 4 / 600.0, 1e-9);
    }
}

TEST(ClipOutput, ClipPrintsExactlyThePictureAreaUnderItAndNothingWithoutAPicture) {
    TImage background;
    TDocClip clip;
    clip.SetBounds(95, 95, 20, 10);
    // ReferenceImage is static and shared by all elements, and here it points to a local object.
    // It is set while the image is still empty to show that a clip then prints nothing.
    TDoc::ReferenceImage = &background;
    RecordingCanvas empty;
    clip.Print(&empty.report, AllStuff);
    EXPECT_TRUE(empty.Page().ops.empty());

    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The red patch covers x 100 to 109 and y 100 to 103. Seen from the clip's origin at (95, 95)
    // it starts at (5, 5), which is why ink is expected there and not at (1, 1).
    for (int y = 100; y < 104; ++y)
        for (int x = 100; x < 110; ++x) picture.setPixel(x, y, qRgb(200, 0, 0));
    background.SetPicture(TBitmap(picture));
    RecordingCanvas canvas;
    clip.Print(&canvas.report, AllStuff);
    const auto images = OpsOf(canvas.Page(), ReportOpKind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->rect, QRectF(95 / 300.0, 95 / 300.0, 20 / 300.0, 10 / 300.0));
    // QImage equality also depends on the pixel format, so the recorded image is converted to that
    // of the source picture before comparing.
    EXPECT_EQ(images[0]->image.convertToFormat(QImage::Format_RGB32), picture.copy(95, 95, 20, 10));
    const qor::test::PclPage pcl = ElementPcl(clip);
    ASSERT_EQ(pcl.rasters.size(), 1);
    EXPECT_TRUE(pcl.rasters[0].Ink(5, 5));
    EXPECT_FALSE(pcl.rasters[0].Ink(1, 1));

    // Emptying the bitmap forces Save to fetch the area again; otherwise the copy left from
    // printing could satisfy the checks below.
    clip.SetBitmap(TBitmap());
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    qor::ComponentWriter writer(stream);
    clip.Save(writer);  // clips the picture first
    EXPECT_TRUE(stream.data().contains("Bitmap = png:"));
    EXPECT_EQ(clip.Bitmap().Image.convertToFormat(QImage::Format_RGB32), picture.copy(95, 95, 20, 10));
    // Must be cleared before background goes out of scope, or later tests would reach a destroyed
    // image through the static pointer.
    TDoc::ReferenceImage = nullptr;
}

TEST(ElementPcl, EveryClassReadsBackAtItsPlace) {
    DesignSurface surface;
    auto& block = surface.Place<TDocBlock>(30, 40, 50, 20);
    auto& arrow = surface.Place<TDocArrowhead>(30, 40, 50, 20);
    auto& rule = surface.Place<TDocHLine>(30, 40, 50, 3);
    auto& upright = surface.Place<TDocVLine>(30, 40, 3, 50);
    // These four come back as one rectangle fill each, in page dots. That includes the arrowhead,
    // which is a polygon in the report but here a fill as wide as the element.
    for (TDoc* element : std::initializer_list<TDoc*>{&block, &arrow, &rule, &upright}) {
        const qor::test::PclPage pcl = ElementPcl(*element);
        ASSERT_EQ(pcl.fills.size(), 1) << element->ClassName().toStdString();
        EXPECT_EQ(pcl.fills[0].x, 30);
        EXPECT_EQ(pcl.fills[0].y, 40);
        EXPECT_EQ(pcl.fills[0].width, element->Width());
        EXPECT_FALSE(pcl.damaged);
    }
    auto& arc = surface.Place<TDocArc>(200, 100, 60, 60);
    arc.SetThickness(3);
    auto& disc = surface.Place<TDocCircle>(300, 100, 60, 60);
    auto& diagonal = surface.Place<TDocDLine>(400, 100, 60, 60);
    diagonal.SetThickness(2);
    // Curves and diagonals are sent as bitmaps instead of fills. The test asks for some ink
    // anywhere in the 60 by 60 raster, so it catches a blank image but does not check the shape.
    for (TDoc* element : std::initializer_list<TDoc*>{&arc, &disc, &diagonal}) {
        const qor::test::PclPage pcl = ElementPcl(*element);
        ASSERT_EQ(pcl.rasters.size(), 1) << element->ClassName().toStdString();
        EXPECT_EQ(pcl.rasters[0].x, element->Left());
        EXPECT_EQ(pcl.rasters[0].y, 100);
        EXPECT_EQ(pcl.rasters[0].width, 60);
        bool inked = false;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) inked = inked || pcl.rasters[0].Ink(x, y);
        EXPECT_TRUE(inked) << element->ClassName().toStdString();
        // Saving must not leave the element moved: its widget position is compared after the PCL
        // has been produced.
        EXPECT_EQ(element->pos(), QPoint(element->Left(), 100));
    }
}

TEST(ShapePainting, DesignerColoursSelectedAndNot) {
    DesignSurface surface;
    auto& block = surface.Place<TDocBlock>(10, 10, 40, 20);
    auto& gray = surface.Place<TDocBlock>(60, 10, 40, 20);
    gray.SetShading(shGray056);
    auto& arrow = surface.Place<TDocArrowhead>(110, 10, 40, 20);
    auto& rule = surface.Place<TDocHLine>(160, 10, 60, 3);
    auto& arc = surface.Place<TDocArc>(10, 100, 40, 40);
    auto& diagonal = surface.Place<TDocDLine>(60, 100, 40, 40);
    struct {
        TDoc* element;
        // Relative to the element, not the surface. The gray block is probed on its left edge
        // because its inside is not filled in the designer.
        QPoint at;
        bool selectedOnly;  // unselected, the pixel shows the brush colour (white)
    } const cases[] = {
        {&block, {20, 10}, false}, {&gray, {0, 10}, false}, {&arrow, {3, 10}, false},
        {&rule, {30, 1}, false},   {&arc, {0, 20}, true},   {&diagonal, {0, 20}, true},
    };
    for (const auto& c : cases) {
        // The order matters: each element ends up deselected, and the check of the gray block's
        // inside after the loop relies on that.
        for (bool selected : {true, false}) {
            c.element->SetSelected(selected);
            const QColor expected = selected ? TDoc::SelectedColor
                                             : (c.selectedOnly ? QColor(Qt::white) : TDoc::DeSelectedColor);
            EXPECT_EQ(c.element->Canvas()->Pixels(c.at.x(), c.at.y()), expected)
                << c.element->ClassName().toStdString() << " selected " << selected;
        }
    }
    EXPECT_NE(gray.Canvas()->Pixels(20, 10), TDoc::DeSelectedColor);  // not filled: only gray in PCL
}

TEST(ShapePanel, PanelControlsTakeTheValuesWithoutChangeEvents) {
    QComboBox fill;
    // The combo has no items, and a Qt combo can show text outside its list only when it is
    // editable.
    fill.setEditable(true);
    QComboBox quadrant;
    quadrant.addItems({"UL", "UR", "LL", "LR", "Full"});
    int changes = 0;
    // Connected after addItems, because adding items to an empty combo selects the first one and
    // emits the same signal. From here on the count must stay at 0 even though SetControlsOn moves
    // the index to 3.
    QObject::connect(&quadrant, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
    TDoc::BlockFillCombo = &fill;
    TDoc::QuadrantCombo = &quadrant;
    TDocBlock block;
    block.SetShading(shGray036);
    block.SetControlsOn(true);
    EXPECT_EQ(fill.currentText(), "00000005");
    EXPECT_FALSE(fill.isHidden());
    block.SetControlsOn(false);
    EXPECT_TRUE(fill.isHidden());
    TDocCircle disc;
    disc.SetQuadrant(LowerRight);
    disc.SetControlsOn(true);
    EXPECT_EQ(quadrant.currentIndex(), 3);
    EXPECT_EQ(changes, 0);
    // Both statics point to local combos, so they are reset before those are destroyed.
    TDoc::BlockFillCombo = nullptr;
    TDoc::QuadrantCombo = nullptr;
}

// LastLineWidth is shared state: constructors read it for their thickness and ChangeWidth writes
// it back. It becomes the height of a horizontal rule, the width of a vertical one and the pen
// width of an arc.
TEST(ShapeConstruction, DefaultsWidthsAndRegistration) {
    TDoc::LastLineWidth = 4;
    TDocHLine rule;
    TDocVLine upright;
    TDocArc arc;
    EXPECT_EQ(rule.Height(), 4);
    EXPECT_EQ(upright.geometry().size(), QSize(4, 65));
    EXPECT_EQ(arc.Canvas()->Pen.Width, 4);
    upright.ChangeWidth(7);
    EXPECT_EQ(upright.Width(), 7);
    EXPECT_EQ(TDoc::LastLineWidth, 7);
    // The rule still has height 4 here, since a new shared width affects elements built later, not
    // existing ones.
    rule.ChangeWidth(2);
    EXPECT_EQ(rule.Height(), 2);
    arc.ChangeWidth(5);
    EXPECT_EQ(arc.Thickness(), 5);
    EXPECT_EQ(arc.Canvas()->Pen.Width, 5);
    // Set back to 1 so that elements built afterwards do not inherit a width left over from the
    // changes above.
    TDoc::LastLineWidth = 1;
    TDocDLine diagonal;
    EXPECT_EQ(diagonal.Direction(), FromUpperRight);
    for (const char* name : {"TDocBlock", "TDocArrowhead", "TDocHLine", "TDocVLine", "TDocShape", "TDocArc",
                             "TDocCircle", "TDocDLine", "TDocClip"}) {
        const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find(QString::fromLatin1(name));
        // ASSERT rather than EXPECT, because the following lines dereference entry, which is null
        // for an unregistered name.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->page, "QOR Extra");
        EXPECT_EQ(entry->name, QString::fromLatin1(name));
    }
}
