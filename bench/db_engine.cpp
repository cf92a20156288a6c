// Our database layer against SQLite used directly: one million inserts and one update over all
// of them, each in one transaction, on a fresh data folder. Each runs three times; the ratio of
// the best times is printed (goal: at most 1.2), as the machine's other work adds noise.
#include "platform/db/Database.h"
#include "platform/db/TAdsConnection.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kRows = 1000000;
double rawSeconds = 0;  // best of the repetitions
double ourSeconds = 0;

void KeepBest(double& best, double seconds)
{
    if (best == 0 || seconds < best)
        best = seconds;
}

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

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void RawSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        sqlite3_open(QDir(dir.path()).filePath("raw.db").toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 15000);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE \"Xactions\" (\"ID\" INTEGER, \"date\" TEXT,"
                         " \"SaleCode\" TEXT, \"Amount\" REAL)", nullptr, nullptr, nullptr);
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into Xactions (ID, date, SaleCode, Amount) values (?, ?, ?, ?)", -1, &insert,
                           nullptr);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int64(insert, 1, i);
            sqlite3_bind_text(insert, 2, "2008-10-01", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "SV100", -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, 12.5);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE; update Xactions set Amount = Amount * 2 where SaleCode = 'SV100'; COMMIT",
                     nullptr, nullptr, nullptr);
        const double seconds = Seconds(start);
        KeepBest(rawSeconds, seconds);
        state.SetIterationTime(seconds);
        sqlite3_close(db);
    }
}

void OurConnection(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        qor::db::Database::Open(dir.path(), std::vector<qor::db::TableDef>{XactionsTable()});
        TAdsConnection connection;
        connection.SetConnectPath(dir.path());
        connection.Connect();
        qor::db::Database& db = connection.Db();
        const auto start = std::chrono::steady_clock::now();
        connection.BeginTransaction();
        const QString date = QStringLiteral("10/1/2008");
        const QString code = QStringLiteral("SV100");
        const QString isoDate = QStringLiteral("2008-10-01");
        const QString insert = QStringLiteral("insert into Xactions (ID, date, SaleCode, Amount) values (?, ?, ?, ?)");
        for (int i = 0; i < kRows; ++i)
            db.Execute(insert, {i, isoDate, code, 12.5});
        connection.Commit();
        const int updated = connection.Execute("update Xactions set Amount = Amount * 2 where SaleCode = 'SV100' and date >= '" + date + "'");
        const double seconds = Seconds(start);
        KeepBest(ourSeconds, seconds);
        state.SetIterationTime(seconds);
        if (updated != kRows)
            state.SkipWithError("the update missed rows");
    }
}

}  // namespace

BENCHMARK(RawSqlite)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OurConnection)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (rawSeconds > 0 && ourSeconds > 0)
        std::printf("best times: raw SQLite %.0f ms, our connection %.0f ms; ratio %.3f (goal <= 1.2)\n",
                    rawSeconds * 1000, ourSeconds * 1000, ourSeconds / rawSeconds);
    return 0;
}
