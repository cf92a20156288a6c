// The table's field access: cached typed getters, the reporting field lookup, setters by name,
// visibility, field copies between data sets and the current record as one delimited line.
#include "data/QORTable.h"
#include "data/Datafiles.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDateField.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include <iterator>

namespace {

// Finds a table's fields, hands them out through typed getters and moves values between records.
// Each getter names a slot in the shared field cache and goes through Cachedfield, which looks the
// field up on first use and reports a missing one. The setters and copies use plain FindField
// instead, so a field the table does not have is passed over without a message. The copies change
// the current record but do not post it; that is left to the caller. The array below is indexed by
// the numeric data set state, so its order must follow the state enumeration: state 2 gives
// "dsEdit".
constexpr const char* StateNames[] = {"dsInactive", "dsBrowse", "dsEdit", "dsInsert", "dsSetKey", "dsCalcFields",
                                      "dsFilter"};

bool IsEditing(const TDataSet* dataSet) { return dataSet->State() == dsEdit || dataSet->State() == dsInsert; }

}  // namespace

// ---- cached getters

TField* QORTable::Cachedfield(Cached slot, const QString& name) {
    // Only a found field is kept. A missing one leaves the slot null, so each further call
    // searches again and reports again.
    if (!fieldCache_[slot]) fieldCache_[slot] = FindFieldMsg(name);
    return fieldCache_[slot];
}

void QORTable::ClearFieldCaches() {
    // The slots hold plain pointers to field objects, so they must be emptied whenever those
    // objects are destroyed or rebuilt; otherwise a getter would hand out a dangling pointer.
    for (TField*& field : fieldCache_) field = nullptr;
}

TField* QORTable::GetID() {
    // The stock table answers null here without the missing-field message that Cachedfield would
    // produce. Callers have to expect null from this getter.
    if (!fieldCache_[CacheID] && TableName().toLower() == AsDataFile("stock")) return nullptr;
    return Cachedfield(CacheID, IDFieldName);
}

TField* QORTable::GetPersonID() { return Cachedfield(CachePersonID, "PersonID"); }
TField* QORTable::GetFirstMiddleLast() { return Cachedfield(CacheFirstMiddleLast, FirstMiddleLastFieldName); }
TField* QORTable::GetPrefixFirstMiddleLast() {
    return Cachedfield(CachePrefixFirstMiddleLast, PrefixFirstMiddleLastFieldName);
}
TField* QORTable::GetLastFirstMiddle() { return Cachedfield(CacheLastFirstMiddle, LastFirstMiddleFieldName); }
TField* QORTable::GetCityState() { return Cachedfield(CacheCityState, "CityState"); }
TField* QORTable::GetDeceasedID() { return Cachedfield(CacheDeceasedID, DeceasedIDFieldName); }
TField* QORTable::GetDeceasedName() { return Cachedfield(CacheDeceasedName, DeceasedNameFieldName); }
TField* QORTable::GetFuneralNo() { return Cachedfield(CacheFuneralNo, "FuneralNo"); }
TField* QORTable::GetContractNo() { return Cachedfield(CacheContractNo, "ContractNo"); }
TField* QORTable::GetContractID() { return Cachedfield(CacheContractID, ContractIDFieldName); }
TField* QORTable::GetDirector() { return Cachedfield(CacheDirector, DirectorFieldName); }
TField* QORTable::GetDirectorID() { return Cachedfield(CacheDirectorID, DirectorIDFieldName); }
TField* QORTable::GetLocation() { return Cachedfield(CacheLocation, LocationFieldName); }
TField* QORTable::GetLocationID() { return Cachedfield(CacheLocationID, LocationIDFieldName); }
TField* QORTable::GetPayor() { return Cachedfield(CachePayor, PayorFieldName); }
TField* QORTable::GetSaleCode() { return Cachedfield(CacheSaleCode, SaleCodeFieldName); }
TField* QORTable::GetStockNo() { return Cachedfield(CacheStockNo, "Stock"); }
// The cast gives null when the field is missing and also when it is of another class; only the
// first case is reported.
TFloatField* QORTable::GetAmount() { return qobject_cast<TFloatField*>(Cachedfield(CacheAmount, AmountFieldName)); }
TFloatField* QORTable::GetCost() { return qobject_cast<TFloatField*>(Cachedfield(CacheCost, CostFieldName)); }
TDateField* QORTable::GetDeathDate() { return qobject_cast<TDateField*>(Cachedfield(CacheDeathDate, "DeathDate")); }
TDateField* QORTable::GetSaleDate() {
    return qobject_cast<TDateField*>(Cachedfield(CacheSaleDate, SaleDateFieldName));
}

QString QORTable::GetStatus() const {
    const int state = State();
    // Seven names cover states 0 to 6; a state outside that range, such as 7, becomes "unknown"
    // instead of reading past the array.
    if (state >= 0 && state < static_cast<int>(std::size(StateNames))) return QString::fromLatin1(StateNames[state]);
    return QStringLiteral("unknown");
}

TField* QORTable::FindFieldMsg(const QString& name) {
    TField* field = FindField(name);
    // The message does not stop the caller: null is still returned and has to be checked.
    if (!field) ShowLogMessage(MissingFieldMessage(name));
    return field;
}

QString QORTable::MissingFieldMessage(const QString& name) const {
    return "Field " + name + " is missing from " + GetFullName() + ". You should call Tech Support to report this problem.";
}

// ---- setters and visibility

void QORTable::SetField(const QString& name, const QString& text) {
    if (TField* field = FindField(name)) field->SetAsString(text);
}

void QORTable::SetDateField(const QString& name, const QString& text) {
    // An empty text leaves the present date alone; it does not clear it.
    if (text.isEmpty()) return;
    if (auto* field = qobject_cast<TDateTimeField*>(FindField(name))) field->SetAsString(text);
}

void QORTable::ChangeFieldVisible(const QString& name, bool visible) {
    if (TField* field = FindField(name)) field->SetVisible(visible);
}

void QORTable::MakeAllFieldsVisible() {
    for (int i = 0; i < FieldCount(); ++i) Fields()[i]->SetVisible(true);
}

void QORTable::MakeAllFieldsInvisible() {
    for (int i = 0; i < FieldCount(); ++i) Fields()[i]->SetVisible(false);
}

// ---- copies

bool CopyField(TField* source, TField* target) {
    // False means that nothing was copied, either because a field is missing or because the value
    // did not convert.
    if (!source || !target) return false;
    try {
        target->DataSet()->Edit();
        if (source->DataType() == ftString) {
            // Strings are copied as displayed, so a calculated field whose text comes from a
            // display handler can be a source too. An empty text becomes null in the target, not
            // an empty string.
            const QString text = source->DisplayText();
            if (text.isEmpty()) target->Clear();
            else target->SetAsString(text);
        } else if (source->IsNull()) {
            target->Clear();
        } else {
            target->SetValue(source->Value());
        }
        return true;
    } catch (const EConvertError&) {
        // A value that does not fit the target's type leaves the target null, not holding its old
        // value. Other exceptions pass through to the caller.
        target->Clear();
        return false;
    }
}

bool CopyIfNull(TField* source, TField* target) {
    // A target that already has a value is refused, and the result is false just as for a failed
    // copy.
    if (!target || !target->IsNull()) return false;
    return CopyField(source, target);
}

void QORTable::CopyFieldFrom(TDataSet* source, const QString& fieldName, const QString& targetName) {
    if (!source || !Active() || !source->Active()) return;
    // A record already being edited or inserted is kept as it is, so several fields can be copied
    // in turn before one post.
    if (!IsEditing(this)) Edit();
    // The field name belongs to the source and the target name to this table; an empty target name
    // means both are called the same.
    CopyField(source->FindField(fieldName), FindField(targetName.isEmpty() ? fieldName : targetName));
}

void QORTable::CopyFieldTo(TDataSet* target, const QString& fieldName, const QString& sourceName) {
    if (!CheckTable() || !target) return;
    if (!IsEditing(target)) target->Edit();
    // Here the field name belongs to the target and the source name to this table. In both
    // directions the first name is therefore the one in the other data set.
    CopyField(FindField(sourceName.isEmpty() ? fieldName : sourceName), target->FindField(fieldName));
}

void QORTable::FillEmptyField(TDataSet* source, const QString& fieldName) {
    if (!source) return;
    TField* mine = FindField(fieldName);
    const TField* theirs = source->FindField(fieldName);
    // Only null counts as empty: a zero or an empty string that is stored as a value is kept.
    // Unlike the copies above, this does not call Edit itself.
    if (mine && theirs && mine->IsNull()) mine->SetValue(theirs->Value());
}

void QORTable::FillEmptyFields(TDataSet* source) {
    if (!source || !Active() || !source->Active()) return;
    for (const QString& name : GetFieldNames()) FillEmptyField(source, name);
}

void FillEmptyFields(TDataSet* first, TDataSet* second) {
    if (!first || !second || !first->Active() || !second->Active()) return;
    // Values flow from the first data set into the second, and only names present in both matter.
    // FieldByName cannot miss, because the names come from the first data set itself.
    for (const QString& name : first->GetFieldNames()) {
        TField* receiving = second->FindField(name);
        if (receiving && receiving->IsNull()) receiving->SetValue(first->FieldByName(name)->Value());
    }
}

void PopulateFieldArray(QORTable*) {}

// ---- the record as one line

QString MakeCommaDelimited(TDataSet* dataSet) {
    // Being at the beginning and the end at once means that there are no records, so an empty
    // table yields an empty line and not a row of empty values.
    if (!dataSet || !dataSet->Active() || (dataSet->Bof() && dataSet->Eof())) return QString();
    TStringList values;
    values.SetStrictDelimiter(true);
    for (int i = 0; i < dataSet->FieldCount(); ++i) values.Add(dataSet->Fields()[i]->AsString());
    return values.CommaText();
}

QString MakeSemicolonDelimited(TDataSet* dataSet) {
    QString line = MakeCommaDelimited(dataSet);
    line.replace(QLatin1Char(','), QLatin1Char(';'));
    line.remove(QLatin1Char('"'));
    return line;
}
