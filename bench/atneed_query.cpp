// The at-need contract list (QorAdsQuery::ArQuery: every contract, sorted by contract number)
// opened and walked to the end with every field read, against the same select stepped on raw
// SQLite, prepared once. The Atneed table of the system's own schema is filled inside the engine.
#include "BenchPeak.h"
#include "BenchPeople.h"
#include "data/QorAdsQuery.h"
#include "platform/db/TField.h"

#include <QTemporaryDir>
#include <map>

namespace {

using qor::bench::RawStatement;

// Holds one filled contract table and two ways into the same database file: the engine's own
// handle, which also does the filling, and a plain SQLite handle for the raw twin.
class AtneedData {
public:
    explicit AtneedData(int rows) {
        db_ = qor::db::Database::Open(folder_.path());
        // The first bound value ends the recursion, the second is the modulus that scatters the
        // contract numbers. With 100000 rows, i = 1 gives C0007919 and i = 13 gives C0002947
        // (102947 mod 100000), so insertion order is not contract order. Numbers stay distinct as
        // long as the row count is not a multiple of the prime 7919.
        db_->ExecuteNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Atneed (ID, ContractNo, DeceasedID, DeceasedName, FuneralNo, Payor, SaleDate, "
            "OriginalCharge, CurrentBalance, LastPaymentDate, FinalPaymentDate, EndOfGrace, BadDebt) "
            "SELECT printf('%012d', i), printf('C%07d', (i * 7919) % ?), i, printf('Name %d, First', i % 977), "
            "printf('F%d', i), 'Payor ' || (i % 50), date('2000-01-01', '+' || (i % 9000) || ' days'), "
            "(i % 10000) / 10.0, (i % 5000) / 10.0, date('2001-01-01', '+' || (i % 9000) || ' days'), NULL, "
            "date('2000-03-01', '+' || (i % 9000) || ' days'), i % 20 = 0 FROM n",
            {Variant(rows), Variant(rows)});
        sqlite3_open_v2(db_->FilePath().toUtf8().constData(), &raw_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~AtneedData() { sqlite3_close_v2(raw_); }
    AtneedData(const AtneedData&) = delete;
    AtneedData& operator=(const AtneedData&) = delete;
    const std::shared_ptr<qor::db::Database>& Db() const { return db_; }
    sqlite3* Raw() const { return raw_; }

private:
    // Members are destroyed in reverse order, so the folder outlives db_; the destructor body has
    // closed raw_ before either goes.
    QTemporaryDir folder_;
    std::shared_ptr<qor::db::Database> db_;
    sqlite3* raw_ = nullptr;
};

// Fills a table on the first request for a row count and keeps it until the program exits, so
// repeated calls of a benchmark function reuse it.
AtneedData& Data(const benchmark::State& state) {
    static std::map<int64_t, std::unique_ptr<AtneedData>> made;
    auto& data = made[state.range(0)];
    if (!data) data = std::make_unique<AtneedData>(static_cast<int>(state.range(0)));
    return *data;
}

void AtneedListOurs(benchmark::State& state) {
    AtneedData& data = Data(state);
    QorAdsQuery query;
    query.SetDatabase(data.Db());
    qor::bench::ResetPeak();
    for (auto _ : state) {
        // Opening and closing sit inside the timed loop, so each iteration pays for the whole
        // query again.
        query.ArQuery("ContractNo", "All Accounts", 0, 0);
        const int fields = query.FieldCount();
        int rows = 0;
        for (; !query.Eof(); query.Next(), ++rows)
            for (int f = 0; f < fields; ++f) benchmark::DoNotOptimize(query.Fields()[f]->Value());
        query.Close();
        benchmark::DoNotOptimize(rows);
    }
    qor::bench::ReportPeak(state);
}

void AtneedListRaw(benchmark::State& state) {
    AtneedData& data = Data(state);
    // Prepared outside the loop, so preparation is not timed. Walk leaves the statement reset at
    // its end, which lets the next iteration start from the first row.
    RawStatement select(data.Raw(),
                        "SELECT ContractNo, SaleDate, DeceasedName, CurrentBalance, OriginalCharge, Payor, "
                        "LastPaymentDate, FinalPaymentDate, EndOfGrace, BadDebt, FuneralNo, DeceasedID FROM Atneed "
                        "ORDER BY ContractNo");
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(select.Walk());
    qor::bench::ReportPeak(state);
}

}  // namespace

BENCHMARK(AtneedListOurs)->Name("AtneedListOpenAndWalk/Ours")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(AtneedListRaw)->Name("AtneedListOpenAndWalk/Raw")->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
