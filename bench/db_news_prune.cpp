// The prune of the record of which tables each transaction wrote, as workstations run it while one
// session of the data role keeps a transaction open that prunes too: 100,000 commits, 2,000 at a
// time, with a prune of the open transaction after each 2,000, and each time a workstation's
// prunes until they have taken what they may (they leave the open transaction's rows to it, and
// list them to try again). Reported in milliseconds, inside the server and its link, as medians: a
// workstation's prune with the list empty (ten rounds before the transaction opens: the work a
// prune does with nothing held, the baseline), with the list short (its first ten rounds, up to
// 20,000 listed) and at its longest (its last ten, up to 100,000); and once the open transaction
// was undone, the prunes that drained the list, and their time together. Also the list's length,
// what was left of it, and the sweep table's size.
//
// Needs a server: scripts/bench starts a private one (scripts/pg-cluster) and sets QOR_TEST_SERVER.
#include "BenchPeak.h"
#include "BenchServer.h"
#include "platform/db/Database.h"
#include "platform/db/ServerTarget.h"
#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace {

using qor::bench::Connect;
using qor::bench::Run;

constexpr int Rounds = 50;
constexpr int CommitsARound = 2000;
constexpr int EmptyRounds = 10;
constexpr int MeasuredRounds = 10;

QByteArray Value(PGconn* conn, const char* sql)
{
    PGresult* result = PQexec(conn, sql);
    const QByteArray value = PQntuples(result) > 0 ? QByteArray(PQgetvalue(result, 0, 0)) : QByteArray();
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
    return value;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Scene {
    qor::bench::BenchServer server = qor::bench::RunServer();
    QString database;
    std::shared_ptr<qor::db::Database> db;
    PGconn* writer = nullptr;
    PGconn* superuser = nullptr;
    PGconn* workstation = nullptr;
    PGconn* holder = nullptr;

    Scene()
    {
        const qor::db::ServerTarget target = qor::bench::NewBenchDatabase(server, "prune");
        database = target.database;
        qor::db::TableDef logged;
        logged.name = "Logged";
        qor::db::FieldDef note;
        note.name = "Note";
        note.type = aftCharacter;
        note.length = 20;
        logged.fields = {note};
        db = qor::db::Database::Open(target.ToText(), {logged});
        writer = Connect(server, "Trevalin", database);
        superuser = Connect(server, server.superuser, database);
        workstation = Connect(server, "Trevalin", database);
        holder = Connect(server, "Trevalin", database);
    }
    ~Scene()
    {
        for (PGconn* conn : {writer, superuser, workstation, holder}) PQfinish(conn);
        db.reset();
        qor::bench::DropBenchDatabase(server, database);
    }
    void Commits()
    {
        Run(writer, QString("DO $$ BEGIN FOR i IN 1..%1 LOOP INSERT INTO logged (note) VALUES ('x'); COMMIT; END LOOP; END $$")
                        .arg(CommitsARound).toUtf8().constData());
    }
    // Every snapshot the prunes took is ten minutes old, but for those a prune held open locked.
    void AgeMarks()
    {
        Run(superuser, "UPDATE qor_dd_news_marks SET taken = taken - interval '11 minutes' WHERE ctid = ANY (ARRAY("
                       "SELECT ctid FROM qor_dd_news_marks FOR UPDATE SKIP LOCKED))");
    }
    // The workstations' prunes until one leaves nothing for the next; the time of each, in ms.
    std::vector<double> Prunes(PGconn* conn)
    {
        std::vector<double> taken;
        for (bool left = true; left && taken.size() < 10000;) {
            const auto start = std::chrono::steady_clock::now();
            left = Value(conn, "SELECT qor_news_prune()") == "t";
            taken.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return taken;
    }
    std::vector<double> Round(bool holderPrunes)
    {
        Commits();
        AgeMarks();
        if (holderPrunes) Value(holder, "SELECT qor_news_prune()");
        return Prunes(workstation);
    }
};

void PruneWithAListHeld(benchmark::State& state)
{
    auto scene = qor::bench::FixtureOrExit([] { return std::make_unique<Scene>(); });
    qor::bench::ResetPeak();
    for (auto _ : state) {
        std::vector<double> empty;
        for (int round = 0; round < EmptyRounds; ++round) {
            const std::vector<double> taken = scene->Round(false);
            empty.insert(empty.end(), taken.begin(), taken.end());
        }
        Run(scene->holder, "BEGIN");
        std::vector<double> early;
        std::vector<double> held;
        for (int round = 0; round < Rounds; ++round) {
            const std::vector<double> taken = scene->Round(true);
            if (round < MeasuredRounds) early.insert(early.end(), taken.begin(), taken.end());
            if (round >= Rounds - MeasuredRounds) held.insert(held.end(), taken.begin(), taken.end());
        }
        state.counters["listed"] = Value(scene->superuser, "SELECT count(*) FROM qor_dd_news_held").toDouble();
        state.counters["sweep_mb"] =
            Value(scene->superuser, "SELECT pg_total_relation_size('qor_dd_news_sweep')").toDouble() / 1048576.0;
        Run(scene->holder, "ROLLBACK");
        scene->AgeMarks();
        const std::vector<double> drain = scene->Prunes(scene->workstation);
        double drained = 0;
        for (double ms : drain) drained += ms;
        state.counters["empty_ms_median"] = Median(empty);
        state.counters["held_ms_median"] = Median(held);
        state.counters["early_held_ms_median"] = Median(early);
        state.counters["drain_prunes"] = double(drain.size());
        state.counters["drain_ms_total"] = drained;
        state.counters["left_listed"] = Value(scene->superuser, "SELECT count(*) FROM qor_dd_news_held").toDouble();
    }
    qor::bench::ReportPeak(state);
}

}  // namespace

BENCHMARK(PruneWithAListHeld)->Name("ServerNewsPruneHeld100000/Ours")->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
