/*
 * Adds direct field writing, clearing by key and stepping to the platform's combo. An accepted
 * pick goes to the data set in CloseUp, before the base's own close-up. Next, Prior and the
 * selected object all work through the item index.
 */
#include "controls/Qordbcombobox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"

QORDBComboBox::QORDBComboBox(QObject* owner) : TwwDBComboBox(owner) { SetAutoDropDown(true); }

void QORDBComboBox::CloseUp(bool accept) {
    TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    if (accept && !DataField().isEmpty() && dataSet) {
        // Taken first: starting the edit makes the link show the field's old value.
        const QString picked = Text();
        dataSet->Edit();
        dataSet->FieldByName(DataField())->SetAsString(picked);
    }
    TwwDBComboBox::CloseUp(accept);
}

void QORDBComboBox::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Delete) {
        SetText(QString());
        // Zeroed so that the base handler, still called below, does not act on Delete as well.
        key = 0;
    }
    TwwDBComboBox::KeyDown(key, shift);
}

QObject* QORDBComboBox::GetSelectedObject() const {
    return ItemIndex() < 0 ? nullptr : ItemObject(ItemIndex());
}

void QORDBComboBox::SetSelectedObject(QObject* object) { SetItemIndex(IndexOfObject(object)); }

void QORDBComboBox::Next() {
    int index = ItemIndex() + 1;
    // With three items a step from 2 gives 3 and wraps to 0; with no current item, -1 gives 0.
    if (index >= ItemCount()) index = 0;
    SetItemIndex(index);
}

void QORDBComboBox::Prior() {
    int index = ItemIndex() - 1;
    // With no current item, -1 becomes -2 and lands on the last item, as a step back from the
    // first does.
    if (index < 0) index = ItemCount() - 1;
    SetItemIndex(index);
}

namespace Qordbcombobox {
void Register() { qor::RegisterComponents<QORDBComboBox>(qor::palette::Combos); }
}  // namespace Qordbcombobox
QOR_REGISTER_UNIT(Qordbcombobox::Register);
