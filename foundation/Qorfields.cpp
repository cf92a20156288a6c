/*
 * Adjusts how single fields are shown and describes fields and data sets for messages and
 * debugging. The adjusting functions test the pointer, and where needed the field's class, and
 * quietly do nothing when it does not fit. The describing functions return a fixed text for each
 * unusable case instead of failing. Open data sets are found by walking the component ownership
 * tree, with one debug note for each.
 */
#include "foundation/Qorfields.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorsystem.h"
#include "platform/component/TComponent.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include <array>

namespace {

// Indexed by the numeric value of TFieldType, so the order must follow the enumeration: ftDate is
// 9 and finds the tenth name. The assertion below compares the sizes only; it notices neither
// swapped names nor one left out.
constexpr std::array<const char*, 42> FieldTypeNames = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
    "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
    "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
    "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT",
    "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
    "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar",
    "ftWideMemo", "ftOraTimeStamp", "ftOraInterval"};
static_assert(FieldTypeNames.size() == ftOraInterval + 1);

// A component is noted before those it owns, and the walk goes on below every component, whether
// or not it is a data set. Null means the application only at the top call.
void NoteOpenDataSets(const QObject* root) {
    const QList<QObject*> owned = root ? qor::OwnedComponents(root) : qor::ApplicationComponents();
    for (QObject* component : owned) {
        const auto* dataSet = qobject_cast<const TDataSet*>(component);
        if (dataSet && dataSet->Active()) {
            const QObject* owner = qor::OwnerOf(component);
            DebugNote((owner ? owner->objectName() : QString()) + ": " + dataSet->Name() + " open");
        }
        NoteOpenDataSets(component);
    }
}

}  // namespace

void ChangeFieldVisible(TField* field, bool visible) {
    if (field) field->SetVisible(visible);
}

void MakeFieldVisible(TField* field) { ChangeFieldVisible(field, true); }
void MakeFieldInvisible(TField* field) { ChangeFieldVisible(field, false); }

void ChangeDisplayName(TField* field, const QString& name) {
    if (field) field->SetDisplayLabel(name);
}

void MaxDisplayWidth(TField* field, int width) {
    // With a cap of 20, a width of 35 becomes 20 and a width of 12 stays.
    if (field && field->DisplayWidth() >= width) field->SetDisplayWidth(width);
}

void MakeCurrenceFormat(TField* field) {
    // The cast gives null both for a null field and for a field of another class, so one test
    // covers both.
    if (auto* number = qobject_cast<TFloatField*>(field)) number->SetCurrency(true);
}

void DateFieldFmt(TDataSet* dataSet, const QString& format) {
    if (!dataSet) return;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        auto* date = qobject_cast<TDateField*>(dataSet->Fields()[i]);
        // The class alone does not settle it; the data type must be ftDate too. Since a format
        // already present is kept, a second call with another format does not change fields set by
        // the first.
        if (date && date->DataType() == ftDate && date->DisplayFormat().isEmpty())
            date->SetDisplayFormat(format);
    }
}

TField* FindFieldMsg(TDataSet* dataSet, const QString& fieldName) {
    // A missing data set and a missing field end in the same message, and the caller still has to
    // test the result for null.
    TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
    if (!field)
        ShowLogMessage("Field " + fieldName + " is missing from " + (dataSet ? dataSet->Name() : QString())
                       + ". You should call Tech Support to report this problem.");
    return field;
}

QString FieldType(TFieldType type) {
    // An enumeration variable can hold a number outside its list, so both ends are checked before
    // indexing.
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(FieldTypeNames.size())) return QStringLiteral("Unknown");
    return QString::fromLatin1(FieldTypeNames[index]);
}

QString FieldType(const TField* field) {
    return field ? FieldType(field->DataType()) : QStringLiteral("No Field Specified");
}

QString DebugField(const TField* field) {
    // The order matters: each test makes the next one possible, from the pointers to the open data
    // set, the current row and finally the value.
    if (!field) return QStringLiteral("NULL Field pointer");
    const TDataSet* dataSet = field->DataSet();
    if (!dataSet) return QStringLiteral("NULL Dataset point in Field");
    if (!dataSet->Active()) return QStringLiteral("Dataset not active");
    if (dataSet->Eof()) return QStringLiteral("Dataset at Eof");
    if (field->IsNull()) return QStringLiteral("Field IsNull");
    return field->AsString();
}

void DebugDataSets(const QString& title, const QObject* root) {
    // Written first so that it heads the list; it appears even when no data set is open.
    if (!title.isEmpty()) DebugNote(title);
    NoteOpenDataSets(root);
}
