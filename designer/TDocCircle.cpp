/*
 * Paints a circle or a quarter of one as an outline on the design page, and prints it as a shape
 * filled with black. Painting takes the height as its one measure and, when the width differs,
 * queues a resize that makes the box square. Printing uses width and height as they stand, so it
 * does not depend on that resize having run.
 */
#include "designer/TDocCircle.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"
#include <QComboBox>
#include <QTimer>

TDocCircle::TDocCircle(QObject* owner) : TDocShape(owner) { Canvas()->Pen.Width = LastLineWidth; }

void TDocCircle::SetQuadrant(QuadrantEnum quadrant) {
    quadrant_ = quadrant;
    Invalidate();
}

void TDocCircle::Paint() {
    if (Parent()) PaintHere(Canvas());
}

void TDocCircle::PaintHere(TCanvas* canvas) {
    if (!canvas) return;
    // The box becomes square once this paint is done, so that resizing does not paint again
    // from inside the paint.
    if (Width() != Height())
        QTimer::singleShot(0, this, [this] {
            // Tested again because several paints can queue this call before the first one runs.
            // The width follows the height, so 80 by 50 becomes 50 by 50. Having the element as
            // the timer's context drops the call if the element is destroyed first.
            if (Width() != Height()) SetWidth(Height());
        });
    TDocShape::PaintHere(canvas);
    const int a = PenInset();
    const int d = Height();
    switch (quadrant_) {
    case UpperLeft: canvas->Arc(a, a, 2 * d - a, 2 * d - a, d, 0, 0, d); break;
    case UpperRight: canvas->Arc(-d + a, a, d - a, 2 * d - a, d, d, 0, 0); break;
    case LowerLeft: canvas->Arc(a, -d + a, 2 * d - a, d - a, 0, 0, d, d); break;
    case LowerRight: canvas->Arc(-d + a, -d + a, d - a, d - a, 0, d, d, 0); break;
    case FullCircle: canvas->Ellipse(a, a, d - a, d - a); break;
    }
}

// The quadrant's enum value serves as the item index, so the combo must list its items in enum
// order.
void TDocCircle::SetControlsOn(bool on) { SetControlSilently(QuadrantCombo, int(quadrant_), on); }

void TDocCircle::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || (what != AllStuff && what != BackgroundStuff)) return;
    report->SetPen(QColor(Qt::black), Qt::SolidLine, 1);
    report->SetBrush(QColor(Qt::black), Qt::SolidPattern);
    const double x1 = OffsetX1inches();
    const double y1 = OffsetY1inches();
    const double x2 = OffsetX2inches();
    const double y2 = OffsetY2inches();
    const double w = GetWidthInches();
    const double h = GetHeightInches();
    // The box of a quarter is doubled away from the corner it curves around. An UpperLeft element
    // of 150 by 150 dots at (300, 600), with no print origin, has the box (1.0, 2.0) to (2.0,
    // 3.0), and its slice runs from (1.5, 2.0) to (1.0, 2.5).
    switch (quadrant_) {
    case UpperLeft: report->Pie(x1, y1, x2 + w, y2 + h, x2, y1, x1, y2); break;
    case UpperRight: report->Pie(x1 - w, y1, x2, y2 + h, x2, y2, x1, y1); break;
    case LowerLeft: report->Pie(x1, y1 - h, x2 + w, y2, x1, y1, x2, y2); break;
    case LowerRight: report->Pie(x1 - w, y1 - h, x2, y2, x1, y2, x2, y1); break;
    case FullCircle: report->Ellipse(x1, y1, x2, y2); break;
    }
}

namespace TDocCircleUnit {
void Register() { qor::RegisterComponents<TDocCircle>(qor::palette::Extra); }
}  // namespace TDocCircleUnit
QOR_REGISTER_UNIT(TDocCircleUnit::Register);
