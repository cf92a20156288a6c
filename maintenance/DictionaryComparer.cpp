// Comparing a table of one dictionary with the same table of another, field by field and index by
// index, in the entries the restructure operation takes.
#include "maintenance/DictionaryComparer.h"
#include "data/QorAdsDictionary.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/db/TAutoIncField.h"
#include "platform/db/TBlobField.h"
#include "platform/db/TBooleanField.h"
#include "platform/db/TDateField.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TFieldDef.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TIntegerField.h"
#include "platform/db/TMemoField.h"
#include "platform/db/TStringField.h"
#include "platform/rtl/TStringList.h"
#include <QtGlobal>
#include <memory>

namespace {

const QColor ComparerRed(255, 0, 0);

// The type words of the dictionary's field type codes (property 306) that the comparison knows.
QString ComparerTypeWord(int code) {
    // FieldsMatch compares these words and not the codes, so two codes outside the list both give
    // an empty word and count as the same type; only width and decimals can then tell the fields
    // apart.
    switch (code) {
    case 1: return "logical";
    case 3: return "date";
    case 4: return "character";
    case 5: return "memo";
    case 10: return "double";
    case 11: return "integer";
    case 13: return "time";
    case 15: return "autoincrement";
    default: return QString();
    }
}

// The add entry's type part by the field's class; the first matching row wins, so a subclass
// takes its nearest listed base's word.
QString ComparerClassWord(TField* field) {
    // Autoincrement is tested before integer and memo before binary. With the integer row first, a
    // class derived from TIntegerField would never reach the autoincrement row.
    if (dynamic_cast<TStringField*>(field)) return "character";
    if (dynamic_cast<TFloatField*>(field)) return "double";
    if (dynamic_cast<TAutoIncField*>(field)) return "autoincrement";
    if (dynamic_cast<TIntegerField*>(field)) return "integer";
    if (dynamic_cast<TDateField*>(field)) return "date";
    if (dynamic_cast<TDateTimeField*>(field)) return "time";
    if (dynamic_cast<TBooleanField*>(field)) return "logical";
    if (dynamic_cast<TMemoField*>(field)) return "memo";
    if (dynamic_cast<TBlobField*>(field)) return "binary";
    return QString();
}

// Properties are 2-byte values.
int ComparerProperty(QorAdsDictionary& dictionary, const QString& table, const QString& field, int property) {
    // The cast keeps the low 16 bits, so anything above them cannot upset the comparison: 65546
    // (65536 + 10) reads as 10, and ComparerTypeWord still finds "double".
    return static_cast<quint16>(dictionary.GetFieldProperty(table, field, property));
}

void LowerEachEntry(TStringList& list) {
    for (int i = 0; i < list.Count(); ++i) list.SetStrings(i, list.Strings(i).toLower());
}

}  // namespace

bool FieldsMatch(TFieldDef*, TFieldDef*) { return true; }

// Only a character field carries its size: "Code" of size 10 gives "Code, character, 10, 0", while
// a date field "Born" gives "Born, date, 0, 0".
QString AddFieldStr(TField* field) {
    const QString name = field->FieldName();
    const QString word = ComparerClassWord(field);
    if (word == "character") return name + ", character, " + QString::number(field->Size()) + ", 0";
    if (!word.isEmpty()) return name + ", " + word + ", 0, 0";
    // A class without a word is logged and described by its data type instead. FieldTypeDesc can
    // be empty too, which leaves the type part of the entry blank.
    DebugMessage("unknown field type: " + name);
    return name + "," + FieldTypeDesc(field->DataType()) + "," + QString::number(field->Size()) + ",0";
}

// A character field "Code" of size 10 becomes "Code, Code, character, 10, 0": old name, new name,
// then the definition.
QString ChangeFieldStr(TField* field) { return field->FieldName() + ", " + AddFieldStr(field); }

QString ChangeFieldStr(TFieldDef* field) {
    return field->Name + "," + field->Name + "," + FieldTypeDesc(field->DataType) + "," +
           QString::number(field->Size) + "," + QString::number(field->Precision);
}

QString FieldTypeDesc(TFieldType type) {
    switch (type) {
    case ftString: return "Character";
    case ftInteger: return "Integer";
    case ftBoolean: return "Logical";
    case ftFloat: return "Numeric";
    case ftDate: return "Date";
    case ftAutoInc: return "AutoIncrement";
    case ftMemo: return "Memo";
    default: return QString();
    }
}

// With no other dictionary there is nothing to differ from, so the answer is true. Inside the
// class this member hides the free FieldsMatch of the same name.
bool QorAdsDictionary::FieldsMatch(const QString& table, const QString& field, QorAdsDictionary* other) {
    if (!other) return true;
    const QString type = GetFieldType(table, field);
    const int width = GetFieldWidth(table, field);
    const int decimals = GetFieldDecimal(table, field);
    return type == other->GetFieldType(table, field) && width == other->GetFieldWidth(table, field) &&
           decimals == other->GetFieldDecimal(table, field);
}

QString QorAdsDictionary::FieldDifferences(const QString& table, QorAdsDictionary* other, QORDBRichEdit*) {
    QString result;
    if (!other) return result;
    // The walk follows the other dictionary's fields, so a field that only this one holds is not
    // reported. Each entry carries the other side's definition: with "Code" 10 characters wide
    // here and 12 there, the entry is "Code, character, 12, 0".
    for (const QString& name : other->GetFieldNames(table))
        if (!FieldsMatch(table, name, other)) result = Splice(result, ";", name + ", " + other->GetFieldDesc(table, name));
    return result;
}

QString QorAdsDictionary::GetFieldType(const QString& table, const QString& field) {
    return ComparerTypeWord(ComparerProperty(*this, table, field, FieldType));
}

int QorAdsDictionary::GetFieldWidth(const QString& table, const QString& field) {
    return ComparerProperty(*this, table, field, FieldLength);
}

int QorAdsDictionary::GetFieldDecimal(const QString& table, const QString& field) {
    return ComparerProperty(*this, table, field, FieldDecimals);
}

// Has the same four parts as AddFieldStr, but with the stored width and decimals for every type: a
// double of width 8 with 2 decimals gives "Price, double, 8, 2", not "Price, double, 0, 0".
QString QorAdsDictionary::GetFieldDesc(const QString& table, const QString& field) {
    return field + ", " + GetFieldType(table, field) + ", " + QString::number(GetFieldWidth(table, field)) + ", " +
           QString::number(GetFieldDecimal(table, field));
}

// A list passed in is added to, not cleared, and comes back as the result. With null a new list is
// made, filled by a second call and handed to the caller, who must delete it; until then the
// unique_ptr frees it if reading the names raises.
TStringList* QorAdsDictionary::GetIndexList(const QString& table, TStringList* list) {
    if (!list) {
        auto made = std::make_unique<TStringList>();
        GetIndexList(table, made.get());
        return made.release();
    }
    for (const QString& name : GetIndexNames(table)) list->Add(name);
    return list;
}

bool QorAdsDictionary::IndexMatch(const QString&, const QString&, QorAdsDictionary*) { return true; }

QString QorAdsDictionary::GetIndexDesc(const QString&, const QString&) { return QString(); }

QString QorAdsDictionary::IndexDifferences(const QString& table, QorAdsDictionary* other, QORDBRichEdit* log) {
    if (!other) return QString();
    const std::unique_ptr<TStringList> own(GetIndexList(table, nullptr));
    const std::unique_ptr<TStringList> theirs(other->GetIndexList(table, nullptr));
    // Both lists are lowered before the lookup so that case makes no difference; the names in the
    // result are therefore lower case as well.
    LowerEachEntry(*own);
    LowerEachEntry(*theirs);
    ShowText(log, "Comparing Indexes");
    QString result;
    // Compares names only, and one way: with "CODE" here and "code", "zip" there, the result is
    // "zip". An index that only this dictionary has is not mentioned.
    for (const QString& name : theirs->ToQStringList()) {
        if (own->IndexOf(name) >= 0) continue;
        result = Splice(result, ";", name);
        ChangeLast(log, ComparerRed, TFontStyles{}, "Comparing Indexes - " + name);
        // The heading is written again after each finding, so that the next ChangeLast works on a
        // fresh line and leaves the red one standing.
        ShowText(log, "Comparing Indexes");
    }
    return result;
}
