#pragma once
// The run's private database server for the server benchmarks: scripts/bench starts one
// (scripts/pg-cluster) and names it in QOR_TEST_SERVER. A benchmark makes a database of its own
// there, owned by the administrator role, and drops it at the end.
#include "platform/db/ServerTarget.h"
#include <QFile>
#include <QString>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace qor::bench {

struct BenchServer {
    QString socket, superuser;
    QString caFile;  // the authority that signed the server's certificate
    int port = 0;
};

// The address of the run's server, from the file scripts/pg-cluster writes.
inline BenchServer RunServer()
{
    QFile file(qEnvironmentVariable("QOR_TEST_SERVER") + "/env");
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("QOR_TEST_SERVER names no running server");
    BenchServer server;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString key = line.section('=', 0, 0), value = line.section('=', 1);
        if (key == "QOR_TEST_SERVER_SOCKET") server.socket = value;
        if (key == "QOR_TEST_SERVER_PORT") server.port = value.toInt();
        if (key == "QOR_TEST_SERVER_SUPERUSER") server.superuser = value;
        if (key == "QOR_TEST_SERVER_CA") server.caFile = value;
        if (key == "QOR_TEST_SERVER_PASSFILE") qputenv("PGPASSFILE", value.toUtf8());
    }
    // The cluster runs as the system user its superuser is named after: the owner a socket of the
    // server must have for the engine to send anything through it.
    qputenv("PGREQUIREPEER", server.superuser.toUtf8());
    return server;
}

inline PGconn* Connect(const BenchServer& server, const QString& user, const QString& database)
{
    const QByteArray info = QString("host='%1' port=%2 user='%3' dbname='%4'")
                                .arg(server.socket).arg(server.port).arg(user, database).toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
    return conn;
}

inline void Run(PGconn* conn, const char* sql)
{
    PGresult* result = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
}

// A new empty database of this process on the server (named after the purpose), and the
// administrator's target for it.
inline db::ServerTarget NewBenchDatabase(const BenchServer& server, const QString& purpose)
{
    const QString database = QString("qor_bench_%1_%2").arg(getpid()).arg(purpose);
    PGconn* admin = Connect(server, server.superuser, "postgres");
    Run(admin, QString("CREATE DATABASE \"%1\" OWNER \"ADSSYS\"").arg(database).toUtf8().constData());
    PQfinish(admin);
    db::ServerTarget target;
    target.host = server.socket;
    target.port = server.port;
    target.database = database;
    target.user = "ADSSYS";
    return target;
}

// Never raises, so that a fixture may drop its database as it goes: a database left behind goes
// with the run's server.
inline void DropBenchDatabase(const BenchServer& server, const QString& database) noexcept
{
    try {
        PGconn* admin = Connect(server, server.superuser, "postgres");
        const QByteArray drop = QString("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database).toUtf8();
        PGresult* result = PQexec(admin, drop.constData());
        PQclear(result);
        PQfinish(admin);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the benchmark database %s was not dropped: %s\n", qPrintable(database), error.what());
    }
}

// A fixture made by make(), or, where the server cannot be reached or refuses it, the reason said
// and the program ended with a failure, never an abort: no benchmark of the program can run then.
template <typename Make>
auto FixtureOrExit(Make make) -> decltype(make())
{
    try {
        return make();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "The benchmark cannot reach its database server: %s\n", error.what());
        std::exit(1);
    }
}

}  // namespace qor::bench
