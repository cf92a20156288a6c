#pragma once
// A legacy dBase or FoxPro table (.dbf) as a read-only data set: its records that are not
// deleted, in file order, with the fields of its header. TableName is the file's path.
#include "platform/db/TDataSet.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace qor::dbf {
class DbfFile;
class DbfRowSource;
}

class TTable : public TDataSet {
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
public:
    explicit TTable(QObject* owner = nullptr);
    ~TTable() override;

    QString TableName() const { return tableName_; }
    // The table must be closed.
    void SetTableName(const QString& path);
    bool Exists() const;
    // The code page of the open table's text; 0 while closed.
    int CodePage() const;
    // The date and timestamp fields of the current record that hold a date no calendar holds:
    // they read as empty, and an import says so.
    QStringList InvalidDateFields();

protected:
    void InternalOpen() override;
    void InternalClose() override;
    qor::db::RowSource& Source() override;
    int64_t InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) override;
    void InternalDelete(const qor::db::Row& record) override;
    bool ReadOnlyData() const override { return true; }

private:
    [[noreturn]] void RefuseChange() const;

    QString tableName_;
    std::unique_ptr<qor::dbf::DbfFile> file_;
    std::unique_ptr<qor::dbf::DbfRowSource> source_;
};
