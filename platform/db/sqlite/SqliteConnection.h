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

class SqliteConnection {
public:
    SqliteConnection(const QString& file, bool create);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Handle() const { return db_; }
    const QString& File() const { return file_; }

    // One statement or several separated by ";"; parameters are taken in order.
    int Execute(const QByteArray& sql, const std::vector<Variant>& params = {});
    ResultSet Query(const QByteArray& sql, const std::vector<Variant>& params = {});
    // Statements without parameters and without results (DDL, pragmas), run as one text.
    void ExecuteScript(const QByteArray& sql);
    int64_t LastInsertId() const;
    // Statements prepared against an older structure are dropped.
    void ForgetStatements();

    void Begin();
    void Commit();
    void Rollback();
    int Depth() const { return depth_; }

    // Runs work inside a transaction (a savepoint when one is open); rolls back on an exception.
    void InTransaction(const std::function<void()>& work);

    [[noreturn]] void Raise(int rc, const QByteArray& sql) const;

private:
    struct Statement;
    sqlite3_stmt* Prepare(const QByteArray& sql, const char** tail, bool cache);
    void Bind(sqlite3_stmt* stmt, const std::vector<Variant>& params, size_t& next,
              std::vector<QByteArray>& keep) const;
    int Step(sqlite3_stmt* stmt, const QByteArray& sql, ResultSet* rows);
    int RunOne(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params,
               size_t& next, ResultSet* rows);

    QString file_;
    sqlite3* db_ = nullptr;
    QHash<QByteArray, sqlite3_stmt*> cache_;
    int depth_ = 0;
};

}  // namespace qor::db::sqlite
