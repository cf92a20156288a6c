// Light-weight controls: painting on their canvas, mouse handlers, the drag protocol, cursor
// shapes; the status bar, the picture control and the popup menu.
#include "platform/component/TGraphicControl.h"
#include "platform/component/TImage.h"
#include "platform/component/TPanel.h"
#include "platform/component/TPopupMenu.h"
#include "platform/component/TStatusBar.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TempFolder.h"
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Paints a filled square and records what it is told.
class GraphicProbeControl : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    QColor Fill = Qt::green;
    std::vector<QString> Heard;
    bool Accept = false;

    // The verdict goes back through accept; x and y are in the coordinates of the control under
    // the mouse, not of the source.
    void DragOver(QObject* source, int x, int y, bool& accept) override {
        Heard.push_back(QStringLiteral("over %1 %2,%3").arg(source->objectName()).arg(x).arg(y));
        accept = Accept;
    }
    void DragDrop(QObject* source, int x, int y) override {
        Heard.push_back(QStringLiteral("drop %1 %2,%3").arg(source->objectName()).arg(x).arg(y));
    }

    using TGraphicControl::BeginDrag;

protected:
    void Paint() override {
        // Pen and brush share one colour, otherwise the outline would differ from the filling and
        // the edge pixels could not be compared with Fill.
        Canvas()->Brush.Color = Fill;
        Canvas()->Pen.Color = Fill;
        Canvas()->Rectangle(0, 0, Width(), Height());
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        Heard.push_back(QStringLiteral("down %1 %2 %3,%4").arg(int(button)).arg(shift.ToText()).arg(x).arg(y));
        // false arms the drag without starting it: it begins once the mouse has moved far enough.
        // Other buttons are only recorded.
        if (button == mbLeft) BeginDrag(false);
    }
    void MouseMove(TShiftState, int x, int y) override { Heard.push_back(QStringLiteral("move %1,%2").arg(x).arg(y)); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override {
        Heard.push_back(QStringLiteral("up %1,%2").arg(x).arg(y));
    }
    void DblClick() override { Heard.push_back(QStringLiteral("double")); }
    void DoStartDrag() override { Heard.push_back(QStringLiteral("start")); }
    void DoEndDrag(QObject* target, int x, int y) override {
        Heard.push_back(QStringLiteral("end %1 %2,%3").arg(target ? target->objectName() : QStringLiteral("none")).arg(x).arg(y));
    }
};

// page comes first because both controls take its address when they are built. They are members,
// not heap objects, and are destroyed before page, so page does not try to delete them. A point in
// source coordinates becomes one in target coordinates by subtracting 190,90: the corners lie at
// 10,10 and 200,100.
struct GraphicControlSurface {
    TPanel page;
    GraphicProbeControl source{&page};
    GraphicProbeControl target{&page};
    GraphicControlSurface() {
        page.resize(400, 300);
        source.SetName(QStringLiteral("Source"));
        target.SetName(QStringLiteral("Target"));
        source.SetBounds(10, 10, 50, 40);
        target.SetBounds(200, 100, 80, 60);
        page.show();
    }
};

}  // namespace

TEST(GraphicControl, CanvasDrawsOnlyWhilePaintRuns) {
    GraphicControlSurface surface;
    surface.source.Canvas()->Rectangle(0, 0, 5, 5);  // outside Paint: nothing, no crash
    // Outside Paint, Pixels still shows what Paint would draw, in the current Fill: the green of
    // the start here, and red below without any request to repaint.
    EXPECT_EQ(surface.source.Canvas()->Pixels(3, 3), QColor(Qt::green));
    surface.source.Fill = Qt::red;
    EXPECT_EQ(surface.source.Canvas()->Pixels(48, 38), QColor(Qt::red));
    // The control is 50 by 40, so column 49 and row 39 are the last ones and must be filled;
    // column 50 lies outside and gives an invalid colour.
    EXPECT_EQ(surface.source.Canvas()->Pixels(49, 3), QColor(Qt::red));
    EXPECT_EQ(surface.source.Canvas()->Pixels(20, 39), QColor(Qt::red));
    EXPECT_EQ(surface.source.Canvas()->Pixels(50, 3), QColor());
}

TEST(GraphicControl, BoundsArePixelsOfTheParentAndSizesNeverNegative) {
    GraphicControlSurface surface;
    EXPECT_EQ(surface.source.geometry(), QRect(10, 10, 50, 40));
    // A negative position is kept, but the width of -3 becomes 0, and the control still counts as
    // visible.
    surface.source.SetBounds(-5, 7, -3, 20);
    EXPECT_EQ(surface.source.Left(), -5);
    EXPECT_EQ(surface.source.Width(), 0);
    EXPECT_TRUE(surface.source.isVisible());
    surface.source.SetVisible(false);
    surface.source.SetParent(&surface.page);
    EXPECT_FALSE(surface.source.isVisible());
}

TEST(GraphicControl, MouseHandlersHearButtonShiftAndPosition) {
    GraphicControlSurface surface;
    qor::test::MousePress(surface.source, {4, 6}, Qt::RightButton, Qt::ShiftModifier);
    qor::test::MouseRelease(surface.source, {4, 6}, Qt::RightButton);
    qor::test::MouseMove(surface.source, {7, 8});
    // A double click is heard as two calls: MouseDown with ssDouble in the shift state, then
    // DblClick.
    qor::test::SendMouse(surface.source, QEvent::MouseButtonDblClick, {2, 3}, Qt::LeftButton, Qt::LeftButton);
    const std::vector<QString> expected{"down 1 [ssShift, ssRight] 4,6", "up 4,6", "move 7,8",
                                        "down 0 [ssLeft, ssDouble] 2,3", "double"};
    EXPECT_EQ(surface.source.Heard, expected);
}

TEST(GraphicControl, DragStartsAfterTheDragDistanceAndDropsOnTheAcceptingControl) {
    GraphicControlSurface surface;
    surface.target.Accept = true;
    const int distance = QApplication::startDragDistance();
    qor::test::MousePress(surface.source, {5, 5});
    // One pixel short of the distance: at a distance of 10 the mouse goes from 5 to 14, which is
    // 9, and is still heard as a plain move.
    qor::test::MouseMove(surface.source, {5 + distance - 1, 5}, true);
    ASSERT_FALSE(surface.source.Dragging());
    // 190,90 in the source is 200,100 on the page and so 0,0 in the target.
    qor::test::MouseMove(surface.source, {190, 90}, true);  // over the target's top-left corner
    EXPECT_TRUE(surface.source.Dragging());
    qor::test::MouseRelease(surface.source, {191, 92});
    EXPECT_FALSE(surface.source.Dragging());
    // Once the drag has started the source hears no more moves; the end carries the release point
    // in the source's own coordinates.
    const std::vector<QString> sourceHeard{"down 0 [ssLeft] 5,5", QStringLiteral("move %1,5").arg(5 + distance - 1),
                                           "start", "end Target 191,92"};
    EXPECT_EQ(surface.source.Heard, sourceHeard);
    // The release asks DragOver once more at its own point, 191,92 less 190,90, and drops only
    // after that answer.
    const std::vector<QString> targetHeard{"over Source 0,0", "over Source 1,2", "drop Source 1,2"};
    EXPECT_EQ(surface.target.Heard, targetHeard);
}

TEST(GraphicControl, DragThatNobodyAcceptsEndsWithoutADrop) {
    GraphicControlSurface surface;
    qor::test::MousePress(surface.source, {5, 5});
    // A single long move passes the distance at once and already lies over the target, at 10,10.
    // Accept is false there, so the release asks again but neither drops nor names a target.
    qor::test::MouseMove(surface.source, {200, 100}, true);
    qor::test::MouseRelease(surface.source, {200, 100});
    EXPECT_EQ(surface.source.Heard.back(), "end none 200,100");
    const std::vector<QString> targetHeard{"over Source 10,10", "over Source 10,10"};
    EXPECT_EQ(surface.target.Heard, targetHeard);
}

TEST(GraphicControl, DisabledControlLetsTheDragThroughToWhatLiesBelow) {
    GraphicControlSurface surface;
    GraphicProbeControl cover(&surface.page);
    // Spans the whole target, from 150,50 to 350,250. The drag has to look past it because it is
    // disabled.
    cover.SetBounds(150, 50, 200, 200);
    cover.SetEnabled(false);
    surface.target.Accept = true;
    // true starts the drag at once, with no press and no distance to cover.
    surface.source.BeginDrag(true);
    qor::test::MouseMove(surface.source, {195, 95}, true);
    qor::test::MouseRelease(surface.source, {195, 95});
    EXPECT_TRUE(cover.Heard.empty());
    EXPECT_EQ(surface.target.Heard.back(), "drop Source 5,5");
}

TEST(GraphicControl, CursorCodesShowTheirShapes) {
    GraphicControlSurface surface;
    const std::vector<std::pair<TCursor, Qt::CursorShape>> cases{
        {crDefault, Qt::ArrowCursor}, {crSizeNS, Qt::SizeVerCursor}, {crSizeWE, Qt::SizeHorCursor},
        {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeNWSE, Qt::SizeFDiagCursor}, {crDrag, Qt::DragMoveCursor}};
    for (const auto& [code, shape] : cases) {
        surface.source.SetCursor(code);
        EXPECT_EQ(surface.source.cursor().shape(), shape) << code;
        EXPECT_EQ(surface.source.Cursor(), code);
    }
}

TEST(StatusBar, PanelsHoldTheirTextsAndTheSimplePanelShowsOneText) {
    TStatusBar bar;
    EXPECT_EQ(bar.AddPanel(100), 0);
    EXPECT_EQ(bar.AddPanel(60), 1);
    bar.SetPanelText(1, QStringLiteral("TDoc: 10, 20"));
    // Index 2 is one past the last panel: writing there is ignored and adds no panel, and reading
    // gives an empty text.
    bar.SetPanelText(2, QStringLiteral("no such panel"));
    EXPECT_EQ(bar.PanelCount(), 2);
    EXPECT_EQ(bar.PanelText(1), "TDoc: 10, 20");
    EXPECT_EQ(bar.PanelText(2), "");
    bar.SetSimpleText(QStringLiteral("Ready"));
    // The simple text is shown as the status bar's message. Switching the mode off clears that
    // message and leaves the panel texts as they were.
    bar.SetSimplePanel(true);
    EXPECT_EQ(bar.currentMessage(), "Ready");
    bar.SetSimplePanel(false);
    EXPECT_EQ(bar.currentMessage(), "");
    EXPECT_EQ(bar.PanelText(1), "TDoc: 10, 20");
}

TEST(Image, PictureFromAFileIsReadThroughItsCanvas) {
    const qor::test::TempFolder folder;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(3, 4, qRgb(0, 0, 255));
    ASSERT_TRUE(picture.save(folder.File("form.png")));
    TImage image;
    QString message;
    ASSERT_TRUE(image.LoadFromFile(folder.File("form.png"), &message)) << message.toStdString();
    EXPECT_EQ(image.Canvas()->Pixels(3, 4), QColor(0, 0, 255));
    EXPECT_EQ(image.Canvas()->Pixels(0, 0), QColor(Qt::white));
    // A failed load returns false and fills in the message, but keeps the picture loaded before:
    // its width is still 20.
    EXPECT_FALSE(image.LoadFromFile(folder.File("missing.png"), &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(image.Picture().Width(), 20);
}

TEST(Image, TransparentPictureShowsWhatLiesBelowWhereItHasTheCornerColour) {
    TPanel page;
    page.resize(40, 40);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    page.setPalette(palette);
    TImage image(&page);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The corners are white, so white is the colour that turns transparent; this single red pixel
    // must remain.
    picture.setPixel(5, 5, qRgb(255, 0, 0));
    image.SetPicture(TBitmap(picture));
    image.SetBounds(0, 0, 20, 20);
    page.show();
    const QImage opaque = page.grab().toImage();
    EXPECT_EQ(QColor(opaque.pixel(2, 2)), QColor(Qt::white));
    image.SetTransparent(true);
    const QImage seeThrough = page.grab().toImage();
    EXPECT_EQ(QColor(seeThrough.pixel(2, 2)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(seeThrough.pixel(5, 5)), QColor(Qt::red));
}

TEST(PopupMenu, MenuShownOnceIsFreedAfterItClosesAndItsItemStillRuns) {
    TPanel owner;
    owner.show();
    // QPointer becomes null when the menu is deleted, so the test can look without touching freed
    // memory.
    QPointer<TPopupMenu> menu = new TPopupMenu(&owner);
    bool clicked = false;
    menu->AddItem(QStringLiteral("Printed"), true, [&] { clicked = true; });
    menu->AddItem(QStringLiteral("Alignment"));
    EXPECT_TRUE(menu->Item(QStringLiteral("Printed"))->isChecked());
    EXPECT_EQ(menu->Item(QStringLiteral("Nothing")), nullptr);
    menu->PopupOnce(owner.mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(menu->isVisible());
    menu->Item(QStringLiteral("Printed"))->trigger();
    menu->close();
    // Deferred deletes normally wait for an event loop, and none runs in this test, so they are
    // delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(menu.isNull());
}
