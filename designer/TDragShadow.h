#pragma once
// The mark an element leaves where it stood while a drag moves or resizes it: the element's
// box, hatched and outlined dash-dot-dot. It ignores the mouse, but a drag passing over it
// reaches the element being dragged as if it passed over the page.
#include "designer/TDoc.h"

class TDragShadow : public TDoc {
    Q_OBJECT
public:
    // Owned by owner; placed by Assign.
    explicit TDragShadow(QObject* owner = nullptr);

    // Takes the element's bounds, parent, brush and pen; a solid brush becomes a hatch and the
    // pen dash-dot-dot.
    void Assign(TDoc* element);

    void DragOver(QObject* source, int x, int y, bool& accept) override;
    void DragDrop(QObject*, int, int) override {}

protected:
    void Paint() override;
    void MouseDown(TMouseButton, TShiftState, int, int) override {}
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}
    void DoStartDrag() override {}
    void DoEndDrag(QObject*, int, int) override {}
};
