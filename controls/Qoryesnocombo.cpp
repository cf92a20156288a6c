/*
 * Fills a combo with four fixed entries through a shared helper that receives the fill step as a
 * callback.
 */
#include "controls/Qoryesnocombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"

QORYesNoCombo::QORYesNoCombo(QObject* owner) : TwwDBComboBox(owner) {
    qor::FillOnFirstParent(this, filled_, [this] { FillItems(); });
}

// Appends, so running it twice would list each entry twice.
void QORYesNoCombo::FillItems() { qor::AppendItems(*this, {"", "Yes", "No", "Unknown"}); }

namespace Qoryesnocombo {
void Register() { qor::RegisterComponents<QORYesNoCombo>(qor::palette::Combos); }
}  // namespace Qoryesnocombo
QOR_REGISTER_UNIT(Qoryesnocombo::Register);
