#pragma once
// Keeps a data set's Filtered setting and filter text for one scope.
#include <QString>

class TDataSet;

class SaveTableFilter {
public:
    explicit SaveTableFilter(TDataSet* dataSet);
    ~SaveTableFilter();
    SaveTableFilter(const SaveTableFilter&) = delete;
    SaveTableFilter& operator=(const SaveTableFilter&) = delete;

private:
    bool wasFiltered_ = false;
    QString filter_;
    TDataSet* dataSet_ = nullptr;
};
