/*
 * Paints a shape's pen, brush and border on a canvas and sends that canvas to PCL as a raster,
 * with white handed over as the raster's colour argument.
 */
#include "designer/TDocShape.h"
#include "platform/component/ClassRegistry.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "qorfiles/TPCLFile.h"

void TDocShape::SetThickness(int thickness) {
    thickness_ = thickness;
    // PenInset reads the canvas pen, not thickness_, so the two have to change together.
    Canvas()->Pen.Width = thickness;
    Invalidate();
}

void TDocShape::SetControlsOn(bool on) { SetControlSilently(LineThicknessSpinEdit, thickness_, on); }

void TDocShape::PaintShapeBorder(TCanvas& canvas) {
    const TPen pen = canvas.Pen;
    const TBrushStyle brushStyle = canvas.Brush.Style;
    canvas.Pen = TPen{Selected() ? pen.Color : canvas.Brush.Color, psSolid, 1, pmCopy};
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(0, 0, Width(), Height());
    canvas.Pen = pen;
    canvas.Brush.Style = brushStyle;
}

void TDocShape::PaintHere(TCanvas* canvas) {
    if (!canvas) return;
    SetPenAndBrush(canvas);
    PaintShapeBorder(*canvas);
}

void TDocShape::Paint() {
    if (!Parent()) return;
    // The qualified call skips overrides of PaintHere, so a subclass that wants its figure on
    // screen needs its own Paint.
    TDocShape::PaintHere(Canvas());
}

void TDocShape::SavePCL(TPCLFile* pcl) {
    if (!pcl) return;
    pcl->Goto(OffsetX1(), OffsetY1());
    pcl->CanvasToRaster(Canvas(), 0, 0, Width(), Height(), QColor(Qt::white));
}

void TDocShape::SavePCLFromOrigin(TPCLFile* pcl) {
    if (!pcl) return;
    const QPoint place = pos();
    // Both offsets are read before the move, so that Goto still aims at the element's real place.
    const int x = OffsetX1();
    const int y = OffsetY1();
    move(0, 0);
    pcl->Goto(x, y);
    pcl->CanvasToRaster(Canvas(), 0, 0, Width(), Height(), QColor(Qt::white));
    move(place);
}

namespace TDocShapeUnit {
void Register() { qor::RegisterComponents<TDocShape>(qor::palette::Extra); }
}  // namespace TDocShapeUnit
QOR_REGISTER_UNIT(TDocShapeUnit::Register);
