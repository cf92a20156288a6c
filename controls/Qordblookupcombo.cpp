/*
 * Opens and closes the assigned lookup table around its use and grows it from what is typed.
 * Entering or dropping down opens the table, close-up adds a value that has no match, and leaving
 * closes the table. Entering, dropping down, closing up or clicking without a table shows a
 * message with the combo's name, and the call then goes on. A right click opens the same table in
 * a modal editor.
 */
#include "controls/Qordblookupcombo.h"
#include "controls/Lookupeditform.h"
#include "data/QORTable.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <memory>

QORDBLookupCombo::QORDBLookupCombo(QObject* owner) : TwwDBLookupCombo(owner) {
    SetAutoDropDown(true);
    SetHelpContext(9);
}

QORDBLookupCombo::~QORDBLookupCombo() = default;

// A lookup QORTable without a connection gets the shared one, as every table does.
void QORDBLookupCombo::Loaded() {
    if (auto* table = qobject_cast<QORTable*>(LookupTable())) table->CheckConnection();
    TwwDBLookupCombo::Loaded();
}

bool QORDBLookupCombo::OpenLookupTable() {
    TDataSet* table = LookupTable();
    if (!table) {
        qor::ui().ShowMessage(QStringLiteral("Missing LookupTable: ") + Name());
        return false;
    }
    table->SetActive(true);
    return true;
}

void QORDBLookupCombo::DoEnter() {
    OpenLookupTable();
    TwwDBLookupCombo::DoEnter();
}

void QORDBLookupCombo::DoExit() {
    // The base goes first, while the table is still open.
    TwwDBLookupCombo::DoExit();
    if (TDataSet* table = LookupTable()) table->SetActive(false);
}

void QORDBLookupCombo::DropDown() {
    OpenLookupTable();
    TwwDBLookupCombo::DropDown();
}

void QORDBLookupCombo::CloseUp(bool accept) {
    if (!LookupTable()) qor::ui().ShowMessage(QStringLiteral("Missing LookupTable: ") + Name());
    else if (!Matched()) AddTypedValue();
    TwwDBLookupCombo::CloseUp(accept);
}

// A failed post is reported by the table; the entry is then dropped so that no half-made
// record waits, unseen, in the lookup table.
void QORDBLookupCombo::AddTypedValue() {
    TDataSet* table = LookupTable();
    // Nothing is added when the table is closed or lacks the lookup field.
    TField* field = table->Active() ? table->FindField(LookupField()) : nullptr;
    if (!field) return;
    // Read before Insert moves the table to a new, empty record.
    const QString value = LookupValue();
    table->Insert();
    field->SetAsString(value);
    table->Post();
    if (table->State() == dsInsert) table->Cancel();
}

void QORDBLookupCombo::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    TDataSet* table = LookupTable();
    if (!table) qor::ui().ShowMessage(QStringLiteral("Missing LookupTable: ") + Name());
    else if (button == Qt::RightButton) {
        // A right click can come before the combo has had the focus, when the table is still
        // closed.
        table->SetActive(true);
        auto editor = std::make_unique<TLookupEdit>(this);
        editor->DataSource->SetDataSet(table);
        editor->ShowModal();
    }
    // Goes to ControlMouseDown, not to the base's MouseDown, and runs after the modal editor has
    // closed.
    ControlMouseDown(button, shift, x, y);
}

void QORDBLookupCombo::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    ControlMouseUp(button, shift, x, y);
}

namespace Qordblookupcombo {
void Register() { qor::RegisterComponents<QORDBLookupCombo>(qor::palette::Combos); }
}  // namespace Qordblookupcombo
QOR_REGISTER_UNIT(Qordblookupcombo::Register);
