/*
 * Prints a label and then a filled black bar along the bottom of the box, from just after the
 * label to the right edge; on screen a narrow upright mark shows where the label ends.
 */
#include "designer/TDocLabeledBlank.h"
#include "platform/component/ClassRegistry.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/report/TBaseReport.h"

namespace {
// The gap between the label and its blank, in inches.
constexpr double kDocBlankGap = 0.05;
}

void TDocLabeledBlank::SetThickness(int thickness) {
    thickness_ = thickness;
    Invalidate();
}

void TDocLabeledBlank::SetControlsOn(bool on) { SetControlSilently(LineThicknessSpinEdit, thickness_, on); }

void TDocLabeledBlank::ChangeWidth(int width) {
    LastLineWidth = width;
    SetThickness(width);
}

void TDocLabeledBlank::Paint() {
    TDocText::Paint();
    if (!Parent()) return;
    const int start = CanvasTextWidth(Text());
    Canvas()->Rectangle(start, 0, start + 2, Height());
}

void TDocLabeledBlank::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsText(what) || Rotation() % 180 != 0) return;
    PrintTextAs(report, Text());
    const double label = report->TextWidth(Text());
    report->SetPen(QColor(Qt::black), Qt::SolidLine, thickness_);
    report->SetBrush(QColor(Qt::black), Qt::SolidPattern);
    // With the box's left at 2 inches and a 1.2 inch label, the bar starts at 3.25 inches; its
    // thickness goes upwards from the bottom edge.
    report->Rectangle(OffsetX1inches() + label + kDocBlankGap, OffsetY2inches() - thickness_ / DotsPerInch,
                      OffsetX2inches(), OffsetY2inches());
    // The brush stays with the report, so the fill is taken off again for what prints next.
    report->SetBrush(report->Brush().Color, Qt::NoBrush);
}

namespace TDocLabeledBlankUnit {
void Register() { qor::RegisterComponents<TDocLabeledBlank>(qor::palette::Extra); }
}  // namespace TDocLabeledBlankUnit
QOR_REGISTER_UNIT(TDocLabeledBlankUnit::Register);
