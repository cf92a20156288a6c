// The server engine against raw libpq doing the same work on the same server, as a careful user
// would: statements prepared once, every column of every row read, one transaction for the
// edits. Opening a table and its first window, First and 10,000 Next, Locate, a query opened and
// walked, and 10,000 edits in one transaction. The argument is the number of rows of the table.
// Each operation also reports the round trips it made ("trips", counted by the engine).
//
// Needs a server: scripts/bench starts a private one (scripts/pg-cluster) and sets QOR_TEST_SERVER.
#include "BenchPeak.h"
#include "platform/db/Database.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include <QFile>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr int Walked = 10000;
constexpr int Window = 32;

// The address of the run's server, from the file scripts/pg-cluster writes.
struct Server {
    QString socket, superuser;
    int port = 0;
};

Server RunServer()
{
    QFile file(qEnvironmentVariable("QOR_TEST_SERVER") + "/env");
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("QOR_TEST_SERVER names no running server");
    Server server;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString key = line.section('=', 0, 0), value = line.section('=', 1);
        if (key == "QOR_TEST_SERVER_SOCKET") server.socket = value;
        if (key == "QOR_TEST_SERVER_PORT") server.port = value.toInt();
        if (key == "QOR_TEST_SERVER_SUPERUSER") server.superuser = value;
        if (key == "QOR_TEST_SERVER_PASSFILE") qputenv("PGPASSFILE", value.toUtf8());
    }
    return server;
}

PGconn* Connect(const Server& server, const QString& user, const QString& database)
{
    const QByteArray info = QString("host='%1' port=%2 user='%3' dbname='%4'")
                                .arg(server.socket).arg(server.port).arg(user, database).toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
    return conn;
}

void Run(PGconn* conn, const char* sql)
{
    PGresult* result = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
}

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
    return {people};
}

QString Name(int i) { return QString("N%1").arg(i, 7, 10, QChar('0')); }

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
        database = QString("qor_bench_%1_%2").arg(getpid()).arg(rows);
        PGconn* admin = Connect(server, server.superuser, "postgres");
        Run(admin, QString("CREATE DATABASE \"%1\" OWNER \"ADSSYS\"").arg(database).toUtf8().constData());
        PQfinish(admin);
        qor::db::ServerTarget target;
        target.host = server.socket;
        target.port = server.port;
        target.database = database;
        target.user = "ADSSYS";
        db = qor::db::Database::Open(target.ToText(), Tables());
        raw = Connect(server, "ADSSYS", database);
        const QByteArray fill =
            QString("INSERT INTO people (lastname, firstname, city, birthdate, amount, active, visits) "
                    "SELECT 'N' || lpad(((i * 7919) %% %1)::text, 7, '0'), 'F' || (i %% 977), 'City ' || (i %% 100), "
                    "date '1950-01-01' + (i %% 20000), (i %% 10000) / 100.0, i %% 2 = 1, i %% 50 "
                    "FROM generate_series(1, %1) AS i; ANALYZE people")
                .arg(rows).toUtf8().replace("%%", "%");
        Run(raw, fill.constData());
    }
    ~Data()
    {
        PQfinish(raw);
        db.reset();
        if (PGconn* admin = Connect(server, server.superuser, "postgres")) {
            Run(admin, QString("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database).toUtf8().constData());
            PQfinish(admin);
        }
    }
};

Data& Shared(int rows)
{
    static std::map<int, std::unique_ptr<Data>> data;
    auto& slot = data[rows];
    if (!slot) slot = std::make_unique<Data>(rows);
    return *slot;
}

std::unique_ptr<TAdsTable> OpenTable(Data& data)
{
    auto table = std::make_unique<TAdsTable>();
    table->SetDatabase(data.db);
    table->SetTableName("People");
    table->SetIndexName("Last First");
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
        std::vector<const char*> params;
        for (const QByteArray& value : values) params.push_back(value.constData());
        PGresult* result = PQexecPrepared(conn_, name_.c_str(), int(params.size()), params.data(), nullptr, nullptr, 0);
        const int rows = PQntuples(result);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < PQnfields(result); ++c) benchmark::DoNotOptimize(PQgetvalue(result, r, c));
        PQclear(result);
        return rows;
    }

private:
    PGconn* conn_;
    std::string name_;
};

const std::string PeopleSelect =
    "SELECT rowid, id, lastname, firstname, city, birthdate, amount, active, visits FROM people ";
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

// ---- Locate by the index's first field, 100 names spread over the table

void LocateOurs(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    auto table = OpenTable(data);
    const uint64_t trips = data.db->RoundTrips();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int i = 1; i <= 100; ++i) {
            benchmark::DoNotOptimize(table->Locate("LastName", Variant(Name(i * (data.rows / 101)))));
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
        for (int i = 1; i <= 100; ++i) benchmark::DoNotOptimize(locate.Exec({Name(i * (data.rows / 101)).toUtf8()}));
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
        table->First();
        for (int i = 0; i < Walked && !table->Eof(); ++i) {
            table->Edit();
            city->SetAsString(value);
            table->Post();
            table->Next();
        }
        transaction.Commit();
    }
    qor::bench::ReportPeak(state);
    ReportTrips(state, *data.db, trips);
}

void EditsRaw(benchmark::State& state)
{
    Data& data = Shared(state.range(0));
    RawStatement walk(data.raw, "rows", PeopleSelect + PeopleOrder + " LIMIT " + std::to_string(Walked));
    RawStatement update(data.raw, "edit", "UPDATE people SET city = $1 WHERE rowid = $2");
    int round = 0;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QByteArray value = QString("Raw %1").arg(++round).toUtf8();
        Run(data.raw, "BEGIN");
        PGresult* rows = PQexecPrepared(data.raw, "rows", 0, nullptr, nullptr, nullptr, 0);
        for (int r = 0; r < PQntuples(rows); ++r) update.Exec({value, QByteArray(PQgetvalue(rows, r, 0))});
        PQclear(rows);
        Run(data.raw, "COMMIT");
    }
    qor::bench::ReportPeak(state);
}

constexpr int Rows = 100000;

}  // namespace

BENCHMARK(OpenFirstWindowOurs)->Name("ServerOpenFirstWindow/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFirstWindowRaw)->Name("ServerOpenFirstWindow/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstNextOurs)->Name("ServerFirstNext10000/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstNextRaw)->Name("ServerFirstNext10000/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(LocateOurs)->Name("ServerLocate100/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(LocateRaw)->Name("ServerLocate100/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOpenWalkOurs)->Name("ServerQueryOpenWalk/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryOpenWalkRaw)->Name("ServerQueryOpenWalk/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(EditsOurs)->Name("ServerEdits10000/Ours")->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(EditsRaw)->Name("ServerEdits10000/Raw")->Arg(Rows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
