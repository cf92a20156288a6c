// The system's table and the bare table of the platform on a million rows, each against raw
// SQLite: opening in index order on a connection and walking 10,000 records, reading a field of
// each (the raw twin steps a statement prepared once). The table's own work (connection check,
// open timer, date formats, display handlers, getters' caches) must cost little next to the
// cursor's: the two "Ours" lines should stay close.
#include "BenchPeak.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "platform/rtl/ProgramFolder.h"
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int Steps = 10000;

qor::db::FieldDef Field(const QString& name, TAdsFieldType type, int length = 0) {
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

std::vector<qor::db::TableDef> Tables() {
    qor::db::TableDef person;
    person.name = "Person";
    person.fields = {Field("PersonID", aftAutoInc), Field("LastName", aftCiCharacter, 20),
                     Field("FirstName", aftCharacter, 15), Field("City", aftCharacter, 20),
                     Field("DeathDate", aftDate), Field("Amount", aftMoney), Field("Visits", aftInteger)};
    qor::db::IndexDef byName;
    byName.name = "LastName";
    byName.expression = "LastName;FirstName";
    person.indexes = {byName};
    return {person};
}

// One data folder for the whole run, filled once with the largest row count asked for.
struct Data {
    QTemporaryDir folder;
    std::shared_ptr<qor::db::Database> db;
    QorAdsConnection* connection = nullptr;
    int rows = 0;

    explicit Data(int rowCount) : rows(rowCount) {
        qor::SetProgramFolder(folder.path());
        qor::SetProgramWriteFolder(folder.path());
        db = qor::db::Database::Open(folder.path(), Tables());
        db->ExecuteNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Person (LastName, FirstName, City, DeathDate, Amount, Visits) "
            "SELECT printf('N%07d', (i * 7919) % ?), printf('F%d', i % 977), 'City ' || (i % 100), "
            "date('1950-01-01', '+' || (i % 20000) || ' days'), (i % 10000) / 100.0, i % 50 FROM n",
            {Variant(rowCount), Variant(rowCount)});
        connection = CreateAdsConnection(nullptr);
        connection->SetConnectPath(folder.path());
    }
};

Data& Shared(int rowCount) {
    static Data data(rowCount);
    return data;
}

template <class Table>
void OpenAndWalk(benchmark::State& state) {
    Data& data = Shared(static_cast<int>(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        Table table;
        table.SetAdsConnection(data.connection);
        table.SetTableName("Person");
        table.SetIndexName("LastName");
        table.Open();
        for (int i = 0; i < Steps && !table.Eof(); ++i) {
            benchmark::DoNotOptimize(table.FieldByName("LastName")->AsString());
            table.Next();
        }
    }
    qor::bench::ReportPeak(state);
}

void OpenAndWalkRaw(benchmark::State& state) {
    Data& data = Shared(static_cast<int>(state.range(0)));
    sqlite3* raw = nullptr;
    sqlite3_open_v2(data.db->FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v3(raw, "SELECT rowid, * FROM Person ORDER BY LastName, FirstName, rowid", -1,
                       SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int i = 0; i < Steps && sqlite3_step(select) == SQLITE_ROW; ++i)
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                                                       sqlite3_column_bytes(select, 2)));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(raw);
    qor::bench::ReportPeak(state);
}

}  // namespace

BENCHMARK(OpenAndWalk<QORTable>)->Name("QORTableOpenAndWalk/Ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndWalkRaw)->Name("QORTableOpenAndWalk/Raw")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndWalk<TAdsTable>)->Name("TableOpenAndWalk/Ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndWalkRaw)->Name("TableOpenAndWalk/Raw")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
