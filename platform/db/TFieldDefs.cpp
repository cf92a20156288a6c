/*
 * Keeps a data set's column definitions in the order they were added and finds them by name with a
 * linear, case-insensitive search, so the first of two equal names is found.
 */
#include "platform/db/TFieldDefs.h"
#include "platform/db/TDataSet.h"

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    // Taken before the push, so the first column gets number 1.
    def.FieldNo = Count() + 1;
    defs_.push_back(def);
    // The reference points into the vector: finish using it before the next Add, which may move
    // the elements.
    return defs_.back();
}

const TFieldDef* TFieldDefs::Find(const QString& name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &defs_[index];
}

int TFieldDefs::IndexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (defs_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TFieldDefs::Update() {
    // The definitions are read when the data set opens; a closed data set is opened briefly.
    if (!dataSet_ || dataSet_->Active()) return;
    // Nothing is copied here; opening the set is what fills the definitions, and they are expected
    // to outlast Close.
    dataSet_->Open();
    dataSet_->Close();
}

QStringList TFieldDefs::Names() const {
    QStringList names;
    for (const TFieldDef& def : defs_) names << def.Name;
    return names;
}
