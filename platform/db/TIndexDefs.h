#pragma once
// The index definitions of a table (or the indexes added to an opened query result).
#include "platform/db/TIndexDef.h"
#include <QStringList>
#include <vector>

class TDataSet;

class TIndexDefs {
public:
    explicit TIndexDefs(TDataSet* dataSet) : dataSet_(dataSet) {}
    int Count() const { return static_cast<int>(defs_.size()); }
    const TIndexDef& Items(int index) const { return defs_.at(index); }
    const TIndexDef& operator[](int index) const { return Items(index); }
    TIndexDef& Add(const QString& name, const QString& fields, TIndexOptions options = 0);
    const TIndexDef* Find(const QString& name) const;  // case-insensitive; nullptr when absent
    int IndexOf(const QString& name) const;
    void Remove(const QString& name);
    void Clear() { defs_.clear(); }
    // Reads the definitions again from the table's dictionary.
    void Update();
    QStringList Names() const;
    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }

private:
    TDataSet* dataSet_;
    std::vector<TIndexDef> defs_;
};
