/*
 * Keeps index definitions in a list that is searched by trimmed, case-insensitive name. Update
 * hands the reading over to the data set.
 */
#include "platform/db/TIndexDefs.h"
#include "platform/db/TAdsDataSet.h"

TIndexDef& TIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options) {
    // A definition of the same name is dropped first, so the new one replaces it and goes to the
    // end.
    Remove(name);
    TIndexDef def;
    def.Name = name;
    def.Options = options;
    if (options & ixExpression) def.Expression = fields;
    else def.Fields = fields;
    defs_.push_back(def);
    // The reference points into the vector: the next Add, Remove or Clear can invalidate it.
    return defs_.back();
}

const TIndexDef* TIndexDefs::Find(const QString& name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &defs_[index];
}

int TIndexDefs::IndexOf(const QString& name) const {
    const QString wanted = name.trimmed();
    for (int i = 0; i < Count(); ++i)
        if (defs_[i].Name.compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TIndexDefs::Remove(const QString& name) {
    const int index = IndexOf(name);
    if (index >= 0) defs_.erase(defs_.begin() + index);
}

void TIndexDefs::Update() {
    // For a data set that is not a TAdsDataSet, or for none, the cast gives nullptr and the
    // definitions stay as they are.
    if (auto* table = dynamic_cast<TAdsDataSet*>(dataSet_)) table->ReadIndexDefs();
}

QStringList TIndexDefs::Names() const {
    QStringList names;
    for (const TIndexDef& def : defs_) names << def.Name;
    return names;
}
