#pragma once
// A light-weight control drawn by its own Paint on its Canvas, which is valid only while Paint
// runs. Left, Top, Width and Height are pixels of the parent; one pixel is one printer dot on
// the design pages, so the control is drawn at one device pixel per logical pixel.
//
// Mouse presses, moves and releases reach MouseDown, MouseMove and MouseUp with the button and
// the shift state. A drag is the controls' own mouse-grab protocol, not the platform's
// drag-and-drop: BeginDrag(false) arms it, and once the mouse has moved the drag distance with
// the button held DoStartDrag runs; then each move asks the control under the mouse, through
// DragOver, whether it accepts the source there, and the release drops onto the control that
// accepted last (DragDrop) and ends the drag (DoEndDrag). While a drag runs, MouseMove and
// MouseUp are not called. A disabled control lets the mouse through to what lies below it.
#include "platform/component/DragTarget.h"
#include "platform/component/Loadable.h"
#include "platform/component/TControlTypes.h"
#include "platform/graphics/TCanvas.h"
#include <QPointer>
#include <QWidget>
#include <functional>

class TGraphicControl : public QWidget, public qor::Loadable, public qor::DragTarget {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(TControlEnums::TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TGraphicControl(QObject* owner = nullptr);
    ~TGraphicControl() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    int Left() const { return x(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    int Top() const { return y(); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    int Width() const { return width(); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    int Height() const { return height(); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    // A negative size counts as 0.
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show) { showHint_ = show; }
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool parentShowHint) { parentShowHint_ = parentShowHint; }
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode mode) { dragMode_ = mode; }
    int DragCursor() const { return dragCursor_; }
    void SetDragCursor(int cursor) { dragCursor_ = TCursor(cursor); }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // The control's visual parent; the control keeps its Visible setting in the new parent.
    QWidget* Parent() const { return parentWidget(); }
    virtual void SetParent(QWidget* parent);

    // The drawing surface; draws only while Paint runs.
    virtual TCanvas* Canvas() { return &canvas_; }
    // Paints again soon; Repaint paints at once.
    void Invalidate() { update(); }
    void Repaint() { repaint(); }

    // Arms a drag from the last mouse press: at once when immediate, else once the mouse has
    // moved threshold pixels (the platform's drag distance for -1) with the button held.
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const { return dragging_; }

    void DragOver(QObject* source, int x, int y, bool& accept) override;
    void DragDrop(QObject* source, int x, int y) override;

    // Event handlers, run by the base versions of the virtual handlers below.
    std::function<void(TGraphicControl* sender)> OnClick;
    std::function<void(TGraphicControl* sender)> OnDblClick;
    std::function<void(TGraphicControl* sender, TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TGraphicControl* sender, TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TGraphicControl* sender, TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    std::function<void(TGraphicControl* sender)> OnStartDrag;
    std::function<void(TGraphicControl* sender, QObject* source, int x, int y, bool& accept)> OnDragOver;
    std::function<void(TGraphicControl* sender, QObject* source, int x, int y)> OnDragDrop;
    std::function<void(TGraphicControl* sender, QObject* target, int x, int y)> OnEndDrag;

protected:
    // The control's own drawing surface, whatever Canvas gives.
    TCanvas* ControlCanvas() { return &canvas_; }
    virtual void Paint() {}
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    virtual void DoStartDrag();
    // target is the control that took the drop, null when none accepted it.
    virtual void DoEndDrag(QObject* target, int x, int y);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct DropSpot {
        QPointer<QWidget> target;
        QPoint position;  // in the target's coordinates
    };
    // The drag target under a point of this control, if any.
    DropSpot TargetAt(const QPoint& position) const;
    void StartDragging();
    void DragTo(const QPoint& position);
    void FinishDragging(const QPoint& position);

    TCanvas canvas_;
    bool visible_ = true;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TDragMode dragMode_ = dmManual;
    TCursor dragCursor_ = crDrag;
    TCursor cursor_ = crDefault;

    QPoint pressPosition_;
    bool dragArmed_ = false;
    int dragThreshold_ = 0;
    bool dragging_ = false;
    DropSpot accepted_;
};
