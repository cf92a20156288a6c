/*
 * Wraps QListWidget items as indexed texts with a check state; item() returns null for a bad
 * index, which the accessors turn into an empty text, false or no action.
 */
#include "platform/component/TCheckListBox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"

TCheckListBox::TCheckListBox(QObject* owner) : QListWidget(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
}

QString TCheckListBox::Item(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

int TCheckListBox::AddItem(const QString& text) {
    auto* entry = new QListWidgetItem(text, this);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    // The box is drawn only once the item has a check state; the flag alone merely lets the user
    // change it.
    entry->setCheckState(Qt::Unchecked);
    // Asked of the list, as a sorted one may not put the item last.
    return row(entry);
}

bool TCheckListBox::Checked(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked) {
    if (QListWidgetItem* entry = item(index)) entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

namespace {
void RegisterTCheckListBox() { qor::RegisterClasses<TCheckListBox>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTCheckListBox);
