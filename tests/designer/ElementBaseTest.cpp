// The page element base: grab zones, dragging the selection, bounds, colours, the status bar,
// the property panel, output helpers and the mouse.
#include "DesignSurface.h"
#include "designer/TDragShadow.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/TPopupMenu.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/Exception.h"
#include "qorfiles/TPCLFile.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using qor::test::DesignSurface;

namespace {

// One row of the grab zone table. The height is no field because the test fixes it at 65, so y 3
// and y 62 lie near the top and bottom edges in each row. The zone numbers are the ones
// TDoc::LastLocationLogged holds during a drag.
struct ElementZoneCase {
    int width;
    int x;
    int y;
    int zone;
};

// Resets the class-wide switches the tests change.
struct ElementStaticsRestorer {
    // These are static members, so a value left behind would carry over into the next test of the
    // same process. Resetting them in a destructor works even when a failed ASSERT leaves the test
    // early. The tests declare the restorer as their first local, so it runs after the surface and
    // its elements are gone.
    ~ElementStaticsRestorer() {
        TDoc::LastLocationLogged = 0;
        TDoc::OriginX = TDoc::OriginY = 0;
        TDoc::PrintPreview = 0;
        TDoc::VetStatusField = nullptr;
        TDoc::SoftFontDirectory.clear();
    }
};

}  // namespace

TEST(ElementGrabZones, ZonesByPositionInTheElement) {
    TDoc element;
    // Both x and y are relative to the element and may lie outside it: x -1 still counts as the
    // left edge. In the 8 wide rows x 4 lies in both side margins. The left one wins in the middle
    // and at the top (5 and 9, not 4 and 6), but the right one wins at the bottom (7, not 8).
    const ElementZoneCase cases[] = {
        {65, 3, 3, 9},   {65, 62, 62, 7}, {65, 3, 62, 8},  {65, 62, 3, 6}, {65, 0, 32, 5},
        {65, -1, 32, 5}, {65, 62, 32, 4}, {65, 32, 3, 2},  {65, 32, 62, 3}, {65, 32, 32, 1},
        // 8 dots wide: the left and right margins overlap; the tests' order decides.
        {8, 4, 32, 5},   {8, 4, 3, 9},    {8, 4, 62, 7},
    };
    for (const ElementZoneCase& c : cases) {
        element.SetBounds(0, 0, c.width, 65);
        EXPECT_EQ(element.Location(c.x, c.y), c.zone) << c.width << " wide at " << c.x << "," << c.y;
        EXPECT_EQ(element.Location(QPoint(c.x, c.y)), c.zone);
    }
}

TEST(ElementDragging, EachZoneMovesAndResizesByItsDeltas) {
    const ElementStaticsRestorer restore;
    // Indexed by zone, for a drag of 10 across and 5 down. A dragged left or top edge changes
    // position and size by opposite amounts, so the far edge stays put: zone 9 gives 110 + 55 =
    // 165 across and 105 + 60 = 165 down, the same as before the drag.
    const QRect expected[] = {
        {100, 100, 65, 65},  // 0: nothing
        {110, 105, 65, 65},  // 1: move
        {100, 105, 65, 60},  // 2: top edge
        {100, 100, 65, 70},  // 3: bottom edge
        {100, 100, 75, 65},  // 4: right edge
        {110, 100, 55, 65},  // 5: left edge
        {100, 105, 75, 60},  // 6: top-right
        {100, 100, 75, 70},  // 7: bottom-right
        {110, 100, 55, 70},  // 8: bottom-left
        {110, 105, 55, 60},  // 9: top-left
    };
    for (int zone = 0; zone <= 9; ++zone) {
        // A fresh surface for each zone puts the element back at its starting rectangle.
        DesignSurface surface;
        TDoc& element = surface.Place(100, 100);
        surface.selection->Select(&element);
        // The drag has to be started first, because NewDragSpot leaves an element without a shadow
        // as it is.
        surface.selection->DragAllStart(true);
        TDoc::LastLocationLogged = zone;
        // The spot is given relative to the last drag point, so the deltas are exactly 10 and 5
        // wherever that point lies.
        element.NewDragSpot(element.LastDragPoint().x() + 10, element.LastDragPoint().y() + 5);
        EXPECT_EQ(element.geometry(), expected[zone]) << "zone " << zone;
        surface.selection->DragAllEnd();
    }
}

// Calls MakeDragShadow instead of DragAllStart, which shows that a shadow on the element is enough
// for NewDragSpot to work. The size drops to 65 - 10 = 55 each way. Panel 2 then shows the new
// position, without the size that a plain mouse move adds.
TEST(ElementDragging, TopLeftZoneDraggedByTenTenShrinksByTen) {
    const ElementStaticsRestorer restore;
    DesignSurface surface;
    TDoc& element = surface.Place(100, 100);
    surface.selection->Select(&element);
    element.MakeDragShadow();
    TDoc::LastLocationLogged = 9;
    element.NewDragSpot(element.LastDragPoint().x() + 10, element.LastDragPoint().y() + 10);
    EXPECT_EQ(element.geometry(), QRect(110, 110, 55, 55));
    EXPECT_EQ(surface.bar.PanelText(2), "TDoc: 110, 110");
}

TEST(ElementDragging, WithoutAShadowANewDragSpotChangesNothing) {
    const ElementStaticsRestorer restore;
    DesignSurface surface;
    TDoc& element = surface.Place(100, 100);
    surface.selection->Select(&element);
    // Zone 1 would move the element, so the missing shadow is what holds it in place.
    TDoc::LastLocationLogged = 1;
    element.NewDragSpot(300, 300);
    EXPECT_EQ(element.geometry(), QRect(100, 100, 65, 65));
}

// Goes through mouse events alone: a plain click and two Shift clicks build the selection, a plain
// press on a selected element keeps the group, and one move carries all three elements by the same
// deltas.
TEST(ElementDragging, MouseMovesTheWholeSelectionLiveOverShadowsLeftWhereItBegan) {
    const ElementStaticsRestorer restore;
    DesignSurface surface;
    TDoc& a = surface.Place(100, 100);
    TDoc& b = surface.Place(200, 100);
    TDoc& c = surface.Place(300, 150, 40, 20);
    qor::test::MousePress(a, {30, 30});
    qor::test::MouseRelease(a, {30, 30});
    qor::test::MousePress(b, {30, 30}, Qt::LeftButton, Qt::ShiftModifier);
    qor::test::MouseRelease(b, {30, 30});
    qor::test::MousePress(c, {20, 10}, Qt::LeftButton, Qt::ShiftModifier);
    qor::test::MouseRelease(c, {20, 10});
    ASSERT_EQ(surface.selection->GetCount(), 3);

    qor::test::MouseMove(a, {32, 32});
    qor::test::MousePress(a, {32, 32});
    // Mouse points are relative to the element that gets the event. From 32, 32 to 52, 37 is 20
    // across and 5 down, which takes a from 100, 100 to 120, 105.
    qor::test::MouseMove(a, {52, 37}, true);
    ASSERT_TRUE(a.Dragging());
    for (TDoc* element : {&a, &b, &c}) {
        TDragShadow* shadow = element->DragShadow();
        // Stops on a missing shadow, since the checks below dereference it. The shadow is a child
        // of the page and not of the element, so it can stay behind while the element moves away.
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->Parent(), &surface.page);
        EXPECT_EQ(shadow->Canvas()->Brush.Style, bsFDiagonal);
        EXPECT_EQ(shadow->Canvas()->Pen.Style, psDashDotDot);
    }
    EXPECT_EQ(a.DragShadow()->geometry(), QRect(100, 100, 65, 65));
    EXPECT_EQ(c.DragShadow()->geometry(), QRect(300, 150, 40, 20));
    EXPECT_EQ(a.geometry(), QRect(120, 105, 65, 65));
    EXPECT_EQ(b.geometry(), QRect(220, 105, 65, 65));
    EXPECT_EQ(c.geometry(), QRect(320, 155, 40, 20));

    // The element has moved under the pointer. The page point 100 + 52, 100 + 37 is 152, 137,
    // which is 32, 32 again in an element now at 120, 105. Releasing at 52, 37 would mean a
    // pointer that had moved further.
    qor::test::MouseRelease(a, {32, 32});
    for (TDoc* element : {&a, &b, &c}) EXPECT_EQ(element->DragShadow(), nullptr);
    EXPECT_EQ(a.geometry(), QRect(120, 105, 65, 65));
}

TEST(ElementDragging, MouseResizesTheWholeSelectionFromTheBottomRightCorner) {
    const ElementStaticsRestorer restore;
    DesignSurface surface;
    TDoc& a = surface.Place(100, 100);
    TDoc& b = surface.Place(200, 100);
    TDoc& c = surface.Place(300, 150, 40, 20);
    for (TDoc* element : {&a, &b, &c}) surface.selection->Select(element);
    // The pointer hovers before the press, so the cursor can be checked first. 62, 62 in a 65 by
    // 65 element is zone 7, which shows the diagonal resize cursor on a selected element.
    qor::test::MouseMove(a, {62, 62});
    EXPECT_EQ(a.Cursor(), crSizeNWSE);
    qor::test::MousePress(a, {62, 62});
    // The deltas 15 and -5 are added to each element's own size, not scaled to it: 65 by 65
    // becomes 80 by 60, and 40 by 20 becomes 55 by 15. The position of a stays the same, so the
    // release below uses this same point, 77, 57.
    qor::test::MouseMove(a, {62 + 15, 62 - 5}, true);
    EXPECT_EQ(a.geometry(), QRect(100, 100, 80, 60));
    EXPECT_EQ(b.geometry(), QRect(200, 100, 80, 60));
    EXPECT_EQ(c.geometry(), QRect(300, 150, 55, 15));
    EXPECT_EQ(b.DragShadow()->geometry(), QRect(200, 100, 65, 65));
    qor::test::MouseRelease(a, {77, 57});
    EXPECT_EQ(b.DragShadow(), nullptr);
}

TEST(ElementBounds, CheckBoundsKeepsElementsOnThePageWithASize) {
    const ElementStaticsRestorer restore;
    DesignSurface surface;
    // Makes the list a child of the page whose edges the checks measure against. The results below
    // put that page at 600 by 400 dots.
    surface.selection->setParent(&surface.page);
    TDoc& element = surface.Place(-20, -5);
    surface.selection->CheckBounds(&element);
    EXPECT_EQ(element.geometry(), QRect(0, 0, 65, 65));

    // The element is pushed back and keeps its size: 600 - 65 = 535 and 400 - 65 = 335.
    element.SetBounds(560, 380, 65, 65);  // past the page's right and bottom edges
    surface.selection->CheckBounds(&element);
    EXPECT_EQ(element.geometry(), QRect(535, 335, 65, 65));

    element.SetBounds(100, 100, 0, 0);
    surface.selection->CheckBounds(&element);  // no shadow: only the size
    EXPECT_EQ(element.geometry(), QRect(100, 100, 1, 1));
}

TEST(ElementBounds, ShrunkPastNothingFromTheLeftOrTopItKeepsTheShadowsFarEdge) {
    const ElementStaticsRestorer restore;
    DesignSurface surface;
    TDoc& element = surface.Place(100, 100, 65, 65);
    surface.selection->Select(&element);
    element.MakeDragShadow();
    TDoc::LastLocationLogged = 9;
    // DragAll takes the changes to left, top, width and height. This one would give a left of 180
    // and a width of 65 - 80 = -15. The width is raised to 1 and, as zone 9 drags the left and top
    // edges, the position comes from the shadow's far edge: 100 + 65 - 1 = 164.
    surface.selection->DragAll(80, 80, -80, -80);
    EXPECT_EQ(element.geometry(), QRect(164, 164, 1, 1));
    TDoc::LastLocationLogged = 7;  // the right and bottom edges: no shadow rule
    element.SetBounds(100, 100, 65, 65);
    // The left and top edges are the fixed ones in zone 7, so 65 - 80 is raised to 1 and the
    // element stays at 100, 100.
    surface.selection->DragAll(0, 0, -80, -80);
    EXPECT_EQ(element.geometry(), QRect(100, 100, 1, 1));
    // Pairs with MakeDragShadow above, as this test makes no DragAllEnd call.
    element.KillDragShadow();
}

TEST(ElementColours, DesignerColourByErrorSelectionAndPrinting) {
    DesignSurface surface;
    TDoc& element = surface.Place(10, 10);
    struct {
        bool error, selected, printed;
        QColor colour;
    } const cases[] = {
        {false, true, true, TDoc::SelectedColor},
        {false, true, false, TDoc::SelectedUnprintableColor},
        {false, false, true, TDoc::DeSelectedColor},
        {false, false, false, TDoc::DeSelectedUnprintableColor},
        {true, false, true, TDoc::ErrorColor},
    };
    for (const auto& c : cases) {
        element.SetDocError(c.error);
        element.SetToBePrinted(c.printed);
        // The error row skips this call, because setting an error takes an element out of the
        // selection and the row expects it to stay out.
        if (!c.error) element.SetSelected(c.selected);
        EXPECT_EQ(element.GetDesignerColor(), c.colour) << c.error << c.selected << c.printed;
        // Reads back a dot on the left border, about halfway down the 65 dot height, so the colour
        // is checked as painted and not only as returned.
        EXPECT_EQ(element.Canvas()->Pixels(0, 30), c.colour);
    }
    EXPECT_EQ(TDoc::ErrorColor, QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(TDoc::SelectedColor, QColor(Qt::red));
    EXPECT_EQ(TDoc::DeSelectedColor, QColor(Qt::blue));
}

TEST(ElementColours, ErrorDeselectsASelectedUnprintedElement) {
    DesignSurface surface;
    TDoc& element = surface.Place(10, 10);
    element.SetToBePrinted(false);
    surface.selection->Select(&element);
    EXPECT_EQ(element.GetDesignerColor(), TDoc::SelectedUnprintableColor);
    // The error has to clear the element's own flag and also remove it from the selection list, so
    // both are checked. ErrorColor then replaces the unprintable colour although the element is
    // still not to be printed.
    element.SetDocError(true);
    EXPECT_FALSE(element.Selected());
    EXPECT_EQ(surface.selection->GetCount(), 0);
    EXPECT_EQ(element.GetDesignerColor(), TDoc::ErrorColor);
}

// An element with neither flag passes even without a status field. Once a flag is set, the field
// is required, and its text must be "yes" for a veteran or "spouse of veteran" for a spouse, in
// any letter case. With both flags set one match is enough, as the last row shows.
TEST(ElementVeterans, VetFilterByFlagsAndTheVeteranStatusField) {
    const ElementStaticsRestorer restore;
    TField status;
    QString shown;
    // The handler captures shown by reference, so assigning shown in the loop is what changes the
    // field's text for each row.
    status.OnGetText = [&shown](TField*, QString& text, bool) { text = shown; };
    struct {
        bool vet, spouse, field;
        const char* text;
        bool passes;
    } const cases[] = {
        {false, false, false, "", true},        {true, false, false, "yes", false},
        {false, true, false, "", false},        {true, false, true, "YES", true},
        {true, false, true, "no", false},       {false, true, true, "Spouse of Veteran", true},
        {false, true, true, "yes", false},      {true, true, true, "spouse of veteran", true},
    };
    TDoc element;
    for (const auto& c : cases) {
        element.SetVet(c.vet);
        element.SetVetSpouse(c.spouse);
        TDoc::VetStatusField = c.field ? &status : nullptr;
        shown = QString::fromLatin1(c.text);
        EXPECT_EQ(element.VetFilter(), c.passes) << c.vet << c.spouse << c.field << c.text;
    }
}

TEST(ElementStatus, StatusMessageWritesItsPanelOrSaysThePanelIsInvalid) {
    DesignSurface surface;
    TDoc& element = surface.Place(10, 10);
    element.StatusMessage(QStringLiteral("hello"), 1);
    EXPECT_EQ(surface.bar.PanelText(1), "hello");
    // The bar has no panel 5, so the message itself is dropped and panel 0 reports it. The text
    // already in panel 1 has to survive.
    element.StatusMessage(QStringLiteral("lost"), 5);
    EXPECT_EQ(surface.bar.PanelText(0), "Invalid Panel No.");
    EXPECT_EQ(surface.bar.PanelText(1), "hello");

    // In simple panel mode a message for a numbered panel is ignored. With no status bar at all,
    // the last call has nothing to check: it passes by returning.
    surface.bar.SetSimplePanel(true);
    element.StatusMessage(QStringLiteral("ignored"), 2);
    EXPECT_EQ(surface.bar.PanelText(2), "");
    element.SetStatusBar(nullptr);
    element.StatusMessage(QStringLiteral("nowhere"), 0);
}

TEST(ElementStatus, MouseMoveShowsTheElementAndThePointerInPageDots) {
    DesignSurface surface;
    TDoc& element = surface.Place(100, 50, 65, 40);
    // The pointer is given in the element's own dots and shown in the page's: 100 + 10 = 110 and
    // 50 + 20 = 70.
    qor::test::MouseMove(element, {10, 20});
    EXPECT_EQ(surface.bar.PanelText(2), "TDoc: 100, 50 (65x40)");
    EXPECT_EQ(surface.bar.PanelText(1), "TDoc: 110, 70");
    EXPECT_EQ(element.Cursor(), crDefault);  // not selected
}

TEST(ElementPanel, SetControlSilentlyNeverFiresAHandler) {
    int fired = 0;
    TwwDBSpinEdit spin;
    spin.OnChange = [&fired](QObject*) { ++fired; };
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // Connected after addItems, because filling an empty combo box moves its current index from -1
    // to 0 and would count as a change.
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&fired] { ++fired; });
    QLineEdit edit;
    QObject::connect(&edit, &QLineEdit::textChanged, [&fired] { ++fired; });
    QCheckBox box;
    QObject::connect(&box, &QCheckBox::toggled, [&fired] { ++fired; });
    QLabel label;

    // The last argument says whether the control is to be shown. For the combo box, line edit and
    // check box the new value differs from the initial one, so a signal let through would raise
    // fired.
    TDoc::SetControlSilently(&spin, 7, true);
    TDoc::SetControlSilently(&combo, 1, false);
    TDoc::SetControlSilently(&edit, QStringLiteral("text"), true);
    TDoc::SetControlSilently(&box, true, false);
    TDoc::SetControlSilently(&label, QStringLiteral("caption"), true);
    // A null control is accepted and ignored. The cast gives the pointer its type, so the call is
    // the one made for a line edit.
    TDoc::SetControlSilently(static_cast<QLineEdit*>(nullptr), QStringLiteral("none"), true);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(spin.Value(), 7);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(edit.text(), "text");
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(label.text(), "caption");
    EXPECT_TRUE(combo.isHidden());
    EXPECT_FALSE(edit.isHidden());
    spin.SetValue(8);
    EXPECT_EQ(fired, 1);  // the handler is back
}

TEST(ElementPanel, SelectingShowsThePositionAndDeselectingClearsIt) {
    DesignSurface surface;
    QLabel x;
    QLabel y;
    // These static pointers refer to locals of this test, so they must be null again before it
    // ends, or a later selection would write to destroyed labels. The checks in between are
    // EXPECTs, which let the test run on to the reset.
    TDoc::XPositionLabel = &x;
    TDoc::YPositionLabel = &y;
    TDoc& element = surface.Place(120, 45);
    surface.selection->Select(&element);
    EXPECT_EQ(x.text(), "120");
    EXPECT_EQ(y.text(), "45");
    surface.selection->DeSelectAll();
    EXPECT_EQ(x.text(), "");
    EXPECT_EQ(y.text(), "");
    TDoc::XPositionLabel = nullptr;
    TDoc::YPositionLabel = nullptr;
}

TEST(ElementOutput, PrintTextInEachJustification) {
    TDoc element;
    // At 300 dots per inch the centre lies at 2 inches. The element's top is also at 2 inches, but
    // the text has to come out at the report's own position, 2.5.
    element.SetBounds(300, 600, 600, 50);  // 1 to 3 inches across
    qor::test::RecordingCanvas canvas;
    canvas.report.SetFont(QStringLiteral("Arial"), 12);
    // Measured after SetFont, as the centred and right-aligned positions depend on the text width
    // in the printing font.
    const double width = canvas.report.TextWidth(QStringLiteral("Name"));
    canvas.report.SetYPos(2.5);
    element.PrintText(&canvas.report, QStringLiteral("Name"), JustifiedLeft);
    element.PrintText(&canvas.report, QStringLiteral("Name"), JustifiedCenter);
    element.PrintText(&canvas.report, QStringLiteral("Name"), JustifiedRight);
    element.PrintText(&canvas.report, QStringLiteral("Two words"), JustifiedFull);
    element.PrintText(&canvas.report, QString(), JustifiedLeft);
    element.PrintText(nullptr, QStringLiteral("Name"), JustifiedLeft);
    const auto texts = qor::test::TextOps(canvas.Page());
    // Three whole texts and the two words of the full justification make five; the empty string
    // and the null report add none. In full justification the first word starts at the left edge
    // and the last word ends at the right one.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NEAR(texts[0]->rect.left(), 1.0, 1e-6);
    EXPECT_NEAR(texts[1]->rect.left(), 2.0 - width / 2, 1e-6);
    EXPECT_NEAR(texts[2]->rect.left(), 3.0 - width, 1e-6);
    EXPECT_EQ(texts[3]->text, "Two");
    EXPECT_NEAR(texts[3]->rect.left(), 1.0, 1e-6);
    EXPECT_EQ(texts[4]->text, "words");
    EXPECT_NEAR(texts[4]->rect.left() + canvas.report.TextWidth(QStringLiteral("words")), 3.0, 1e-3);
    for (const auto* text : texts) EXPECT_NEAR(text->rect.top(), 2.5, 1e-6);
}

TEST(ElementOutput, PrintOffsetsAddTheOriginAndPreviewMarksNothingForAFixedElement) {
    const ElementStaticsRestorer restore;
    TDoc element;
    element.SetBounds(300, 600, 150, 30);
    // The origin shifts the output: 300 + 30 = 330 and 600 - 60 = 540, with the far edges at 480
    // and 570. In inches that is 330 / 300 = 1.1 and 570 / 300 = 1.9.
    TDoc::OriginX = 30;
    TDoc::OriginY = -60;
    EXPECT_EQ(element.GetPaperRect(), (TRect{330, 540, 480, 570}));
    EXPECT_DOUBLE_EQ(element.OffsetX1inches(), 1.1);
    EXPECT_DOUBLE_EQ(element.OffsetY2inches(), 1.9);
    qor::test::RecordingCanvas canvas;
    // Print on the base element records no rectangle, so the single box found below comes from
    // DrawPreviewRectangle, as an outline without a fill.
    element.Print(&canvas.report, AllStuff);
    element.DrawPreviewRectangle(&canvas.report, QColor(Qt::green));
    const auto boxes = qor::test::OpsOf(canvas.Page(), qor::ReportOpKind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);  // only the rectangle asked for
    EXPECT_EQ(boxes[0]->penColor, QColor(Qt::green));
    EXPECT_EQ(boxes[0]->brushStyle, uint8_t(Qt::NoBrush));
    EXPECT_NEAR(boxes[0]->rect.left(), 1.1, 1e-9);
    EXPECT_NEAR(boxes[0]->rect.bottom(), 1.9, 1e-9);
}

TEST(ElementOutput, AddToPclFileAppendsTheFilesBytes) {
    const qor::test::TempFolder folder;
    // The length is passed because the macro holds a zero byte, where a plain C string would end.
    const QByteArray macro("\x1b&f1y3X\0raw", 11);
    folder.Write(QStringLiteral("macro.pcl"), macro);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TPCLFile pcl(nullptr, &buffer);
    // Puts some output in front, so the test can tell appending from overwriting.
    pcl.Goto(10, 20);
    const QByteArray before = bytes;
    TDoc::AddToPCLFile(&pcl, folder.File(QStringLiteral("macro.pcl")));
    EXPECT_EQ(bytes, before + macro);
    EXPECT_THROW(TDoc::AddToPCLFile(&pcl, folder.File(QStringLiteral("missing.pcl"))), EFOpenError);
    // The comparison after this covers two calls: neither the file that failed to open nor the
    // null output may have added a byte.
    TDoc::AddToPCLFile(nullptr, folder.File(QStringLiteral("macro.pcl")));
    EXPECT_EQ(bytes, before + macro);
}

TEST(ElementOutput, BaseElementWritesAnOutlineBoxAsPcl) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TPCLFile pcl(nullptr, &buffer);
    TDoc element;
    element.SetBounds(300, 600, 150, 30);
    element.SavePCL(&pcl);
    element.SavePCL(nullptr);
    // The first sequence moves to column 300 and row 600, the element's corner in dots. The one
    // after it draws a solid rule 150 wide and 2 high.
    EXPECT_TRUE(bytes.startsWith("\x1b*p300x600Y"));
    EXPECT_TRUE(bytes.contains("\x1b*p300x600Y\x1b*c150a2b0P"));  // the top of the border
}

// Selection changes on the press, so no releases are needed. Shift toggles the element under the
// pointer and leaves the others alone. A plain press on an unselected element replaces the
// selection, whereas on a selected one it keeps the group, which dragging several elements relies
// on.
TEST(ElementMouse, ShiftClickDeselectsAndAPlainClickClearsTheOthersFirst) {
    DesignSurface surface;
    TDoc& a = surface.Place(100, 100);
    TDoc& b = surface.Place(200, 100);
    qor::test::MousePress(a, {30, 30});
    qor::test::MousePress(b, {30, 30}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(a.Selected());
    EXPECT_TRUE(b.Selected());
    qor::test::MousePress(a, {30, 30}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(a.Selected());
    EXPECT_TRUE(b.Selected());
    qor::test::MousePress(a, {30, 30});
    EXPECT_TRUE(a.Selected());
    EXPECT_FALSE(b.Selected());
    EXPECT_EQ(surface.selection->GetCount(), 1);
}

TEST(ElementMouse, RightClickPopsUpANewMenuFreedAfterItCloses) {
    DesignSurface surface;
    TDoc& element = surface.Place(100, 100);
    element.SetToBePrinted(false);
    qor::test::MousePress(element, {10, 10}, Qt::RightButton);
    TPopupMenu* menu = element.PopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(element.Selected());
    EXPECT_FALSE(menu->Item(QStringLiteral("Printed"))->isChecked());
    ASSERT_NE(menu->Item(QStringLiteral("Alignment")), nullptr);
    // Registered before the trigger, because choosing the entry is what shows the message.
    qor::test::Script().ExpectMessage(QStringLiteral("visibility click"));
    menu->Item(QStringLiteral("Printed"))->trigger();
    menu->close();
    // The menu is freed by a deferred delete, which normally waits for an event loop. None runs
    // here, so the event is sent by hand. The menu pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(element.PopupMenu(), nullptr);
}

TEST(ElementGeometry, CentresAndMatchesStayOnThePage) {
    TDoc element;
    element.SetBounds(100, 100, 60, 40);
    // Centre 20 with width 60 gives a left of -10, which is raised to 0. Below, 220 - 40 / 2 = 200
    // fits and is kept.
    element.SetHCenter(20);
    EXPECT_EQ(element.Left(), 0);
    element.SetVCenter(220);
    EXPECT_EQ(element.Top(), 200);
    // MatchRight keeps the left edge and changes the width. This target would leave a width of 1,
    // so the call is refused and 60 stays.
    element.MatchRight(element.Left() + 1);
    EXPECT_EQ(element.Width(), 60);
    element.MatchRight(element.Left() + 90);
    EXPECT_EQ(element.Width(), 90);
    element.MatchBottom(element.Top() + 25);
    EXPECT_EQ(element.Height(), 25);
    // Unlike MatchRight, SetRight moves the element and keeps its size: 500 - 90 = 410.
    element.SetRight(500);
    EXPECT_EQ(element.geometry(), QRect(410, 200, 90, 25));
}

TEST(ElementGeometry, AlignmentPlacesTheElementInsideThePageWhenItPaints) {
    DesignSurface surface;
    TDoc& element = surface.Place(100, 100, 60, 40);
    element.SetAlignHorizontal(haRight);
    element.SetAlignVertical(vaCenter);
    // Rendering with grab makes the element paint, and painting applies the alignment. On the 600
    // by 400 page, right is 600 - 60 = 540 and the vertical centre is (400 - 40) / 2 = 180. In the
    // second round the horizontal centre is (600 - 60) / 2 = 270 and the bottom is 400 - 40 = 360.
    element.grab();
    EXPECT_EQ(element.geometry(), QRect(540, 180, 60, 40));
    element.SetAlignHorizontal(haCenter);
    element.SetAlignVertical(vaBottom);
    element.grab();
    EXPECT_EQ(element.geometry(), QRect(270, 360, 60, 40));
}

TEST(ElementDebugging, DebugShowsAndDebugToFileAppendsWithoutALineEnd) {
    const qor::test::TempFolder folder;
    qor::test::Script().ExpectMessage(QStringLiteral("zone 7 of TDoc"));
    TDoc::Debug("zone %d of %s", 7, "TDoc");
    EXPECT_EQ(qor::test::Script().Shown().back().caption, "Debug");
    TDoc::DebugToFile("left %d", 12);
    TDoc::DebugToFile("; top %d", 30);
    QFile file(qor::DebugFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole file, so the two texts must join directly, and text left there from
    // before would fail the test as well.
    EXPECT_EQ(file.readAll(), "left 12; top 30");
}

TEST(ElementContract, BaseBehaviourAndTheSoftFontName) {
    const ElementStaticsRestorer restore;
    TDoc element;
    EXPECT_FALSE(element.Editable());
    EXPECT_FALSE(element.Edit(QStringLiteral("anything")));
    EXPECT_EQ(element.GetEditPrompt(), "TDoc");
    EXPECT_EQ(element.GetDataEntyList(), nullptr);
    EXPECT_FALSE(element.GetIsData());
    EXPECT_EQ(IsData(&element), nullptr);
    EXPECT_EQ(element.geometry(), QRect(0, 0, 65, 65));
    EXPECT_TRUE(element.ToBePrinted());
    TDoc::SoftFontDirectory = QStringLiteral("/fonts/hp");
    // A path inside SoftFontDirectory is cut down to the file name, without the separator; a path
    // elsewhere stays whole. The directory has to be set before the name.
    element.SetFontName(QStringLiteral("/fonts/hp/courier.sfp"));
    EXPECT_EQ(element.FontName(), "courier.sfp");
    element.SetFontName(QStringLiteral("/other/courier.sfp"));
    EXPECT_EQ(element.FontName(), "/other/courier.sfp");
    EXPECT_FALSE(element.NoSoftFont());
}

TEST(ElementContract, RegisteredOnTheExtraPageAndStreamedWithoutDefaults) {
    const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find(QStringLiteral("TDoc"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page, "QOR Extra");
    TDoc element;
    element.SetName(QStringLiteral("Box1"));
    element.SetToBePrinted(false);
    element.SetTabOrder(4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qor::ComponentWriter writer(buffer);
    element.Save(writer);
    const QString record = QString::fromUtf8(buffer.data());
    EXPECT_TRUE(record.contains("object TDoc \"Box1\""));
    EXPECT_TRUE(record.contains("ToBePrinted = False"));
    EXPECT_TRUE(record.contains("TabOrder = 4"));
    // Width is written although it still has its initial value of 65, while PenStyle and Visible,
    // also untouched, are left out.
    EXPECT_TRUE(record.contains("Width = 65"));
    EXPECT_FALSE(record.contains("PenStyle"));
    EXPECT_FALSE(record.contains("Visible"));
    EXPECT_FALSE(record.contains("IsData"));
}
