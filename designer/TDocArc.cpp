/*
 * Draws a quarter of an ellipse, or a whole one, on the design page, and prints the quarters in
 * black. For a quarter, the quadrant picks a bounding box twice the element's size, reaching
 * outside it, and the two points between which the curve runs. Painting counts dots from the
 * element's own corner; printing uses inches with the print origin added.
 */
#include "designer/TDocArc.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"
#include <QComboBox>

TDocArc::TDocArc(QObject* owner) : TDocShape(owner) { Canvas()->Pen.Width = LastLineWidth; }

void TDocArc::SetQuadrant(QuadrantEnum quadrant) {
    quadrant_ = quadrant;
    Invalidate();
}

void TDocArc::Paint() {
    if (Parent()) PaintHere(Canvas());
}

void TDocArc::PaintHere(TCanvas* canvas) {
    if (!canvas) return;
    TDocShape::PaintHere(canvas);
    const int a = PenInset();
    const int w = Width();
    const int h = Height();
    // Each pair of end points runs counterclockwise, so swapping them would draw the other three
    // quarters. With w 100, h 60 and a 1, UpperLeft takes the box (1, 1) to (199, 119), centred on
    // (100, 60), and runs from (100, 0) to (0, 60).
    switch (quadrant_) {
    case UpperLeft: canvas->Arc(a, a, 2 * w - a, 2 * h - a, w, 0, 0, h); break;
    case UpperRight: canvas->Arc(-w + a, a, w - a, 2 * h - a, w, h, 0, 0); break;
    case LowerLeft: canvas->Arc(a, -h + a, 2 * w - a, h - a, 0, 0, w, h); break;
    case LowerRight: canvas->Arc(-w + a, -h + a, w - a, h - a, 0, h, w, 0); break;
    case FullCircle: canvas->Arc(a, a, w - a, h - a, w, h / 2, w, h / 2); break;
    }
}

void TDocArc::SetControlsOn(bool on) {
    TDocShape::SetControlsOn(on);
    SetControlSilently(QuadrantCombo, int(quadrant_), on);
}

void TDocArc::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || (what != AllStuff && what != BackgroundStuff) || quadrant_ == FullCircle) return;
    const int pen = Canvas()->Pen.Width;
    report->SetPen(QColor(Qt::black), Qt::SolidLine, 2 * pen);
    // Half the pen width, rounded up to whole dots by the integer division before the change to
    // inches: a pen of 3 gives 2 dots.
    const double c = ((pen + 1) / 2) / DotsPerInch;
    const double x = OffsetX1inches();
    const double y = OffsetY1inches();
    const double w = GetWidthInches();
    const double h = GetHeightInches();
    switch (quadrant_) {
    case UpperLeft: report->Arc(x + c, y + c, x + 2 * w - c, y + 2 * h - c, x + w, y, x, y + h); break;
    case UpperRight: report->Arc(x - w + c, y + c, x + w - c, y + 2 * h - c, x + w, y + h, x, y); break;
    case LowerLeft: report->Arc(x + c, y - h + c, x + 2 * w - c, y + h - c, x, y, x + w, y + h); break;
    case LowerRight: report->Arc(x - w + c, y - h + c, x + w - c, y + h - c, x, y + h, x + w, y); break;
    case FullCircle: break;
    }
}

namespace TDocArcUnit {
void Register() { qor::RegisterComponents<TDocArc>(qor::palette::Extra); }
}  // namespace TDocArcUnit
QOR_REGISTER_UNIT(TDocArcUnit::Register);
