/*
 * Keeps fields as an ordered list of pointers and finds them by position or by name. Fields and
 * FieldByName raise EDatabaseError when nothing fits, while FindField and IndexOf answer nullptr
 * and -1. Add, Remove and Move change only the list, not the field objects.
 */
#include "platform/db/TFields.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TDataSet.h"
#include <algorithm>

TField* TFields::Fields(int index) const {
    if (index < 0 || index >= Count()) throw EDatabaseError("List index out of bounds (" + QString::number(index) + ")");
    return fields_[index];
}

TField* TFields::FindField(const QString& name) const {
    // front() and back() need at least one character, hence the isEmpty test first. Trimming makes
    // a new string, so it is done only when there is a blank at either end.
    const bool padded = !name.isEmpty() && (name.front().isSpace() || name.back().isSpace());
    const QString& wanted = padded ? name.trimmed() : name;
    // Names that differ in length differ (case is folded one code unit at a time): most
    // fields are passed over without folding.
    for (TField* field : fields_) {
        const QString& fieldName = field->fieldName_;  // in place: a lookup runs at every move of a master
        if (fieldName.size() != wanted.size()) continue;
        if (fieldName == wanted || fieldName.compare(wanted, Qt::CaseInsensitive) == 0) return field;
    }
    return nullptr;
}

TField* TFields::FieldByName(const QString& name) const {
    TField* field = FindField(name);
    if (!field) {
        QString owner;
        if (dataSet_) owner = dataSet_->Name();
        throw EDatabaseError("Field '" + name + "' not found" + (owner.isEmpty() ? QString() : ": " + owner));
    }
    return field;
}

int TFields::IndexOf(const TField* field) const {
    auto found = std::find(fields_.begin(), fields_.end(), field);
    return found == fields_.end() ? -1 : static_cast<int>(found - fields_.begin());
}

void TFields::Add(TField* field) {
    // Null and a field already listed are ignored, so a field has one position at most.
    if (field && IndexOf(field) < 0) fields_.push_back(field);
}

void TFields::Remove(TField* field) {
    auto found = std::find(fields_.begin(), fields_.end(), field);
    if (found != fields_.end()) fields_.erase(found);
}

void TFields::Move(int from, int to) {
    if (from < 0 || from >= Count()) return;
    // With three fields, Move(0, 9) clamps to 2; the erase leaves two, and inserting at 2 appends.
    to = std::clamp(to, 0, Count() - 1);
    TField* field = fields_[from];
    fields_.erase(fields_.begin() + from);
    fields_.insert(fields_.begin() + to, field);
}

QStringList TFields::FieldNames() const {
    QStringList names;
    for (const TField* field : fields_) names << field->FieldName();
    return names;
}
