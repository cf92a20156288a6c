#pragma once
// The one SQLite handle of a database file: prepared statements kept by their text, values
// bound and read as Variants, engine errors raised as EADSDatabaseError, and write transactions
// as BEGIN IMMEDIATE with savepoints when nested. Every statement is reset before a call
// returns, so none stays open while the caller has control.
#include "platform/db/Database.h"

#include <QByteArray>
#include <QHash>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace qor::db::sqlite {

// Every handle of the system is opened with this: double-quoted names are names, never texts.
void DisableQuotedStringFallback(sqlite3* db);

class SqliteConnection {
public:
    SqliteConnection(const QString& file, bool create);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Handle() const { return db_; }
    const QString& File() const { return file_; }

    // One statement or several separated by ";"; parameters are taken in order. trimTexts
    // stores text parameters without their trailing blanks.
    int Execute(const QByteArray& sql, const std::vector<Variant>& params = {}, bool trimTexts = false);
    // named false leaves the result's column names out, which a caller reading values by
    // position does not need.
    ResultSet Query(const QByteArray& sql, const std::vector<Variant>& params = {}, bool trimTexts = false,
                    bool named = true);
    // A single statement of its own, its rows shown to visit as it steps (see Database).
    void QueryEach(const QByteArray& sql, const std::vector<Variant>& params,
                   const std::function<bool(const RowReader& row)>& visit);
    // A single read-only statement, kept prepared, its rows shown to take as it steps; take must
    // run no statement meanwhile.
    void QueryKeptEach(const QByteArray& sql, const std::vector<Variant>& params,
                       const std::function<void(const RowReader& row)>& take);
    // The same with the statement already taken (KeptStatement of sql).
    void RunKeptEach(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params,
                     const std::function<void(const RowReader& row)>& take);
    // The same in one read with the schema cookie, when that is still schema; false otherwise,
    // and nothing read.
    bool QueryKeptEachAtSchema(const QByteArray& sql, const std::vector<Variant>& params, int schema,
                               const std::function<void(const RowReader& row)>& take);
    // A single statement prepared once and kept (nullptr for a text of several statements), valid
    // while Generation() stays the same; and its runs.
    sqlite3_stmt* KeptStatement(const QByteArray& sql);
    uint64_t Generation() const { return generation_; }
    int ExecuteKept(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts);
    ResultSet QueryKept(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts);
    // The names of a single statement's result columns, without running it.
    QStringList ResultColumns(const QByteArray& sql);
    // The same with the table and column each one shows unchanged (empty when computed).
    std::vector<ResultColumnSource> ResultColumnSources(const QByteArray& sql);
    // A single statement that writes only temporary tables, run as it stands: in autocommit it
    // is its own transaction on the temporary database and takes no write lock on the file.
    int ExecuteTemporary(const QByteArray& sql, const std::vector<Variant>& params);
    // Statements without parameters and without results (DDL, pragmas), run as one text.
    void ExecuteScript(const QByteArray& sql);
    int64_t LastInsertId() const;
    // The file's schema cookie: it changes with every change of the structure, by any connection
    // or process.
    int SchemaVersion();
    // Statements prepared against an older structure are dropped.
    void ForgetStatements();

    void Begin();
    // A read transaction whose snapshot is taken at once (see Database::BeginReadSnapshot);
    // ended by Commit or Rollback. Inside a transaction, a savepoint.
    void BeginRead();
    void Commit();
    void Rollback();
    int Depth() const { return depth_; }

    // Runs work inside a transaction (a savepoint when one is open); rolls back on an exception.
    void InTransaction(const std::function<void()>& work);

    [[noreturn]] void Raise(int rc, const QByteArray& sql) const;
    // The engine's message of the handle's last error, with the system's reason when a call to
    // the system failed ("disk I/O error (No space left on device)").
    static QString ErrorMessage(sqlite3* db, int rc);

private:
    void SetUpResultStore();
    sqlite3_stmt* Prepare(const QByteArray& sql, const char** tail, bool cache);
    // A statement prepared for one use, finalized with the handle; raises when sql holds more.
    struct OneUse;
    OneUse PrepareOne(const QByteArray& sql);
    void Bind(sqlite3_stmt* stmt, const std::vector<Variant>& params, size_t& next, bool trimTexts);
    void BindText(sqlite3_stmt* stmt, int index, const QString& text, bool trim);
    int Step(sqlite3_stmt* stmt, const QByteArray& sql, ResultSet* rows, bool named = true);
    int RunOne(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params,
               size_t& next, ResultSet* rows, bool trimTexts, bool named = true);

    QString file_;
    sqlite3* db_ = nullptr;
    QHash<QByteArray, sqlite3_stmt*> cache_;
    int depth_ = 0;
    uint64_t generation_ = 1;
    QByteArray scratch_;  // text being bound; the engine copies it before the bind returns
};

}  // namespace qor::db::sqlite
