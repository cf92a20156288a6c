/*
 * Finds the run's PostgreSQL server through an env file, creates databases on it and drops them in
 * the background. NewServerDatabase creates one through RunAsSuperuser and reports its name to a
 * GoogleTest listener, which queues the name when the test ends. Its threads empty the queue while
 * later tests run, and the end of the program waits for them. Lists, flags and queue are shared
 * between threads and guarded by one mutex.
 */
#include "tests/support/TestServer.h"

#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <condition_variable>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qor::test {
namespace {

// Empty when QOR_TEST_SERVER is unset or empty; build/test-server gives build/test-server/env.
QString EnvFile()
{
    const QString folder = qEnvironmentVariable("QOR_TEST_SERVER");
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/env");
}

// Reads KEY=value lines; unknown keys are skipped, and missing ones leave the field's default. On
// success it also changes the environment of the whole process, so later libpq connections see it.
std::optional<TestServer> ReadServer(QString* why)
{
    QFile file(EnvFile());
    if (EnvFile().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("the test database server is not running (QOR_TEST_SERVER=%1)").arg(EnvFile());
        return std::nullopt;
    }
    TestServer server;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only the first "=" separates: KEY=/tmp/a=b gives the value /tmp/a=b.
        const QString key = line.section(u'=', 0, 0), value = line.section(u'=', 1);
        if (key == QLatin1String("QOR_TEST_SERVER_HOME")) server.home = value;
        else if (key == QLatin1String("QOR_TEST_SERVER_SOCKET")) server.socketFolder = value;
        else if (key == QLatin1String("QOR_TEST_SERVER_PORT")) server.port = value.toInt();
        else if (key == QLatin1String("QOR_TEST_SERVER_SUPERUSER")) server.superuser = value;
        else if (key == QLatin1String("QOR_TEST_SERVER_PASSFILE")) server.passFile = value;
        else if (key == QLatin1String("QOR_TEST_SERVER_CA")) server.caFile = value;
    }
    qputenv("PGPASSFILE", QFile::encodeName(server.passFile));
    // The cluster runs as the system user its superuser is named after (this user, or "postgres"
    // when the tests run as root): the owner a socket of the server must have.
    qputenv("PGREQUIREPEER", server.superuser.toUtf8());
    return server;
}

struct Connection {
    PGconn* conn = nullptr;
    // libpq hands out an object even for a failed connection, and it too must be finished; this
    // does so when an exception is thrown.
    ~Connection() { if (conn) PQfinish(conn); }
};

// Accepts a command without rows and a query with rows; any other status raises the server's
// message. A null result counts as a fatal error in libpq, so it raises too.
void RunOn(PGconn* conn, const QString& sql)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, sql.toUtf8().constData()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(conn));
}

// Dropping a database takes the server longer than many a test (a checkpoint, every session's
// answer, a session still on it ended, the removal of its files), most of it waiting: the
// databases a test made are dropped by a few threads of their own while the next tests run, and
// the program ends once the last is gone. A database made outside a test (none is, so far) may
// serve several and is dropped at the end.
class DatabaseDropper : public ::testing::EmptyTestEventListener {
public:
    // Files the name by whether a test is running: one made in a test is dropped after that test,
    // any other at the end of the program.
    void Made(const QString& name)
    {
        const std::lock_guard lock(mutex_);
        (inTest_ ? ofTest_ : ofProgram_).push_back(name);
    }

private:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const std::lock_guard lock(mutex_);
        inTest_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        {
            const std::lock_guard lock(mutex_);
            inTest_ = false;
            toDrop_.insert(toDrop_.end(), ofTest_.begin(), ofTest_.end());
            ofTest_.clear();
            // The threads start at the end of the first test that made a database, and only once;
            // a program that makes none in its tests starts none. They wait for the mutex held
            // here before they look at the queue.
            if (dropping_.empty() && !toDrop_.empty()) {
                for (int thread = 0; thread < kDroppers; ++thread)
                    dropping_.emplace_back([this] { DropAsTheyCome(); });
            }
        }
        more_.notify_all();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        {
            const std::lock_guard lock(mutex_);
            toDrop_.insert(toDrop_.end(), ofProgram_.begin(), ofProgram_.end());
            ofProgram_.clear();
            // Set under the mutex, so that a thread cannot check the condition, miss the change
            // and then sleep through the notification.
            ended_ = true;
        }
        more_.notify_all();
        // Without threads this one drops the program's own databases; ended_ is already set, so
        // the call returns once the queue is empty.
        if (dropping_.empty())
            DropAsTheyCome();
        // A std::thread destroyed before it is joined would terminate the program.
        for (std::thread& thread : dropping_)
            thread.join();
    }
    void DropAsTheyCome()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            // ended_ alone does not stop the work: with two names left at the end, both are still
            // taken, and only the empty queue ends the loop.
            more_.wait(lock, [&] { return !toDrop_.empty() || ended_; });
            if (toDrop_.empty())
                return;
            const QString name = toDrop_.front();
            toDrop_.erase(toDrop_.begin());
            // Released during the slow drop, so that other threads can take names and running
            // tests can add databases.
            lock.unlock();
            // An exception leaving a thread's function would end the program, so a failed drop is
            // passed over. FORCE ends sessions still on the database, and IF EXISTS allows for a
            // test that dropped it itself.
            try {
                RunAsSuperuser(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
            } catch (...) {
            }
            lock.lock();
        }
    }

    static constexpr int kDroppers = 3;
    std::mutex mutex_;
    std::condition_variable more_;
    bool inTest_ = false;
    bool ended_ = false;
    std::vector<QString> ofTest_;
    std::vector<QString> ofProgram_;
    std::vector<QString> toDrop_;
    std::vector<std::thread> dropping_;
};

// Handed to GoogleTest, which owns it.
DatabaseDropper& Dropper()
{
    static DatabaseDropper* const dropper = [] {
        auto* made = new DatabaseDropper;
        ::testing::UnitTest::GetInstance()->listeners().Append(made);
        return made;
    }();
    return *dropper;
}

}  // namespace

// The file is read at the first call only; the answer and its reason stay the same for the rest of
// the process.
bool ServerAvailable(QString* why)
{
    static QString reason;
    static const std::optional<TestServer> server = ReadServer(&reason);
    if (why) *why = reason;
    return server.has_value();
}

const TestServer& Server()
{
    static QString reason;
    // Initialised once even when several dropper threads arrive together. A failed read is
    // remembered too, and each later call raises again.
    static const std::optional<TestServer> server = ReadServer(&reason);
    if (!server) throw std::runtime_error(reason.toStdString());
    return *server;
}

// Opens a connection for this one call, so dropper threads and tests never share one. DROP
// DATABASE and CREATE DATABASE cannot run inside a transaction, so they must be sent as the only
// statement.
void RunAsSuperuser(const QString& database, const QString& sql)
{
    const TestServer& server = Server();
    // Nothing of the environment a test gives the workstations (PGHOSTADDR, PGOPTIONS, ...) reaches
    // the superuser's link.
    const QByteArray info = QStringLiteral("host='%1' hostaddr='' port=%2 user='%3' dbname='%4' options='' "
                                           "sslmode=disable gssencmode=disable target_session_attrs=any ssl_max_protocol_version='' "
                                           "connect_timeout=0")
                                .arg(server.socketFolder).arg(server.port).arg(server.superuser, database)
                                .toUtf8();
    Connection connection{PQconnectdb(info.constData())};
    if (PQstatus(connection.conn) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection.conn));
    PQsetNoticeProcessor(connection.conn, [](void*, const char*) {}, nullptr);  // the server's chatter
    RunOn(connection.conn, sql);
}

void DropServerDatabasesAsTestsEnd()
{
    // Registers the listener before the first test starts. Made later, inside a test, it would
    // have missed that test's start and filed the database under the program's.
    Dropper();
}

db::ServerTarget NewServerDatabase(const QString& role)
{
    static std::mutex mutex;
    static int made = 0;
    std::lock_guard lock(mutex);
    // Process 4242 makes qor_test_4242_1, then qor_test_4242_2; the process number keeps test
    // programs running side by side apart.
    const QString name = QStringLiteral("qor_test_%1_%2").arg(getpid()).arg(++made);
    RunAsSuperuser(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\" OWNER \"ADSSYS\"").arg(name));
    // Reached only when the creation succeeded. The owner is ADSSYS whatever role the caller
    // connects as.
    Dropper().Made(name);
    db::ServerTarget target;
    target.host = Server().socketFolder;
    target.port = Server().port;
    target.database = name;
    target.user = role;
    return target;
}

// Writes to the program folder of the moment, so a test's TempFolder must exist before the call.
void NameServerAuthority()
{
    TIniFile security(QDir(ProgramFolder()).filePath(QStringLiteral("Security.ini")));
    security.WriteString(QStringLiteral("Database Server"), QStringLiteral("CAFile"), Server().caFile);
}

db::ServerTarget OverLoopback(db::ServerTarget target, db::ServerTarget::Tls tls)
{
    // Verify gets the name localhost, other modes the numeric address. The target is a copy: port,
    // database and user carry over, and the caller's own stays on the socket.
    target.host = tls == db::ServerTarget::Tls::Verify ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1");
    target.tls = tls;
    return target;
}

}  // namespace qor::test
