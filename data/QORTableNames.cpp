// The calculated name and address fields: adding them before open, composing their texts from
// the current record, and the display handlers that show those texts.
#include "data/QORTable.h"
#include "foundation/Qorstrings.h"
#include "platform/db/TCurrencyField.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TStringField.h"

namespace {

// Adds calculated name and address fields to a data set and composes their texts when they are
// displayed. The Add methods create a field unless one of that name exists, and attach a handler
// made by Handler. When such a field is shown, its handler calls the Make functions, which read
// the stored parts of the current record through Text and join them. Nothing composed is stored,
// so the texts follow the record. The fields have to be added before the table is opened.
bool IsPlainString(const TField* field) { return field && field->DataType() == ftString; }

// A calculated field of the given class, owned by and attached to the data set, named after it.
template <class Field>
Field* NewCalculatedField(TDataSet* dataSet, const QString& name, int size, const QString& label) {
    auto* field = new Field(dataSet);
    field->SetFieldName(name);
    field->SetDisplayLabel(label);
    field->SetFieldKind(fkCalculated);
    // Size 0 keeps the class's own default; the currency and date fields are created that way.
    if (size > 0) field->SetSize(size);
    // The component name joins both names, so the same field on two differently named tables stays
    // distinct: "Cases" and "CityState" give "CasesCityState".
    field->SetName(dataSet->Name() + name);
    // Attached last, when name, kind and size are already set, so that the data set never holds a
    // half-described field.
    field->SetDataSet(dataSet);
    return field;
}

template <class Field>
TField* FindOrAddCalculated(TDataSet* dataSet, const QString& name, int size, const QString& label) {
    if (!dataSet) return nullptr;
    // An existing field is returned untouched; the given size and label are used only for a new
    // one.
    if (TField* existing = dataSet->FindField(name)) return existing;
    return NewCalculatedField<Field>(dataSet, name, size, label);
}

}  // namespace

// ---- adding fields

TField* QORTable::AddStringField(const QString& name, int size, TFieldGetTextEvent handler, const QString& label) {
    TField* field = AddStringField(name, size, label);
    // The handler is also set on a field that already existed, replacing the one it had.
    field->OnGetText = std::move(handler);
    return field;
}

TField* QORTable::AddStringField(const QString& name, int size, const QString& label) {
    // The leading colons are needed: inside the class the member overloads hide the free function
    // of the same name.
    return ::AddStringField(this, name, size, label);
}

TField* QORTable::AddFloatField(const QString& name, int size, const QString& label) {
    return ::AddFloatField(this, name, size, label);
}

TField* QORTable::AddCurrencyField(const QString& name, const QString& label) {
    return ::AddCurrencyField(this, name, label);
}

TField* QORTable::AddDateField(const QString& name, const QString& label) {
    return ::AddDateField(this, name, label);
}

TField* AddStringField(TDataSet* dataSet, const QString& name, int size, const QString& label) {
    if (!dataSet) return nullptr;
    TField* field = dataSet->FindField(name);
    if (!field) field = NewCalculatedField<TStringField>(dataSet, name, size, label);
    // Unlike the float, currency and date versions, this one relabels an existing field as well.
    // Its size is still left alone.
    field->SetDisplayLabel(label);
    return field;
}

TField* AddFloatField(TDataSet* dataSet, const QString& name, int size, const QString& label) {
    return FindOrAddCalculated<TFloatField>(dataSet, name, size, label);
}

TField* AddCurrencyField(TDataSet* dataSet, const QString& name, const QString& label) {
    return FindOrAddCalculated<TCurrencyField>(dataSet, name, 0, label);
}

TField* AddDateField(TDataSet* dataSet, const QString& name, const QString& label) {
    return FindOrAddCalculated<TDateField>(dataSet, name, 0, label);
}

void SetDisplay(TField* field, const QString& label, int width) {
    if (!field) return;
    // An empty label or a width of 0 means that this property stays as it is, so either can be set
    // alone.
    if (!label.isEmpty()) field->SetDisplayLabel(label);
    if (width != 0) field->SetDisplayWidth(width);
}

TFieldGetTextEvent QORTable::Handler(void (QORTable::*handler)(TField*, QString&, bool)) {
    // The returned function keeps a plain pointer to this table, so it must not be called after
    // the table is gone. The fields made here are owned by the table and go with it.
    return [this, handler](TField* sender, QString& text, bool displayText) {
        (this->*handler)(sender, text, displayText);
    };
}

void QORTable::AddFirstMiddleLast() {
    // With AutoCreateFields off the table gets none of these fields, and lookups for them find
    // only what it already has.
    if (!AutoCreateFields) return;
    AddStringField("FirstMiddleLast", 40, Handler(&QORTable::FMLGetText), "First Middle Last");
}

void QORTable::AddPrefixFirstMiddleLast() {
    if (!AutoCreateFields) return;
    AddStringField("PrefixFirstMiddleLast", 40, Handler(&QORTable::PFMLGetText), "Title First Middle Last");
}

void QORTable::AddAddressFields() {
    if (!AutoCreateFields) return;
    AddStringField("AddressWithCounty", 40, Handler(&QORTable::AddressWithCountyGetText), "AddressWithCounty");
    AddStringField("NameAddressWithCounty", 40, Handler(&QORTable::NameAddressWithCountyGetText),
                   "NameAddressWithCounty");
    AddStringField("CityState", 40, Handler(&QORTable::CityStateGetText), "City State");
    AddStringField("CityStateZip", 60, Handler(&QORTable::CityStateZipGetText), "City State Zip");
    // Added only where the table has a County column, and without a display handler, unlike its
    // neighbours.
    if (FindField("County")) AddStringField("NameAndCounty", 60, "Name/County");
    AddStringField("BothAddressLines", 80, Handler(&QORTable::BothAddressLinesGetText), "Both Address Lines");
    AddStringField("FullAddress", 100, Handler(&QORTable::FullAddressGetText), "Full Address");
    AddStringField("NameAndAddress", 120, Handler(&QORTable::NameAndAddressGetText), "Name And Address");
    AddStringField("NameAndAddressNoZip", 120, Handler(&QORTable::NameAndAddressNoZipGetText),
                   "Name And Address No Zip");
}

void QORTable::SetOnGetText(const QString& name, TFieldGetTextEvent handler) {
    // The handler is set only on fields of type ftString; a missing field or one of another type
    // is passed over.
    if (TField* field = FindField(name); IsPlainString(field)) field->OnGetText = std::move(handler);
}

// ---- texts of the current record

QString QORTable::Text(const QString& fieldName) const {
    // A missing field reads as empty, so tables that lack some of the name or address columns can
    // share the composing functions. The text comes from DisplayText, which runs a field's own
    // display handler; a handler must therefore not ask for its own field here, or it would call
    // itself without end.
    const TField* field = FindField(fieldName);
    return field ? field->DisplayText() : QString();
}

QString QORTable::MakeLFM() const {
    // The suffix is joined to the last name before the given names follow, so it stays with the
    // surname.
    return CommaSplice(CommaSplice(Text("LastName"), Text("Suffix")), SpaceSplice(Text("FirstName"), Text("MiddleName")));
}

QString QORTable::MakeLFMWithPrefix() const {
    // The same order as MakeLFM, but with the prefix placed before the first name, after the
    // surname and suffix.
    return CommaSplice(CommaSplice(Text("LastName"), Text("Suffix")),
                       SpaceSplice(Text("Prefix"), SpaceSplice(Text("FirstName"), Text("MiddleName"))));
}

QString QORTable::MakeFML() const {
    // Places have one Name column instead of name parts. The table is recognised by its exact
    // name, case included, and FieldByName raises an exception if the column is missing.
    if (TableName() == QLatin1String("Places.adt")) return FieldByName("Name")->AsString();
    return CommaSplice(SpaceSplice(SpaceSplice(Text("FirstName"), Text("MiddleName")), Text("LastName")),
                       Text("Suffix"));
}

QString QORTable::MakeFMLnoSuffix() const {
    // Here the presence of a Name column decides, not the table's name, so any table that has one
    // returns it unchanged.
    if (const TField* name = FindField("Name")) return name->AsString();
    return SpaceSplice(SpaceSplice(Text("FirstName"), Text("MiddleName")), Text("LastName"));
}

// Builds on MakeFML, so for the places table the prefix, if there is one, goes before the Name
// column.
QString QORTable::MakePrefixFML() const { return SpaceSplice(Text("Prefix"), MakeFML()); }
QString QORTable::MakeBothAddressLines() const { return CommaSplice(Text("Address1"), Text("Address2")); }
QString QORTable::MakeCityState() const { return CommaSplice(Text("City"), Text("State")); }
QString QORTable::MakeCityStateZip() const { return SpaceSplice(MakeCityState(), Text("Zip")); }
QString QORTable::MakeFullAddress() const { return CommaSplice(MakeBothAddressLines(), MakeCityStateZip()); }
QString QORTable::MakeFullAddressNoZip() const { return CommaSplice(MakeBothAddressLines(), MakeCityState()); }

QString QORTable::LfmRecNo() {
    // The getter fills the field cache and reports a missing field, which is why this method is
    // not const like the Make functions. Without the field only the record number remains.
    const TField* lfm = GetLastFirstMiddle();
    return SpaceSplice(lfm ? lfm->DisplayText() : QString(), Parens(QString::number(RecNo())));
}

QString QORTable::LfmId() {
    const TField* lfm = GetLastFirstMiddle();
    const TField* id = GetID();
    // GetID can return null, for the stock table even without a message, so the ID part falls back
    // to an empty text.
    return SpaceSplice(lfm ? lfm->DisplayText() : QString(), Parens(id ? id->AsString() : QString()));
}

// ---- display handlers

void QORTable::FMLGetText(TField*, QString& text, bool) { text = MakeFML(); }
// The handlers ignore the sender and the display flag: the text depends only on the table's
// current record, and is the same for display and for editing.
void QORTable::PFMLGetText(TField*, QString& text, bool) { text = MakePrefixFML(); }
void QORTable::BothAddressLinesGetText(TField*, QString& text, bool) { text = MakeBothAddressLines(); }
void QORTable::CityStateGetText(TField*, QString& text, bool) { text = MakeCityState(); }
void QORTable::CityStateZipGetText(TField*, QString& text, bool) { text = MakeCityStateZip(); }
void QORTable::FullAddressGetText(TField*, QString& text, bool) { text = MakeFullAddress(); }

void QORTable::NameAndAddressGetText(TField*, QString& text, bool) {
    // Uses the name with its prefix, as the other name and address handlers do; the version
    // without a zip differs only in the address part.
    text = CommaSplice(MakePrefixFML(), MakeFullAddress());
}

void QORTable::NameAndAddressNoZipGetText(TField*, QString& text, bool) {
    text = CommaSplice(MakePrefixFML(), MakeFullAddressNoZip());
}

void QORTable::AddressWithCountyGetText(TField*, QString& text, bool) {
    // Joined piece by piece instead of through MakeCityStateZip, because the county has to stand
    // between city and state.
    text = CommaSplice(CommaSplice(CommaSplice(CommaSplice(MakeBothAddressLines(), Text("City")), Text("County")),
                                   Text("State")),
                       Text("Zip"));
}

void QORTable::NameAddressWithCountyGetText(TField*, QString& text, bool) {
    text = CommaSplice(
        CommaSplice(CommaSplice(CommaSplice(CommaSplice(MakePrefixFML(), MakeBothAddressLines()), Text("City")),
                                Text("County")),
                    Text("State")),
        Text("Zip"));
}

void QORTable::NameCityCountyGetText(TField*, QString& text, bool) {
    // Takes the name without the prefix, unlike the name and address handlers above.
    text = CommaSplice(CommaSplice(MakeFML(), Text("City")), Text("County"));
}

void QORTable::FMMLGetText(TField*, QString& text, bool) {
    // FieldByName makes the column a requirement: a table without MaidenName raises an exception
    // here, whereas the parts read through Text may be missing.
    const TField* maiden = FieldByName("MaidenName");
    // Only the last name within the maiden name is used, in parentheses, and it goes between the
    // middle and the last name. A null maiden name adds no empty parentheses.
    const QString maidenPart = maiden->IsNull() ? QString() : "(" + LastName(maiden->AsString()) + ")";
    text = CommaSplice(
        SpaceSplice(SpaceSplice(SpaceSplice(Text("FirstName"), Text("MiddleName")), maidenPart), Text("LastName")),
        Text("Suffix"));
}
