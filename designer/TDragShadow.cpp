/*
 * Stands in for an element during a drag, copying its place and look and passing drag positions on
 * to it.
 */
#include "designer/TDragShadow.h"
#include "platform/component/ClassRegistry.h"

TDragShadow::TDragShadow(QObject* owner) : TDoc(nullptr) {
    if (owner) qor::SetOwner(this, owner);
}

void TDragShadow::Assign(TDoc* element) {
    if (!element) return;
    SetParent(element->Parent());
    SetBounds(element->Left(), element->Top(), element->Width(), element->Height());
    TCanvas& mine = *Canvas();
    const TCanvas& theirs = *element->Canvas();
    mine.Brush = theirs.Brush;
    mine.Pen = theirs.Pen;
    // Only a solid brush is replaced; one with another style keeps it.
    if (mine.Brush.Style == bsSolid) mine.Brush.Style = bsFDiagonal;
    mine.Pen.Style = psDashDotDot;
    SetPenStyle(psDashDotDot);
}

void TDragShadow::DragOver(QObject* source, int x, int y, bool& accept) {
    accept = true;
    // Shadow coordinates become the parent's: (5, 5) over a shadow at (100, 40) is reported as
    // (105, 45).
    if (auto* element = qobject_cast<TDoc*>(source)) element->NewDragSpot(x + Left(), y + Top());
}

void TDragShadow::Paint() {
    if (!Parent()) return;
    Canvas()->Rectangle(0, 0, Width(), Height());
}

namespace TDragShadowUnit {
void Register() { qor::RegisterClasses<TDragShadow>(); }
}  // namespace TDragShadowUnit
QOR_REGISTER_UNIT(TDragShadowUnit::Register);
