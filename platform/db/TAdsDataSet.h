#pragma once
// What tables and queries share on top of TDataSet: the connection, the active index
// (IndexName or IndexFieldNames), the SQL filter, ranges and scopes on the index, the
// master-detail link, FindKey/FindNearest and the edit locks of records.
#include "platform/db/DataSetTypes.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlRowSource.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TIndexDefs.h"
#include "platform/db/TableUse.h"
#include <QString>
#include <memory>
#include <vector>

class TAdsConnection;
class TDataSource;

namespace qor::db {
class Database;
class MasterDataLink;
}

class TAdsDataSet : public TDataSet {
    Q_OBJECT
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TAdsDataSet(QObject* owner = nullptr);
    ~TAdsDataSet() override;

    // The connection the data set reaches its database through, or a database given
    // directly (tools and tests).
    TAdsConnection* AdsConnection() const { return connection_; }
    void SetAdsConnection(TAdsConnection* connection);
    void SetDatabase(std::shared_ptr<qor::db::Database> database) { database_ = std::move(database); }
    qor::db::Database& Db() const;  // raises EDatabaseError without connection or database
    // Db(), connecting the connection first when it is not connected yet.
    qor::db::Database& ConnectedDb() const;
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name) { databaseName_ = name; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The order: a named index (names may hold blanks) or fields ("LastName;FirstName").
    // Setting one clears the other; an empty pair gives the table's primary index, else the
    // natural order. Changing the order of an open data set keeps its record.
    QString IndexName() const { return indexName_; }
    void SetIndexName(const QString& name);
    QString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& names);
    TIndexDefs& IndexDefs() { return indexDefs_; }
    // The names of the indexes; a closed data set reads its definitions first.
    void GetIndexNames(QStringList& names);
    // The field names of the active order's key, joined by ";".
    QString IndexFields() const;
    // Reads the index definitions from the dictionary (queries keep the ones added to them).
    virtual void ReadIndexDefs();
    void LoadIndexDefs(const qor::db::TableDef& table);

    // Master-detail: the rows whose first index keys equal the master's MasterFields.
    TDataSource* MasterSource() const;
    void SetMasterSource(TDataSource* source);
    QString MasterFields() const { return masterFields_; }
    void SetMasterFields(const QString& fields);

    // Key searches on the active order: FindKey finds a row whose first keys equal the values;
    // FindNearest moves to the first row at or after them in the index order (the last row
    // when none is).
    bool FindKey(const std::vector<Variant>& keyValues);
    void FindNearest(const std::vector<Variant>& keyValues);

    // Ranges and scopes limit the rows to first keys between two values (inclusive).
    void SetRange(const std::vector<Variant>& startValues, const std::vector<Variant>& endValues);
    void CancelRange();
    bool RangeActive() const { return rangeActive_; }
    void SetScope(const Variant& top, const Variant& bottom);
    void CancelScope();
    bool ScopeActive() const { return scopeActive_; }

    // Whether another data set of this process holds the current record in edit state.
    bool AdsIsRecordLocked() const;

    // For the master link.
    void MasterChanged();

protected:
    // What a subclass tells about its rows: the table the rows come from, its definition and
    // the name of the dictionary table that gives filter texts their column types.
    struct SourceTable {
        QString sqlName;                          // quoted identifier for SQL
        std::shared_ptr<const qor::db::TableDef> def;
        QStringList contextTables;
        // def was taken as known, unchecked: the first rows are read with the check.
        bool structureCheckedAtFirstRead = false;
        // The dictionary table whose rows these are (see SqlRowSource::SetNewsTable); empty else.
        QString newsTable;
    };
    virtual SourceTable PrepareSource() = 0;
    // The rows a data set of its own (no master, range or scope) reads when it opens.
    virtual int OwnOpeningWindow() const { return DefaultOpeningWindow; }
    void UpdateOpeningWindow();
    virtual void ReleaseSource() {}
    // A database the data set's own settings name, ahead of the one given and the connection's
    // (a table name that carries a folder); nullptr for none.
    virtual std::shared_ptr<qor::db::Database> NamedDatabase() const { return nullptr; }
    // The index definitions as an opening takes them (by default ReadIndexDefs).
    virtual void IndexDefsAtOpen() { ReadIndexDefs(); }
    // The dictionary name of the table whose records are locked; empty for none.
    virtual QString LockName() const = 0;
    // The row of that table that a record of this data set stands for.
    virtual int64_t LockRowId(int64_t rowId) const { return rowId; }
    // A condition (SQL over the table's own columns) that the stored row must still meet for the
    // update being posted to be written, and what is said when nothing was written because another
    // workstation changed the row (or deleted it) since it was read; none by default. Asked while
    // an update of the data set's own table is written.
    struct UpdateGuard {
        QString condition;
        QString refusal;
    };
    virtual UpdateGuard GuardOfUpdate() { return {}; }

    void InternalOpen() override;
    void InternalClose() override;
    qor::db::RowSource& Source() override;
    void InternalInitRecord(qor::db::Row& record) override;
    void SlotsBound() override;
    bool ReadOnlyData() const override { return readOnly_; }
    bool LockRecord(int64_t rowId) override;
    void ConditionsChanged() override { ReapplyConditions(); }
    void UnlockRecord() override;

    // Writes a record to a table by its columns (in stored form); returns the row id.
    int64_t WriteRow(const QString& sqlTable, const QStringList& columns, bool inserting, int64_t rowId,
                     const qor::db::Row& record, const std::vector<bool>& changed,
                     const std::vector<int>& columnSlots);
    const SourceTable& Table() const { return table_; }
    void SetSourceTable(SourceTable table) { table_ = std::move(table); }
    // Applies index, filter, range and link to the row source (after a change of any).
    void Reconfigure(bool keepRecord);
    // Applies a changed filter, range, scope or link (the order unchanged) and goes to the first row.
    void ReapplyConditions();
    // True when no changed slot is a field of the order's key (whose terms are all plain
    // fields) and no filter text applies: the link and the ranges hold key fields only.
    bool ChangesKeepKeyAndConditions(const std::vector<bool>& changed) const;
    void CloseSilently();

private:
    struct Order {
        QStringList terms;
        QStringList fieldNames;   // the field of each term; empty for an expression
        bool descending = false;
    };
    Order ActiveOrder() const;
    const TIndexDef* ActiveIndexDef() const;
    QString OpeningKey() const;
    struct KeptOpening;
    static std::vector<KeptOpening>& KeptOpenings();
    KeptOpening* FindKeptOpening(const QString& key) const;
    KeptOpening& KeepOpening(const QString& key, const Order& order) const;
    void BuildSource();
    void ApplyConditions();
    QString ConditionSql(std::vector<Variant>& params) const;
    QString MasterCondition(std::vector<Variant>& params) const;
    std::vector<Variant> StoredKeys(const std::vector<Variant>& values) const;
    std::vector<Variant> MasterValues() const;
    void ReadMasterValues(std::vector<Variant>& values) const;
    std::vector<Variant> MasterFixedKeys() const;
    bool RebindMasterValues(std::vector<Variant>& values);
    void ChangeOrder(const QString& indexName, const QString& indexFieldNames);

    TAdsConnection* connection_ = nullptr;
    std::shared_ptr<qor::db::Database> database_;
    std::shared_ptr<qor::db::Database> held_;
    QString databaseName_;
    bool readOnly_ = false;
    QString indexName_;
    QString indexFieldNames_;
    TIndexDefs indexDefs_{this};
    QString masterFields_;
    QStringList masterFieldNames_;  // masterFields_ split and trimmed, as every master move reads them
    bool masterFieldsBlank_ = true;
    std::unique_ptr<qor::db::MasterDataLink> masterLink_;
    std::vector<Variant> lastMasterValues_;
    std::vector<Variant> movedMasterValues_;  // read at each move of the master, kept for its room
    QString conditionSql_;  // the conditions' text as last applied
    // The statements WriteRow built, by table, kind and the columns written: rows of one import
    // or edit loop write the same columns, and building the text again cost as much as the write.
    struct WriteStatement {
        QString table;
        bool inserting = false;
        std::vector<bool> written;
        QString condition;
        QString sql;
    };
    std::vector<WriteStatement> writeStatements_;
    const QString& WriteSql(const QString& sqlTable, const QStringList& columns, bool inserting,
                            const std::vector<bool>& written, const QString& condition);

    bool rangeActive_ = false;
    std::vector<Variant> rangeStart_;
    std::vector<Variant> rangeEnd_;
    bool scopeActive_ = false;
    Variant scopeTop_;
    Variant scopeBottom_;

    SourceTable table_;
    Order order_;
    std::unique_ptr<qor::db::SqlRowSource> source_;
    QString openingKey_;  // the table and order source_ was built for
    int64_t lockedRowId_ = 0;
    bool holdsLock_ = false;
};
