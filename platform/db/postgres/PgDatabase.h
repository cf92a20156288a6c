#pragma once
// The database interface over a data dictionary on a PostgreSQL server: the same catalogue,
// column forms and results as the SQLite engine, with table uses held as session advisory
// locks (so that a workstation that dies holds none) and other sessions' changes learnt from the
// server's snapshot (see PgCommitsSeen).
#include "platform/db/CataloguedDatabase.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TableLocks.h"
#include "platform/db/postgres/PgCommitsSeen.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgDictionary.h"

#include <QHash>
#include <chrono>
#include <optional>
#include <QSet>
#include <memory>

namespace qor::db::postgres {

class PgDatabase : public CataloguedDatabase {
public:
    // Connects; a database without the catalogue is given one made from createFrom, or refused
    // unchanged without it. Raises EADSDatabaseError naming the server.
    PgDatabase(const ServerTarget& target, const ServerSettings& settings, const std::vector<TableDef>* createFrom);
    ~PgDatabase() override;

    QString FilePath() const override { return target_.ToText(); }
    QStringList TableNames() override;
    int Execute(const QString& sql, const std::vector<Variant>& params = {}) override;
    void ExecuteTogether(const QStringList& statements) override;
    ResultSet Query(const QString& sql, const std::vector<Variant>& params = {}) override;
    int ExecuteNative(const QString& sql, const std::vector<Variant>& params = {}) override;
    ResultSet QueryNative(const QString& sql, const std::vector<Variant>& params = {}) override;
    std::vector<std::vector<Variant>> QueryNativeRows(const QString& sql,
                                                      const std::vector<Variant>& params = {}) override;
    void QueryNativeRowsEach(const QString& sql, const std::vector<Variant>& params,
                             const std::function<void(const RowReader& row)>& take) override;
    bool QueryNativeRowsEachIfStructureKept(const QString& sql, const std::vector<Variant>& params,
                                            const std::function<void(const RowReader& row)>& take) override;
    void QueryNativeEach(const QString& sql, const std::vector<Variant>& params,
                         const std::function<bool(const RowReader& row)>& visit) override;
    int64_t LastInsertId() override { return lastInsertId_; }
    QString AdaptSql(const QString& sql, const QStringList& contextTables = {}) override;
    QStringList ResultColumns(const QString& nativeSql) override;
    std::vector<ResultColumnSource> ResultColumnSources(const QString& nativeSql) override;
    int CreateResultTable(const QString& table, const QString& baseIdColumn, bool live,
                          const std::vector<FieldDef>& fields, const std::vector<bool>& typed,
                          const QString& select) override;
    void TypeResultColumn(const QString& table, FieldDef& field) override;
    int ExecuteTemporary(const QString& nativeSql, const std::vector<Variant>& params = {}) override;

    void Begin() override;
    void BeginReadSnapshot() override { connection_->BeginRead(); }
    void EndReadSnapshot() override { Commit(); }
    void Commit() override;
    void Rollback() override;
    int TransactionDepth() const override { return connection_->Depth(); }

    uint64_t StructureVersion() const override { return version_; }
    uint64_t DataVersion() override;
    uint64_t SeenDataVersion() override;
    // A record lock's answer brings the news of every commit before it (see LockRow), and so does
    // a write's outside a transaction (see PgConnection::TakeMarkedNews); a move answered from rows
    // already read asks.
    bool RequestsBringNews() const override { return true; }
    bool NewsOnlyWhenAsked() const override { return true; }
    uint64_t SeenOthersVersion() override;
    // Per table: only the commits of others that wrote it move it (see kNewsFromRecord), besides
    // what moves every table (this session's writes, a structure change, news that names none).
    uint64_t TableVersion(const QString& table) override;
    uint64_t SeenTableVersion(const QString& table) override;
    uint64_t SeenOthersTableVersion(const QString& table) override;
    // Reads of rows and counts bring the news of every commit before them in their own exchange.
    bool ReadsBringNews() const override { return true; }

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
    int64_t DrawAutoIncrement(const QString& table) override;
    int64_t HighestServedId() override;
    QString IndexOrder(const TableDef& table, const IndexDef& index) override;

    // A shared use asked for by an opening that reads the table's first rows at once
    // (TableToOpenCheckedAtFirstRead) is taken in the exchange of that read, and inside a
    // transaction let go in front of its next exchange (see UseTable).
    std::shared_ptr<const TableDef> TableToOpenCheckedAtFirstRead(const QString& table) override;
    std::unique_ptr<TableUse> UseTable(const QString& table, bool exclusive) override;
    bool LockRow(const QString& table, int64_t rowId) override;
    void UnlockRow(const QString& table, int64_t rowId) override;
    bool RowLockedElsewhere(const QString& table, int64_t rowId) override;
    bool ReleaseRowWithNextWrite(const QString& table, int64_t rowId) override;
    void LockSeries(const QString& series) override;
    void DeleteTableFile(const QString& table) override;
    void ReplaceTableFrom(const QString& sourceFile, const QString& table) override;

    // The exchanges with the server so far (for measuring what an operation costs).
    uint64_t RoundTrips() const override { return connection_->RoundTrips(); }
    bool JoinsOrderedReads() const override { return true; }
    bool ReturnsWrittenRows() const override { return true; }
    // Whether the session's role may make objects in the data's schema (the administrator's may,
    // a workstation's data role may not); asked of the server once.
    bool MayChangeStructure();
    int ExecuteNativeReturning(const QString& sql, const std::vector<Variant>& params,
                               const std::function<void(const RowReader& row)>& take) override;

protected:
    DictionaryCatalogue& Catalogue() override { return dictionary_; }
    bool IsMetaTable(const QString& name) const override { return PgDictionary::IsMetaTable(name); }
    bool PhysicalTableExists(const QString& table) override;
    void CreatePhysical(const TableDef& def) override;
    // Runs DDL work in a transaction and tells the other sessions that the structure changed.
    void ChangeStructure(const std::function<void()>& work) override;
    // A new table waits for what it needs as any write does: a copy of a data set onto the
    // server, say, goes on once another session's hold on the catalogue ends.
    void MakeTable(const std::function<void()>& work) override;

private:
    // lockWait: how long the change waits for a table another session holds; empty for the
    // session's own wait.
    void ChangeStructureWaiting(const std::function<void()>& work, const QByteArray& lockWait);
    // The sentence of a structure change refused for a table another session holds.
    QString StructureRefusal();
    TableLookup Lookup();
    QByteArray Native(const QString& sql);
    QByteArray Adapted(const QString& sql);
    // The result's column names as SQLite gives them (see ResultColumnSources).
    ResultSet Named(const QByteArray& serverSql, ResultSet rows);
    std::vector<ResultColumnSource> SourcesOf(const QByteArray& serverSql);
    int RunWrite(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts);
    void MarkWrites();
    void AfterNewSession();
    struct NewsQuestion {
        QByteArray sql;
        std::vector<std::optional<QByteArray>> values;
    };
    NewsQuestion News(bool changeLog);
    static QByteArray WithNewsPrune(const QByteArray& news);
    void HearNews(const std::optional<std::vector<QByteArray>>& news, bool pruned,
                  std::chrono::steady_clock::time_point asked);
    bool StartOnPresentCatalogue();
    std::vector<PgConnection::Question> StartQuestions();
    bool TakeMetaTables(const PgConnection::TextRows& found);
    void TakeStartDefinitions(const QByteArray& answer);
    QByteArray OlderFormsSql();
    void NewsWithNext();
    bool TakeNewsWithLast();
    bool WithNews(bool ask, const std::function<void()>& statement);
    bool ReadRowsWithNews(const QString& sql, const std::vector<Variant>& params,
                          const std::function<void(const RowReader& row)>& take);
    void AskNews();
    void TakeMarkedNews();
    // What the answer to the news question tells of other sessions' commits and the structure.
    bool Heard(const std::vector<QByteArray>& news);
    void HeardOfTables(bool everyTable, const QByteArray& written);
    void MoveEveryTable();
    void OthersMovedEveryTable();
    bool ReadStructureStamp();
    bool StructureChangedElsewhere();
    void ReleaseAfter(const QByteArray& write, const QPair<QString, int64_t>& key);
    void StructureChanged();
    std::unique_ptr<TableUse> UseForStructureChange(const QString& table);
    void DropPhysical(const QString& table);
    void CreateIndexes(const TableDef& def, bool ifMissing);
    void InitializeNew(const std::vector<TableDef>& tables);
    void RenewTableForms();
    void RenewOlderForms(const ResultSet& older);
    // The auto-increment field whose IDs the table's counter draws; raises when it has none.
    static const FieldDef& CountedField(const TableDef& def);
    // The dictionary's table and field a server column is, by its table and column number.
    std::pair<QString, QString> ColumnOrigin(unsigned int table, int column);
    bool HasRowIds(const QString& table);

    ServerTarget target_;
    std::optional<bool> mayChangeStructure_;
    ServerSettings settings_;
    std::shared_ptr<PgConnection> connection_;
    PgDictionary dictionary_{*connection_};
    TableLocks locks_{QString()};
    QHash<QString, QByteArray> native_;   // native texts in the server's form
    QHash<QString, QByteArray> adapted_;  // server-dialect texts in the server's form
    QHash<QPair<unsigned int, int>, std::pair<QString, QString>> origins_;
    QSet<QString> resultTables_;  // lower-case names of this session's query results
    QHash<QPair<QString, int64_t>, int> sessionRowLocks_;  // records held outside a transaction, and their holds
    std::optional<QPair<QString, int64_t>> releaseWithWrite_;  // see ReleaseRowWithNextWrite
    QString openingAtFirstRead_;  // lower-case name of the table an opening reads next (see UseTable)
    int64_t lastInsertId_ = 0;
    uint64_t othersVersion_ = 0;  // other sessions' commits seen
    uint64_t version_ = 1;
    uint64_t dataVersion_ = 1;
    bool structureChangedInTransaction_ = false;
    bool commitOutcomeUnknown_ = false;  // the outermost commit's, until the rollback that closes it
    uint64_t everyTableVersion_ = 0;  // what moves every table's version
    uint64_t othersEveryTable_ = 0;   // others' news that names no table
    QHash<QString, uint64_t> tableNews_;  // others' commits seen per table (lower-case server name)
    std::chrono::steady_clock::time_point nextPrune_;
    std::optional<int64_t> structureStamp_;  // the structure's stamp when its definitions were last known
    PgCommitsSeen commits_;
    // The names of the tables as the session's start read them, and the exchanges made by then.
    std::optional<std::pair<uint64_t, QStringList>> startNames_;
};

}  // namespace qor::db::postgres
