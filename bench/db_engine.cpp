// Our database layer against SQLite used directly, on a fresh data folder: inserting rows in one
// transaction (a prepared raw insert against our Execute of the server-dialect statement), and
// one update over all of them (our adapter turns its m/d/yyyy date into the stored form).
#include "BenchPeak.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <sqlite3.h>

namespace {

// The column names and their order match the insert statements on both sides, so a change here has
// to be carried into both of them.
qor::db::TableDef XactionsTable()
{
    qor::db::TableDef table;
    table.name = "Xactions";
    auto field = [](const char* name, TAdsFieldType type, int length = 0) {
        qor::db::FieldDef def;
        def.name = name;
        def.type = type;
        def.length = length;
        return def;
    };
    table.fields = {field("ID", aftInteger), field("date", aftDate), field("SaleCode", aftCharacter, 10),
                    field("Amount", aftDouble)};
    return table;
}

// A fresh data folder with the table, through our layer (the raw side opens the same file).
struct Folder {
    // The directory is declared before the database because members are built in order and
    // destroyed in reverse: the path exists when Open runs, and the database handle is released
    // before the folder is removed.
    QTemporaryDir dir;
    std::shared_ptr<qor::db::Database> db = qor::db::Database::Open(dir.path(), std::vector{XactionsTable()});
};

// Seconds as a double, the unit SetIterationTime expects; the steady clock keeps wall-clock
// adjustments out of the figure.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// There is no create flag, so the file must already have been made by opening the Database. The
// caller owns the handle and closes it. The timeout lets a statement wait up to 15 seconds for a
// lock, as the Database has the same file open.
sqlite3* OpenRaw(const qor::db::Database& db)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(raw, 15000);
    return raw;
}

void RawInsertRows(sqlite3* raw, int rows)
{
    // Takes the write lock at once and keeps all the rows in one transaction, as Begin and Commit
    // do in InsertOurs.
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, "insert into Xactions (ID, date, SaleCode, Amount) values (?, ?, ?, ?)", -1, &insert,
                       nullptr);
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int64(insert, 1, i);
        // The date is bound in its stored form. SQLITE_STATIC makes SQLite keep the pointer
        // without copying, which suits literals because they outlive the statement.
        sqlite3_bind_text(insert, 2, "2008-10-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, "SV100", -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, 12.5);
        sqlite3_step(insert);
        // A stepped statement must be reset before its parameters can be bound again for the next
        // row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
}

void InsertOurs(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const QString insert = QStringLiteral("insert into Xactions (ID, date, SaleCode, Amount) values (?, ?, ?, ?)");
    const Variant date(QStringLiteral("2008-10-01"));
    const Variant code(QStringLiteral("SV100"));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        // Each iteration starts from an empty table. Making the folder comes before the clock
        // starts and removing it comes after the time is recorded, so neither counts.
        Folder folder;
        const auto start = std::chrono::steady_clock::now();
        folder.db->Begin();
        for (int i = 0; i < rows; ++i) folder.db->Execute(insert, {Variant(i), date, code, Variant(12.5)});
        folder.db->Commit();
        state.SetIterationTime(SecondsSince(start));
    }
    qor::bench::ReportPeak(state);
}

void InsertRaw(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        Folder folder;
        sqlite3* raw = OpenRaw(*folder.db);
        const auto start = std::chrono::steady_clock::now();
        // Preparing and finalizing the statement happen inside this call and are timed; opening
        // and closing the connection are not.
        RawInsertRows(raw, rows);
        state.SetIterationTime(SecondsSince(start));
        sqlite3_close_v2(raw);
    }
    qor::bench::ReportPeak(state);
}

// One table of rows per row count for the whole run; every update changes all of them.
Folder& Filled(const benchmark::State& state)
{
    static std::map<int64_t, std::unique_ptr<Folder>> made;
    auto& folder = made[state.range(0)];
    // The map's operator[] leaves a null pointer for a new row count, so the table is filled only
    // on first use. Both update benchmarks then share it.
    if (!folder) {
        folder = std::make_unique<Folder>();
        sqlite3* raw = OpenRaw(*folder->db);
        RawInsertRows(raw, static_cast<int>(state.range(0)));
        sqlite3_close_v2(raw);
    }
    return *folder;
}

void UpdateAllOurs(benchmark::State& state)
{
    Folder& folder = Filled(state);
    const QString update =
        QStringLiteral("update Xactions set Amount = Amount * 2 where SaleCode = 'SV100' and date >= '10/1/2008'");
    qor::bench::ResetPeak();
    for (auto _ : state) {
        // Doubling Amount leaves SaleCode and date alone, so every pass matches all the rows
        // again: with an argument of 100000, Execute must return 100000.
        if (folder.db->Execute(update) != state.range(0)) state.SkipWithError("the update missed rows");
    }
    qor::bench::ReportPeak(state);
}

void UpdateAllRaw(benchmark::State& state)
{
    Folder& folder = Filled(state);
    sqlite3* raw = OpenRaw(*folder.db);
    sqlite3_stmt* update = nullptr;
    // The date is written as stored, 2008-10-01; the rows hold exactly that text, so >= selects
    // them all.
    sqlite3_prepare_v2(raw, "update Xactions set Amount = Amount * 2 where SaleCode = 'SV100' and date >= '2008-10-01'",
                       -1, &update, nullptr);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        // One step runs the whole update, in a transaction of its own.
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_close_v2(raw);
    qor::bench::ReportPeak(state);
}

}  // namespace

// The inserts use manual time to leave out the folder's setup; the updates have no setup in their
// loops and use the library's own timing.
BENCHMARK(InsertOurs)->Name("Insert/Ours")->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InsertRaw)->Name("Insert/Raw")->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateAllOurs)->Name("UpdateAll/Ours")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateAllRaw)->Name("UpdateAll/Raw")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
