/*
 * Gives fields their access to the current record. The value lives in the data set's buffer at
 * slot_, not in the field, so a read fetches the slot and converts it with FromStorage, while a
 * write converts with ToStorage and hands the result to the data set through SetStored. Text for
 * controls passes through TextFor and SetText, where an attached handler takes the place of
 * FormatText or ParseText. Subclasses change the behaviour by overriding these conversion and text
 * methods.
 */
#include "platform/db/TField.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSet.h"
#include "platform/rtl/Exception.h"
#include <QList>

namespace {

// Every live field, for finding persistent fields by component name anywhere in the process.
QList<TField*>& LiveFields() {
    // A function-local static is built on first use, so a field constructed during static
    // initialization already finds the list.
    static QList<TField*> fields;
    return fields;
}

// Fallback for DisplayWidth when no positive width is set. Only the three string types look at the
// size: size 30 gives 30, size 0 gives 20.
int DefaultDisplayWidth(TFieldType type, int size) {
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: return size > 0 ? size : 20;
    case ftSmallint: return 6;
    case ftInteger: case ftAutoInc: return 11;
    case ftBoolean: return 5;
    case ftDateTime: return 18;
    default: return 10;
    }
}

}  // namespace

TField::TField(QObject* owner) : TComponent(owner) { LiveFields().append(this); }

TField::TField(TFieldType type, QObject* owner) : TComponent(owner), dataType_(type) {
    LiveFields().append(this);
}

TField::~TField() {
    LiveFields().removeOne(this);
    if (dataSet_) dataSet_->FieldDestroyed(this);
}

TField* TField::FindByName(const QString& componentName) {
    // Fields without a component name would all match an empty search, so it is refused. Among
    // live fields with equal names the one created first wins.
    if (componentName.isEmpty()) return nullptr;
    for (TField* field : LiveFields())
        if (field->Name().compare(componentName, Qt::CaseInsensitive) == 0) return field;
    return nullptr;
}

void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    // The old set is left before the new one is checked, so if the new set is open the exception
    // leaves the field without any data set.
    if (dataSet_) dataSet_->FieldDestroyed(this);
    dataSet_ = nullptr;
    if (dataSet) {
        if (dataSet->Active())
            throw EDatabaseError("Cannot add field '" + fieldName_ + "' to an open dataset");
        dataSet->Fields().Add(this);
        // Assigned only after Add has returned, so a failing Add leaves the field unattached.
        dataSet_ = dataSet;
    }
}

int TField::Index() const { return dataSet_ ? dataSet_->Fields().IndexOf(this) : -1; }

void TField::SetIndex(int index) {
    if (!dataSet_) return;
    dataSet_->Fields().Move(Index(), index);
    if (dataSet_->Active()) dataSet_->DataEvent(deLayoutChange);
}

int TField::DisplayWidth() const {
    return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(dataType_, size_);
}

void TField::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (dataSet_ && dataSet_->Active()) dataSet_->DataEvent(deLayoutChange);
}

// Points at the data set's own value instead of a copy; the callers read it at once and do not
// keep the pointer.
const Variant* TField::StoredSlot() const {
    return dataSet_ && slot_ >= 0 ? &dataSet_->SlotValue(slot_) : nullptr;
}

Variant TField::StoredValue() const {
    if (!dataSet_ || slot_ < 0) return Variant();
    return dataSet_->SlotValue(slot_);
}

// Both read the slot in place: a copy of the stored value for each look cost as much as a
// record filter's whole test.
bool TField::IsNull() const { return !dataSet_ || slot_ < 0 || dataSet_->SlotValue(slot_).IsNull(); }

Variant TField::Value() const {
    if (!dataSet_ || slot_ < 0) return Variant();
    const Variant& stored = dataSet_->SlotValue(slot_);
    // Null is answered here, so on this path a FromStorage override never has to deal with it.
    return stored.IsNull() ? Variant() : FromStorage(stored);
}

void TField::SetValue(const Variant& value) {
    // ToStorage may itself return null, for example for blank text given to an integer field, and
    // that clears the value too.
    SetStored(value.IsNull() ? Variant() : ToStorage(value));
}

Variant TField::OldValue() const {
    if (!dataSet_ || slot_ < 0) return Variant();
    const Variant stored = dataSet_->OldSlotValue(slot_);
    return stored.IsNull() ? Variant() : FromStorage(stored);
}

void TField::SetStored(const Variant& stored) {
    if (!dataSet_) throw EDatabaseError("Field '" + fieldName_ + "' has no dataset");
    dataSet_->SetFieldStored(this, stored);
}

void TField::Clear() { SetStored(Variant()); }

QString TField::AsString() const {
    if (!dataSet_ || slot_ < 0) return QString();
    const Variant& stored = dataSet_->SlotValue(slot_);
    return stored.IsNull() ? QString() : FromStorage(stored).AsString();
}
void TField::SetAsString(const QString& text) { SetValue(Variant(text)); }
int TField::AsInteger() const { return Value().AsInteger(); }
void TField::SetAsInteger(int value) { SetValue(Variant(value)); }
double TField::AsFloat() const { return Value().AsFloat(); }
void TField::SetAsFloat(double value) { SetValue(Variant(value)); }
Currency TField::AsCurrency() const { return Value().AsCurrency(); }
void TField::SetAsCurrency(Currency value) { SetValue(Variant(value)); }
TDateTime TField::AsDateTime() const { return Value().AsDateTime(); }
void TField::SetAsDateTime(TDateTime value) { SetValue(Variant::FromDateTime(value)); }
bool TField::AsBoolean() const { return Value().AsBool(); }
void TField::SetAsBoolean(bool value) { SetValue(Variant(value)); }

Variant TField::ToStorage(const Variant& value) const { return value; }
Variant TField::FromStorage(const Variant& stored) const { return stored; }

QString TField::FormatText(bool) const { return AsString(); }

QString TField::TextFor(bool displayText) const {
    // The handler is called for null values as well, so it can supply text for an empty field.
    // Without a handler null gives an empty text and FormatText sees only real values.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField*>(this), text, displayText);
        return text;
    }
    return IsNull() ? QString() : FormatText(displayText);
}

void TField::SetText(const QString& text) {
    // The handler gets the text before the blank test, so it has to deal with empty input itself.
    if (OnSetText) {
        OnSetText(this, text);
        return;
    }
    // For text types a blank entry can be a value and goes on to ParseText; for the other types it
    // means null.
    const bool textual = dataType_ == ftString || dataType_ == ftMemo || dataType_ == ftFixedChar
                         || dataType_ == ftWideString;
    if (text.trimmed().isEmpty() && !textual) {
        Clear();
        return;
    }
    ParseText(text);
}

bool TField::CanModify() const {
    // Lookup fields are refused because their value comes from another data set's row. Calculated
    // fields are not refused by this test.
    return !readOnly_ && dataSet_ && dataSet_->CanModify() && fieldKind_ != fkLookup;
}

void TField::ConversionError(const QString& typeName) const {
    throw EDatabaseError("Invalid " + typeName + " value in field '" + fieldName_ + "'");
}

void TField::RangeError(const QString& value, int64_t lowest, int64_t highest) const {
    throw EDatabaseError("The stored value " + value + " of field '" + fieldName_ + "' is out of the field's range ("
                         + QString::number(lowest) + " to " + QString::number(highest) + ")");
}
