/*
 * A drop-down of date formats; its constructor hands the filling to FillOnFirstParent, with
 * filled_ as the flag, instead of adding the items itself.
 */
#include "controls/Qorformatdatecombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"

QORFormatDateCombo::QORFormatDateCombo(QObject* owner) : TwwDBComboBox(owner) {
    qor::FillOnFirstParent(this, filled_, [this] { FillList(); });
}

// The entries are the stored texts themselves, so changing one leaves values saved under the old
// text without a match.
void QORFormatDateCombo::FillList() { qor::AppendItems(*this, {"Omit", "mm/dd/yy", "mm/dd/yyyy", "mmmm d, yyyy", "mmm d, yyyy", "ddd, mmm d, yyyy", "dddd, mmm d, yyyy", "dddd, mmmm d, yyyy"}); }

namespace Qorformatdatecombo {
void Register() { qor::RegisterComponents<QORFormatDateCombo>(qor::palette::Combos); }
}  // namespace Qorformatdatecombo
QOR_REGISTER_UNIT(Qorformatdatecombo::Register);
