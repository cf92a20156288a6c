// The table cursor against raw SQLite on a table of a million rows: opening in index order,
// First and 10,000 Next, Locate, FindNearest and posting one row. Each data-set benchmark has
// a raw twin that runs the statements doing the same work on its own connection.
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int RowCount = 1000000;
constexpr int Steps = 10000;

qor::db::FieldDef Field(const QString& name, TAdsFieldType type, int length = 0) {
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

std::vector<qor::db::TableDef> Tables() {
    qor::db::TableDef people;
    people.name = "People";
    people.fields = {Field("ID", aftAutoInc), Field("LastName", aftCiCharacter, 20), Field("FirstName", aftCharacter, 15),
                     Field("City", aftCharacter, 20), Field("BirthDate", aftDate), Field("Amount", aftMoney),
                     Field("Active", aftLogical), Field("Visits", aftInteger)};
    qor::db::IndexDef byName;
    byName.name = "Last First";
    byName.expression = "LastName;FirstName";
    people.indexes = {byName};
    return {people};
}

// One database for the whole run, filled once.
struct Data {
    QTemporaryDir folder;
    std::shared_ptr<qor::db::Database> db;
    sqlite3* raw = nullptr;

    Data() {
        db = qor::db::Database::Open(folder.path(), Tables());
        db->ExecuteNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO People (LastName, FirstName, City, BirthDate, Amount, Active, Visits) "
            "SELECT printf('N%07d', (i * 7919) % ?), printf('F%d', i % 977), 'City ' || (i % 100), "
            "date('1950-01-01', '+' || (i % 20000) || ' days'), (i % 10000) / 100.0, i % 2, i % 50 FROM n",
            {Variant(RowCount), Variant(RowCount)});
        sqlite3_open_v2(db->FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(raw, 5000);
    }
    ~Data() { sqlite3_close(raw); }
};

Data& Shared() {
    static Data data;
    return data;
}

std::unique_ptr<TAdsTable> OpenTable() {
    auto table = std::make_unique<TAdsTable>();
    table->SetDatabase(Shared().db);
    table->SetTableName("People");
    table->SetIndexName("Last First");
    table->Open();
    return table;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Raw: one statement stepped row by row, every column read.
struct RawStatement {
    sqlite3_stmt* stmt = nullptr;
    RawStatement(const char* sql) { sqlite3_prepare_v2(Shared().raw, sql, -1, &stmt, nullptr); }
    ~RawStatement() { sqlite3_finalize(stmt); }
    bool Step() {
        if (sqlite3_step(stmt) != SQLITE_ROW) return false;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT: benchmark::DoNotOptimize(sqlite3_column_text(stmt, c)); break;
            default: break;
            }
        }
        return true;
    }
};

const char* const OrderedSelect =
    "SELECT rowid, ID, LastName, FirstName, City, BirthDate, Amount, Active, Visits FROM People "
    "ORDER BY LastName, FirstName, rowid";

void DataSetOpen(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        auto table = OpenTable();
        benchmark::DoNotOptimize(table->FieldByName("LastName")->AsString());
    }
}

void RawOpen(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        RawStatement query(OrderedSelect);
        benchmark::DoNotOptimize(query.Step());
    }
}

void DataSetFirstAndNext(benchmark::State& state) {
    Shared();
    auto table = OpenTable();
    const long before = ResidentKiB();
    for (auto _ : state) {
        table->First();
        for (int i = 0; i < Steps; ++i) table->Next();
        benchmark::DoNotOptimize(table->FieldByName("LastName")->AsString());
    }
    state.counters["open_table_KiB"] = static_cast<double>(ResidentKiB() - before);
}

void RawFirstAndNext(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        RawStatement query(OrderedSelect);
        for (int i = 0; i <= Steps; ++i) query.Step();
    }
}

void DataSetLocate(benchmark::State& state) {
    Shared();
    auto table = OpenTable();
    int i = 0;
    for (auto _ : state) {
        const QString key = QString("N%1").arg((++i * 104729) % RowCount, 7, 10, QChar('0'));
        benchmark::DoNotOptimize(table->Locate("LastName", Variant(key)));
    }
}

void RawLocate(benchmark::State& state) {
    Shared();
    int i = 0;
    for (auto _ : state) {
        RawStatement query((std::string(OrderedSelect).insert(std::string(OrderedSelect).find(" ORDER"),
                                                               " WHERE LastName = ?")).c_str());
        const std::string key = QString("N%1").arg((++i * 104729) % RowCount, 7, 10, QChar('0')).toStdString();
        sqlite3_bind_text(query.stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(query.Step());
    }
}

void DataSetFindNearest(benchmark::State& state) {
    Shared();
    auto table = OpenTable();
    int i = 0;
    for (auto _ : state) {
        const QString key = QString("N%1x").arg((++i * 104729) % RowCount, 7, 10, QChar('0'));
        table->FindNearest({Variant(key)});
        benchmark::DoNotOptimize(table->FieldByName("LastName")->AsString());
    }
}

void RawFindNearest(benchmark::State& state) {
    Shared();
    int i = 0;
    for (auto _ : state) {
        RawStatement query((std::string(OrderedSelect).insert(std::string(OrderedSelect).find(" ORDER"),
                                                               " WHERE LastName >= ?") + " LIMIT 1").c_str());
        const std::string key = QString("N%1x").arg((++i * 104729) % RowCount, 7, 10, QChar('0')).toStdString();
        sqlite3_bind_text(query.stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(query.Step());
    }
}

void DataSetPost(benchmark::State& state) {
    Shared();
    auto table = OpenTable();
    table->Locate("LastName", Variant("N0500000"));
    int i = 0;
    for (auto _ : state) {
        table->Edit();
        table->FieldByName("City")->SetAsString(QString("Posted %1").arg(++i));
        table->Post();
    }
}

void RawPost(benchmark::State& state) {
    Shared();
    int i = 0;
    for (auto _ : state) {
        RawStatement update("UPDATE People SET City = ? WHERE rowid = 500000");
        const std::string city = "Raw " + std::to_string(++i);
        sqlite3_bind_text(update.stmt, 1, city.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(update.stmt);
    }
}

}  // namespace

BENCHMARK(RawOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataSetOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawFirstAndNext)->Unit(benchmark::kMillisecond);
BENCHMARK(DataSetFirstAndNext)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLocate)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataSetLocate)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawFindNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataSetFindNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawPost)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataSetPost)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
