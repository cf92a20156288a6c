#pragma once
// One open database file (a data folder's qor.add), shared by every logical connection of the
// process so that one operation's statements never block each other. Statements are finished
// before a call returns: no statement stays open while control is back with the caller.
#include "platform/db/Schema.h"
#include "platform/rtl/Variant.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qor::db {

struct ResultSet {
    QStringList columns;
    std::vector<std::vector<Variant>> rows;
};

class Database {
public:
    virtual ~Database() = default;

    // The shared database of a data folder (its qor.add) or of a database file; created from
    // the schema when missing and create is true. Raises EADSDatabaseError.
    static std::shared_ptr<Database> Open(const QString& folderOrFile, bool create = true);

    virtual QString FilePath() const = 0;

    // Statements in the server dialect, adapted before they run. Values go in as parameters
    // (?) . Execute returns the rows affected. Raise EADSDatabaseError.
    virtual int Execute(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    virtual ResultSet Query(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    // The same for SQL already in the engine's own dialect (the data-set layer builds these).
    virtual int ExecuteNative(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    virtual ResultSet QueryNative(const QString& sql, const std::vector<Variant>& params = {}) = 0;
    virtual int64_t LastInsertId() = 0;

    // Write transactions (BEGIN IMMEDIATE); nested calls become savepoints.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual int TransactionDepth() const = 0;

    // The dictionary as stored in this file: names, field types, sizes and index definitions,
    // also of tables restructured since the schema was made.
    virtual QStringList TableNames() = 0;
    virtual bool TableExists(const QString& table) = 0;
    virtual std::shared_ptr<const TableDef> TableDefinition(const QString& table) = 0;  // nullptr when absent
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

}  // namespace qor::db
