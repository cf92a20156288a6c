#pragma once
// A control that can take part in a drag of the controls' own protocol (TGraphicControl):
// while the mouse moves with a drag running, the control under the mouse is asked whether it
// accepts the source there; on release the control that accepted last receives the drop.
// Positions are in the target's own coordinates.
class QObject;

namespace qor {

class DragTarget {
public:
    virtual ~DragTarget() = default;
    virtual void DragOver(QObject* source, int x, int y, bool& accept) = 0;
    virtual void DragDrop(QObject* source, int x, int y) = 0;
};

}  // namespace qor
