/*
 * A list whose rows each carry a text and, under Qt::UserRole, an object pointer. The block moves
 * swap the contents of neighbouring rows through Exchange and then move the selection marks
 * separately, because the row items themselves stay where they are.
 */
#include "controls/Qorlistbox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"

QORListBox::QORListBox(QObject* owner) : QListWidget(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QString QORListBox::Item(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

QObject* QORListBox::ItemObject(int index) const {
    const QListWidgetItem* entry = item(index);
    // An index out of range and a row without an object both give null.
    return entry ? entry->data(Qt::UserRole).value<QObject*>() : nullptr;
}

int QORListBox::AddItem(const QString& text, QObject* object) {
    auto* entry = new QListWidgetItem(text, this);
    entry->setData(Qt::UserRole, QVariant::fromValue(object));
    return row(entry);
}

void QORListBox::Exchange(int first, int second) {
    QListWidgetItem* a = item(first);
    QListWidgetItem* b = item(second);
    // An index out of range makes the exchange do nothing.
    if (!a || !b || a == b) return;
    const QString text = a->text();
    const QVariant object = a->data(Qt::UserRole);
    a->setText(b->text());
    a->setData(Qt::UserRole, b->data(Qt::UserRole));
    b->setText(text);
    b->setData(Qt::UserRole, object);
}

bool QORListBox::Selected(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry && entry->isSelected();
}

void QORListBox::SetSelected(int index, bool selected) {
    if (QListWidgetItem* entry = item(index)) entry->setSelected(selected);
}

void QORListBox::DeleteSelectedComponents() {
    // Runs from the end so that removing a row does not shift the rows still to be visited;
    // takeItem gives up ownership, hence the delete.
    for (int i = count() - 1; i >= 0; --i)
        if (Selected(i)) delete takeItem(i);
}

void QORListBox::MoveSelectedUp() {
    // Going downwards lets a block move as one: A, B*, C* becomes B*, A, C* and then B*, C*, A. A
    // block already at the top stays, since each of its rows has a selected one above it.
    for (int i = 1; i < count(); ++i) {
        if (!Selected(i) || Selected(i - 1)) continue;
        Exchange(i, i - 1);
        SetSelected(i - 1, true);
        SetSelected(i, false);
    }
}

void QORListBox::MoveSelectedDown() {
    // The mirror of MoveSelectedUp, from the bottom so that the lowest row of a block makes room
    // first.
    for (int i = count() - 2; i >= 0; --i) {
        if (!Selected(i) || Selected(i + 1)) continue;
        Exchange(i, i + 1);
        SetSelected(i + 1, true);
        SetSelected(i, false);
    }
}

QString QORListBox::GetSelection() const { return ItemIndex() < 0 ? QString() : Item(ItemIndex()); }

namespace Qorlistbox {
void Register() { qor::RegisterComponents<QORListBox>(qor::palette::Qor); }
}  // namespace Qorlistbox
QOR_REGISTER_UNIT(Qorlistbox::Register);
