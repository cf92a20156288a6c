#pragma once
// The private database server of the test run (scripts/pg-cluster, started by CTest for the test
// programs that need it) and fresh databases on it, one for each test that asks.
#include "platform/db/ServerTarget.h"

#include <QString>

namespace qor::test {

struct TestServer {
    QString home;          // the cluster's folder, which holds its log (server.log)
    QString socketFolder;  // a folder of its own, apart from home
    int port = 0;
    QString superuser;
    QString passFile;  // the roles' passwords
    QString caFile;    // the authority that signed the server's certificate
};

// The server of this run. A test that needs it fails (never skips) when it is not running: run
// the program through ctest, or start it by hand with
//   scripts/pg-cluster start build/test-server; export QOR_TEST_SERVER=build/test-server
// The password file and the system user the server runs as are given to libpq through PGPASSFILE
// and PGREQUIREPEER, which a workstation takes where the installation's settings name neither.
const TestServer& Server();
bool ServerAvailable(QString* why = nullptr);

// A new, empty database on the test server owned by the administrator role (dropped once the test
// that made it has ended), reached over the Unix socket as role. The dictionary's tables are made by
// whoever opens it with a schema.
db::ServerTarget NewServerDatabase(const QString& role = QStringLiteral("ADSSYS"));
// Has the databases each test made dropped after it, while the next tests run; called before the
// tests run.
void DropServerDatabasesAsTestsEnd();
// The same database reached over the loopback port, as a remote or an Internet workstation
// reaches it (the installation's CAFile needed either way).
db::ServerTarget OverLoopback(db::ServerTarget target, db::ServerTarget::Tls tls = db::ServerTarget::Tls::Require);

// Names the run's certificate authority (CAFile) in the Security.ini of the program folder, as an
// installation does: a link over the network is made only with the server's certificate checked.
void NameServerAuthority();

// Runs SQL as the superuser in a database of the test server (for checks and for breaking things
// on purpose); raises std::runtime_error with the server's message on failure.
void RunAsSuperuser(const QString& database, const QString& sql);

}  // namespace qor::test
