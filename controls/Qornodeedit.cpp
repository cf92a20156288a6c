/*
 * Sets up the edit's parent or owner; it never touches Node, so text and element are not
 * synchronised here.
 */
#include "controls/Qornodeedit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"

QorNodeEdit::QorNodeEdit(QObject* owner) : QLineEdit(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
}

namespace Qornodeedit {
void Register() { qor::RegisterComponents<QorNodeEdit>(qor::palette::Qor); }
}  // namespace Qornodeedit
QOR_REGISTER_UNIT(Qornodeedit::Register);
