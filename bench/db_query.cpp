// Queries and LIKE filters against raw SQLite doing the same work on the same file: a query's
// result made inside the engine (against CREATE TEMP TABLE ... AS SELECT), opened and walked
// to the end against stepping the select (goal: at most 2 times raw, growing linearly from
// 100,000 to 1,000,000 rows; also while another process writes to the table), and
// LIKE filters on a column that respects case and on one that does not, counted afresh each
// time (against the engine's own LIKE). The query has no ORDER BY, so that a sort of most of the
// table does not hide the walk. QueryOpenAndWalkHeld shows, beside the goal, what a raw user who
// also holds the rows stable pays: the copy into a temporary table, its walk and its drop. The
// dialect adapter has no raw twin: it is measured alone, and should grow linearly with nesting
// (4,000 and 5,000 levels are refused, past what the engine runs).
#include "BenchPeak.h"
#include "BenchPeople.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qor::bench::PeopleData;
using qor::bench::RawStatement;

PeopleData& Data(const benchmark::State& state)
{
    static std::map<int64_t, std::unique_ptr<PeopleData>> made;
    auto& data = made[state.range(0)];
    if (!data) data = std::make_unique<PeopleData>(static_cast<int>(state.range(0)));
    return *data;
}

// The statement in the server dialect, and what a raw user writes for the same rows.
const QString QuerySql = QStringLiteral("select * from People where Visits < 45");
constexpr const char* RawSelect =
    "SELECT People.rowid, ID, LastName, FirstName, City, BirthDate, Amount, Active, Visits FROM People "
    "WHERE Visits < 45";
constexpr const char* RawMaterialise =
    "CREATE TEMP TABLE raw_result AS SELECT People.rowid AS base, ID, LastName, FirstName, City, BirthDate, Amount, "
    "Active, Visits FROM People WHERE Visits < 45";

std::unique_ptr<TAdsQuery> OpenQuery(const PeopleData& data)
{
    auto query = std::make_unique<TAdsQuery>();
    query->SetDatabase(data.Db());
    query->SQL().Add(QuerySql);
    query->Open();
    return query;
}

void QueryOpenOurs(benchmark::State& state)
{
    PeopleData& data = Data(state);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        auto query = OpenQuery(data);
        benchmark::DoNotOptimize(query->FieldByName("LastName")->Value());
        query->Close();
    }
    qor::bench::ReportPeak(state);
}

void QueryOpenRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    RawStatement create(data.Raw(), RawMaterialise);
    RawStatement first(data.Raw(), "SELECT rowid, * FROM raw_result ORDER BY rowid LIMIT 1");
    RawStatement drop(data.Raw(), "DROP TABLE IF EXISTS temp.raw_result");
    qor::bench::ResetPeak();
    for (auto _ : state) {
        create.Walk();
        first.Walk();
        drop.Walk();
    }
    qor::bench::ReportPeak(state);
}

void QueryWalkOurs(benchmark::State& state)
{
    PeopleData& data = Data(state);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        auto query = OpenQuery(data);
        const int fields = query->FieldCount();
        int rows = 0;
        for (; !query->Eof(); query->Next(), ++rows)
            for (int f = 0; f < fields; ++f) benchmark::DoNotOptimize(query->Fields()[f]->Value());
        query->Close();
        benchmark::DoNotOptimize(rows);
    }
    qor::bench::ReportPeak(state);
}

void QueryWalkRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    RawStatement select(data.Raw(), RawSelect);
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(select.Walk());
    qor::bench::ReportPeak(state);
}

// The raw user who holds the result stable, as the query must: its own handle, with the same
// temporary-store settings the project's connection uses, copies the rows in one statement,
// walks the copy reading every column, and drops it. The walk's statement is prepared once; the
// engine prepares it again after each new copy, as it must for ours.
void QueryWalkHeldRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(data.Db()->FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(raw, 15000);
    sqlite3_exec(raw, "PRAGMA temp.page_size = 65536; PRAGMA temp.secure_delete = OFF", nullptr, nullptr, nullptr);
    {
        RawStatement create(raw, RawMaterialise);
        create.Walk();
        RawStatement walk(raw, "SELECT rowid, ID, LastName, FirstName, City, BirthDate, Amount, Active, Visits "
                               "FROM raw_result ORDER BY rowid");
        RawStatement drop(raw, "DROP TABLE temp.raw_result");
        drop.Walk();
        qor::bench::ResetPeak();
        for (auto _ : state) {
            create.Walk();
            benchmark::DoNotOptimize(walk.Walk());
            drop.Walk();
        }
        qor::bench::ReportPeak(state);
    }
    sqlite3_close_v2(raw);
}

// Another process writing to the table while the operation runs: one row's amount changed in a
// transaction of its own every two milliseconds until the benchmark ends. It leaves the rows the
// query selects as they are, so both sides walk the same rows. It commits without a sync, which
// keeps the shared disk out of the figures; the reader's work is the same either way. The writer
// is this program started again (see main), so that it shares no memory with the reader.
constexpr const char* WriterOption = "--write-people";

[[noreturn]] void WritePeopleUntilStopped(const char* file, int rows)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 15000);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE People SET Amount = Amount + 0.01 WHERE rowid = ?", -1, &update, nullptr);
    for (int64_t i = 1;; ++i) {
        sqlite3_bind_int64(update, 1, 1 + (i * 7919) % rows);
        sqlite3_step(update);
        sqlite3_reset(update);
        usleep(2000);
    }
}

class OtherProcessWriting {
public:
    explicit OtherProcessWriting(const PeopleData& data)
    {
        const QByteArray file = data.Db()->FilePath().toUtf8();
        const QByteArray rows = QByteArray::number(data.Rows());
        child_ = fork();
        if (child_ == 0) {
            execl("/proc/self/exe", "bench_db_query", WriterOption, file.constData(), rows.constData(), nullptr);
            _exit(127);
        }
    }
    ~OtherProcessWriting()
    {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    OtherProcessWriting(const OtherProcessWriting&) = delete;
    OtherProcessWriting& operator=(const OtherProcessWriting&) = delete;

private:
    pid_t child_ = -1;
};

void QueryWalkWhileWritingOurs(benchmark::State& state)
{
    const OtherProcessWriting writer(Data(state));
    QueryWalkOurs(state);
}

void QueryWalkWhileWritingRaw(benchmark::State& state)
{
    const OtherProcessWriting writer(Data(state));
    QueryWalkRaw(state);
}

// A table filtered with LIKE, counted: the work is the filter's test of every row. The count is
// kept until something changes, so each round refreshes the table first.
void LikeFilterOurs(benchmark::State& state, const QString& filter)
{
    PeopleData& data = Data(state);
    TAdsTable table;
    table.SetDatabase(data.Db());
    table.SetTableName("People");
    table.SetFilterText(filter);
    table.SetFiltered(true);
    table.Open();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table.Refresh();
        benchmark::DoNotOptimize(table.RecordCount());
    }
    qor::bench::ReportPeak(state);
}

void LikeFilterRaw(benchmark::State& state, const char* sql)
{
    PeopleData& data = Data(state);
    RawStatement count(data.Raw(), sql);
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(count.Walk());
    qor::bench::ReportPeak(state);
}

void LikeCaseOurs(benchmark::State& state) { LikeFilterOurs(state, "City like 'City 1%'"); }
void LikeCaseRaw(benchmark::State& state)
{
    LikeFilterRaw(state, "SELECT count(*) FROM People WHERE City LIKE 'City 1%'");
}
void LikeNoCaseOurs(benchmark::State& state) { LikeFilterOurs(state, "LastName like '%00%' and FirstName like 'F1%'"); }
void LikeNoCaseRaw(benchmark::State& state)
{
    LikeFilterRaw(state, "SELECT count(*) FROM People WHERE LastName LIKE '%00%' AND FirstName LIKE 'F1%'");
}

std::shared_ptr<const qor::db::TableDef> PeopleDefinition(const QString& table)
{
    static const auto people = std::make_shared<qor::db::TableDef>(qor::bench::PeopleTables().front());
    return table.compare("People", Qt::CaseInsensitive) == 0 ? people : nullptr;
}

void AdaptStatement(benchmark::State& state)
{
    const QString sql = QStringLiteral(
        "select top 10 p.LastName, concat(p.FirstName, ' x'), lcase(City) from People p where p.BirthDate >= '1/1/1950' "
        "and p.Active = True and not Empty(p.City) and p.City like 'Sal%' and convert(p.Visits, SQL_CHAR) <> '3' "
        "and p.LastName in ('a', 'b', 'c') order by p.LastName");
    for (auto _ : state) benchmark::DoNotOptimize(qor::db::AdaptSql(sql, PeopleDefinition));
}

void AdaptNestedCalls(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const QString opens[] = {QStringLiteral("lcase("), QStringLiteral("concat('a', "), QStringLiteral("convert(")};
    const QString closes[] = {QStringLiteral(")"), QStringLiteral(")"), QStringLiteral(", SQL_CHAR)")};
    QString sql = QStringLiteral("select ");
    for (int level = 0; level < depth; ++level) sql += opens[level % 3];
    sql += QStringLiteral("City");
    for (int level = depth - 1; level >= 0; --level) sql += closes[level % 3];
    sql += QStringLiteral(" from People");
    // Nesting deeper than the engine runs is refused; the refusal must not cost more than reading.
    bool refused = false;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(qor::db::AdaptSql(sql, PeopleDefinition));
        } catch (const EADSDatabaseError&) {
            refused = true;
        }
    }
    state.counters["refused"] = refused;
}

}  // namespace

#define QOR_ROWS ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(QueryOpenOurs)->Name("QueryOpen/Ours") QOR_ROWS;
BENCHMARK(QueryOpenRaw)->Name("QueryOpen/Raw") QOR_ROWS;
BENCHMARK(QueryWalkOurs)->Name("QueryOpenAndWalk/Ours") QOR_ROWS;
BENCHMARK(QueryWalkRaw)->Name("QueryOpenAndWalk/Raw") QOR_ROWS;
BENCHMARK(QueryWalkOurs)->Name("QueryOpenAndWalkHeld/Ours") QOR_ROWS;
BENCHMARK(QueryWalkHeldRaw)->Name("QueryOpenAndWalkHeld/Raw") QOR_ROWS;
BENCHMARK(QueryWalkWhileWritingOurs)->Name("QueryOpenAndWalkWhileWriting/Ours") QOR_ROWS;
BENCHMARK(QueryWalkWhileWritingRaw)->Name("QueryOpenAndWalkWhileWriting/Raw") QOR_ROWS;
BENCHMARK(LikeCaseOurs)->Name("LikeFilterCase/Ours") QOR_ROWS;
BENCHMARK(LikeCaseRaw)->Name("LikeFilterCase/Raw") QOR_ROWS;
BENCHMARK(LikeNoCaseOurs)->Name("LikeFilterNoCase/Ours") QOR_ROWS;
BENCHMARK(LikeNoCaseRaw)->Name("LikeFilterNoCase/Raw") QOR_ROWS;
BENCHMARK(AdaptStatement)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdaptNestedCalls)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], WriterOption) == 0) WritePeopleUntilStopped(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
