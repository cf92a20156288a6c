// The table cursor against raw SQLite on the People table (100,000 and 1,000,000 rows): opening
// in index order (also against a twin that takes the use lock and checks the schema cookie),
// First and 10,000 Next, Locate, FindNearest, and posting an edited row, both each post on its
// own (autocommit) and a hundred posts in one transaction. Each raw twin runs
// statements prepared once, as a careful raw user would, reading every column of each row.
// Goals: reopening a table within 1.5 times its twin, Locate and FindNearest within 1.2 times.
#include "BenchPeak.h"
#include "BenchPeople.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"

#include <QFileInfo>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

using qor::bench::PeopleData;
using qor::bench::RawStatement;

constexpr int Steps = 10000;
constexpr int PostsPerTransaction = 100;

PeopleData& Data(const benchmark::State& state)
{
    static std::map<int64_t, std::unique_ptr<PeopleData>> made;
    auto& data = made[state.range(0)];
    if (!data) data = std::make_unique<PeopleData>(static_cast<int>(state.range(0)));
    return *data;
}

std::unique_ptr<TAdsTable> OpenTable(const PeopleData& data)
{
    auto table = std::make_unique<TAdsTable>();
    table->SetDatabase(data.Db());
    table->SetTableName("People");
    table->SetIndexName("Last First");
    table->Open();
    return table;
}

void ReadRecord(TDataSet& set)
{
    for (int f = 0; f < set.FieldCount(); ++f) benchmark::DoNotOptimize(set.Fields()[f]->Value());
}

const std::string OrderedSelect = std::string("SELECT ") + qor::bench::PeopleColumns + " FROM People";
const std::string InIndexOrder = " ORDER BY LastName, FirstName, rowid";

std::string KeyOf(int i, int rows, const char* suffix = "")
{
    return QString("N%1%2").arg((i * 104729) % rows, 7, 10, QChar('0')).arg(suffix).toStdString();
}

void OpenOurs(benchmark::State& state)
{
    PeopleData& data = Data(state);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        auto table = OpenTable(data);
        ReadRecord(*table);
    }
    qor::bench::ReportPeak(state);
}

void OpenRaw(benchmark::State& state)
{
    RawStatement select(Data(state).Raw(), (OrderedSelect + InIndexOrder).c_str());
    qor::bench::ResetPeak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(select.Step());
        sqlite3_reset(select.Get());
    }
    qor::bench::ReportPeak(state);
}

// A second twin for the opening, doing what an opening must do besides reading the first row:
// a careful raw user who takes the table's shared use lock (on a lock file kept open, as other
// programs on the folder must meet it) and reads the schema cookie in the same read as the row
// (a structure changed by another program must be seen). Reported beside the plain twin.
void OpenCheckedRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    RawStatement cookie(data.Raw(), "PRAGMA schema_version");
    RawStatement select(data.Raw(), (OrderedSelect + InIndexOrder).c_str());
    const QByteArray lockFile = (QFileInfo(data.Db()->FilePath()).absolutePath() + "/raw-people.lck").toLocal8Bit();
    const int lock = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        if (::flock(lock, LOCK_SH | LOCK_NB) != 0) state.SkipWithError("the lock is taken");
        sqlite3_step(cookie.Get());
        benchmark::DoNotOptimize(sqlite3_column_int(cookie.Get(), 0));
        benchmark::DoNotOptimize(select.Step());
        sqlite3_reset(select.Get());
        sqlite3_reset(cookie.Get());
        ::flock(lock, LOCK_UN);
    }
    ::close(lock);
    qor::bench::ReportPeak(state);
}

void FirstAndNextOurs(benchmark::State& state)
{
    auto table = OpenTable(Data(state));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table->First();
        ReadRecord(*table);
        for (int i = 0; i < Steps; ++i) {
            table->Next();
            ReadRecord(*table);
        }
    }
    qor::bench::ReportPeak(state);
}

void FirstAndNextRaw(benchmark::State& state)
{
    RawStatement select(Data(state).Raw(), (OrderedSelect + InIndexOrder).c_str());
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int i = 0; i <= Steps; ++i) select.Step();
        sqlite3_reset(select.Get());
    }
    qor::bench::ReportPeak(state);
}

void LocateOurs(benchmark::State& state)
{
    PeopleData& data = Data(state);
    auto table = OpenTable(data);
    int i = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->Locate("LastName", Variant(QString::fromStdString(KeyOf(++i, data.Rows())))));
        ReadRecord(*table);
    }
    qor::bench::ReportPeak(state);
}

void LocateRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    RawStatement select(data.Raw(), (OrderedSelect + " WHERE LastName = ?" + InIndexOrder + " LIMIT 1").c_str());
    int i = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const std::string key = KeyOf(++i, data.Rows());
        sqlite3_bind_text(select.Get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(select.Step());
        sqlite3_reset(select.Get());
    }
    qor::bench::ReportPeak(state);
}

void FindNearestOurs(benchmark::State& state)
{
    PeopleData& data = Data(state);
    auto table = OpenTable(data);
    int i = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table->FindNearest({Variant(QString::fromStdString(KeyOf(++i, data.Rows(), "x")))});
        ReadRecord(*table);
    }
    qor::bench::ReportPeak(state);
}

void FindNearestRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    RawStatement select(data.Raw(), (OrderedSelect + " WHERE LastName >= ?" + InIndexOrder + " LIMIT 1").c_str());
    int i = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const std::string key = KeyOf(++i, data.Rows(), "x");
        sqlite3_bind_text(select.Get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(select.Step());
        sqlite3_reset(select.Get());
    }
    qor::bench::ReportPeak(state);
}

void PostOne(TAdsTable& table, int i)
{
    table.Edit();
    table.FieldByName("City")->SetAsString(QString("Posted %1").arg(i));
    table.Post();
}

void RawUpdate(RawStatement& update, int i, int64_t rowId)
{
    const std::string city = "Posted " + std::to_string(i);
    sqlite3_bind_text(update.Get(), 1, city.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(update.Get(), 2, rowId);
    sqlite3_step(update.Get());
    sqlite3_reset(update.Get());
}

void PostAutocommitOurs(benchmark::State& state)
{
    PeopleData& data = Data(state);
    auto table = OpenTable(data);
    table->Locate("LastName", Variant(QString::fromStdString(KeyOf(1, data.Rows()))));
    int i = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) PostOne(*table, ++i);
    qor::bench::ReportPeak(state);
}

void PostAutocommitRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    RawStatement update(data.Raw(), "UPDATE People SET City = ? WHERE rowid = ?");
    int i = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) RawUpdate(update, ++i, data.Rows() / 2);
    qor::bench::ReportPeak(state);
}

// A hundred rows edited one after another in index order, in one transaction.
void PostInTransactionOurs(benchmark::State& state)
{
    PeopleData& data = Data(state);
    auto table = OpenTable(data);
    table->Locate("LastName", Variant(QString::fromStdString(KeyOf(1, data.Rows()))));
    int i = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        data.Db()->Begin();
        for (int p = 0; p < PostsPerTransaction; ++p) {
            PostOne(*table, ++i);
            table->Next();
        }
        data.Db()->Commit();
    }
    qor::bench::ReportPeak(state);
}

// The careful raw user walks the rows with one statement, seeking the current row once per
// transaction and stepping on from it, and updates each row by its id as the walk stands on it.
void PostInTransactionRaw(benchmark::State& state)
{
    PeopleData& data = Data(state);
    RawStatement begin(data.Raw(), "BEGIN IMMEDIATE");
    RawStatement commit(data.Raw(), "COMMIT");
    RawStatement update(data.Raw(), "UPDATE People SET City = ? WHERE rowid = ?");
    RawStatement walk(data.Raw(), (std::string("SELECT rowid FROM People WHERE (LastName, FirstName, rowid) >= "
                                               "(SELECT LastName, FirstName, rowid FROM People WHERE rowid = ?)") +
                                   InIndexOrder).c_str());
    int i = 0;
    int64_t rowId = 1;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        begin.Walk();
        sqlite3_bind_int64(walk.Get(), 1, rowId);
        bool onRow = sqlite3_step(walk.Get()) == SQLITE_ROW;
        for (int p = 0; p < PostsPerTransaction; ++p) {
            RawUpdate(update, ++i, onRow ? sqlite3_column_int64(walk.Get(), 0) : 1);
            onRow = sqlite3_step(walk.Get()) == SQLITE_ROW;
        }
        rowId = onRow ? sqlite3_column_int64(walk.Get(), 0) : 1;
        sqlite3_reset(walk.Get());
        commit.Walk();
    }
    qor::bench::ReportPeak(state);
}

}  // namespace

#define QOR_ROWS ->Arg(100000)->Arg(1000000)
BENCHMARK(OpenOurs)->Name("TableOpen/Ours") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenRaw)->Name("TableOpen/Raw") QOR_ROWS->Unit(benchmark::kMicrosecond);
// The same opening of ours against the twin that also takes the use lock and checks the cookie.
BENCHMARK(OpenOurs)->Name("TableOpenChecked/Ours") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCheckedRaw)->Name("TableOpenChecked/Raw") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstAndNextOurs)->Name("TableFirstAndNext10000/Ours") QOR_ROWS->Unit(benchmark::kMillisecond);
BENCHMARK(FirstAndNextRaw)->Name("TableFirstAndNext10000/Raw") QOR_ROWS->Unit(benchmark::kMillisecond);
BENCHMARK(LocateOurs)->Name("TableLocate/Ours") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(LocateRaw)->Name("TableLocate/Raw") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(FindNearestOurs)->Name("TableFindNearest/Ours") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(FindNearestRaw)->Name("TableFindNearest/Raw") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(PostAutocommitOurs)->Name("TablePostAutocommit/Ours") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(PostAutocommitRaw)->Name("TablePostAutocommit/Raw") QOR_ROWS->Unit(benchmark::kMicrosecond);
BENCHMARK(PostInTransactionOurs)->Name("TablePost100InTransaction/Ours") QOR_ROWS->Unit(benchmark::kMillisecond);
BENCHMARK(PostInTransactionRaw)->Name("TablePost100InTransaction/Raw") QOR_ROWS->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
