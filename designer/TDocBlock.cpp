/*
 * Keeps a block's fill and gives it to three outputs that use it differently. The design page
 * shows selection and printability by colour and leaves the inside clear unless the shading is
 * black. PCL output gets the shading but no colour, in dots, while the report gets BlockColor as a
 * solid fill, in inches.
 */
#include "designer/TDocBlock.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include <QComboBox>
#include <QSignalBlocker>

QOR_PROPERTY_DEFAULT(TDocBlock, BlockColor, QColor(Qt::black));

TDocBlock::TDocBlock(QObject* owner) : TDoc(owner) { Canvas()->Brush.Style = bsSolid; }

void TDocBlock::SetShading(ShadingEnum shading) {
    shading_ = shading;
    Invalidate();
}

void TDocBlock::ChooseColorA() {
    QColor color = blockColor_;
    // A cancelled choice leaves BlockColor as it was. No repaint is needed, because the design
    // page does not show this colour.
    if (qor::ui().SelectColor(color)) SetBlockColor(color);
}

void TDocBlock::SetPenAndBrush(TCanvas* canvas) {
    if (!canvas) return;
    // The base goes first so that the block's own brush and pen settings win.
    TDoc::SetPenAndBrush(canvas);
    canvas->Brush.Style = shading_ == shBlack ? bsSolid : bsClear;
    if (Selected())
        canvas->Brush.Color = ToBePrinted() ? SelectedColor : SelectedUnprintableColor;
    else
        canvas->Brush.Color = ToBePrinted() ? DeSelectedColor : DeSelectedUnprintableColor;
    canvas->Pen.Color = canvas->Brush.Color;
}

void TDocBlock::SetControlsOn(bool on) {
    QComboBox* combo = BlockFillCombo;
    if (!combo) return;
    // Held to the end of the method, so showing the element's value does not set off the combo's
    // change handler.
    const QSignalBlocker blocker(combo);
    // The entry is found by its text, the shading as eight upper-case hex digits: a value of 10
    // gives 0000000A.
    combo->setCurrentText(QStringLiteral("%1").arg(int(shading_), 8, 16, QLatin1Char('0')).toUpper());
    combo->setVisible(on);
}

void TDocBlock::SavePCL(TPCLFile* pcl) {
    if (pcl) pcl->Block(OffsetX1(), OffsetY1(), Width(), Height(), shading_);
}

// Does not test the report for null; callers do so first.
void TDocBlock::UseBlockPenAndBrush(TBaseReport* report) const {
    report->SetPen(blockColor_, Qt::SolidLine, 1);
    report->SetBrush(blockColor_, Qt::SolidPattern);
}

void TDocBlock::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsBackground(what)) return;
    UseBlockPenAndBrush(report);
    report->Rectangle(OffsetX1inches(), OffsetY1inches(), OffsetX2inches(), OffsetY2inches());
}

namespace TDocBlockUnit {
void Register() { qor::RegisterComponents<TDocBlock>(qor::palette::Extra); }
}  // namespace TDocBlockUnit
QOR_REGISTER_UNIT(TDocBlockUnit::Register);
