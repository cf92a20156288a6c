/*
 * Pads the text only in the call to PrintTextAs, so Text() itself stays unpadded; the black
 * Background set at construction is what makes that method draw the box.
 */
#include "designer/TDocTextBlock.h"
#include "platform/component/ClassRegistry.h"

QOR_PROPERTY_DEFAULT(TDocTextBlock, Background, QColor(Qt::black));

TDocTextBlock::TDocTextBlock(QObject* owner) : TDocText(owner) { SetBackground(QColor(Qt::black)); }

void TDocTextBlock::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsText(what)) return;
    PrintTextAs(report, QLatin1Char(' ') + Text() + QLatin1Char(' '));
}

namespace TDocTextBlockUnit {
void Register() { qor::RegisterComponents<TDocTextBlock>(qor::palette::Extra); }
}  // namespace TDocTextBlockUnit
QOR_REGISTER_UNIT(TDocTextBlockUnit::Register);
