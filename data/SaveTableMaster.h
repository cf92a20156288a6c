#pragma once
// Keeps a table's master link, index, filter and Active setting for one scope; the scope
// relinks (SetMaster), filters or closes the table as it needs.
#include <QString>

class QORTable;
class TDataSource;

class SaveTableMaster {
public:
    explicit SaveTableMaster(QORTable* table);
    ~SaveTableMaster();
    SaveTableMaster(const SaveTableMaster&) = delete;
    SaveTableMaster& operator=(const SaveTableMaster&) = delete;

    // Unlinks the table, then links it again on the index and fields given.
    void SetMaster(TDataSource* source, const QString& indexName, const QString& masterFields);
    void RestoreMaster();

private:
    QORTable* table_ = nullptr;
    bool wasActive_ = false;
    QString indexName_;
    QString masterFields_;
    TDataSource* masterSource_ = nullptr;
    bool wasFiltered_ = false;
    QString filter_;
};
