// The server engine against raw libpq doing the same work on the same server, as a careful user
// would: statements prepared once, every value of every row read and converted, the same rows
// read at open. Opening a table and its first window, First and 10,000 Next, 1,000 Locates, a
// query opened and walked, masters walked with their details (also shown beside them, and while
// another table takes commits without a pause), 20 counts (the same), 100 cases read as a case window reads them, edits (10,000 in one transaction,
// 1,000 each in its own) and inserts (1,000, 10,000 and 100,000 in one transaction; 1,000 each in
// its own). The raw twin writes to plain tables of its own, without the engine's triggers, and
// reads an inserted row back with its insert. The argument is the number of rows of the table
// read, or of the rows inserted. Each operation of ours also reports the exchanges it made
// ("trips", counted by the engine), and the inserts their cost per row ("us_per_row").
//
// Needs a server: scripts/bench starts a private one (scripts/pg-cluster) and sets QOR_TEST_SERVER.
#include "BenchPeak.h"
#include "BenchServer.h"
#include "platform/db/Database.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTextStream>
#include "platform/db/TDataSource.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <libpq-fe.h>
#include <map>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Walked = 10000;
constexpr int Window = TDataSet::DefaultOpeningWindow;  // the rows a table reads at open
constexpr int Located = 1000;
constexpr int Masters = 1000;
constexpr int OwnTransactions = 1000;

using qor::bench::Connect;
using qor::bench::Run;
using Server = qor::bench::BenchServer;
using qor::bench::RunServer;

qor::db::FieldDef Field(const QString& name, TAdsFieldType type, int length = 0)
{
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

std::vector<qor::db::TableDef> Tables()
{
    qor::db::TableDef people;
    people.name = "People";
    people.fields = {Field("ID", aftAutoInc), Field("LastName", aftCiCharacter, 20), Field("FirstName", aftCharacter, 15),
                     Field("City", aftCharacter, 20), Field("BirthDate", aftDate), Field("Amount", aftMoney),
                     Field("Active", aftLogical), Field("Visits", aftInteger)};
    qor::db::IndexDef byName;
    byName.name = "Last First";
    byName.expression = "LastName;FirstName";
    people.indexes = {byName};
    qor::db::TableDef inserted = people;
    inserted.name = "Inserted";
    qor::db::TableDef details;
    details.name = "Details";
    details.fields = {Field("ID", aftAutoInc), Field("PersonID", aftInteger), Field("Line", aftInteger),
                      Field("Note", aftCharacter, 20)};
    qor::db::IndexDef byPerson;
    byPerson.name = "Person Line";
    byPerson.expression = "PersonID;Line";
    details.indexes = {byPerson};
    return {people, inserted, details};
}

QString Name(int i) { return QString("N%1").arg(i, 7, 10, QChar('0')); }

// A fixture whose making failed half-way drops the database it made (its destructor never runs).
struct DroppedUnlessMade {
    const Server& server;
    const QString& database;
    bool made = false;
    ~DroppedUnlessMade()
    {
        if (!made) qor::bench::DropBenchDatabase(server, database);
    }
};

// One database per row count on the run's server, filled once per process, with the engine's
// handle on it and a raw connection of its own.
struct Data {
    Server server = RunServer();
    QString database;
    std::shared_ptr<qor::db::Database> db;
    PGconn* raw = nullptr;
    int rows = 0;

    explicit Data(int rowCount) : rows(rowCount)
    {
        const qor::db::ServerTarget target = qor::bench::NewBenchDatabase(server, QString::number(rows));
        database = target.database;
        DroppedUnlessMade dropped{server, database};
        db = qor::db::Database::Open(target.ToText(), Tables());
        raw = Connect(server, "ADSSYS", database);
        const QByteArray fill =
            QString("INSERT INTO people (lastname, firstname, city, birthdate, amount, active, visits) "
                    "SELECT 'N' || lpad(((i * 7919) %% %1)::text, 7, '0'), 'F' || (i %% 977), 'City ' || (i %% 100), "
                    "date '1950-01-01' + (i %% 20000), (i %% 10000) / 100.0, i %% 2 = 1, i %% 50 "
                    "FROM generate_series(1, %1) AS i; ANALYZE people")
                .arg(rows).toUtf8().replace("%%", "%");
        Run(raw, fill.constData());
        // The raw twin's own plain tables: the same rows and indexes, no triggers.
        Run(raw, "CREATE TABLE people_raw AS SELECT * FROM people; ALTER TABLE people_raw ADD PRIMARY KEY (rowid);"
                 "CREATE INDEX ON people_raw (lastname NULLS FIRST, firstname NULLS FIRST, rowid);"
                 "CREATE TABLE inserted_raw (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, lastname citext,"
                 " firstname text, city text, birthdate date, amount numeric(19,4), active boolean, visits integer);"
                 "CREATE INDEX ON inserted_raw (lastname NULLS FIRST, firstname NULLS FIRST, id);"
                 "INSERT INTO details (personid, line, note) SELECT p.id, l, 'Visit ' || l FROM people p,"
                 " generate_series(1, 3) AS l; ANALYZE people_raw; ANALYZE details");
        dropped.made = true;
    }
    ~Data()
    {
        PQfinish(raw);
        db.reset();
        qor::bench::DropBenchDatabase(server, database);
    }
};

Data& Shared(int rows)
{
    static std::map<int, std::unique_ptr<Data>> data;
    auto& slot = data[rows];
    if (!slot) slot = qor::bench::FixtureOrExit([rows] { return std::make_unique<Data>(rows); });
    return *slot;
}

std::unique_ptr<TAdsTable> OpenTable(Data& data, const QString& name = "People", const QString& index = "Last First")
{
    auto table = std::make_unique<TAdsTable>();
    table->SetDatabase(data.db);
    table->SetTableName(name);
    table->SetIndexName(index);
    table->Open();
    return table;
}

// Reads every field of the current record, as a caller showing the row would.
void ReadRecord(TDataSet& set)
{
    for (int i = 0; i < set.FieldCount(); ++i) benchmark::DoNotOptimize(set.Fields().Fields(i)->AsVariant());
}

// A statement prepared once on the raw connection; each run reads every column of every row.
class RawStatement {
public:
    RawStatement(PGconn* conn, const char* name, const std::string& sql) : conn_(conn), name_(name)
    {
        PGresult* prepared = PQprepare(conn, name, sql.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        if (!ok) throw std::runtime_error(PQerrorMessage(conn));
    }
    ~RawStatement() { Run(conn_, ("DEALLOCATE " + name_).c_str()); }
    int Exec(std::vector<QByteArray> values = {})
    {
        PGresult* result = Results(values);
        const int rows = PQntuples(result);
        for (int r = 0; r < rows; ++r) ReadRow(result, r);
        PQclear(result);
        return rows;
    }
    // The result, for the caller to read; the caller clears it.
    PGresult* Results(const std::vector<QByteArray>& values = {})
    {
        std::vector<const char*> params;
        for (const QByteArray& value : values) params.push_back(value.constData());
        PGresult* result = PQexecPrepared(conn_, name_.c_str(), int(params.size()), params.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn_));
        return result;
    }
    // Every value of a row converted to the form a caller uses, as the engine's fields give it.
    static void ReadRow(PGresult* result, int row)
    {
        for (int c = 0; c < PQnfields(result); ++c) {
            const char* value = PQgetvalue(result, row, c);
            switch (PQftype(result, c)) {
            case 20: case 21: case 23: benchmark::DoNotOptimize(std::strtoll(value, nullptr, 10)); break;
            case 700: case 701: case 1700: benchmark::DoNotOptimize(std::strtod(value, nullptr)); break;
            case 16: benchmark::DoNotOptimize(value[0] == 't'); break;
            case 1082: benchmark::DoNotOptimize(QDate::fromString(QString::fromLatin1(value), Qt::ISODate)); break;
            default: benchmark::DoNotOptimize(QString::fromUtf8(value, PQgetlength(result, row, c)));
            }
        }
    }

private:
    PGconn* conn_;
    std::string name_;
};

const std::string PeopleColumns = "rowid, id, lastname, firstname, city, birthdate, amount, active, visits";
const std::string PeopleSelect = "SELECT " + PeopleColumns + " FROM people ";
const std::string RawPeopleSelect = "SELECT " + PeopleColumns + " FROM people_raw ";
// The order of the engine's index on the name (nulls first, as SQLite orders them), which a careful
// user would write so that the index serves it.
const std::string PeopleOrder = " ORDER BY lastname NULLS FIRST, firstname NULLS FIRST, rowid";

void ReportTrips(benchmark::State& state, qor::db::Database& db, uint64_t before)
{
    state.counters["trips"] = benchmark::Counter(double(db.RoundTrips() - before) / double(state.iterations()));
}

// ---- opening a table and reading its first window

void OpenFirstWindowOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        auto table = OpenTable(data);
        ReadRecord(*table);
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void OpenFirstWindowRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement first(data.raw, "first", PeopleSelect + PeopleOrder + " LIMIT " + std::to_string(Window));
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(first.Exec());
    qor::bench::ReportPeak(state);
}

// ---- First and 10,000 Next

void FirstNextOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        table->First();
        for (int i = 0; i < Walked && !table->Eof(); ++i) {
            ReadRecord(*table);
            table->Next();
        }
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void FirstNextRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement walk(data.raw, "walk", PeopleSelect + PeopleOrder + " LIMIT " + std::to_string(Walked + 1));
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(walk.Exec());
    qor::bench::ReportPeak(state);
}

// ---- Locate by the index's first field, 1,000 names spread over the table

void LocateOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int i = 1; i <= Located; ++i) {
            benchmark::DoNotOptimize(table->Locate("LastName", Variant(Name(i * (data.rows / (Located + 1))))));
            ReadRecord(*table);
        }
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void LocateRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement locate(data.raw, "locate", PeopleSelect + "WHERE lastname = $1" + PeopleOrder + " LIMIT 1");
    qor::bench::ResetPeak();
    for (auto _ : state)
        for (int i = 1; i <= Located; ++i)
            benchmark::DoNotOptimize(locate.Exec({Name(i * (data.rows / (Located + 1))).toUtf8()}));
    qor::bench::ReportPeak(state);
}

// ---- a query opened and walked (a hundredth of the rows)

void QueryOpenWalkOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        TAdsQuery query;
        query.SetDatabase(data.db);
        query.SQL().Add("select * from People where City = 'City 5'");
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) ReadRecord(query);
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void QueryOpenWalkRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement query(data.raw, "query", PeopleSelect + "WHERE city = $1");
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(query.Exec({"City 5"}));
    qor::bench::ReportPeak(state);
}

// The first rows of the table in its order, each read whole, edited and posted.
void EditFromFirst(TAdsTable& table, TField& city, const QString& value, int count)
{
    table.First();
    for (int i = 0; i < count && !table.Eof(); ++i) {
        ReadRecord(table);
        table.Edit();
        city.SetAsString(value);
        table.Post();
        table.Next();
    }
}

// Raw's twin: the rows the walk selects, each read whole and updated by its row id.
void EditRawRows(RawStatement& walk, RawStatement& update, const QByteArray& value)
{
    PGresult* rows = walk.Results();
    for (int r = 0; r < PQntuples(rows); ++r) {
        RawStatement::ReadRow(rows, r);
        update.Exec({value, QByteArray(PQgetvalue(rows, r, 0))});
    }
    PQclear(rows);
}

// ---- 10,000 edits in one transaction

void EditsOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    TField* city = table->FieldByName("City");
    int round = 0;
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QString value = QString("Posted %1").arg(++round);
        qor::db::Transaction transaction(*data.db);
        EditFromFirst(*table, *city, value, Walked);
        transaction.Commit();
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void EditsRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement walk(data.raw, "rows", RawPeopleSelect + PeopleOrder + " LIMIT " + std::to_string(Walked));
    RawStatement update(data.raw, "edit", "UPDATE people_raw SET city = $1 WHERE rowid = $2");
    int round = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QByteArray value = QString("Raw %1").arg(++round).toUtf8();
        Run(data.raw, "BEGIN");
        EditRawRows(walk, update, value);
        Run(data.raw, "COMMIT");
    }
    qor::bench::ReportPeak(state);
}

// ---- 1,000 edits, each in a transaction of its own (the lock at Edit, the post with its release)

void EditsOwnOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    TField* city = table->FieldByName("City");
    int round = 0;
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QString value = QString("Own %1").arg(++round);
        EditFromFirst(*table, *city, value, OwnTransactions);
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void EditsOwnRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement walk(data.raw, "rows", RawPeopleSelect + PeopleOrder + " LIMIT " + std::to_string(OwnTransactions));
    RawStatement update(data.raw, "edit", "UPDATE people_raw SET city = $1 WHERE rowid = $2");
    int round = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QByteArray value = QString("Raw own %1").arg(++round).toUtf8();
        EditRawRows(walk, update, value);
    }
    qor::bench::ReportPeak(state);
}

// ---- inserts: the argument is the number of rows, in one transaction (Inserts) or each in its
// own (InsertsOwn); each inserted row is read back, as a table shows it after its post. The table
// is emptied before the clock starts.

void ReportPerRow(benchmark::State& state, double seconds, int rows)
{
    state.counters["us_per_row"] = seconds * 1e6 / (double(rows) * double(state.iterations()));
}

void InsertOurs(benchmark::State& state, bool oneTransaction)
{
    Data& data = Shared(100000);
    const int rows = int(state.range(0));
    const uint64_t trips = data.db->RoundTrips();
    double seconds = 0, opening = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        Run(data.raw, "TRUNCATE inserted");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto table = OpenTable(data, "Inserted");
        opening += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<TField*> fields;
        for (const char* name : {"LastName", "FirstName", "City", "BirthDate", "Amount", "Active", "Visits"})
            fields.push_back(table->FieldByName(name));
        std::optional<qor::db::Transaction> transaction;
        if (oneTransaction) transaction.emplace(*data.db);
        for (int i = 0; i < rows; ++i) {
            table->Insert();
            fields[0]->SetAsString(Name(i));
            fields[1]->SetAsString("F" + QString::number(i % 977));
            fields[2]->SetAsString("City " + QString::number(i % 100));
            fields[3]->SetAsDateTime(EncodeDate(1950, 1, 1) + i % 20000);
            fields[4]->SetAsFloat((i % 10000) / 100.0);
            fields[5]->SetAsBoolean(i % 2 == 1);
            fields[6]->SetAsInteger(i % 50);
            table->Post();
            ReadRecord(*table);
        }
        if (transaction) transaction->Commit();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportPerRow(state, seconds, rows);
    // The table's opening is part of the work, as a caller must open it; shown apart, since it
    // does not grow with the rows.
    state.counters["open_ms"] = opening * 1e3 / double(state.iterations());
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void InsertRaw(benchmark::State& state, bool oneTransaction)
{
    Data& data = Shared(100000);
    const int rows = int(state.range(0));
    RawStatement insert(data.raw, "insert",
                        "INSERT INTO inserted_raw (lastname, firstname, city, birthdate, amount, active, visits)"
                        " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id, lastname, firstname, city, birthdate,"
                        " amount, active, visits");
    double seconds = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        Run(data.raw, "TRUNCATE inserted_raw");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (oneTransaction) Run(data.raw, "BEGIN");
        for (int i = 0; i < rows; ++i) {
            insert.Exec({Name(i).toUtf8(), "F" + QByteArray::number(i % 977), "City " + QByteArray::number(i % 100),
                         QDate(1950, 1, 1).addDays(i % 20000).toString(Qt::ISODate).toUtf8(),
                         QByteArray::number((i % 10000) / 100.0), i % 2 == 1 ? "true" : "false",
                         QByteArray::number(i % 50)});
        }
        if (oneTransaction) Run(data.raw, "COMMIT");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportPerRow(state, seconds, rows);
    qor::bench::ReportPeak(state);
}

void InsertsOurs(benchmark::State& state) { InsertOurs(state, true); }
void InsertsRaw(benchmark::State& state) { InsertRaw(state, true); }
void InsertsOwnOurs(benchmark::State& state) { InsertOurs(state, false); }
void InsertsOwnRaw(benchmark::State& state) { InsertRaw(state, false); }

// ---- 1,000 masters in name order, each with its three details read

// The people's details, shown beside the person the source's table stands on.
std::unique_ptr<TAdsTable> OpenDetails(Data& data, TDataSource& masters)
{
    auto details = std::make_unique<TAdsTable>();
    details->SetDatabase(data.db);
    details->SetTableName("Details");
    details->SetIndexName("Person Line");
    details->SetMasterSource(&masters);
    details->SetMasterFields("ID");
    details->Open();
    return details;
}

// shown: the details are shown beside their master (their controls on a data source, as a case
// window shows a contract's lines), so that each move of the master reads them at once.
void MasterDetailWalk(benchmark::State& state, bool shown)
{
    Data& data = Shared(state.range(0));
    auto masters = OpenTable(data);
    TDataSource source;
    source.SetDataSet(masters.get());
    const std::unique_ptr<TAdsTable> linked = OpenDetails(data, source);
    TAdsTable& details = *linked;
    TDataSource controls;
    if (shown) controls.SetDataSet(&details);
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        masters->First();
        for (int i = 0; i < Masters && !masters->Eof(); ++i) {
            ReadRecord(*masters);
            for (details.First(); !details.Eof(); details.Next()) ReadRecord(details);
            masters->Next();
        }
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void MasterDetailOurs(benchmark::State& state) { MasterDetailWalk(state, false); }
void MasterDetailShownOurs(benchmark::State& state) { MasterDetailWalk(state, true); }

void MasterDetailRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement masters(data.raw, "masters", PeopleSelect + PeopleOrder + " LIMIT " + std::to_string(Masters));
    RawStatement details(data.raw, "details",
                         "SELECT rowid, id, personid, line, note FROM details WHERE personid = $1"
                         " ORDER BY personid NULLS FIRST, line NULLS FIRST, rowid");
    qor::bench::ResetPeak();
    for (auto _ : state) {
        PGresult* rows = masters.Results();
        for (int r = 0; r < PQntuples(rows); ++r) {
            RawStatement::ReadRow(rows, r);
            details.Exec({QByteArray(PQgetvalue(rows, r, 1))});
        }
        PQclear(rows);
    }
    qor::bench::ReportPeak(state);
}

// ---- the same while another table of the database takes commits without a pause (a raw session
// inserting one row a commit into the table the inserts use): a workstation's exchanges do not grow

// Commits one row after another into Inserted on a link of its own, from its start to its end.
class BusyWriter {
public:
    explicit BusyWriter(Data& data) : conn_(Connect(data.server, "ADSSYS", data.database))
    {
        writing_ = std::thread([this] {
            while (!stop_) {
                Run(conn_, "INSERT INTO inserted (lastname) VALUES ('Busy')");
                ++commits_;
            }
        });
    }
    ~BusyWriter()
    {
        stop_ = true;
        writing_.join();
        PQfinish(conn_);
    }
    int64_t Commits() const { return commits_; }

private:
    PGconn* conn_;
    std::atomic<bool> stop_ = false;
    std::atomic<int64_t> commits_ = 0;
    std::thread writing_;
};

// The work while the writer commits; ours also reports how many commits a second it made meanwhile.
void WhileBusy(benchmark::State& state, void (*work)(benchmark::State&), bool ours)
{
    BusyWriter busy(Shared(state.range(0)));
    const int64_t before = busy.Commits();
    const auto start = std::chrono::steady_clock::now();
    work(state);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (ours)
        state.counters["busy_commits_per_s"] = double(busy.Commits() - before) / seconds;
}

// ---- 20 counts of the table's records

constexpr int Counts = 20;

void CountsOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state)
        for (int i = 0; i < Counts; ++i) benchmark::DoNotOptimize(table->RecordCount());
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void CountsRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement count(data.raw, "count", "SELECT count(*) FROM people_raw");
    qor::bench::ResetPeak();
    for (auto _ : state)
        for (int i = 0; i < Counts; ++i) benchmark::DoNotOptimize(count.Exec());
    qor::bench::ReportPeak(state);
}

void MasterDetailBusyOurs(benchmark::State& state) { WhileBusy(state, MasterDetailOurs, true); }
void MasterDetailBusyRaw(benchmark::State& state) { WhileBusy(state, MasterDetailRaw, false); }
void CountsBusyOurs(benchmark::State& state) { WhileBusy(state, CountsOurs, true); }
void CountsBusyRaw(benchmark::State& state) { WhileBusy(state, CountsRaw, false); }

// ---- 100 cases looked at as a case window does: the person found by name, the lines of that
// person read whole, and the lines counted

constexpr int Cases = 100;

void CaseReadsOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    auto people = OpenTable(data);
    TDataSource source;
    source.SetDataSet(people.get());
    const std::unique_ptr<TAdsTable> linked = OpenDetails(data, source);
    TAdsTable& details = *linked;
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int i = 1; i <= Cases; ++i) {
            people->Locate("LastName", Variant(Name(i * (data.rows / (Cases + 1)))));
            ReadRecord(*people);
            for (details.First(); !details.Eof(); details.Next()) ReadRecord(details);
            benchmark::DoNotOptimize(details.RecordCount());
        }
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void CaseReadsRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement locate(data.raw, "locate", PeopleSelect + "WHERE lastname = $1" + PeopleOrder + " LIMIT 1");
    RawStatement details(data.raw, "details",
                         "SELECT rowid, id, personid, line, note FROM details WHERE personid = $1"
                         " ORDER BY personid NULLS FIRST, line NULLS FIRST, rowid");
    RawStatement count(data.raw, "count", "SELECT count(*) FROM details WHERE personid = $1");
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int i = 1; i <= Cases; ++i) {
            PGresult* person = locate.Results({Name(i * (data.rows / (Cases + 1))).toUtf8()});
            const QByteArray id = PQntuples(person) > 0 ? QByteArray(PQgetvalue(person, 0, 1)) : QByteArray("0");
            if (PQntuples(person) > 0) RawStatement::ReadRow(person, 0);
            PQclear(person);
            details.Exec({id});
            benchmark::DoNotOptimize(count.Exec({id}));
        }
    }
    qor::bench::ReportPeak(state);
}

// ---- 400 IDs drawn, each as a record's ID is drawn (the counter's own draw, one exchange in a
// transaction of its own), past IDs kept out of the counter's way: the argument is
// how many are kept. They lie every other ID from the counter on, so that each of the first draws
// (all 400 of them once 400 or more are kept) meets one and steps over it; the counter is put back
// before each round.

constexpr int Draws = 400;
constexpr int64_t DrawnFrom = 1000;

struct Kept {
    Server server = RunServer();
    QString database;
    std::shared_ptr<qor::db::Database> db;
    PGconn* raw = nullptr;

    explicit Kept(int kept)
    {
        const qor::db::ServerTarget target = qor::bench::NewBenchDatabase(server, "kept" + QString::number(kept));
        database = target.database;
        qor::db::TableDef counter;
        counter.name = "NextNumber";
        counter.fields = {Field("NextNumber", aftAutoInc)};
        DroppedUnlessMade dropped{server, database};
        db = qor::db::Database::Open(target.ToText(), {counter});
        raw = Connect(server, "ADSSYS", database);
        const QByteArray keep = QString("INSERT INTO qor_dd_ahead (table_name, id) SELECT 'nextnumber', %1 + 2 * i - 1"
                                        " FROM generate_series(1, %2) AS i; ANALYZE qor_dd_ahead;"
                                        "CREATE TABLE counter_raw (last bigint NOT NULL);"
                                        "CREATE TABLE ahead_raw (id bigint PRIMARY KEY);"
                                        "INSERT INTO ahead_raw SELECT id FROM qor_dd_ahead; ANALYZE ahead_raw")
                                    .arg(DrawnFrom).arg(kept).toUtf8();
        Run(raw, keep.constData());
        dropped.made = true;
    }
    ~Kept()
    {
        PQfinish(raw);
        db.reset();
        qor::bench::DropBenchDatabase(server, database);
    }
    void PutCounterBack()
    {
        const QByteArray back = QString("DELETE FROM qor_dd_drawn WHERE table_name = 'nextnumber';"
                                        "UPDATE qor_dd_counters SET last_drawn = %1 WHERE table_name = 'nextnumber';"
                                        "DELETE FROM counter_raw; INSERT INTO counter_raw VALUES (%1)")
                                    .arg(DrawnFrom).toUtf8();
        Run(raw, back.constData());
    }
};

Kept& SharedKept(int kept)
{
    static std::map<int, std::unique_ptr<Kept>> data;
    auto& slot = data[kept];
    if (!slot) slot = qor::bench::FixtureOrExit([kept] { return std::make_unique<Kept>(kept); });
    return *slot;
}

// Each round: the counter put back, then the draws timed; their cost a draw, and the peak memory.
template <typename DrawOne>
void TimeDraws(benchmark::State& state, Kept& data, DrawOne drawOne)
{
    double seconds = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        data.PutCounterBack();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Draws; ++i) drawOne();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["us_per_draw"] = seconds * 1e6 / (double(Draws) * double(state.iterations()));
    qor::bench::ReportPeak(state);
}

void DrawsPastKeptOurs(benchmark::State& state)
{
    Kept& data = SharedKept(int(state.range(0)));
    const uint64_t trips = data.db->RoundTrips();
    TimeDraws(state, data, [&] { benchmark::DoNotOptimize(data.db->DrawAutoIncrement("NextNumber")); });
    ReportTrips(state, *data.db, trips);
}

// The same draw by hand: the counter row locked and moved to the first ID past the last that no
// kept ID holds, found by walking the kept IDs' index from there, in one statement of its own
// transaction.
void DrawsPastKeptRaw(benchmark::State& state)
{
    Kept& data = SharedKept(int(state.range(0)));
    RawStatement draw(data.raw, "draw",
                      "UPDATE counter_raw c SET last = CASE WHEN NOT EXISTS (SELECT 1 FROM ahead_raw WHERE id = c.last + 1)"
                      " THEN c.last + 1 ELSE (SELECT s.id + 1 FROM (SELECT id, lead(id) OVER (ORDER BY id) AS next"
                      " FROM ahead_raw WHERE id > c.last) s WHERE s.next IS DISTINCT FROM s.id + 1 ORDER BY s.id LIMIT 1)"
                      " END RETURNING last");
    TimeDraws(state, data, [&] { benchmark::DoNotOptimize(draw.Exec()); });
}

constexpr int Rows = 100000;

}  // namespace

BENCHMARK(OpenFirstWindowOurs)->Name("ServerOpenFirstWindow/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFirstWindowRaw)->Name("ServerOpenFirstWindow/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstNextOurs)->Name("ServerFirstNext10000/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstNextRaw)->Name("ServerFirstNext10000/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(LocateOurs)->Name("ServerLocate1000/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(LocateRaw)->Name("ServerLocate1000/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailOurs)->Name("ServerMasterDetail1000/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailRaw)->Name("ServerMasterDetail1000/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailShownOurs)->Name("ServerMasterDetail1000Shown/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailRaw)->Name("ServerMasterDetail1000Shown/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailBusyOurs)->Name("ServerMasterDetail1000Busy/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDetailBusyRaw)->Name("ServerMasterDetail1000Busy/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(CountsOurs)->Name("ServerCounts20/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(CountsRaw)->Name("ServerCounts20/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(CountsBusyOurs)->Name("ServerCounts20Busy/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(CountsBusyRaw)->Name("ServerCounts20Busy/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(CaseReadsOurs)->Name("ServerCaseReads100/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(CaseReadsRaw)->Name("ServerCaseReads100/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOpenWalkOurs)->Name("ServerQueryOpenWalk/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOpenWalkRaw)->Name("ServerQueryOpenWalk/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(EditsOurs)->Name("ServerEdits10000/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(EditsRaw)->Name("ServerEdits10000/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(EditsOwnOurs)->Name("ServerEditsOwnTransaction1000/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(EditsOwnRaw)->Name("ServerEditsOwnTransaction1000/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertsOurs)->Name("ServerInserts/Ours")->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertsRaw)->Name("ServerInserts/Raw")->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertsOwnOurs)->Name("ServerInsertsOwnTransaction/Ours")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertsOwnRaw)->Name("ServerInsertsOwnTransaction/Raw")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(DrawsPastKeptOurs)->Name("ServerDrawsPastKept400/Ours")->Arg(0)->Arg(10)->Arg(10000)->Arg(110000)
    ->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawsPastKeptRaw)->Name("ServerDrawsPastKept400/Raw")->Arg(0)->Arg(10)->Arg(10000)->Arg(110000)
    ->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// With the application object a workstation runs with: a detail's rows read at its master's move
// answer the walk that follows until its event loop waits again.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
