#pragma once
// The fields of a data set, in field order. The list does not own the fields: a field
// belongs to its owner component (the data set for fields it makes itself).
#include <QString>
#include <QStringList>
#include <vector>

class TDataSet;
class TField;

class TFields {
public:
    explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
    int Count() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) const;                 // raises EDatabaseError out of range
    TField* operator[](int index) const { return Fields(index); }
    TField* FindField(const QString& name) const;    // by FieldName, case-insensitive
    TField* FieldByName(const QString& name) const;  // raises EDatabaseError when absent
    int IndexOf(const TField* field) const;
    void Add(TField* field);
    void Remove(TField* field);
    void Move(int from, int to);
    void Clear() { fields_.clear(); }
    QStringList FieldNames() const;
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

private:
    TDataSet* dataSet_;
    std::vector<TField*> fields_;
};
