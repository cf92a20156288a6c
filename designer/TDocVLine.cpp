/*
 * Reuses the horizontal rule's logic by handing it swapped axes: length runs along Y and thickness
 * across X.
 */
#include "designer/TDocVLine.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"

TDocVLine::TDocVLine(QObject* owner) : TDocHLine(owner) { SetBounds(Left(), Top(), LastLineWidth, 65); }

void TDocVLine::ChangeWidth(int width) {
    LastLineWidth = width;
    SetWidth(width);
}

// Folds 9, 6 and 2 into 2, and 7, 8 and 3 into 3; 0 stays 0 and other values become 1.
int TDocVLine::RuleZone(int zone) const {
    switch (zone) {
    case 9:
    case 6:
    case 2: return 2;
    case 7:
    case 8:
    case 3: return 3;
    case 0: return 0;
    default: return 1;
    }
}

// With a Height of 10, a y of 7 or more gives 3 and a smaller one gives 1.
int TDocVLine::ShortRuleZone(int, int y) const { return y >= Height() - 3 ? 3 : 1; }

TDocHLine::RuleAxes TDocVLine::Axes() const {
    return {OffsetY1inches(), OffsetY2inches(), OffsetX1inches(), OffsetX2inches(), GetWidthInches()};
}

void TDocVLine::DrawPiece(TBaseReport* report, const RuleAxes& axes, double from, double to) const {
    report->Rectangle(axes.across1, from, axes.across2, to);
}

namespace TDocVLineUnit {
void Register() { qor::RegisterComponents<TDocVLine>(qor::palette::Extra); }
}  // namespace TDocVLineUnit
QOR_REGISTER_UNIT(TDocVLineUnit::Register);
