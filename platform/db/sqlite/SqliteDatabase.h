#pragma once
// The SQLite implementation of the database interface.
#include "platform/db/CataloguedDatabase.h"
#include "platform/db/FieldList.h"
#include "platform/db/TableLocks.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/db/sqlite/SqliteDictionary.h"

#include <QHash>
#include <array>
#include <QSet>

namespace qor::db::sqlite {

class SqliteDatabase : public CataloguedDatabase {
public:
    // Opens the file; a missing file is made from the tables when given. Without tables, a file
    // that lacks the dictionary's catalogue is refused unchanged. WAL mode is switched
    // on unless the file is the installation's empty data set (a folder named EmptyAdvData).
    SqliteDatabase(const QString& file, const std::vector<TableDef>* createFrom);

    QString FilePath() const override { return connection_.File(); }
    int Execute(const QString& sql, const std::vector<Variant>& params = {}) override;
    ResultSet Query(const QString& sql, const std::vector<Variant>& params = {}) override;
    int ExecuteNative(const QString& sql, const std::vector<Variant>& params = {}) override;
    ResultSet QueryNative(const QString& sql, const std::vector<Variant>& params = {}) override;
    std::vector<std::vector<Variant>> QueryNativeRows(const QString& sql,
                                                      const std::vector<Variant>& params = {}) override
    {
        return connection_.Query(sql.toUtf8(), params, false, false).rows;
    }
    void QueryNativeRowsEach(const QString& sql, const std::vector<Variant>& params,
                             const std::function<void(const RowReader& row)>& take) override;
    bool QueryNativeRowsEachIfStructureKept(const QString& sql, const std::vector<Variant>& params,
                                            const std::function<void(const RowReader& row)>& take) override;
    void QueryNativeEach(const QString& sql, const std::vector<Variant>& params,
                         const std::function<bool(const RowReader& row)>& visit) override
    {
        connection_.QueryEach(sql.toUtf8(), params, visit);
    }
    int64_t LastInsertId() override { return connection_.LastInsertId(); }
    QString AdaptSql(const QString& sql, const QStringList& contextTables = {}) override;
    QStringList ResultColumns(const QString& nativeSql) override { return connection_.ResultColumns(nativeSql.toUtf8()); }
    std::vector<ResultColumnSource> ResultColumnSources(const QString& nativeSql) override
    {
        return connection_.ResultColumnSources(nativeSql.toUtf8());
    }
    int ExecuteTemporary(const QString& nativeSql, const std::vector<Variant>& params = {}) override
    {
        return connection_.ExecuteTemporary(nativeSql.toUtf8(), params);
    }

    void Begin() override { connection_.Begin(); }
    void BeginReadSnapshot() override { connection_.BeginRead(); }
    void EndReadSnapshot() override { Commit(); }
    void Commit() override;
    void Rollback() override;
    int TransactionDepth() const override { return connection_.Depth(); }

    std::shared_ptr<const TableDef> TableToOpenCheckedAtFirstRead(const QString& table) override;
    uint64_t StructureVersion() const override { return version_; }
    uint64_t DataVersion() override;
    uint64_t SeenDataVersion() override;

    void DropTable(const QString& table) override;
    int TableProperty(const QString& table, int property) override;
    void SetTableProperty(const QString& table, int property, int value) override;

    void Restructure(const QString& table, const QString& adds, const QString& deletes,
                     const QString& changes) override;
    void AddIndex(const QString& table, const IndexDef& index) override;
    void DeleteIndex(const QString& table, const QString& indexName) override;
    void PackTable(const QString& table) override;
    void ReindexTable(const QString& table) override;
    void EmptyTable(const QString& table) override;
    int64_t NextAutoIncrement(const QString& table) override;
    void SetAutoIncrementAtLeast(const QString& table, int64_t next) override;
    int64_t HighestServedId() override;
    QString IndexOrder(const TableDef& table, const IndexDef& index) override;

    std::unique_ptr<TableUse> UseTable(const QString& table, bool exclusive) override;
    void BackupTo(const QString& targetFile) override;
    void ReplaceTableFrom(const QString& sourceFile, const QString& table) override;
    void RestoreFrom(const QString& sourceFile) override;
    void DeleteTableFile(const QString& table) override;

protected:
    DictionaryCatalogue& Catalogue() override { return dictionary_; }
    bool IsMetaTable(const QString& name) const override { return SqliteDictionary::IsMetaTable(name); }
    bool PhysicalTableExists(const QString& table) override;
    void CreatePhysical(const TableDef& def) override;
    void ChangeStructure(const std::function<void()>& work) override;
    // Another process may have changed the structure (a field dropped, a table rebuilt).
    void NoteStructureChangedElsewhere() override;

private:
    struct Adapted {
        QByteArray sql;
        bool procedure = false;
        sqlite3_stmt* stmt = nullptr;  // kept by the connection while its generation lasts
        uint64_t generation = 0;
    };
    Adapted& AdaptCached(const QString& sql);
    // The kept statement of an adapted text; nullptr for a text of several statements.
    sqlite3_stmt* StatementOf(Adapted& adapted);
    void StructureChanged();
    void CreateIndexes(const TableDef& def);
    // Keeps the table's counter within the IDs a workstation holds (see CounterBoundScript).
    void BoundCounter(const TableDef& def);
    void BoundCountersMadeBefore();
    // Moves the ID counter past the IDs a table it serves holds, but for those kept out of its way
    // (see ServedIdScript).
    void ServeIds(const TableDef& def);
    void ServedIdsMadeBefore();
    // False for a data folder made before the ID counter kept IDs out of its way and not yet
    // opened for writing since (see ServedIdsMadeBefore): none are kept there.
    bool KeepsIdsOutOfTheCountersWay();
    void DropIndexes(const TableDef& def);
    void RebuildTable(const TableDef& from, const TableDef& to, const QHash<QString, QString>& sourceOf);
    void AppendColumns(const TableDef& from, const TableDef& to, const std::vector<FieldAddition>& additions);
    void InitializeNew(const std::vector<TableDef>& tables);
    int64_t StoredSequence(const QString& table);
    void RaiseSequence(const QString& table, int64_t value);

    SqliteConnection connection_;
    SqliteDictionary dictionary_{connection_};
    TableLocks locks_;
    QHash<QString, Adapted> adapted_;
    // The last text looked up: a caller that runs one statement text again and again passes
    // the same string, which is found again without hashing it.
    QString lastSql_;
    Adapted* lastAdapted_ = nullptr;
    // Texts lately run through QueryNativeRowsEach, found again by the string's own data (the
    // callers keep their texts): a seek repeated with other values neither converts nor hashes
    // its text. Each holds its text, so no other string can have that data meanwhile.
    struct KeptRowsText {
        QString text;
        QByteArray utf8;
        sqlite3_stmt* stmt = nullptr;  // kept by the connection while its generation lasts
        uint64_t generation = 0;
    };
    std::array<KeptRowsText, 8> rowsTexts_;
    size_t nextRowsText_ = 0;
    const KeptRowsText& RowsText(const QString& sql);
    uint64_t version_ = 1;
    int schemaVersion_ = 0;  // the file's schema cookie the cached definitions belong to
    // What DataVersion last saw: the handle's own changes and the file's version.
    int64_t seenOwnChanges_ = -1;
    int seenFileVersion_ = -1;
    uint64_t seenStructure_ = 0;
    uint64_t dataVersion_ = 0;
};

// The installation's empty data set (a folder named EmptyAdvData) is one self-contained file that
// is copied, never a live data folder: it keeps the rollback journal. So does a data folder on a
// network file system (NFS, SMB/CIFS), where WAL cannot be shared between computers; the first
// open of each such folder says so once. Every other data folder runs in WAL mode.
QByteArray JournalModePragma(const QString& file);
QByteArray JournalModePragma(const QString& file, bool onNetworkDrive);

}  // namespace qor::db::sqlite
