/*
 * Builds menu items as Qt actions tied to callbacks, and shows the menu without blocking.
 */
#include "platform/component/TPopupMenu.h"
#include "platform/component/TComponent.h"

TPopupMenu::TPopupMenu(QObject* owner) : QMenu(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType())
        qor::SetOwner(this, owner);
}

QAction* TPopupMenu::AddItem(const QString& caption, std::function<void()> onClick) {
    QAction* item = addAction(caption);
    // An empty function is not connected, as calling it would throw. With the menu as context, the
    // connection ends with the menu.
    if (onClick) connect(item, &QAction::triggered, this, [onClick = std::move(onClick)] { onClick(); });
    return item;
}

QAction* TPopupMenu::AddItem(const QString& caption, bool checked, std::function<void()> onClick) {
    QAction* item = AddItem(caption, std::move(onClick));
    item->setCheckable(true);
    // Setting the check mark emits toggled, not triggered, so onClick does not run here.
    item->setChecked(checked);
    return item;
}

QAction* TPopupMenu::Item(const QString& caption) const {
    // The first exact match wins, case and any & mark included.
    for (QAction* item : actions())
        if (item->text() == caption) return item;
    return nullptr;
}

void TPopupMenu::Popup(const QPoint& screenPosition) { popup(screenPosition); }

void TPopupMenu::PopupOnce(const QPoint& screenPosition) {
    // Freed later, not at once: the item's click is handled after the menu has hidden.
    connect(this, &QMenu::aboutToHide, this, &QObject::deleteLater, Qt::UniqueConnection);
    popup(screenPosition);
}
