// Shifting every ID column of the renumbering list by one offset (SqlRenumberAll) over a data
// folder of 1,000,000 rows spread over its tables, against raw SQLite running the same 23
// updates in one transaction with statements prepared once (the text IDs padded back to their
// width with printf). Each run moves the IDs up by ten million and the next back down, so
// neither side meets a unique key on the way. Goal: ours within 1.2 times raw.
#include "BenchPeak.h"
#include "BenchPeople.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "maintenance/Renumbering.h"
#include "platform/db/Database.h"
#include "platform/rtl/ProgramFolder.h"
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <sqlite3.h>

namespace {

// Two benchmarks shift the same ID columns of one shared data folder, one through SqlRenumberAll
// and one through plain UPDATE statements on a second SQLite connection to the same file. Shared
// builds and fills the folder on the first call and also sets the connection that SqlRenumberAll
// is given, so each benchmark calls it before anything else. Since both work on the same rows,
// each flips the sign of its offset after every pass and undoes a shift left standing at the end.
// kFills decides what is inserted, kList what the raw side updates.
constexpr int Offset = 10000000;

struct Fill {
    const char* table;
    const char* columns;  // the ID columns the list shifts
    // SQL expressions over i, which counts from 1, matching columns one for one. In PersonEr, i %
    // 50000 + 1 runs through 1..50000 again and again, so 200,000 rows give four to each
    // DeceasedID.
    const char* values;   // of row i
    // The shares in kFills add up to 1000, so the tables together hold the row count asked for:
    // Person's 200 of 1,000,000 rows makes 200,000.
    int share;            // per mille of the rows
};

// Tables and shares of the rows; the case tables refer to the persons 1..200,000.
constexpr std::array<Fill, 17> kFills{{
    {"Person", "PersonID", "i", 200},
    {"PersonEr", "DeceasedID, PersonID", "i % 50000 + 1, i", 200},
    {"AnXactions", "ID, DeceasedID", "printf('%012d', i / 10 + 1), i / 10 + 1", 200},
    {"PnXactions", "ID, DeceasedID", "printf('%012d', i / 10 + 1), i / 10 + 1", 100},
    {"Atneed", "ID, DeceasedID", "printf('%012d', i), i", 50},
    {"Preneed", "PreneedID, DeceasedID", "printf('%012d', i), i", 50},
    {"Details", "DeceasedID", "i", 30},
    {"Disposition", "DeceasedID", "i", 30},
    {"Service", "DeceasedID", "i", 30},
    {"Funeral", "DeceasedID", "i", 30},
    {"Military", "DeceasedID", "i", 20},
    {"Payor", "PayorID, PersonID", "i, i", 20},
    {"Places", "ID", "i", 10},
    {"Professional", "ID", "i", 10},
    {"Vespra", "PersonID", "i", 10},
    {"RB", "PersonID", "i", 5},
    {"Pictures", "DeceasedID", "i", 5},
}};

struct Data {
    QTemporaryDir folder;
    std::shared_ptr<qor::db::Database> db;
    sqlite3* raw = nullptr;

    // The program folders are set before the database is opened, and the tables are filled before
    // the second connection is opened on the same file.
    explicit Data(int rows) {
        qor::SetProgramFolder(folder.path());
        qor::SetProgramWriteFolder(folder.path());
        db = qor::db::Database::Open(folder.path());
        // The names and expressions are pasted into the statement because SQL cannot bind them;
        // only the row limit is bound. The product is taken in 64 bits before dividing, so a
        // larger row count does not overflow. The recursion yields its first row before testing
        // the limit, so even a limit of 0 inserts one row.
        for (const Fill& fill : kFills)
            db->ExecuteNative(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                             "INSERT INTO %1 (%2) SELECT %3 FROM n")
                                  .arg(fill.table, fill.columns, fill.values),
                              {Variant(static_cast<qint64>(rows) * fill.share / 1000)});
        auto* connection = CreateAdsConnection(nullptr);
        connection->SetConnectPath(folder.path());
        connection->SetConnected(true);
        QORTable::AdssysConnection = connection;
        sqlite3_open_v2(db->FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        // Two connections share the file, so a lock held by the other is waited for up to five
        // seconds instead of failing at once.
        sqlite3_busy_timeout(raw, 5000);
    }
    // Runs before the members are destroyed, so the raw handle is closed while the folder still
    // exists; the folder, declared first, goes last.
    ~Data() { sqlite3_close_v2(raw); }
};

// Only the first call's row count matters; later calls get the same data whatever they pass.
Data& Shared(int rows) {
    static std::unique_ptr<Data> data;
    if (!data) data = std::make_unique<Data>(rows);
    return *data;
}

void RenumberOurs(benchmark::State& state) {
    Data& data = Shared(static_cast<int>(state.range(0)));
    int offset = Offset;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        if (!SqlRenumberAll(QORTable::AdssysConnection, offset, nullptr)) state.SkipWithError("renumbering failed");
        offset = -offset;
    }
    qor::bench::ReportPeak(state);
    // After an odd number of passes the offset is negative and the IDs are still shifted up, so
    // one more pass, outside the timing, takes them down.
    if (offset < 0) SqlRenumberAll(QORTable::AdssysConnection, offset, nullptr);  // back where it began
    (void)data;
}

// The third entry picks the statement: i for a number column, t for text. The column names differ
// in case from kFills, which SQLite ignores.
constexpr std::array<std::array<const char*, 3>, 23> kList{{
    {"Details", "DeceasedId", "i"},   {"Disposition", "DeceasedId", "i"}, {"Service", "DeceasedId", "i"},
    {"Funeral", "DeceasedId", "i"},   {"Military", "DeceasedId", "i"},    {"Payor", "PayorId", "i"},
    {"Payor", "PersonId", "i"},       {"Person", "PersonId", "i"},        {"PersonEr", "DeceasedId", "i"},
    {"PersonEr", "PersonId", "i"},    {"Places", "Id", "i"},              {"Professional", "Id", "i"},
    {"Vespra", "PersonId", "i"},      {"RB", "PersonId", "i"},            {"Pictures", "DeceasedId", "i"},
    {"Atneed", "DeceasedId", "i"},    {"Atneed", "Id", "t"},              {"Preneed", "DeceasedId", "i"},
    {"Preneed", "PreneedID", "t"},    {"AnXactions", "DeceasedId", "i"},  {"AnXactions", "Id", "t"},
    {"PnXactions", "DeceasedId", "i"}, {"PnXactions", "Id", "t"},
}};

void RenumberRaw(benchmark::State& state) {
    Data& data = Shared(static_cast<int>(state.range(0)));
    std::vector<std::unique_ptr<qor::bench::RawStatement>> updates;
    for (const auto& [table, column, kind] : kList) {
        const QString t = table, c = column;
        // For text, the row's own length is the padding width: '000000000007' plus 10000000
        // becomes '000010000007', still 12 characters, and the negative offset restores it
        // exactly. Empty and NULL IDs fail the WHERE test and stay as they are.
        const QString sql = kind[0] == 'i' ? "UPDATE " + t + " SET " + c + " = " + c + " + ?"
                                           : "UPDATE " + t + " SET " + c + " = printf('%0*d', length(" + c + "), CAST(" +
                                                 c + " AS INTEGER) + ?) WHERE " + c + " <> ''";
        updates.push_back(std::make_unique<qor::bench::RawStatement>(data.raw, sql.toUtf8().constData()));
        if (!updates.back()->Get()) state.SkipWithError(qPrintable(sql + ": " + sqlite3_errmsg(data.raw)));
    }
    // IMMEDIATE takes the write lock at the start, so waiting for the other connection happens
    // here and not at the first UPDATE.
    qor::bench::RawStatement begin(data.raw, "BEGIN IMMEDIATE"), commit(data.raw, "COMMIT");
    int offset = Offset;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        begin.Walk();
        for (auto& update : updates) {
            sqlite3_bind_int(update->Get(), 1, offset);
            if (sqlite3_step(update->Get()) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(data.raw));
            // A statement must be reset before it can be bound again, which the next pass does
            // with the opposite offset.
            sqlite3_reset(update->Get());
        }
        commit.Walk();
        offset = -offset;
    }
    qor::bench::ReportPeak(state);
    if (offset < 0) {
        begin.Walk();
        for (auto& update : updates) {
            sqlite3_bind_int(update->Get(), 1, offset);
            sqlite3_step(update->Get());
            sqlite3_reset(update->Get());
        }
        commit.Walk();
    }
}

}  // namespace

// Four passes, an even number, go up, down, up, down and leave the IDs as they began, so the raw
// run starts from the same rows.
BENCHMARK(RenumberOurs)->Name("RenumberAll/Ours")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(RenumberRaw)->Name("RenumberAll/Raw")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_MAIN();
