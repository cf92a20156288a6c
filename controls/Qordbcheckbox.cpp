/*
 * Gives the platform's data-aware check box help topic 10 and registers it on the component
 * palette.
 */
#include "controls/Qordbcheckbox.h"
#include "platform/component/ClassRegistry.h"

QORDBCheckBox::QORDBCheckBox(QObject* owner) : TDBCheckBox(owner) { SetHelpContext(10); }

namespace Qordbcheckbox {
void Register() { qor::RegisterComponents<QORDBCheckBox>(qor::palette::Qor); }
}  // namespace Qordbcheckbox
QOR_REGISTER_UNIT(Qordbcheckbox::Register);
