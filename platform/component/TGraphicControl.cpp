/*
 * Turns Qt's mouse, paint and enable events into the control's own virtual handlers, and runs
 * drags between controls on the mouse grab that Qt gives a pressed widget. The mouse handlers
 * share the press position and the armed and running flags: BeginDrag arms, StartDragging switches
 * to drag mode, DragTo asks the target at each move, and FinishDragging drops. Only the last
 * answer counts, and it is kept in accepted_ between moves.
 */
#include "platform/component/TGraphicControl.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/component/TComponent.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

// These equal the values a new control starts with, so keep them in step with the field
// initialisers in the header.
QOR_PROPERTY_DEFAULT(TGraphicControl, Visible, true);
QOR_PROPERTY_DEFAULT(TGraphicControl, Enabled, true);
QOR_PROPERTY_DEFAULT(TGraphicControl, ParentShowHint, true);
QOR_PROPERTY_DEFAULT(TGraphicControl, DragMode, dmManual);
QOR_PROPERTY_DEFAULT(TGraphicControl, DragCursor, int(crDrag));

namespace {

// A button other than right or middle counts as left here, side buttons included;
// mouseReleaseEvent therefore tests the real Qt button before it calls Click.
TMouseButton GraphicControlButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

TShiftState GraphicControlShiftOf(const QMouseEvent& event) {
    return qor::ShiftStateOf(event.modifiers(), event.buttons());
}

}  // namespace

namespace qor {

// A cursor without a case of its own gets the arrow.
Qt::CursorShape CursorShapeOf(TCursor cursor) {
    switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

// The buttons are those still held after the event: Ctrl with a left press gives ssCtrl and
// ssLeft, but the release of that button gives ssCtrl alone.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState state;
    if (modifiers & Qt::ShiftModifier) state.Include(ssShift);
    if (modifiers & Qt::AltModifier) state.Include(ssAlt);
    if (modifiers & Qt::ControlModifier) state.Include(ssCtrl);
    if (buttons & Qt::LeftButton) state.Include(ssLeft);
    if (buttons & Qt::RightButton) state.Include(ssRight);
    if (buttons & Qt::MiddleButton) state.Include(ssMiddle);
    return state;
}

}  // namespace qor

TGraphicControl::TGraphicControl(QObject* owner) : QWidget(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType())
        qor::SetOwner(this, owner);
    canvas_.SetDevice(this);
    // Without tracking, Qt sends moves only while a button is down, and MouseMove would miss plain
    // hovering.
    setMouseTracking(true);
    // Qt does not show a child added to a parent that is already visible; without a parent, show
    // would open the control as a window of its own.
    if (parentWidget()) show();
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, qMax(0, width), qMax(0, height));
}

// Without a parent the setting is only remembered, and SetParent applies it later.
void TGraphicControl::SetVisible(bool visible) {
    visible_ = visible;
    if (parentWidget()) setVisible(visible);
}

void TGraphicControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    setCursor(qor::CursorShapeOf(cursor));
}

void TGraphicControl::SetParent(QWidget* parent) {
    // Qt's setParent hides the widget and moves it to the new parent's origin, so the bounds are
    // read before it and both are put back after.
    const QRect bounds = geometry();
    setParent(parent);
    setGeometry(bounds);
    if (parent) setVisible(visible_);
}

void TGraphicControl::BeginDrag(bool immediate, int threshold) {
    // A drag that already runs keeps its threshold and its state.
    if (dragging_) return;
    dragThreshold_ = threshold < 0 ? QApplication::startDragDistance() : threshold;
    dragArmed_ = true;
    if (immediate) StartDragging();
}

void TGraphicControl::DragOver(QObject* source, int x, int y, bool& accept) {
    // A handler that leaves accept alone accepts the source; a control without a handler refuses
    // it.
    accept = bool(OnDragOver);
    if (OnDragOver) OnDragOver(this, source, x, y, accept);
}

void TGraphicControl::DragDrop(QObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TGraphicControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TGraphicControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TGraphicControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TGraphicControl::Click() {
    if (OnClick) OnClick(this);
}

void TGraphicControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TGraphicControl::DoStartDrag() {
    if (OnStartDrag) OnStartDrag(this);
}

void TGraphicControl::DoEndDrag(QObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TGraphicControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    canvas_.Attach(&painter);
    Paint();
    // The painter is a local, so the canvas must let go of it before this method returns.
    canvas_.Detach();
}

void TGraphicControl::mousePressEvent(QMouseEvent* event) {
    // Stored before MouseDown runs, because a handler may call BeginDrag there and the distance is
    // measured from this point.
    pressPosition_ = event->position().toPoint();
    if (dragging_) return;
    MouseDown(GraphicControlButtonOf(event->button()), GraphicControlShiftOf(*event), pressPosition_.x(),
              pressPosition_.y());
}

void TGraphicControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // The distance is the sum of both axes: with a threshold of 5, a press at (10, 10) and a move
    // to (13, 12) gives 3 + 2 = 5 and starts the drag. The same event then goes on to DragTo, so
    // the first target is asked at once.
    if (dragArmed_ && !dragging_ && (event->buttons() & Qt::LeftButton)
        && (position - pressPosition_).manhattanLength() >= dragThreshold_)
        StartDragging();
    if (dragging_) {
        DragTo(position);
        return;
    }
    MouseMove(GraphicControlShiftOf(*event), position.x(), position.y());
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // A release before the threshold is an ordinary click; if the drag stayed armed, a later press
    // and move would start it.
    dragArmed_ = false;
    if (dragging_) {
        FinishDragging(position);
        return;
    }
    MouseUp(GraphicControlButtonOf(event->button()), GraphicControlShiftOf(*event), position.x(),
            position.y());
    // Click follows MouseUp, and only when the left button is let go inside the control.
    if (event->button() == Qt::LeftButton && rect().contains(position)) Click();
}

// Qt sends this in place of the second press, so a left double click runs MouseDown, MouseUp,
// Click, MouseDown with ssDouble, DblClick, MouseUp, Click.
void TGraphicControl::mouseDoubleClickEvent(QMouseEvent* event) {
    pressPosition_ = event->position().toPoint();
    if (dragging_) return;
    MouseDown(GraphicControlButtonOf(event->button()), GraphicControlShiftOf(*event) + TShiftState{ssDouble},
              pressPosition_.x(), pressPosition_.y());
    DblClick();
}

void TGraphicControl::changeEvent(QEvent* event) {
    // Qt then hands the mouse to the widget below, and childAt in TargetAt passes over this
    // control too. The event also comes when a parent is disabled, hence the test of isEnabled.
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(event);
}

TGraphicControl::DropSpot TGraphicControl::TargetAt(const QPoint& position) const {
    QWidget* top = window();
    // During the grab the position may lie outside this control: with the control at (100, 50) in
    // the window, (-20, 10) becomes (80, 60).
    const QPoint inTop = mapTo(top, position);
    // Goes from the innermost widget outwards to the first drag target, which may be the dragged
    // control itself.
    for (QWidget* widget = top->childAt(inTop); widget; widget = widget->parentWidget()) {
        if (dynamic_cast<qor::DragTarget*>(widget)) return DropSpot{widget, widget->mapFrom(top, inTop)};
        // Going on would lead into the window that owns this one, where the mapped point means
        // nothing.
        if (widget == top) break;
    }
    if (dynamic_cast<qor::DragTarget*>(top)) return DropSpot{top, inTop};
    return {};
}

void TGraphicControl::StartDragging() {
    dragArmed_ = false;
    // Set before DoStartDrag, so its handler sees Dragging as true and a BeginDrag made there does
    // nothing.
    dragging_ = true;
    accepted_ = {};
    DoStartDrag();
    // Set directly and not through SetCursor, so cursor_ still holds the cursor that
    // FinishDragging puts back.
    setCursor(qor::CursorShapeOf(dragCursor_));
}

void TGraphicControl::DragTo(const QPoint& position) {
    const DropSpot spot = TargetAt(position);
    // Cleared before asking, so leaving a target also withdraws its acceptance.
    accepted_ = {};
    auto* target = spot.target ? dynamic_cast<qor::DragTarget*>(spot.target.data()) : nullptr;
    if (!target) return;
    bool accept = false;
    target->DragOver(this, spot.position.x(), spot.position.y(), accept);
    // DragOver may have deleted the target; the QPointer is then null and nothing is accepted.
    if (accept && spot.target) accepted_ = spot;
}

void TGraphicControl::FinishDragging(const QPoint& position) {
    // Asks once more, so the drop goes by the release point and not by the last move.
    DragTo(position);
    dragging_ = false;
    setCursor(qor::CursorShapeOf(cursor_));
    // The drag state is reset before any handler runs, so DragDrop and DoEndDrag see a finished
    // drag and may begin another.
    const DropSpot drop = accepted_;
    accepted_ = {};
    if (drop.target) {
        if (auto* target = dynamic_cast<qor::DragTarget*>(drop.target.data()))
            target->DragDrop(this, drop.position.x(), drop.position.y());
    }
    // The position is in this control's coordinates, while DragDrop got the target's. If the drop
    // deleted the target, null is passed.
    DoEndDrag(drop.target.data(), position.x(), position.y());
}
