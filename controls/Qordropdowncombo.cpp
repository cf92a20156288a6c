/*
 * Builds its own lookup table over the shared list and adds to it. Entering, dropping down and
 * mouse clicks all pass through MakeDropDownTable, so the table exists and is open before the base
 * or the editor uses it. Close-up adds an unmatched text as a new entry, then writes an accepted
 * pick to the bound field, then lets the base finish. Leaving closes the table but keeps the
 * object for the next entry.
 */
#include "controls/Qordropdowncombo.h"
#include "controls/Lookupeditform.h"
#include "controls/Qordropdowntable.h"
#include "data/Datafiles.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <memory>

QORDropDownCombo::QORDropDownCombo(QObject* owner) : TwwDBLookupCombo(owner) { SetAutoDropDown(true); }

void QORDropDownCombo::MakeDropDownTable() {
    // DebugConnection belongs to the QORTable class, not to one table, so it is saved here and put
    // back once the new table is open.
    const bool debugConnection = QORTable::DebugConnection;
    if (!LookupTable()) {
        QORTable::DebugConnection = false;
        auto* table = new QORDropDownTable(this);
        table->SetName(Name() + QStringLiteral("DropDown"));
        table->SetTableName(AsDataFile(QStringLiteral("DropDown")));
        table->SetIndexName(QStringLiteral("TypeItem"));
        SetLookupTable(table);
        SetLookupField(QStringLiteral("Item"));
        // Without a filter the table has no type: it shows the entries of every list and stamps no
        // type on new ones.
        if (!filter_.isEmpty()) table->SetType(filter_);
    }
    LookupTable()->SetActive(true);
    QORTable::DebugConnection = debugConnection;
}

// A failed post is reported by the table; the entry is then dropped so that no half-made
// record waits, unseen, in the list table.
void QORDropDownCombo::AddItem(const QString& text) {
    TDataSet* table = LookupTable();
    if (!table) {
        qor::ui().ShowMessage(QStringLiteral("No Lookup table found when trying to add ") + text
                              + QStringLiteral("to lookup list for ") + Name());
        return;
    }
    table->Insert();
    // Just the text is filled in here; a QORDropDownTable with a type adds that type before the
    // post.
    table->FieldByName(QStringLiteral("Item"))->SetAsString(text);
    table->Post();
    if (table->State() == dsInsert) table->Cancel();
}

void QORDropDownCombo::DoEnter() {
    MakeDropDownTable();
    LookupTable()->SetActive(true);
    TwwDBLookupCombo::DoEnter();
}

void QORDropDownCombo::DoExit() {
    TwwDBLookupCombo::DoExit();
    if (TDataSet* table = LookupTable()) table->SetActive(false);
}

void QORDropDownCombo::DropDown() {
    MakeDropDownTable();
    TwwDBLookupCombo::DropDown();
}

void QORDropDownCombo::CloseUp(bool accept) {
    if (!Matched()) AddItem(Text());
    if (accept && GridShowing() && !DataField().isEmpty()) WriteDataField();
    TwwDBLookupCombo::CloseUp(accept);
}

void QORDropDownCombo::WriteDataField() {
    TDataSource* source = DataSource();
    TDataSet* set = source ? source->DataSet() : nullptr;
    if (!set) return;
    // Taken before Edit, which makes the linked control show the field's old value again.
    const QString text = Text();
    set->Edit();
    set->FieldByName(DataField())->SetAsString(text);
}

void QORDropDownCombo::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    MakeDropDownTable();
    if (TDataSet* table = LookupTable(); table && button == Qt::RightButton) {
        auto editor = std::make_unique<TLookupEdit>(this);
        editor->DataSource->SetDataSet(table);
        editor->ShowModal();
        editor.reset();
        // The editor is destroyed first; filtering is then turned on again, whatever state the
        // table was left in.
        table->SetFiltered(true);
    }
    ControlMouseDown(button, shift, x, y);
}

namespace Qordropdowncombo {
void Register() { qor::RegisterComponents<QORDropDownCombo>(qor::palette::Combos); }
}  // namespace Qordropdowncombo
QOR_REGISTER_UNIT(Qordropdowncombo::Register);
