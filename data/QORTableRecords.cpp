// Operations on whole records: copies from other tables, clones, moves in a user-kept order,
// finding by key, and the name and address lines of a record.
#include "data/QORTable.h"
#include "data/ControlsStill.h"
#include "data/ErrorText.h"
#include "data/QorLocateInt.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorsystem.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <memory>

namespace {

// Copies just the fields that both tables have, so tables with different layouts can be paired. A
// missing or closed table on either side makes the call do nothing, without a message.
void CopyFields(QORTable* target, QORTable* source, std::initializer_list<const char*> names) {
    if (!target || !source || !target->Active() || !source->Active()) return;
    for (const char* name : names) {
        const QString field = QString::fromLatin1(name);
        if (target->FindField(field) && source->FindField(field)) target->CopyFieldFrom(source, field, field);
    }
}

}  // namespace

// Fields are matched by name, and a name unknown to either side is passed over. A value that
// cannot be read or set is reported and the loop goes on, so one bad field costs only itself and
// the copy may be partial.
void QORTable::CopyRecordFrom(TDataSet* source, int /*overwriteMode*/) {
    if (!source || source->Eof()) return;
    for (const QString& name : GetFieldNames()) {
        TField* from = source->FindField(name);
        TField* to = FindField(name);
        if (!from || !to) continue;
        try {
            to->SetAsVariant(from->AsVariant());
        } catch (...) {
            ShowLogMessage(GetFullName() + "\nField: " + name + "\nCopyRecordFrom, Variant - " +
                           ErrorText(std::current_exception()));
        }
    }
}

// Collects the bookmarks in the order of the current index before the caller changes a row, so an
// edit that alters the index key cannot disturb the walk. For rows A, B, C the result is A, B, C,
// or C, B, A when backwards is set. An empty table gives an empty list.
std::vector<TBookmark> QORTable::NoteRows(bool backwards) {
    const qor::ControlsStill still(*this);
    std::vector<TBookmark> rows;
    if (backwards)
        for (Last(); !Bof(); Prior()) rows.push_back(GetBookmark());
    else
        for (First(); !Eof(); Next()) rows.push_back(GetBookmark());
    return rows;
}

void QORTable::CopyNameFrom(QORTable* source) {
    CopyFields(this, source, {"Prefix", "Suffix", "LastName", "FirstName", "MiddleName", "MaidenName", "AKA"});
}

void QORTable::CopyAddressFrom(QORTable* source) {
    CopyFields(this, source, {"Address1", "Address2", "City", "State", "Zip", "Phone"});
}

// Starts a new record with the address of the current one and leaves it unposted for the caller to
// finish. If one of the fields is missing it returns false before the insert, and the table stays
// on its record.
bool QORTable::Clone() {
    static const char* const names[] = {"Address1", "Address2", "City", "State", "Zip", "Phone"};
    QStringList values;
    bool complete = true;
    for (const char* name : names) {
        TField* field = FindFieldMsg(QString::fromLatin1(name));
        // No early return here: the remaining names are still looked up by FindFieldMsg.
        if (!field) complete = false;
        else values << field->AsString();
    }
    if (!complete) return false;
    // The values had to be read first, because after the insert the fields belong to the new,
    // blank record.
    Insert();
    // values[i] belongs to names[i] only because an incomplete list has already returned.
    for (int i = 0; i < values.size(); ++i) FieldByName(QString::fromLatin1(names[i]))->SetAsString(values[i]);
    return true;
}

// Gives a second, independent cursor on the same table and index. This table is its owner, but a
// caller may delete it sooner, as MoveRecord does through unique_ptr. It is opened only if this
// table is open.
QORTable* QORTable::CreateShadowTable() {
    auto* shadow = new QORTable(this);
    shadow->SetAdsConnection(AdsConnection());
    shadow->SetTableName(TableName());
    shadow->SetIndexName(IndexName());
    if (Active()) shadow->Open();
    return shadow;
}

// Moves a record one place by exchanging its order value with that of the neighbour in the current
// index. With values 3 and 4 and direction 1, the current record gets 4 and the neighbour 3. Two
// shadow tables are used because both rows must be in edit state at once.
void QORTable::MoveRecord(const QString& orderField, int direction) {
    if (direction != 1 && direction != -1) {
        ShowLogMessage("UpDown out of range in MoveRecord");
        return;
    }
    if (!FindField(orderField)) return;
    ReallyDisableControls();
    // At either end there is no neighbour in that direction: nothing to exchange.
    if (MoveBy(direction) == 0) {
        ReallyEnableControls();
        return;
    }
    // The test for a neighbour moved the cursor, so it steps back before the current row is handed
    // to its shadow.
    MoveBy(-direction);
    std::unique_ptr<QORTable> current(CreateShadowTable());
    std::unique_ptr<QORTable> neighbour(CreateShadowTable());
    current->GotoCurrent(this);
    TField* currentOrder = current->FindFieldMsg(orderField);
    TField* neighbourOrder = neighbour->FindFieldMsg(orderField);
    MoveBy(direction);
    neighbour->GotoCurrent(this);
    MoveBy(-direction);
    if (currentOrder && neighbourOrder) {
        // Kept because the next assignment to the neighbour overwrites it.
        const Variant kept = neighbourOrder->AsVariant();
        neighbour->Edit();
        current->Edit();
        neighbourOrder->SetAsVariant(currentOrder->AsVariant());
        currentOrder->SetAsVariant(kept);
        neighbour->Post();
        current->Post();
        // The shadows wrote the rows, so this table must read them again. GotoCurrent then follows
        // the moved record to its new place.
        Refresh();
        GotoCurrent(current.get());
    }
    ReallyEnableControls();
}

bool QORTable::FindString(const QString& key) { return FindKey({Variant(key)}); }
bool QORTable::FindDate(TDateTime key) { return FindKey({Variant::FromDateTime(key)}); }
bool QORTable::FindInt(int key) { return FindKey({Variant(key)}); }

// Searches through another index and restores the previous one whether or not the key is found. An
// empty key list counts as not found, which also keeps front() from being called on an empty
// vector.
bool QORTable::FindVarRec(const QString& indexName, const std::vector<Variant>& keyValues) {
    const QString previous = IndexName();
    SetIndexName(indexName);
    const bool found = !keyValues.empty() && FindKey({keyValues.front()});
    // Taken while the search index is still set, so the found row can be reached again after the
    // switch back.
    const TBookmark place = GetBookmark();
    SetIndexName(previous);
    if (found) GotoBookmark(place);
    return found;
}

bool QORTable::LocateInt(const QString& fieldName, int value) { return QorLocateInt(this, fieldName, value); }

// Opens the matching record for editing or starts a new one; posting is left to the caller, and so
// is filling in the key of a new record. Edit reports its errors instead of raising them, so true
// means that the row was found, not that it is in edit state.
bool QORTable::UpdateString(const QString& key) {
    const bool found = FindString(key);
    if (found) Edit(); else Insert();
    return found;
}

bool QORTable::UpdateInt(int key) {
    const bool found = FindInt(key);
    if (found) Edit(); else Insert();
    return found;
}

void QORTable::AddName(TStringList& lines, bool withPrefix) {
    TField* name = GetFirstMiddleLast();
    if (withPrefix) name = GetPrefixFirstMiddleLast();
    if (name) AddLine(lines, name);
}

// The last line prefers the combined CityStateZip field and falls back to City alone where the
// table lacks it.
void QORTable::AddAddress(TStringList& lines) {
    if (TField* field = FindFieldMsg(QStringLiteral("Address1"))) AddLine(lines, field);
    if (TField* field = FindFieldMsg(QStringLiteral("Address2"))) AddLine(lines, field);
    TField* last = FindField(QStringLiteral("CityStateZip"));
    if (!last) last = FindField(QStringLiteral("City"));
    if (last) AddLine(lines, last);
}

void QORTable::AddPhone(TStringList& lines) {
    if (TField* field = FindFieldMsg(QStringLiteral("Phone"))) AddLine(lines, field);
}

// A Name field wins over the names composed from parts, and withPrefix matters only when there is
// no Name field.
void QORTable::AddNameAndAddress(TStringList& lines, bool withPrefix) {
    if (TField* contact = FindField(QStringLiteral("Contact"))) lines.Add(contact->AsString());
    TField* name = FindField(QStringLiteral("Name"));
    if (!name) name = FindField(withPrefix ? QStringLiteral("PrefixFirstMiddleLast") : QStringLiteral("FirstMiddleLast"));
    if (name) AddLine(lines, name);
    AddAddress(lines);
}

void QORTable::DoOnDebug(const QString& text) {
    if (!qor::ui().DebuggerAttached() || !OnDebug) return;
    qor::ui().ShowMessage(text);
    OnDebug(this);
}
