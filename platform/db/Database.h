#pragma once
// One open database file (a data folder's qor.add), shared by every logical connection of the
// process so that one operation's statements never block each other. Statements are finished
// before a call returns: no statement stays open while control is back with the caller.
// This is the driver interface: everything engine-specific lives behind it.
#include "platform/db/RowReader.h"
#include "platform/db/Schema.h"
#include "platform/db/TableUse.h"
#include "platform/rtl/Variant.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qor::db {

struct ResultSet {
    QStringList columns;
    std::vector<std::vector<Variant>> rows;
};

// A result column and where its values come from: the table and column it shows unchanged (also
// under another name), both empty for a computed column.
struct ResultColumnSource {
    QString name;
    QString table;
    QString column;
};

// Dictionary table properties by their numbers.
constexpr int TablePropertyAutoCreate = 203;

class Database {
public:
    virtual ~Database() = default;

    // The shared database of a data folder (its qor.add) or of a database file; created from
    // the schema when missing and create is true. A file that is there but is no dictionary
    // (empty, or without the catalogue) is refused and left unchanged. Raises EADSDatabaseError.
    static std::shared_ptr<Database> Open(const QString& folderOrFile, bool create = true);
    // The same, creating a missing database from the given tables instead of the schema.
    static std::shared_ptr<Database> Open(const QString& folderOrFile, const std::vector<TableDef>& tables);
    // The database file a folder or file names: a folder gives its qor.add.
    static QString DatabaseFileOf(const QString& folderOrFile);

    virtual QString FilePath() const = 0;

    // Statements in the server dialect, adapted before they run. Values go in as parameters
    // (?) . Execute returns the rows affected. Raise EADSDatabaseError.
    // "Execute Procedure sp_PackTable('t')" and "sp_Reindex('t', n)" run here too.
    virtual int Execute(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    // Writes without values in the server dialect, run in order as one whole: a raise at the first
    // that fails, with none of them kept. Where each exchange waits on a server, they go together in
    // one. (The default runs them one by one in a transaction of their own or a savepoint.)
    virtual void ExecuteTogether(const QStringList& statements);
    virtual ResultSet Query(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    // The same for SQL already in the engine's own dialect (the data-set layer builds these).
    virtual int ExecuteNative(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    virtual ResultSet QueryNative(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    // The rows of QueryNative alone, for callers that read values by position: naming the
    // columns costs as much as reading a short row. (The default asks QueryNative.)
    virtual std::vector<std::vector<Variant>> QueryNativeRows(const QString& sql,
                                                              const std::vector<Variant>& params = {});
    // The same rows shown to take one at a time while the statement stands on each, so that a
    // caller keeps them in its own form without a copy. The statement is the kept one: take
    // must run no statement. (The default reads the rows first.)
    virtual void QueryNativeRowsEach(const QString& sql, const std::vector<Variant>& params,
                                     const std::function<void(const RowReader& row)>& take);
    // The same in one read with a check that the structure is still the one the definitions
    // handed out describe. False when another connection changed it meanwhile: nothing was read
    // and the definitions are forgotten. (The default checks nothing.)
    virtual bool QueryNativeRowsEachIfStructureKept(const QString& sql, const std::vector<Variant>& params,
                                                    const std::function<void(const RowReader& row)>& take);
    virtual int64_t LastInsertId() = 0;
    // A query in the engine's own dialect whose rows are shown to visit one at a time as the
    // statement steps, none of them kept; visit returns false to stop. The statement is this
    // call's own, so visit may run others meanwhile. (The default reads the whole result first.)
    virtual void QueryNativeEach(const QString& sql, const std::vector<Variant>& params,
                                 const std::function<bool(const RowReader& row)>& visit);
    // A statement or a condition (a filter) in the server dialect turned into the engine's own;
    // unqualified columns of a condition are looked up in contextTables.
    virtual QString AdaptSql(const QString& sql, const QStringList& contextTables = {});  // default: unchanged

    // Write transactions (BEGIN IMMEDIATE); nested calls become savepoints.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual int TransactionDepth() const = 0;

    // How the outermost transaction ended: Unknown where the link to a server was lost during its
    // commit and whether it went through could not be found out.
    enum class TransactionEnd { Committed, RolledBack, Unknown };
    using TransactionEndWaiter = std::function<void(TransactionEnd end)>;
    // What must follow the end of the outermost transaction open now, whoever began it and
    // however it ends (a file another program reads goes in place only once what it says is
    // committed): run once as it ends, in the order given. False, and nothing kept, when no
    // transaction is open. A waiter runs no transaction of its own and raises nothing.
    bool AfterOutermostTransaction(TransactionEndWaiter waiter);
    // A read transaction: every read until EndReadSnapshot sees the database as it stood when it
    // began, whatever other connections commit meanwhile; writes are refused or wait. Inside a
    // transaction already open, the reads see what that one sees. (The default pins nothing.)
    virtual void BeginReadSnapshot() {}
    virtual void EndReadSnapshot() {}

    // The dictionary as stored in this file: names, field types, sizes and index definitions,
    // also of tables restructured since the schema was made.
    virtual QStringList TableNames() = 0;
    virtual bool TableExists(const QString& table) = 0;
    virtual std::shared_ptr<const TableDef> TableDefinition(const QString& table) = 0;  // nullptr when absent
    // The members below have defaults that raise "not supported", so that test doubles of this
    // interface need only the ones they use.
    // The names of the columns a statement in the engine's own dialect returns, found without
    // running it; empty for a statement that returns no rows.
    virtual QStringList ResultColumns(const QString& nativeSql);
    // The same with each column's source; the default knows only the names.
    virtual std::vector<ResultColumnSource> ResultColumnSources(const QString& nativeSql);
    // A statement in the engine's own dialect that writes only this process's temporary tables
    // (a query's result). It takes no write lock on the database file, so it runs while another
    // process writes there, and it leaves the dictionary's structure as it is.
    virtual int ExecuteTemporary(const QString& nativeSql, const std::vector<Variant>& params = {});
    // A query's result as a temporary table of this session, filled inside the engine by one
    // statement (select, in the engine's own dialect; none leaves it empty): a row id in the
    // result's order, the column baseIdColumn (which takes select's first column when live), then
    // the fields, those not typed with the type their values give (see TypeResultColumn).
    // Returns the rows it holds.
    virtual int CreateResultTable(const QString& table, const QString& baseIdColumn, bool live,
                                  const std::vector<FieldDef>& fields, const std::vector<bool>& typed,
                                  const QString& select);
    // The type of a result column made without one, from the values it holds: any text makes it
    // character (as long as its longest value), else any fraction a double, else an integer.
    virtual void TypeResultColumn(const QString& table, FieldDef& field);
    // Bumped by every change of the structure, so that cached definitions can tell they are stale.
    virtual uint64_t StructureVersion() const;
    // Changes whenever rows may have changed, through this process or another; rows read at
    // one value are current while it stays. (The default changes at every call.)
    virtual uint64_t DataVersion();
    // The same as far as this process has seen, without asking the file: other programs'
    // commits show once a statement of this process has run since. Costs no file access.
    virtual uint64_t SeenDataVersion() { return DataVersion(); }
    // Whether taking a record lock is an exchange with a server whose answer brings the news of
    // every commit made before it: DataVersion then costs an exchange of its own, while
    // SeenDataVersion right after the lock is as current. (The default: no.)
    virtual bool RequestsBringNews() const { return false; }
    // Whether SeenDataVersion learns of other sessions' commits only when this handle asks
    // (DataVersion, or a request that brings news), not as they come: a move answered from rows
    // already read then asks whether they still stand. (The default: no.)
    virtual bool NewsOnlyWhenAsked() const { return false; }
    // Where requests bring news: changes with the commits of other sessions this handle has
    // seen, not with its own writes, so that a write can tell whether others wrote meanwhile.
    // Costs nothing. (The default, for an engine whose DataVersion costs nothing: 0.)
    virtual uint64_t SeenOthersVersion() { return 0; }
    // The same three for the rows of one table of the dictionary, where the engine can tell which
    // tables others' commits wrote: they move with those commits only, besides what moves them
    // all. (The default: the versions of every table.)
    virtual uint64_t TableVersion(const QString& table) { (void)table; return DataVersion(); }
    virtual uint64_t SeenTableVersion(const QString& table) { (void)table; return SeenDataVersion(); }
    virtual uint64_t SeenOthersTableVersion(const QString& table) { (void)table; return SeenOthersVersion(); }
    // Whether a read of rows (a window, a count) brings the news of every commit before it in its
    // own exchange: rows so read are current at the seen version that follows the read, and a
    // count costs no question of its own. (The default: no.)
    virtual bool ReadsBringNews() const { return false; }

    // Dictionary maintenance. Table names may carry ".adt" and any letter case.
    // Adds the table to the dictionary and makes it; raises when the table exists.
    virtual void CreateTable(const TableDef& def);
    // Makes the table of a dictionary entry whose table is missing when its auto-create flag is
    // on; true when the table exists afterwards.
    virtual bool CreateMissingTable(const QString& table);
    // The definition of a table about to be opened, once its rows are there: a dictionary table
    // whose rows are gone is made again as CreateMissingTable does. nullptr when the table is not
    // in the dictionary or cannot be made.
    virtual std::shared_ptr<const TableDef> TableToOpen(const QString& table);
    // The same for a caller that reads the table's first rows through
    // QueryNativeRowsEachIfStructureKept: a definition already known is handed out without asking
    // the file, as that read checks it.
    virtual std::shared_ptr<const TableDef> TableToOpenCheckedAtFirstRead(const QString& table);
    virtual void DropTable(const QString& table);
    virtual int TableProperty(const QString& table, int property);   // 0 when unset
    virtual void SetTableProperty(const QString& table, int property, int value);

    // Structure operations; each needs the table free of other users (raises TableLocked).
    // Field lists as the client writes them: add "name, type[, number][, (position)][, default text]",
    // delete "name", change "old, new, type, length[, decimals]", entries joined by ";".
    virtual void Restructure(const QString& table, const QString& adds, const QString& deletes,
                             const QString& changes);
    virtual void AddIndex(const QString& table, const IndexDef& index);
    virtual void DeleteIndex(const QString& table, const QString& indexName);
    virtual void PackTable(const QString& table);
    virtual void ReindexTable(const QString& table);
    virtual void EmptyTable(const QString& table);
    // The value the auto-increment field of the table gives the next row; it never goes back,
    // not even when rows are deleted, but a transaction rolled back gives back what it drew and
    // what it moved; for the ID counter it is the ID its next draw hands out, past those it keeps
    // out of its way (see platform/db/schema/IdCounter.h). SetAutoIncrementAtLeast moves it
    // forward only.
    virtual int64_t NextAutoIncrement(const QString& table);
    virtual void SetAutoIncrementAtLeast(const QString& table, int64_t next);
    // The next value of the table's auto-increment counter, drawn as an insert there draws it and
    // leaving no row behind: inside the caller's transaction, which gives it back when rolled back.
    // (The default inserts a row and deletes it again, in a transaction of its own or a savepoint.)
    virtual int64_t DrawAutoIncrement(const QString& table);
    // The highest ID the tables the ID counter serves hold, as the counter goes past them: an ID
    // past the largest a workstation holds, or one the counter keeps out of its way, does not
    // count, so that no row stored far ahead moves the counter to the end. 0 when they hold none.
    virtual int64_t HighestServedId();
    // The ORDER BY terms that walk a table in the order of one of its indexes; empty when the
    // index key names no field of the table.
    virtual QString IndexOrder(const TableDef& table, const IndexDef& index);

    // Use of a table by a cursor: shared, or exclusive that no other cursor or process can
    // break. Raises EADSDatabaseError (TableLocked) when refused. Released with the handle.
    // (The default grants every use.)
    virtual std::unique_ptr<TableUse> UseTable(const QString& table, bool exclusive);

    // A record held for editing, against other workstations: false when another one holds it.
    // Released by UnlockRow or with the handle. (The default grants every hold: the process's
    // own record locks are the only ones a data folder has.)
    virtual bool LockRow(const QString& table, int64_t rowId) { (void)table; (void)rowId; return true; }
    virtual void UnlockRow(const QString& table, int64_t rowId) { (void)table; (void)rowId; }
    // Lets the next write go in one exchange with the release of a record this handle holds,
    // which is released only when the write succeeds; UnlockRow afterwards costs nothing. False
    // when the engine does not, and UnlockRow releases it. (The default does not.)
    virtual bool ReleaseRowWithNextWrite(const QString& table, int64_t rowId) { (void)table; (void)rowId; return false; }
    // Whether another workstation holds the record (LockRow); nothing is held by asking.
    // (The default: none does.)
    virtual bool RowLockedElsewhere(const QString& table, int64_t rowId) { (void)table; (void)rowId; return false; }

    // Taken by a writer before it reads the last number of a series (a counter row, the greatest
    // number in use) to draw the next one, and held to the end of its transaction, so that two
    // workstations never read the same last number; the other waits. Only inside a transaction.
    // (The default takes nothing: a data folder's write transactions already exclude each other.)
    virtual void LockSeries(const QString& series) { (void)series; }

    // A consistent copy of the whole database into a new file (any existing file is replaced).
    virtual void BackupTo(const QString& targetFile);
    // Replaces one table (rows, structure and dictionary entry) by the one of another database
    // file, such as the empty data set's. The auto-increment counter of the table is kept.
    virtual void ReplaceTableFrom(const QString& sourceFile, const QString& table);
    // Replaces the whole database by the content of another database file through the engine's
    // backup, while this one stays open; refused while a table is in use in this process.
    virtual void RestoreFrom(const QString& sourceFile);
    // Removes a table's rows and structure but keeps its dictionary entry, as deleting a table's
    // files did: with the auto-create flag on, CreateMissingTable makes it again, empty.
    virtual void DeleteTableFile(const QString& table);

    // The requests this handle has sent to a database server and waited for, for measures; 0 for
    // an engine in the process.
    virtual uint64_t RoundTrips() const { return 0; }
    // Whether several ordered reads are better sent as one statement that gives their rows one
    // after the other (each exchange waits on a server), than one by one.
    virtual bool JoinsOrderedReads() const { return false; }
    // Whether a write may hand back rows (RETURNING), through ExecuteNativeReturning.
    virtual bool ReturnsWrittenRows() const { return false; }
    // A write in the engine's own dialect whose returned rows are shown to take; the rows it
    // changed. (The default runs it as ExecuteNative and shows none.)
    virtual int ExecuteNativeReturning(const QString& sql, const std::vector<Variant>& params,
                                       const std::function<void(const RowReader& row)>& take);

    // The definition of a dictionary table; raises TableNotFound when the dictionary has none.
    std::shared_ptr<const TableDef> RequireTable(const QString& table);

    // Whether this process has the database of the folder or file open.
    static bool IsOpenInProcess(const QString& folderOrFile);

protected:
    // Engines call this once their outermost transaction has ended.
    void OutermostTransactionEnded(TransactionEnd end);

private:
    std::vector<TransactionEndWaiter> afterOutermost_;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.Begin(); }
    ~Transaction() { if (!done_) { try { db_.Rollback(); } catch (...) {} } }
    void Commit() { db_.Commit(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

// Ends the read snapshot it began, however the scope is left.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db) : db_(db) { db_.BeginReadSnapshot(); }
    ~ReadSnapshot() { try { db_.EndReadSnapshot(); } catch (...) {} }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& db_;
};

}  // namespace qor::db
