#pragma once
// The People table the database benchmarks share: made in a fresh temporary folder with the
// number of rows a benchmark asks for (its argument), filled inside the engine so that making
// it adds little to the process's peak memory, and opened once more as a plain SQLite handle
// for the raw twins.
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace qor::bench {

inline db::FieldDef PeopleField(const QString& name, TAdsFieldType type, int length = 0)
{
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

inline std::vector<db::TableDef> PeopleTables()
{
    db::TableDef people;
    people.name = "People";
    people.fields = {PeopleField("ID", aftAutoInc), PeopleField("LastName", aftCiCharacter, 20),
                     PeopleField("FirstName", aftCharacter, 15), PeopleField("City", aftCharacter, 20),
                     PeopleField("BirthDate", aftDate), PeopleField("Amount", aftMoney),
                     PeopleField("Active", aftLogical), PeopleField("Visits", aftInteger)};
    db::IndexDef byName;
    byName.name = "Last First";
    byName.expression = "LastName;FirstName";
    people.indexes = {byName};
    return {people};
}

// Every column of the table, as a careful raw user selects them.
constexpr const char* PeopleColumns = "rowid, ID, LastName, FirstName, City, BirthDate, Amount, Active, Visits";

class PeopleData {
public:
    explicit PeopleData(int rows) : rows_(rows)
    {
        db_ = db::Database::Open(folder_.path(), PeopleTables());
        db_->ExecuteNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO People (LastName, FirstName, City, BirthDate, Amount, Active, Visits) "
            "SELECT printf('N%07d', (i * 7919) % ?), printf('F%d', i % 977), 'City ' || (i % 100), "
            "date('1950-01-01', '+' || (i % 20000) || ' days'), (i % 10000) / 100.0, i % 2, i % 50 FROM n",
            {Variant(rows), Variant(rows)});
        sqlite3_open_v2(db_->FilePath().toUtf8().constData(), &raw_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(raw_, 15000);
    }
    ~PeopleData() { sqlite3_close_v2(raw_); }
    PeopleData(const PeopleData&) = delete;
    PeopleData& operator=(const PeopleData&) = delete;

    int Rows() const { return rows_; }
    const std::shared_ptr<db::Database>& Db() const { return db_; }
    sqlite3* Raw() const { return raw_; }

private:
    QTemporaryDir folder_;
    int rows_ = 0;
    std::shared_ptr<db::Database> db_;
    sqlite3* raw_ = nullptr;
};

// A raw statement prepared once and stepped as often as needed.
class RawStatement {
public:
    RawStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
    ~RawStatement() { sqlite3_finalize(stmt_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* Get() const { return stmt_; }
    // One row with every column read in its own type; false at the end (and then reset).
    bool Step()
    {
        if (sqlite3_step(stmt_) != SQLITE_ROW) {
            sqlite3_reset(stmt_);
            return false;
        }
        for (int c = 0; c < sqlite3_column_count(stmt_); ++c) {
            switch (sqlite3_column_type(stmt_, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(stmt_, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(stmt_, c)); break;
            case SQLITE_TEXT: benchmark::DoNotOptimize(sqlite3_column_text(stmt_, c)); break;
            default: break;
            }
        }
        return true;
    }
    // Runs to the end; the number of rows.
    int Walk()
    {
        int rows = 0;
        while (Step()) ++rows;
        return rows;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace qor::bench
