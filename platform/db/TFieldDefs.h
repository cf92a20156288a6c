#pragma once
// The column definitions of a data set; filled when it opens (or by Update) and extended by
// code that declares further fields.
#include "platform/db/TFieldDef.h"
#include <QStringList>
#include <vector>

class TDataSet;

class TFieldDefs {
public:
    explicit TFieldDefs(TDataSet* dataSet) : dataSet_(dataSet) {}
    int Count() const { return static_cast<int>(defs_.size()); }
    const TFieldDef& Items(int index) const { return defs_.at(index); }
    const TFieldDef& operator[](int index) const { return Items(index); }
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    const TFieldDef* Find(const QString& name) const;  // case-insensitive; nullptr when absent
    int IndexOf(const QString& name) const;
    void Clear() { defs_.clear(); }
    // Reads the definitions of a closed data set from its source.
    void Update();
    QStringList Names() const;
    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }

private:
    TDataSet* dataSet_;
    std::vector<TFieldDef> defs_;
};
