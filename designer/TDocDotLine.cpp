/*
 * Prints a text and fills the rest of its box with whole " ." pairs, counted from widths the
 * report measures.
 */
#include "designer/TDocDotLine.h"
#include "platform/component/ClassRegistry.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"

QOR_PROPERTY_DEFAULT(TDocDotLine, Justify, JustifiedFull);

namespace {
const QString kDocDotLinePair = QStringLiteral(" .");
}

TDocDotLine::TDocDotLine(QObject* owner) : TDocText(owner) { SetJustify(JustifiedFull); }

int TDocDotLine::LeaderCount(TBaseReport* report) {
    // TextWidth measures in the report's current font, so the element's font goes in first.
    report->AssignFont(TTFont()->Font(), TTFont()->Color());
    const double text = report->TextWidth(Text());
    const double pair = report->TextWidth(kDocDotLinePair);
    const auto box = float(OffsetX2inches() - OffsetX1inches());
    if (pair <= 0) return 0;
    // A 3 inch box with a 1 inch text and 0.3 inch pairs gets 6 pairs; a text wider than its box
    // makes the quotient negative, hence the 0.
    return qMax(0, int((box - text) / pair));
}

void TDocDotLine::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsText(what) || Rotation() % 180 != 0) return;
    PrintTextAs(report, Text() + kDocDotLinePair.repeated(LeaderCount(report)));
}

namespace TDocDotLineUnit {
void Register() { qor::RegisterComponents<TDocDotLine>(qor::palette::Extra); }
}  // namespace TDocDotLineUnit
QOR_REGISTER_UNIT(TDocDotLineUnit::Register);
