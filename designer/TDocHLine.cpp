/*
 * Draws a rule either as the solid block of the base class or as a row of short rectangles, and
 * maps the base class's grab zones to the few a rule uses. Print and Location hold the steps,
 * while the direction comes from small virtual methods they call, so a subclass can turn the rule
 * without repeating the loop.
 */
#include "designer/TDocHLine.h"
#include "platform/component/ClassRegistry.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/report/TBaseReport.h"
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>

namespace {
// Rules shorter than this along their length are grabbed by a second test.
constexpr int kShortRuleDots = 30;
}  // namespace

TDocHLine::TDocHLine(QObject* owner) : TDocBlock(owner) { SetHeight(LastLineWidth); }

int TDocHLine::RuleZone(int zone) const {
    switch (zone) {
    case 9:
    case 8:
    case 5: return 5;
    case 7:
    case 6:
    case 4: return 4;
    case 0: return 0;
    default: return 1;
    }
}

// At a width of 20 dots, x from 17 on is the stretching end.
int TDocHLine::ShortRuleZone(int x, int) const { return x >= Width() - 3 ? 4 : 1; }

int TDocHLine::Location(int x, int y) {
    const int zone = RuleZone(TDoc::Location(x, y));
    if (zone != 0 && RuleLength() < kShortRuleDots) return ShortRuleZone(x, y);
    return zone;
}

void TDocHLine::ChangeWidth(int width) { SetHeight(width); }

void TDocHLine::SetControlsOn(bool on) {
    SetControlSilently(PenStyleCombo, int(PenStyle()), on);
    SetControlSilently(LineThicknessSpinEdit, ThicknessDots(), on);
    SetControlSilently(DashesCheckBox, dashes_, on);
    SetControlSilently(DotsCheckBox, dots_, on);
    TDocBlock::SetControlsOn(on);
}

TDocHLine::RuleAxes TDocHLine::Axes() const {
    return {OffsetX1inches(), OffsetX2inches(), OffsetY1inches(), OffsetY2inches(), GetHeightInches()};
}

void TDocHLine::DrawPiece(TBaseReport* report, const RuleAxes& axes, double from, double to) const {
    report->Rectangle(from, axes.across1, to, axes.across2);
}

void TDocHLine::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!dashes_ && !dots_) {
        TDocBlock::Print(report, what);
        return;
    }
    if (!report || !PrintsBackground(what)) return;
    UseBlockPenAndBrush(report);
    const RuleAxes axes = Axes();
    // Dashes win when both flags are set. Dots are as long as the rule is thick and start three
    // thicknesses apart, which leaves gaps of two.
    const double piece = dashes_ ? double(DashLength) : axes.thickness;
    const double step = dashes_ ? double(DashStep) : 3 * axes.thickness;
    // A rule without thickness would give dots a step of 0 and a loop that never ends.
    if (step <= 0) return;
    // Dashes on a rule from 1.0 to 1.2 inches run 1.0 to 1.06, 1.08 to 1.14 and 1.16 to 1.2, the
    // last one cut at the end.
    for (double c = axes.start; c < axes.end; c += step) DrawPiece(report, axes, c, std::min(c + piece, axes.end));
}

namespace TDocHLineUnit {
void Register() { qor::RegisterComponents<TDocHLine>(qor::palette::Extra); }
}  // namespace TDocHLineUnit
QOR_REGISTER_UNIT(TDocHLineUnit::Register);
