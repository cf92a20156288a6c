#include "controls/Qorpagecontrol.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"

QorPageControl::QorPageControl(QObject* owner) : QTabWidget(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
}

namespace Qorpagecontrol {
void Register() { qor::RegisterComponents<QorPageControl>(qor::palette::Qor); }
}  // namespace Qorpagecontrol
QOR_REGISTER_UNIT(Qorpagecontrol::Register);
