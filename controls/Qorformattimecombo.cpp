/*
 * A drop-down of time formats, filled through FillOnFirstParent and the filled_ flag rather than
 * directly in the constructor.
 */
#include "controls/Qorformattimecombo.h"
#include "controls/FillOnFirstParent.h"
#include "platform/component/ClassRegistry.h"

QORFormatTimeCombo::QORFormatTimeCombo(QObject* owner) : TwwDBComboBox(owner) {
    qor::FillOnFirstParent(this, filled_, [this] { FillItems(); });
}

// The two am/pm entries differ only in case, so a search that ignores case cannot tell them apart.
void QORFormatTimeCombo::FillItems() { qor::AppendItems(*this, {"Omit", "h:nn am/pm", "h:nn AM/PM", "hh:nn"}); }

namespace Qorformattimecombo {
void Register() { qor::RegisterComponents<QORFormatTimeCombo>(qor::palette::Combos); }
}  // namespace Qorformattimecombo
QOR_REGISTER_UNIT(Qorformattimecombo::Register);
