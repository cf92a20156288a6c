/*
 * A drop-down of four fixed choices, filled through FillOnFirstParent with filled_ as its flag.
 */
#include "controls/Qormalefemalecombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"

QORMaleFemaleCombo::QORMaleFemaleCombo(QObject* owner) : TwwDBComboBox(owner) {
    qor::FillOnFirstParent(this, filled_, [this] { FillItems(); });
}

// "Unknown" is a value of its own, distinct from the empty item.
void QORMaleFemaleCombo::FillItems() { qor::AppendItems(*this, {"", "Male", "Female", "Unknown"}); }

namespace Qormalefemalecombo {
void Register() { qor::RegisterComponents<QORMaleFemaleCombo>(qor::palette::Combos); }
}  // namespace Qormalefemalecombo
QOR_REGISTER_UNIT(Qormalefemalecombo::Register);
