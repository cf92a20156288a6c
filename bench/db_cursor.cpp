// The table cursor's harder walks against raw SQLite doing the same work with statements
// prepared once: a range over half the table, the record count under a record filter, a
// master-detail walk (every detail, and the masters alone with the detail following), editing
// rows inside one transaction, long moves, and adding a field.
// The argument is the number of rows of the table (of masters for the master-detail walk).
// Goals: the master-detail walks within 1.5 times the plain twins, which keep the masters'
// statement open as a careful raw user does. The windowed twins (RawWindowed) do the raw work
// under the data sets' rule that no statement stays open between moves; they show how much of
// the distance that rule costs, and no goal is stated against them.
#include "BenchPeak.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int EditedRows = 10000;
constexpr int DetailsPerMaster = 10;

qor::db::FieldDef Field(const QString& name, TAdsFieldType type, int length = 0) {
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

qor::db::IndexDef Index(const QString& name, const QString& expression) {
    qor::db::IndexDef index;
    index.name = name;
    index.expression = expression;
    return index;
}

std::vector<qor::db::TableDef> Tables() {
    qor::db::TableDef people;
    people.name = "People";
    people.fields = {Field("ID", aftAutoInc), Field("LastName", aftCiCharacter, 20), Field("FirstName", aftCharacter, 15),
                     Field("City", aftCharacter, 20), Field("BirthDate", aftDate), Field("Amount", aftMoney),
                     Field("Active", aftLogical), Field("Visits", aftInteger)};
    people.indexes = {Index("Last First", "LastName;FirstName")};
    qor::db::TableDef masters;
    masters.name = "Masters";
    masters.fields = {Field("ID", aftInteger), Field("Name", aftCharacter, 20)};
    masters.indexes = {Index("ID", "ID")};
    masters.primaryIndex = "ID";
    qor::db::TableDef details;
    details.name = "Details";
    details.fields = {Field("MasterID", aftInteger), Field("Line", aftInteger), Field("Item", aftCharacter, 20),
                      Field("Amount", aftMoney)};
    details.indexes = {Index("Master Line", "MasterID;Line")};
    return {people, masters, details};
}

QString Name(int i) { return QString("N%1").arg(i, 7, 10, QChar('0')); }

// One database per row count, filled once per process.
struct Data {
    QTemporaryDir folder;
    std::shared_ptr<qor::db::Database> db;
    sqlite3* raw = nullptr;
    int rows = 0;
    bool linked = false;

    explicit Data(int rowCount) : rows(rowCount) {
        db = qor::db::Database::Open(folder.path(), Tables());
        db->ExecuteNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO People (LastName, FirstName, City, BirthDate, Amount, Active, Visits) "
            "SELECT printf('N%07d', (i * 7919) % ?), printf('F%d', i % 977), 'City ' || (i % 100), "
            "date('1950-01-01', '+' || (i % 20000) || ' days'), (i % 10000) / 100.0, i % 2, i % 50 FROM n",
            {Variant(rows), Variant(rows)});
        sqlite3_open_v2(db->FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(raw, 5000);
    }
    ~Data() { sqlite3_close(raw); }

    // Masters 1..rows with ten details each, made on first use.
    void Link() {
        if (linked) return;
        linked = true;
        db->ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO Masters (ID, Name) SELECT i, 'Master ' || i FROM n",
                          {Variant(rows)});
        db->ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO Details (MasterID, Line, Item, Amount) "
                          "SELECT 1 + (i * 7) % ?, i / ?, 'Item ' || i, i / 100.0 FROM n",
                          {Variant(rows * DetailsPerMaster - 1), Variant(rows), Variant(rows)});
    }
};

Data& Shared(int rows) {
    static std::map<int, std::unique_ptr<Data>> data;
    auto& slot = data[rows];
    if (!slot) slot = std::make_unique<Data>(rows);
    return *slot;
}

std::unique_ptr<TAdsTable> OpenTable(Data& data, const QString& table = "People", const QString& index = "Last First") {
    auto cursor = std::make_unique<TAdsTable>();
    cursor->SetDatabase(data.db);
    cursor->SetTableName(table);
    cursor->SetIndexName(index);
    cursor->Open();
    return cursor;
}

// A statement prepared once; each step reads every column as a careful user would.
struct RawStatement {
    sqlite3_stmt* stmt = nullptr;
    RawStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~RawStatement() { sqlite3_finalize(stmt); }
    void Reset() { sqlite3_reset(stmt); }
    void Bind(int index, const QString& text) {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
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

const char* const PeopleColumns = "SELECT rowid, ID, LastName, FirstName, City, BirthDate, Amount, Active, Visits FROM People ";
const char* const PeopleOrder = " ORDER BY LastName, FirstName, rowid";

std::string PeopleSelect(const char* where, const char* tail = "") {
    return std::string(PeopleColumns) + where + PeopleOrder + tail;
}

// ---- a range over the middle half of the table, walked to its end

void RangeWalkOurs(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    const int rows = data.rows;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table->SetRange({Variant(Name(rows / 4))}, {Variant(Name(rows / 4 * 3 - 1))});
        int walked = 0;
        for (table->First(); !table->Eof(); table->Next()) ++walked;
        benchmark::DoNotOptimize(walked);
        table->CancelRange();
    }
    qor::bench::ReportPeak(state);
}

void RangeWalkRaw(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    RawStatement query(data.raw, PeopleSelect("WHERE LastName >= ? AND LastName <= ?").c_str());
    qor::bench::ResetPeak();
    for (auto _ : state) {
        query.Bind(1, Name(data.rows / 4));
        query.Bind(2, Name(data.rows / 4 * 3 - 1));
        int walked = 0;
        while (query.Step()) ++walked;
        benchmark::DoNotOptimize(walked);
        query.Reset();
    }
    qor::bench::ReportPeak(state);
}

// ---- the record count under a record filter that reads two fields (2 % of the rows pass),
// counted after each switch of the filter; the raw twin steps the table in its own order
// reading the two columns, as a careful user counting would

bool PassesFilter(int visits, const QString& city) { return visits == 7 && city.endsWith(u'7'); }

void RecordCountFilteredOurs(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    TField* visits = table->FieldByName("Visits");
    TField* city = table->FieldByName("City");
    table->OnFilterRecord = [visits, city](TDataSet*, bool& accept) {
        accept = PassesFilter(visits->AsInteger(), city->AsString());
    };
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table->SetFiltered(true);
        benchmark::DoNotOptimize(table->RecordCount());
        table->SetFiltered(false);
    }
    qor::bench::ReportPeak(state);
}

void RecordCountFilteredRaw(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    RawStatement query(data.raw, "SELECT Visits, City FROM People");
    qor::bench::ResetPeak();
    for (auto _ : state) {
        int counted = 0;
        while (sqlite3_step(query.stmt) == SQLITE_ROW) {
            const auto* city = reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 1));
            const QString text = QString::fromUtf8(city, sqlite3_column_bytes(query.stmt, 1));
            if (PassesFilter(sqlite3_column_int(query.stmt, 0), text)) ++counted;
        }
        query.Reset();
        benchmark::DoNotOptimize(counted);
    }
    qor::bench::ReportPeak(state);
}

// ---- masters and their details: every master in order and for each its ten details; and every
// master in order while the detail follows, looked at (its first record read, as a form shows
// it) or not looked at. The raw twins keep the detail's statement prepared and rebind it.

// The masters in ID order with the details linked to them; inForm: the details are shown
// through a data source, as a form shows them, so that each move of the master reads them at once.
struct LinkedTables {
    std::unique_ptr<TAdsTable> masters;
    TDataSource source;
    TAdsTable details;
    TDataSource shown;

    explicit LinkedTables(Data& data, bool inForm = false) : masters(OpenTable(data, "Masters", "ID")) {
        source.SetDataSet(masters.get());
        details.SetDatabase(data.db);
        details.SetTableName("Details");
        details.SetIndexName("Master Line");
        details.SetMasterSource(&source);
        details.SetMasterFields("ID");
        details.Open();
        if (inForm) shown.SetDataSet(&details);
    }
};

struct RawLinkedTables {
    RawStatement masters;
    RawStatement details;
    explicit RawLinkedTables(Data& data)
        : masters(data.raw, "SELECT rowid, ID, Name FROM Masters ORDER BY ID, rowid"),
          details(data.raw, "SELECT rowid, MasterID, Line, Item, Amount FROM Details WHERE MasterID = ? "
                            "ORDER BY MasterID, Line, rowid") {}
    // Steps to the next master and binds its ID to the details' statement.
    bool NextMaster() {
        if (!masters.Step()) {
            masters.Reset();
            return false;
        }
        details.Reset();
        sqlite3_bind_int64(details.stmt, 1, sqlite3_column_int64(masters.stmt, 1));
        return true;
    }
};

// The same under the rule the data sets keep: no statement stays open between moves. The
// masters are read in windows of statements run to their end (as the cursor reads them), so
// each read of the detail begins its own read transaction, as ours must; the first twin keeps
// the masters' statement open and so reads every detail inside one.
struct RawWindowedLinkedTables {
    static constexpr int Window = 1024;
    RawStatement masters;
    RawStatement details;
    std::vector<int64_t> ids;
    size_t next = 0;
    bool ended = false;
    explicit RawWindowedLinkedTables(Data& data)
        : masters(data.raw, "SELECT rowid, ID, Name FROM Masters WHERE ID > ? ORDER BY ID, rowid LIMIT ?"),
          details(data.raw, "SELECT rowid, MasterID, Line, Item, Amount FROM Details WHERE MasterID = ? "
                            "ORDER BY MasterID, Line, rowid") {}
    void ReadWindow(int64_t after) {
        ids.clear();
        next = 0;
        sqlite3_bind_int64(masters.stmt, 1, after);
        sqlite3_bind_int(masters.stmt, 2, Window);
        while (masters.Step()) ids.push_back(sqlite3_column_int64(masters.stmt, 1));
        masters.Reset();
        ended = static_cast<int>(ids.size()) < Window;
    }
    bool NextMaster() {
        if (next == ids.size()) {
            if (ended && !ids.empty()) {
                ids.clear();
                next = 0;
                return false;
            }
            ReadWindow(ids.empty() ? std::numeric_limits<int64_t>::min() : ids.back());
            if (ids.empty()) return false;
        }
        details.Reset();
        sqlite3_bind_int64(details.stmt, 1, ids[next++]);
        return true;
    }
};

Data& LinkedData(const benchmark::State& state) {
    Data& data = Shared(state.range(0));
    data.Link();
    return data;
}

void WalkMastersAndDetails(benchmark::State& state, bool inForm) {
    LinkedTables linked(LinkedData(state), inForm);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        int walked = 0;
        for (linked.masters->First(); !linked.masters->Eof(); linked.masters->Next())
            for (linked.details.First(); !linked.details.Eof(); linked.details.Next()) ++walked;
        benchmark::DoNotOptimize(walked);
    }
    qor::bench::ReportPeak(state);
}

void MasterDetailOurs(benchmark::State& state) { WalkMastersAndDetails(state, false); }
void MasterDetailInFormOurs(benchmark::State& state) { WalkMastersAndDetails(state, true); }

template <typename RawTables>
void WalkMastersAndDetailsRaw(benchmark::State& state) {
    RawTables raw(LinkedData(state));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        int walked = 0;
        while (raw.NextMaster())
            while (raw.details.Step()) ++walked;
        benchmark::DoNotOptimize(walked);
    }
    qor::bench::ReportPeak(state);
}

void WalkMasters(benchmark::State& state, bool lookAtDetail, bool inForm = false) {
    LinkedTables linked(LinkedData(state), inForm);
    const int fields = linked.details.FieldCount();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        int walked = 0;
        for (linked.masters->First(); !linked.masters->Eof(); linked.masters->Next(), ++walked)
            for (int f = 0; lookAtDetail && f < fields; ++f) benchmark::DoNotOptimize(linked.details.Fields()[f]->Value());
        benchmark::DoNotOptimize(walked);
    }
    qor::bench::ReportPeak(state);
}

template <typename RawTables>
void WalkMastersRaw(benchmark::State& state, bool lookAtDetail) {
    RawTables raw(LinkedData(state));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        int walked = 0;
        for (; raw.NextMaster(); ++walked)
            if (lookAtDetail) benchmark::DoNotOptimize(raw.details.Step());
        benchmark::DoNotOptimize(walked);
    }
    qor::bench::ReportPeak(state);
}

void MasterDetailRaw(benchmark::State& state) { WalkMastersAndDetailsRaw<RawLinkedTables>(state); }
void MasterDetailRawWindowed(benchmark::State& state) { WalkMastersAndDetailsRaw<RawWindowedLinkedTables>(state); }
void MasterWalkOurs(benchmark::State& state) { WalkMasters(state, false); }
void MasterWalkRaw(benchmark::State& state) { WalkMastersRaw<RawLinkedTables>(state, false); }
void MasterWalkRawWindowed(benchmark::State& state) { WalkMastersRaw<RawWindowedLinkedTables>(state, false); }
void MasterWalkShowingDetailRawWindowed(benchmark::State& state) { WalkMastersRaw<RawWindowedLinkedTables>(state, true); }
void MasterWalkShowingDetailOurs(benchmark::State& state) { WalkMasters(state, true); }
void MasterWalkShowingDetailInFormOurs(benchmark::State& state) { WalkMasters(state, true, true); }
void MasterWalkShowingDetailRaw(benchmark::State& state) { WalkMastersRaw<RawLinkedTables>(state, true); }

// ---- Edit, Post and Next over ten thousand rows in one transaction

void EditPostNextOurs(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    TField* city = table->FieldByName("City");
    int round = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QString value = QString("Posted %1").arg(++round);
        qor::db::Transaction transaction(*data.db);
        table->FindNearest({Variant(Name(data.rows / 2))});
        for (int i = 0; i < EditedRows; ++i) {
            table->Edit();
            city->SetAsString(value);
            table->Post();
            table->Next();
        }
        transaction.Commit();
    }
    qor::bench::ReportPeak(state);
}

void EditPostNextRaw(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    RawStatement walk(data.raw, PeopleSelect("WHERE LastName >= ?", " LIMIT ?").c_str());
    RawStatement update(data.raw, "UPDATE People SET City = ? WHERE rowid = ?");
    int round = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QByteArray value = QString("Raw %1").arg(++round).toUtf8();
        sqlite3_exec(data.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        walk.Bind(1, Name(data.rows / 2));
        sqlite3_bind_int(walk.stmt, 2, EditedRows);
        while (walk.Step()) {
            sqlite3_bind_text(update.stmt, 1, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
            sqlite3_bind_int64(update.stmt, 2, sqlite3_column_int64(walk.stmt, 0));
            sqlite3_step(update.stmt);
            update.Reset();
        }
        walk.Reset();
        sqlite3_exec(data.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    qor::bench::ReportPeak(state);
}

// ---- moving half the table at once: MoveBy, and setting RecNo as the measure for it

void MoveByOurs(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table->First();
        benchmark::DoNotOptimize(table->MoveBy(data.rows / 2));
    }
    qor::bench::ReportPeak(state);
}

void SetRecNoOurs(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table->First();
        table->SetRecNo(data.rows / 2 + 1);
    }
    qor::bench::ReportPeak(state);
}

void MoveByRaw(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    RawStatement query(data.raw, PeopleSelect("", " LIMIT 1 OFFSET ?").c_str());
    qor::bench::ResetPeak();
    for (auto _ : state) {
        sqlite3_bind_int(query.stmt, 1, data.rows / 2);
        benchmark::DoNotOptimize(query.Step());
        query.Reset();
    }
    qor::bench::ReportPeak(state);
}

// ---- adding a field at the end and at a position (raw SQLite can only append)

int added = 0;

void AddField(benchmark::State& state, const char* position) {
    Data& data = Shared(state.range(0));
    TAdsTable table;
    table.SetDatabase(data.db);
    table.SetTableName("People");
    qor::bench::ResetPeak();
    for (auto _ : state)
        table.Restructure(QString("Extra%1, character, 20%2").arg(++added).arg(position), "", "");
    qor::bench::ReportPeak(state);
}

void AddFieldOurs(benchmark::State& state) { AddField(state, ""); }
void AddFieldAtPositionOurs(benchmark::State& state) { AddField(state, ", (3)"); }

void AddFieldRaw(benchmark::State& state) {
    Data& data = Shared(state.range(0));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const std::string sql = "ALTER TABLE People ADD COLUMN Raw" + std::to_string(++added) + " TEXT";
        sqlite3_exec(data.raw, sql.c_str(), nullptr, nullptr, nullptr);
    }
    qor::bench::ReportPeak(state);
}

constexpr int Million = 1000000;

}  // namespace

BENCHMARK(RangeWalkOurs)->Name("RangeWalk/Ours")->Arg(100000)->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(RangeWalkRaw)->Name("RangeWalk/Raw")->Arg(100000)->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordCountFilteredOurs)->Name("RecordCountFiltered/Ours")->Arg(100000)->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordCountFilteredRaw)->Name("RecordCountFiltered/Raw")->Arg(100000)->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterWalkOurs)->Name("MasterWalk/Ours")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterWalkRaw)->Name("MasterWalk/Raw")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterWalkShowingDetailOurs)->Name("MasterWalkShowingDetail/Ours")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterWalkShowingDetailRaw)->Name("MasterWalkShowingDetail/Raw")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailOurs)->Name("MasterDetail/Ours")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailRaw)->Name("MasterDetail/Raw")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The same walks with the details shown through a data source, against the same raw twins.
BENCHMARK(MasterWalkShowingDetailInFormOurs)->Name("MasterWalkShowingDetailInForm/Ours")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterWalkShowingDetailRaw)->Name("MasterWalkShowingDetailInForm/Raw")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailInFormOurs)->Name("MasterDetailInForm/Ours")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailRaw)->Name("MasterDetailInForm/Raw")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Second twins, under the rule that no statement stays open between moves (see above).
BENCHMARK(MasterWalkRawWindowed)->Name("MasterWalk/RawWindowed")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterWalkShowingDetailRawWindowed)->Name("MasterWalkShowingDetail/RawWindowed")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailRawWindowed)->Name("MasterDetail/RawWindowed")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(EditPostNextOurs)->Name("EditPostNext/Ours")->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(EditPostNextRaw)->Name("EditPostNext/Raw")->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveByOurs)->Name("MoveBy/Ours")->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveByRaw)->Name("MoveBy/Raw")->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(SetRecNoOurs)->Name("SetRecNo/Ours")->Arg(Million)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveByRaw)->Name("SetRecNo/Raw")->Arg(Million)->Unit(benchmark::kMillisecond);
// Each run adds columns for good; a few iterations keep the table within the engine's limits.
BENCHMARK(AddFieldOurs)->Name("AddField/Ours")->Arg(Million)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(AddFieldRaw)->Name("AddField/Raw")->Arg(Million)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(AddFieldAtPositionOurs)->Name("AddFieldAtPosition/Ours")->Arg(Million)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AddFieldRaw)->Name("AddFieldAtPosition/Raw")->Arg(Million)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
