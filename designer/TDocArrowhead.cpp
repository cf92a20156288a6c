/*
 * Paints and prints a triangle with its tip at the middle of the right edge, taking its colours
 * from the block it derives from: the designer's on the page, BlockColor on the report.
 */
#include "designer/TDocArrowhead.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"

void TDocArrowhead::Paint() {
    if (!Parent()) return;
    TCanvas& canvas = *Canvas();
    SetPenAndBrush(&canvas);
    canvas.Polygon({QPoint(0, 0), QPoint(Width(), Height() / 2), QPoint(0, Height())});
    // The brush is cleared after the triangle is filled, or the frame would cover it.
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(0, 0, Width(), Height());
}

void TDocArrowhead::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsBackground(what)) return;
    UseBlockPenAndBrush(report);
    // Halved as a fraction: 61 dots high puts the tip 30.5 dots down, where Paint's integer
    // division gives 30.
    report->Polygon({QPointF(OffsetX1inches(), OffsetY1inches()),
                     QPointF(OffsetX2inches(), (OffsetY1inches() + OffsetY2inches()) / 2),
                     QPointF(OffsetX1inches(), OffsetY2inches())});
}

namespace TDocArrowheadUnit {
void Register() { qor::RegisterComponents<TDocArrowhead>(qor::palette::Extra); }
}  // namespace TDocArrowheadUnit
QOR_REGISTER_UNIT(TDocArrowheadUnit::Register);
