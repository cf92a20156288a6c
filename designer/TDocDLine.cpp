/*
 * Draws a diagonal across the element's box, on the designer canvas in dots from the box's own
 * corner and on the report in inches on the page, with one stored direction choosing the corners
 * for both.
 */
#include "designer/TDocDLine.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"
#include <QComboBox>

QOR_PROPERTY_DEFAULT(TDocDLine, Direction, FromUpperRight);

void TDocDLine::SetSlant(DiagonalDirection direction) {
    direction_ = direction;
    Invalidate();
}

void TDocDLine::Paint() {
    if (Parent()) PaintHere(Canvas());
}

void TDocDLine::PaintHere(TCanvas* canvas) {
    if (!canvas) return;
    TDocShape::PaintHere(canvas);
    if (direction_ == FromUpperLeft) {
        canvas->MoveTo(0, 0);
        canvas->LineTo(Width(), Height());
    } else {
        canvas->MoveTo(Width(), 0);
        canvas->LineTo(0, Height());
    }
}

void TDocDLine::SetControlsOn(bool on) {
    TDocShape::SetControlsOn(on);
    SetControlSilently(DiagonalDirectionCombo, int(direction_), on);
}

void TDocDLine::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || (what != AllStuff && what != BackgroundStuff)) return;
    if (DebugOn) MarkAsEditable(report);
    const int pen = Canvas()->Pen.Width;
    // The pen width in inches, by which the ends are pulled in: the line from the upper right
    // starts p lower and ends p further right, the other starts p further right and ends p higher.
    const double p = pen / DotsPerInch;
    report->SetPen(QColor(Qt::black), Qt::SolidLine, 2 * pen);
    report->SetBrush(report->Brush().Color, Qt::NoBrush);
    if (direction_ == FromUpperRight) {
        report->MoveTo(OffsetX2inches(), OffsetY1inches() + p);
        report->LineTo(OffsetX1inches() + p, OffsetY2inches());
    } else {
        report->MoveTo(OffsetX1inches() + p, OffsetY1inches());
        report->LineTo(OffsetX2inches(), OffsetY2inches() - p);
    }
}

namespace TDocDLineUnit {
void Register() { qor::RegisterComponents<TDocDLine>(qor::palette::Extra); }
}  // namespace TDocDLineUnit
QOR_REGISTER_UNIT(TDocDLineUnit::Register);
