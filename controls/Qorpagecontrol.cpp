/*
 * A tab widget that filters page-turning keys before the base class sees them, but only while its
 * tab bar is hidden.
 */
#include "controls/Qorpagecontrol.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include <QKeyEvent>
#include <QTabBar>

namespace {
// The keys with which the platform's page control turns to the next or previous page.
bool TurnsPage(const QKeyEvent& event) {
    // Only Ctrl is required, so Shift may be held too; Ctrl+Shift+Tab arrives as Key_Backtab.
    if (!(event.modifiers() & Qt::ControlModifier)) return false;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}
}  // namespace

QorPageControl::QorPageControl(QObject* owner) : QTabWidget(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
}

void QorPageControl::keyPressEvent(QKeyEvent* event) {
    // isHidden tells that the bar itself was hidden, not merely that its form is not on screen
    // yet.
    if (tabBar()->isHidden() && TurnsPage(*event)) {
        // An ignored event goes on to the parent widget.
        event->ignore();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

namespace Qorpagecontrol {
void Register() { qor::RegisterComponents<QorPageControl>(qor::palette::Qor); }
}  // namespace Qorpagecontrol
QOR_REGISTER_UNIT(Qorpagecontrol::Register);
