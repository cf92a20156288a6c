/*
 * A drop-down of locality kinds; the constructor leaves the filling to FillOnFirstParent, which
 * gets filled_ as its flag.
 */
#include "controls/Qorlocalitycombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"

QORLocalityCombo::QORLocalityCombo(QObject* owner) : TwwDBComboBox(owner) {
    qor::FillOnFirstParent(this, filled_, [this] { FillItems(); });
}

// The texts are what the combo holds, so rewording one affects values already stored with it.
void QORLocalityCombo::FillItems() { qor::AppendItems(*this, {"", "City", "Town", "Township", "Borough", "Village", "Unincorporated"}); }

namespace Qorlocalitycombo {
void Register() { qor::RegisterComponents<QORLocalityCombo>(qor::palette::Combos); }
}  // namespace Qorlocalitycombo
QOR_REGISTER_UNIT(Qorlocalitycombo::Register);
