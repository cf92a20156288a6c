// The server engine behind the database interface: connections and what a failed one says,
// values in and out, transactions, the auto-increment counter, table uses across sessions and
// what one session learns of another's commits.
#include "EngineFixtures.h"
#include "ServerDocs.h"
#include "ServerSessions.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/IdRange.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TAdsServerTypes.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "platform/rtl/Currency.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/SocketFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <condition_variable>
#include <functional>
#include <latch>
#include <limits>
#include <map>
#include <optional>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

using namespace qor::db;
using qor::db::test::AsDataRole;
using qor::db::test::AwaitServerState;
using qor::db::test::AwaitSession;
using qor::db::test::AwaitSessionGone;
using qor::db::test::CuttableLink;
using qor::db::test::WorkstationThrough;
using qor::db::test::Refusal;
using qor::db::test::SecondSession;
using qor::db::test::SessionPid;
using qor::db::test::ServerFailure;
using qor::test::NewServerDatabase;
using qor::test::OverLoopback;
using qor::test::RunAsSuperuser;
using qor::test::Server;

namespace {

int64_t RowsIn(Database& db, const QString& table)
{
    return db.QueryNative("SELECT count(*) FROM " + table).rows.at(0).at(0).AsInt64();
}

// Ends the sessions of the workstation on a database (all, or the one of pid), as a restart of
// the server or its administrator does, and waits until each server process is gone. A process
// leaves pg_stat_activity before it closes its end of the link: a workstation that looks in
// between has read the server's farewell but not yet the end of the link, and still takes its
// session for a live one.
void EndSessions(const QString& database, int pid = 0)
{
    const QString which = "datname = '" + database + "' AND application_name = 'qor'" +
                          (pid ? QString(" AND pid = %1").arg(pid) : QString());
    // The server waits for each process to end, as long as it takes (the bound is never reached).
    RunAsSuperuser("postgres", "SELECT pg_terminate_backend(pid, 2147483647) FROM pg_stat_activity WHERE " + which);
}

// What a workstation whose session was lost goes on waiting for, shorter for the scope's life: a
// test that waits one out needs no more than a few tries at a server that refuses, or the server's
// wait for a process that cannot end to run out.
class ShortReconnectBounds : public test::ReconnectBoundsFor {
public:
    static constexpr postgres::ReconnectBounds kServerStaysAway{std::chrono::milliseconds(1000),
                                                                postgres::ReconnectBounds{}.oldSessionEnds};
    static constexpr postgres::ReconnectBounds kOldSessionOutlasts{postgres::ReconnectBounds{}.serverBack,
                                                                   std::chrono::milliseconds(1000)};
    using ScopedBounds::ScopedBounds;
};

// The password in the run's password file for a role, so that a test can check no message shows it.
QString PasswordOf(const QString& role)
{
    QFile file(Server().passFile);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() == 5 && parts[3] == role.toUtf8()) return QString::fromUtf8(parts[4]);
    }
    return QString();
}

// An authority of its own in folder (other.crt), which never signed the server's certificate.
bool MakeAnotherAuthority(qor::test::TempFolder& folder)
{
    return QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                         "/CN=Another CA", "-keyout", folder.File("other.key"), "-out",
                                         folder.File("other.crt")}) == 0;
}

// A server on the loopback address that answers the request for TLS with "no", as a server
// without TLS or a box in the middle that strips it does; its port.
class ServerWithoutTls {
public:
    ServerWithoutTls()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 4) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback port for the server without TLS";
        port_ = ntohs(address.sin_port);
        answering_ = std::thread([this] {
            const int link = accept(listener_, nullptr, nullptr);
            if (link < 0) return;
            char request[8];  // a request for TLS (or for GSS encryption first): "no" to each
            while (recv(link, request, sizeof request, MSG_WAITALL) == sizeof request) send(link, "N", 1, 0);
            close(link);
        });
    }
    ~ServerWithoutTls()
    {
        shutdown(listener_, SHUT_RDWR);
        answering_.join();
        close(listener_);
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread answering_;
};

// A listener in the server's place that asks for the password in clear, as anyone could who
// takes the server's address on the LAN or puts a socket where its folder is: "no" to a request
// for TLS, then the request for a clear-text password after the workstation's start-up message.
// It keeps whatever comes back.
class PasswordAskingListener {
public:
    // On a loopback port, or on the socket of port 6262 in the folder.
    explicit PasswordAskingListener(const qor::test::SocketFolder* folder = nullptr)
    {
        // First: Heard() and the destructor reach the serving thread through it, whatever else fails.
        if (pipe(control_) != 0) ADD_FAILURE() << "no pipe to the listener's thread";
        if (folder == nullptr) {
            listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0
                || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                ADD_FAILURE() << "no loopback port for the listener";
            port_ = ntohs(address.sin_port);
        } else {
            listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            port_ = 6262;
            socketPath_ = folder->SocketPath(".s.PGSQL." + QString::number(port_));
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, socketPath_.constData(), socketPath_.size());
            if (socketPath_.isEmpty() || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ADD_FAILURE() << "no socket for the listener in " << folder->Path().toStdString();
        }
        if (listen(listener_, 4) != 0) ADD_FAILURE() << "the listener cannot listen";
        serving_ = std::thread([this] { Serve(); });
    }
    ~PasswordAskingListener()
    {
        (void)!write(control_[1], "s", 1);
        serving_.join();
        close(listener_);
        if (!socketPath_.isEmpty()) unlink(socketPath_.constData());
        close(control_[0]);
        close(control_[1]);
    }
    int Port() const { return port_; }
    // What came back after the password was asked for, on every link made before the call (a
    // workstation's connect that has returned has made all of its links by then).
    QByteArray Heard()
    {
        std::unique_lock lock(mutex_);
        const int asked = ++drainsAsked_;
        (void)!write(control_[1], "d", 1);
        qor::test::AwaitState(drained_, lock, [&] { return drainsDone_ >= asked; },
                              "the listener in the server's place to answer the links made to it");
        return heard_;
    }
    // The links made to it before the call, as Heard() counts them.
    int Links()
    {
        Heard();
        std::lock_guard lock(mutex_);
        return links_;
    }

private:
    void Serve()
    {
        for (;;) {
            pollfd waits[] = {{listener_, POLLIN, 0}, {control_[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) return;
            char order = 0;
            if (waits[1].revents != 0 && read(control_[0], &order, 1) == 1 && order == 's') return;
            AnswerWaitingLinks();
            if (order == 'd') {
                std::lock_guard lock(mutex_);
                ++drainsDone_;
                drained_.notify_all();
            }
        }
    }
    void AnswerWaitingLinks()
    {
        for (int link; (link = accept(listener_, nullptr, nullptr)) >= 0;) {
            // A workstation gone silent half-way holds the listener no longer than the bound.
            const timeval bound{qor::test::kStateBound.count(), 0};
            setsockopt(link, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
            const QByteArray heard = Answer(link);
            close(link);
            std::lock_guard lock(mutex_);
            heard_ += heard;
            ++links_;
        }
    }
    static QByteArray Answer(int link)
    {
        for (;;) {
            uint32_t head[2];  // a message's length, then its request code or protocol version
            if (recv(link, head, sizeof head, MSG_WAITALL) != sizeof head) return QByteArray();
            const uint32_t length = ntohl(head[0]), code = ntohl(head[1]);
            if (length == 8 && (code == 80877103 || code == 80877104)) {  // TLS or GSS encryption, please
                send(link, "N", 1, MSG_NOSIGNAL);
                continue;
            }
            QByteArray rest(length > 8 && length < 10000 ? length - 8 : 0, '\0');
            if (!rest.isEmpty() && recv(link, rest.data(), rest.size(), MSG_WAITALL) != rest.size()) return QByteArray();
            const char askInClear[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
            send(link, askInClear, sizeof askInClear, MSG_NOSIGNAL);
            // The password message ('p', its length, the password); nothing when the workstation
            // ends the link instead.
            char answer[5];
            if (recv(link, answer, sizeof answer, MSG_WAITALL) != sizeof answer) return QByteArray();
            uint32_t answerLength;
            std::memcpy(&answerLength, answer + 1, 4);
            answerLength = ntohl(answerLength);
            QByteArray password(answerLength > 4 && answerLength < 10000 ? answerLength - 4 : 0, '\0');
            if (!password.isEmpty()) recv(link, password.data(), password.size(), MSG_WAITALL);
            return QByteArray(answer, sizeof answer) + password;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    QByteArray socketPath_;
    int control_[2] = {-1, -1};
    std::thread serving_;
    std::mutex mutex_;
    std::condition_variable drained_;
    int drainsAsked_ = 0;
    int drainsDone_ = 0;
    QByteArray heard_;
    int links_ = 0;
};

class ServerEngineTest : public test::ServerDatabaseTest {};

}  // namespace

TEST_F(ServerEngineTest, ConnectsOverTheSocketAndOverLoopbackWithTls)
{
    struct Case {
        const char* name;
        ServerTarget target;
    };
    folder.Write("Security.ini", "[Database Server]\nCAFile=" + Server().caFile.toUtf8() + "\n");
    const Case cases[] = {
        {"socket", target},
        {"loopback, TLS required", OverLoopback(target, ServerTarget::Tls::Require)},
        {"loopback, TLS verified", OverLoopback(target, ServerTarget::Tls::Verify)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = Database::Open(c.target.ToText(), false);
        EXPECT_TRUE(opened->TableNames().contains("Person"));
        EXPECT_EQ(opened->FilePath(), c.target.ToText());
        if (!c.target.host.startsWith(u'/')) {
            const ResultSet ssl = opened->QueryNative("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
            EXPECT_EQ(ssl.rows.at(0).at(0).AsInteger(), 1);
        }
    }
}

// Each failure names the server in plain words and never shows a password; one that comes of the
// installation's settings or the server's rules says which.
TEST_F(ServerEngineTest, FailedConnectionsSayWhyAndNameTheServer)
{
    folder.Write("wrong.pass", "*:*:*:ADSSYS:not-the-password\n*:*:*:Trevalin:not-the-password\n");
    QFile::setPermissions(folder.File("wrong.pass"), QFile::ReadOwner | QFile::WriteOwner);
    folder.Write("open.pass", "*:*:*:ADSSYS:" + PasswordOf("ADSSYS").toUtf8() + "\n");
    QFile::setPermissions(folder.File("open.pass"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    folder.Write("other.pass", "*:*:*:Someone:a-password\n");
    QFile::setPermissions(folder.File("other.pass"), QFile::ReadOwner | QFile::WriteOwner);
    // Open to the owner's group alone, to read or to change as well; libpq ignores either.
    for (const auto& [name, mode] : {std::pair{"group.pass", 0640}, std::pair{"group-writes.pass", 0660}}) {
        folder.Write(name, "*:*:*:ADSSYS:" + PasswordOf("ADSSYS").toUtf8() + "\n");
        ASSERT_EQ(chmod(QFile::encodeName(folder.File(name)).constData(), mode), 0);
    }
    ServerTarget closed = OverLoopback(target);
    closed.port = 1;
    ServerTarget closedSocket = target;  // the socket folder of the server, a port it does not listen on
    closedSocket.port = 1;
    ServerTarget peerOnly = target;
    peerOnly.user = "qor_peer";  // a role the server's "local ... peer" line takes on its socket
    ServerTarget unlisted = OverLoopback(target);
    unlisted.user = "qor_unlisted";  // a role no line of the server's pg_hba.conf lets in over the network
    ASSERT_TRUE(MakeAnotherAuthority(folder));
    struct Case {
        const char* name;
        ServerTarget target;
        QString setting;  // of the [Database Server] section of Security.ini
        QString says;
        int code;
    };
    const Case cases[] = {
        {"wrong password", OverLoopback(target), "PassFile=" + folder.File("wrong.pass"),
         "did not accept the user ADSSYS with the password of the password file " + folder.File("wrong.pass"),
         EADSDatabaseError::CannotOpen},
        {"nothing listens at the address", closed, "",
         "The database server 127.0.0.1:1/" + target.database + " cannot be reached. Check that the server runs and "
         "that it listens at 127.0.0.1 on port 1: the address and the port the alias names (LAN_IP and LAN_PORT, or "
         "INTERNET_IP and INTERNET_PORT, in ads.ini; without a port an alias uses 6262, or 6263 over the Internet, "
         "where PostgreSQL's own is 5432).", EADSDatabaseError::ServerNotAvailable},
        {"nothing listens in the socket folder", closedSocket, "",
         "The database server " + target.host + " (socket folder), port 1, database " + target.database +
         " cannot be reached. Check that the server runs and that its socket for port 1 is in the folder " +
         target.host + ": the folder and the port the alias names (LAN_IP and LAN_PORT in ads.ini).",
         EADSDatabaseError::ServerNotAvailable},
        {"the socket lets in only the system user of the role's name", peerOnly, "",
         "The database server " + target.Display() + " refused the user qor_peer on its socket: a \"local ... peer\" "
         "line of its pg_hba.conf lets in only a system user of that name. Put the line \"local " + target.database +
         " ADSSYS,Trevalin scram-sha-256\" before it, as docs/server.md shows for a socket folder; no password was "
         "sent and no connection was made.", EADSDatabaseError::CannotOpen},
        {"certificate of another authority", OverLoopback(target, ServerTarget::Tls::Verify),
         "CAFile=" + folder.File("other.crt"), "certificate", EADSDatabaseError::CannotOpen},
        {"refused by the server's pg_hba.conf", unlisted, "",
         "refused this workstation's address, the user qor_unlisted or the database " + target.database,
         EADSDatabaseError::CannotOpen},
        {"a password file that is not there", OverLoopback(target), "PassFile=" + folder.File("none.pass"),
         "The password file " + folder.File("none.pass") + " (PassFile in the [Database Server] section of "
         "Security.ini) does not exist", EADSDatabaseError::CannotOpen},
        {"a password file others may read", OverLoopback(target), "PassFile=" + folder.File("open.pass"),
         "The password file " + folder.File("open.pass") + " (PassFile in the [Database Server] section of "
         "Security.ini) may be read or changed by other users than its owner", EADSDatabaseError::CannotOpen},
        {"a password file its group may read", OverLoopback(target), "PassFile=" + folder.File("group.pass"),
         "The password file " + folder.File("group.pass") + " (PassFile in the [Database Server] section of "
         "Security.ini) may be read or changed by other users than its owner", EADSDatabaseError::CannotOpen},
        {"a password file its group may change", OverLoopback(target), "PassFile=" + folder.File("group-writes.pass"),
         "The password file " + folder.File("group-writes.pass") + " (PassFile in the [Database Server] section of "
         "Security.ini) may be read or changed by other users than its owner", EADSDatabaseError::CannotOpen},
        {"a password file without the role", OverLoopback(target), "PassFile=" + folder.File("other.pass"),
         "The password file " + folder.File("other.pass") + " (PassFile in the [Database Server] section of "
         "Security.ini) has no line for the user ADSSYS", EADSDatabaseError::CannotOpen},
        {"a CA file that is not there", OverLoopback(target, ServerTarget::Tls::Verify), "CAFile=" + folder.File("none.crt"),
         "The certificate authority file " + folder.File("none.crt") + " (CAFile in the [Database Server] section "
         "of Security.ini) does not exist", EADSDatabaseError::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString authority = c.setting.startsWith("CAFile=") ? QString() : "CAFile=" + Server().caFile + "\n";
        folder.Write("Security.ini", "[Database Server]\n" + c.setting.toUtf8() + "\n" + authority.toUtf8());
        const Refusal failure = ServerFailure([&] { Database::Open(c.target.ToText(), false); });
        EXPECT_TRUE(failure.message.contains(c.says)) << failure.message.toStdString();
        EXPECT_TRUE(failure.message.contains(c.target.Display())) << failure.message.toStdString();
        EXPECT_FALSE(failure.message.contains(PasswordOf("ADSSYS")));
        EXPECT_EQ(failure.code, c.code);
    }
}

// No password leaves the workstation for a server that has not shown it is the server: a listener
// in its place that asks for the password in clear, at the alias's address or as the socket in a
// folder anyone may write, hears nothing from the data role or the administrator, whether or not
// the installation names its certificate authority (without one, no link is made at all); and
// the refusal says why. The installation's server user counts, not the one the environment names.
TEST_F(ServerEngineTest, NoPasswordGoesToAServerThatHasNotProvenItself)
{
    const qor::test::SocketFolder sockets(0777);
    // The server's system user, which the listener's maker is not.
    const QString listenerOwner = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    const QByteArray serverUser = listenerOwner == "postgres" ? "qor-server" : "postgres";
    // The environment names the listener's maker, the installation the server's system user.
    struct EnvironmentKept {
        QByteArray requirePeer = qgetenv("PGREQUIREPEER");
        ~EnvironmentKept() { qputenv("PGREQUIREPEER", requirePeer); }
    } kept;
    qputenv("PGREQUIREPEER", listenerOwner.toUtf8());
    struct Case {
        const char* name;
        bool onSocket;
        bool withAuthority;
        QByteArray says;
    };
    const Case cases[] = {
        {"a loopback port, no CA file", false, false,
         "is reached over the network only with its certificate checked, and the installation names no certificate "
         "authority: add the line CAFile=<the authority's certificate file> to the [Database Server] section of " +
         folder.File("Security.ini").toUtf8() + ", as step 4 of docs/server.md shows. Nothing was sent to the server."},
        {"a loopback port, the CA file", false, true, "offers no encrypted link (TLS)"},
        {"a socket folder, no CA file", true, false, "does not belong to the server's system user " + serverUser},
        {"a socket folder, the CA file", true, true, "does not belong to the server's system user " + serverUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordAskingListener listener(c.onSocket ? &sockets : nullptr);
        folder.Write("Security.ini", "[Database Server]\nServerUser=" + serverUser + "\n" +
                                         (c.withAuthority ? "CAFile=" + Server().caFile.toUtf8() + "\n" : QByteArray()));
        const QString address = c.onSocket ? sockets.Path() : QStringLiteral("127.0.0.1");
        SetAliasResolver([&](const QString&) -> std::optional<AliasTarget> {
            return AliasTarget{"//127.0.0.1/" + target.database + "/qor.add", stADS_REMOTE, address,
                               QString::number(listener.Port()), "Trevalin"};
        });
        for (const char* role : {"Trevalin", "ADSSYS"}) {
            TAdsConnection connection;
            connection.SetAliasName("QOR");
            connection.SetUsername(role);
            const Refusal refused = ServerFailure([&] { connection.Connect(); });
            EXPECT_TRUE(refused.message.contains(QString::fromUtf8(c.says))) << refused.message.toStdString();
            EXPECT_TRUE(listener.Heard().isEmpty()) << "the listener heard the password of " << role;
        }
        if (!c.onSocket && !c.withAuthority) {
            EXPECT_EQ(listener.Links(), 0) << "a link was made without the installation's authority";
        }
        SetAliasResolver(nullptr);
    }
}

// What any workstation may give the role all of them share (ALTER ROLE … SET) does not change how
// a workstation's session runs: its sessions start, they live while idle or after an error, a
// commit waits until it is durable; it opens the data set, posts in a transaction, and reads its
// values back as they were stored.
TEST_F(ServerEngineTest, TheDataRolesOwnSettingsDoNotChangeHowAWorkstationRuns)
{
    db->CreateTable({"Kinds", {test::Field("Bytes", aftBinary), test::Field("Real", aftDouble)}, {}, ""});
    const QString forRole = "ALTER ROLE \"Trevalin\" IN DATABASE \"" + target.database + "\" ";
    struct RoleSettingsGone {
        QString reset;
        ~RoleSettingsGone()
        {
            try {
                RunAsSuperuser("postgres", reset);
            } catch (const std::runtime_error& error) {
                ADD_FAILURE() << "the role's settings stay: " << error.what();
            }
        }
    } gone{forRole + "RESET ALL"};
    for (const char* setting : {"default_transaction_read_only = on", "search_path = pg_catalog",
                                "default_transaction_isolation = serializable", "statement_timeout = 1",
                                "lock_timeout = 1", "idle_in_transaction_session_timeout = 1",
                                "bytea_output = escape", "extra_float_digits = -15", "row_security = off"})
        RunAsSuperuser("postgres", forRole + "SET " + setting);
    // Each with the value the session keeps whatever the role was given.
    const std::pair<const char*, const char*> kept[] = {
        {"local_preload_libraries", ""}, {"idle_session_timeout", "2min"}, {"synchronous_commit", "on"},
        {"exit_on_error", "off"}, {"tcp_user_timeout", "0"}, {"transform_null_equals", "off"},
        {"IntervalStyle", "postgres"}, {"array_nulls", "on"}, {"backslash_quote", "safe_encoding"},
        {"gin_fuzzy_search_limit", "0"}, {"plpgsql.extra_errors", "none"}};
    const QString given[] = {"local_preload_libraries = 'qor_not_a_library'", "idle_session_timeout = '1s'",
                             "synchronous_commit = off", "exit_on_error = on", "tcp_user_timeout = 1",
                             "transform_null_equals = on", "IntervalStyle = sql_standard", "array_nulls = off",
                             "backslash_quote = on", "gin_fuzzy_search_limit = 1", "plpgsql.extra_errors = 'all'"};
    for (const QString& setting : given)
        RunAsSuperuser("postgres", forRole + "SET " + setting);
    // The keepalives of a link over the network stay the system's.
    const char* keepalives[] = {"tcp_keepalives_idle", "tcp_keepalives_interval", "tcp_keepalives_count"};
    for (const char* setting : keepalives)
        RunAsSuperuser("postgres", forRole + "SET " + setting + " = 1");

    auto data = Database::Open(AsDataRole(target).ToText(), false);
    EXPECT_EQ(data->QueryNative("SELECT current_setting('default_transaction_read_only')").rows.at(0).at(0).AsString(), "off");
    for (const auto& [name, value] : kept)
        EXPECT_EQ(data->QueryNative("SELECT current_setting(?)", {Variant(name)}).rows.at(0).at(0).AsString(), value) << name;
    auto overTheNetwork = Database::Open(AsDataRole(OverLoopback(target, ServerTarget::Tls::Verify)).ToText(), false);
    for (const char* setting : keepalives)
        EXPECT_NE(overTheNetwork->QueryNative("SELECT current_setting(?)", {Variant(setting)}).rows.at(0).at(0).AsString(),
                  "1") << setting;
    TAdsTable places;
    places.SetDatabase(data);
    places.SetTableName("Places");
    places.SetIndexName("Id");
    places.Open();
    data->Begin();
    places.Insert();
    places.FieldByName("Id")->SetAsInteger(1);
    places.FieldByName("Name")->SetAsString("Chapel");
    places.Post();
    QString bytes;
    for (int b = 0; b < 256; ++b) bytes += QChar(b);
    data->ExecuteNative("INSERT INTO Kinds (Bytes, Real) VALUES (?, ?)", {Variant(bytes), Variant(0.1 + 0.2)});
    data->Commit();
    EXPECT_EQ(db->QueryNative("SELECT Name FROM Places WHERE Id = 1").rows.at(0).at(0).AsString(), "Chapel");
    const ResultSet kinds = data->QueryNative("SELECT Bytes, Real FROM Kinds");
    EXPECT_EQ(kinds.rows.at(0).at(0).AsString(), bytes);
    EXPECT_EQ(kinds.rows.at(0).at(1), Variant(0.1 + 0.2));
}

// What a workstation user's environment gives libpq changes neither where a workstation connects,
// nor what it trusts, nor how its session runs, over the socket or the network, on its first
// session or on the next one after the server ended it: dates read back as stored.
TEST_F(ServerEngineTest, TheUsersEnvironmentDoesNotChangeHowAWorkstationConnectsOrRuns)
{
    db->CreateTable({"Days", {test::Field("Day", aftDate), test::Field("At", aftTimestamp)}, {}, ""});
    db->ExecuteNative("INSERT INTO Days (Day, At) VALUES (?, ?)", {Variant("1950-01-31"), Variant("2024-02-29 13:45:10")});
    const std::pair<const char*, const char*> environment[] = {
        {"PGDATESTYLE", "SQL, DMY"}, {"PGTZ", "Pacific/Chatham"},
        {"PGOPTIONS", "-c search_path=pg_catalog -c default_transaction_read_only=on"},
        {"PGCLIENTENCODING", "LATIN1"}, {"PGSSLMODE", "disable"}, {"PGCHANNELBINDING", "disable"},
        {"PGHOSTADDR", "127.0.0.2"}, {"PGSSLROOTCERT", "/nonexistent/root.crt"}, {"PGGSSENCMODE", "require"},
        {"PGTARGETSESSIONATTRS", "read-only"}, {"PGCONNECT_TIMEOUT", "not a number"},
        {"PGSSLMAXPROTOCOLVERSION", "TLSv1.1"}};
    struct EnvironmentKept {
        std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
        ~EnvironmentKept()
        {
            for (const auto& [name, value] : saved) {
                if (value) qputenv(name, *value);
                else qunsetenv(name);
            }
        }
    } kept;
    for (const auto& [name, value] : environment) {
        kept.saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }
    for (const ServerTarget& where : {AsDataRole(target), AsDataRole(OverLoopback(target, ServerTarget::Tls::Verify))}) {
        SCOPED_TRACE(where.host.toStdString());
        auto data = Database::Open(where.ToText(), false);
        for (bool again : {false, true}) {
            SCOPED_TRACE(again ? "the next session" : "the first session");
            if (again)
                EndSessions(target.database, SessionPid(*data));
            const ResultSet days = data->QueryNative("SELECT Day, At FROM Days");
            EXPECT_EQ(days.rows.at(0).at(0).AsString(), "1950-01-31");
            EXPECT_EQ(days.rows.at(0).at(1).AsString(), "2024-02-29 13:45:10");
            const ResultSet session = data->QueryNative(
                "SELECT current_setting('DateStyle'), current_setting('TimeZone'), current_setting('search_path'), "
                "current_setting('default_transaction_read_only'), current_setting('client_encoding'), "
                "(SELECT count(*) FROM pg_stat_ssl WHERE pid = pg_backend_pid() AND ssl)");
            EXPECT_EQ(session.rows.at(0).at(0).AsString(), "ISO, YMD");
            EXPECT_EQ(session.rows.at(0).at(1).AsString(), "UTC");
            EXPECT_EQ(session.rows.at(0).at(2).AsString(), "public");
            EXPECT_EQ(session.rows.at(0).at(3).AsString(), "off");
            EXPECT_EQ(session.rows.at(0).at(4).AsString(), "UTF8");
            EXPECT_EQ(session.rows.at(0).at(5).AsInteger(), where.host.startsWith(u'/') ? 0 : 1);
        }
    }
}

TEST_F(ServerEngineTest, ADatabaseWithoutTheCatalogueIsRefusedUnchanged)
{
    const ServerTarget empty = NewServerDatabase();
    const Refusal failure = ServerFailure([&] { Database::Open(empty.ToText(), false); });
    EXPECT_EQ(failure.code, EADSDatabaseError::CannotOpen);
    EXPECT_TRUE(failure.message.contains(empty.Display()));
    auto made = Database::Open(empty.ToText(), test::FixtureTables());
    EXPECT_EQ(made->TableNames().size(), static_cast<int>(test::FixtureTables().size()));
}

// The session is ended by the server between two statements of a transaction: the next one makes
// no new session, where it would run outside the transaction; the caller hears that the whole
// transaction was undone, naming the server, and the server has rolled the work back.
TEST_F(ServerEngineTest, AServerThatGoesAwayMidTransactionLosesNothingCommitted)
{
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant("Kept")});
    db->Begin();
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant("InFlight")});
    EndSessions(target.database);
    const Refusal failure = ServerFailure([&] { db->QueryNative("SELECT LastName FROM Person"); });
    EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable);
    EXPECT_TRUE(failure.message.contains(target.Display())) << failure.message.toStdString();
    EXPECT_TRUE(failure.message.contains("the whole transaction was undone")) << failure.message.toStdString();
    EXPECT_EQ(ServerFailure([&] { db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('After')"); }).code,
              EADSDatabaseError::ServerNotAvailable) << "no new session inside the lost transaction";
    EXPECT_NO_THROW(db->Rollback()) << "the caller's rollback is no second failure";
    EXPECT_EQ(db->TransactionDepth(), 0);
    // Outside a transaction the next statement gets a new session.
    const ResultSet rows = db->QueryNative("SELECT LastName FROM Person ORDER BY rowid");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].AsString(), "Kept");
}

// The session is ended by the server while a table is walked: the walk goes on from a new session
// and every row stays.
TEST_F(ServerEngineTest, AServerThatGoesAwayMidWalkLosesNothingCommitted)
{
    db->Begin();
    for (int i = 1; i <= 3000; ++i)
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, ?)", {Variant(i), Variant(QString("Place %1").arg(i))});
    db->Commit();
    {
        TAdsTable table;
        table.SetDatabase(db);
        table.SetTableName("Places");
        table.SetIndexName("Id");
        table.Open();
        int walked = 0;
        for (table.First(); walked < 100; table.Next()) ++walked;
        EndSessions(target.database);
        // Outside a transaction the walk's next window comes from a new session, which holds the
        // table again.
        const Refusal failure = ServerFailure([&] {
            for (; !table.Eof(); table.Next()) ++walked;
        });
        EXPECT_EQ(failure.message, "");
        EXPECT_EQ(walked, 3000);
        EXPECT_NO_THROW(table.Close());
    }
    auto next = Database::Open(target.ToText(), false);
    EXPECT_EQ(RowsIn(*next, "Places"), 3000);
}

TEST_F(ServerEngineTest, ValuesComeBackInTheStoredForm)
{
    db->CreateTable({"Kinds",
                     {test::Field("Money", aftMoney), test::Field("Day", aftDate), test::Field("At", aftTimestamp),
                      test::Field("Clock", aftTime), test::Field("Yes", aftLogical), test::Field("Memo", aftMemo),
                      test::Field("Bytes", aftBinary), test::Field("Whole", aftInteger), test::Field("Real", aftDouble),
                      test::Field("Ci", aftCiCharacter, 10)},
                     {}, ""});
    QString bytes;
    for (int b = 0; b < 256; ++b) bytes += QChar(b);
    const QString memo = "Line 'one'\n\"two\" \\ ünïcødé ?";
    db->ExecuteNative("INSERT INTO Kinds (Money, Day, At, Clock, Yes, Memo, Bytes, Whole, Real, Ci) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {Variant(Currency::FromRaw(123456789012345)), Variant("1950-01-31"), Variant("2024-02-29 13:45:10"),
                       Variant("08:30:00"), Variant(true), Variant(memo), Variant(bytes), Variant(42), Variant(0.1),
                       Variant("MiXed")});
    const ResultSet rows = db->QueryNative("SELECT Money, Day, At, Clock, Yes, Memo, Bytes, Whole, Real, Ci, "
                                           "NULL FROM Kinds");
    const std::vector<Variant>& row = rows.rows.at(0);
    EXPECT_EQ(row[0].kind(), Variant::Double);
    EXPECT_EQ(row[0].AsCurrency().Raw(), 123456789012345);
    EXPECT_EQ(row[1], Variant("1950-01-31"));
    EXPECT_EQ(row[2], Variant("2024-02-29 13:45:10"));
    EXPECT_EQ(row[3], Variant("08:30:00"));
    EXPECT_EQ(row[4], Variant(1));
    EXPECT_EQ(row[5].AsString(), memo);
    EXPECT_EQ(row[6].AsString(), bytes);
    EXPECT_EQ(row[7], Variant(42));
    EXPECT_EQ(row[8], Variant(0.1));
    EXPECT_EQ(row[9], Variant("MiXed"));
    EXPECT_TRUE(row[10].IsNull());
    // Money adds up exactly, as a double column would not.
    for (int i = 0; i < 9; ++i) db->ExecuteNative("INSERT INTO Kinds (Money) VALUES (?)", {Variant(0.1)});
    EXPECT_EQ(db->QueryNative("SELECT sum(Money) FROM Kinds WHERE Money < 1").rows.at(0).at(0), Variant(0.9));
    // A case-insensitive column compares without case, and so does a comparison that asks for it.
    EXPECT_EQ(RowsIn(*db, "Kinds WHERE Ci = 'mixed'"), 1);
    EXPECT_EQ(RowsIn(*db, "Kinds WHERE Ci = 'mİxed'"), 0) << "only ASCII letters fold, as in SQLite";
    const QString asciiCase = memo.left(10).toUpper();
    EXPECT_EQ(db->QueryNative("SELECT count(*) FROM Kinds WHERE substr(Memo, 1, 10) COLLATE NOCASE = ?",
                              {Variant(asciiCase)}).rows.at(0).at(0), Variant(1));
}

// Whole numbers keep their kind and value up to the limits of 64 bits, and doubles read back as
// the server wrote them, special values included.
TEST_F(ServerEngineTest, NumbersReadBackExactlyAtTheirLimits)
{
    struct Case {
        const char* expression;
        Variant expected;  // null: the double below
        double real = 0;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"CAST(-2147483648 AS bigint)", Variant(static_cast<int>(INT32_MIN))},
        {"CAST(2147483647 AS bigint)", Variant(static_cast<int>(INT32_MAX))},
        {"CAST(2147483648 AS bigint)", Variant(static_cast<int64_t>(2147483648LL))},
        {"CAST(-123456789012345678 AS bigint)", Variant(static_cast<int64_t>(-123456789012345678LL))},
        {"CAST(9223372036854775807 AS bigint)", Variant(std::numeric_limits<int64_t>::max())},
        {"CAST(-9223372036854775807 AS bigint) - 1", Variant(std::numeric_limits<int64_t>::min())},
        {"CAST(0 AS smallint)", Variant(0)},
        {"CAST(0.1 AS double precision)", Variant(), 0.1},
        {"CAST('1.7976931348623157e308' AS double precision)", Variant(), std::numeric_limits<double>::max()},
        {"CAST('4.9e-324' AS double precision)", Variant(), std::numeric_limits<double>::denorm_min()},
        {"CAST('-Infinity' AS double precision)", Variant(), -infinity},
        {"CAST(123.4500 AS numeric(19,4))", Variant(), 123.45},
        {"CAST(-0.0001 AS numeric(19,4))", Variant(), -0.0001},
        {"CAST(-922337203685477.5807 AS numeric(19,4))", Variant(), -922337203685477.5807},
    };
    for (const Case& c : cases) {
        const Variant value = db->QueryNative(QString("SELECT ") + c.expression).rows.at(0).at(0);
        if (c.expected.IsNull()) {
            EXPECT_EQ(value.kind(), Variant::Double) << c.expression;
            EXPECT_EQ(value.AsFloat(), c.real) << c.expression;
        } else {
            EXPECT_EQ(value.kind(), c.expected.kind()) << c.expression;
            EXPECT_EQ(value, c.expected) << c.expression;
        }
    }
    EXPECT_TRUE(std::isnan(db->QueryNative("SELECT CAST('NaN' AS double precision)").rows.at(0).at(0).AsFloat()));
}

TEST_F(ServerEngineTest, NestedTransactionsAreSavepoints)
{
    db->Begin();
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Outer')");
    db->Begin();
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Inner')");
    EXPECT_EQ(db->TransactionDepth(), 2);
    db->Rollback();
    db->Commit();
    const ResultSet rows = db->QueryNative("SELECT LastName FROM Person");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].AsString(), "Outer");
    {
        Transaction t(*db);
        db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Dropped')");
    }
    EXPECT_EQ(RowsIn(*db, "Person"), 1);
    const Refusal duplicate = ServerFailure([&] {
        db->AddIndex("Person", test::Index("Last", "LastName", true));
        db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Outer')");
    });
    EXPECT_EQ(duplicate.code, EADSDatabaseError::UniqueKeyViolation);
}

TEST_F(ServerEngineTest, AutoIncrementValuesAreNeverHandedOutTwice)
{
    auto insert = [&] {
        db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('x')");
        return db->QueryNative("SELECT PersonID FROM Person WHERE rowid = ?", {Variant(db->LastInsertId())})
            .rows.at(0).at(0).AsInt64();
    };
    EXPECT_EQ(insert(), 1);
    EXPECT_EQ(insert(), 2);
    db->ExecuteNative("DELETE FROM Person WHERE PersonID = 2");
    EXPECT_EQ(insert(), 3);
    db->EmptyTable("Person");
    EXPECT_EQ(db->NextAutoIncrement("Person"), 4);
    EXPECT_EQ(insert(), 4);
    db->ExecuteNative("INSERT INTO Person (PersonID, LastName) VALUES (100, 'given')");
    EXPECT_EQ(db->NextAutoIncrement("Person"), 101);
    EXPECT_EQ(insert(), 101);
    db->SetAutoIncrementAtLeast("Person", 500);
    db->SetAutoIncrementAtLeast("Person", 200);  // never back
    EXPECT_EQ(insert(), 500);
}

// Asking for a counter at least where it stands already writes nothing, so other workstations'
// draws do not wait for the asking transaction.
TEST_F(ServerEngineTest, ACounterPastTheValueAskedForIsNotHeldByTheTransactionThatAsks)
{
    db->SetAutoIncrementAtLeast("Person", 50);
    auto other = SecondSession(target);
    other->ExecuteNative("SET lock_timeout = '5s'");  // a wait fails instead of hanging the run
    db->Begin();
    db->SetAutoIncrementAtLeast("Person", 20);
    EXPECT_NO_THROW(other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('elsewhere')"));
    EXPECT_EQ(other->LastInsertId(), 50);
    db->SetAutoIncrementAtLeast("Person", 80);
    EXPECT_EQ(db->NextAutoIncrement("Person"), 80);
    db->Rollback();
    EXPECT_EQ(db->NextAutoIncrement("Person"), 51);
}

// The inserts of one transaction never write the counter row again, not once a row or once a
// statement: the server keeps every version of a row a transaction writes until it ends, so that
// each write would cost more than the one before. The IDs are the same as drawn one by one; a
// statement that fails takes back only its own draw, a rollback gives them all back, and the
// counter that another workstation draws from stands past every ID committed.
TEST_F(ServerEngineTest, TheInsertsOfATransactionNeverWriteTheCounterRowAgain)
{
    const auto counterWrites = [&] {
        return db->QueryNative("SELECT coalesce(sum(n_tup_upd), 0) FROM pg_stat_xact_user_tables WHERE relname = 'qor_dd_counters'")
            .rows.at(0).at(0).AsInteger();
    };
    const auto counter = [&] {
        return db->QueryNative("SELECT qor_counter_last('person')").rows.at(0).at(0).AsInt64();
    };
    db->AddIndex("Person", test::Index("Last", "LastName", true));
    struct Case {
        const char* name;
        std::function<void()> insertMany;  // 1,000 rows
    };
    const Case cases[] = {
        {"one statement", [&] {
             db->ExecuteNative("INSERT INTO Person (LastName) SELECT 'many ' || i FROM generate_series(1, 1000) AS i");
         }},
        {"a statement a row", [&] {
             for (int i = 1; i <= 1000; ++i)
                 db->ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant("many " + QString::number(i))});
         }},
    };
    int64_t committed = 0;
    for (const Case& c : cases) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (kept ? ", committed" : ", rolled back"));
            const int64_t before = counter();
            db->Begin();
            db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('first')");
            const int writesBefore = counterWrites();
            c.insertMany();
            EXPECT_EQ(counterWrites() - writesBefore, 0);
            EXPECT_THROW(db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('first')"), EADSDatabaseError);
            db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('last')");
            EXPECT_EQ(db->LastInsertId(), before + 1002);
            EXPECT_EQ(db->NextAutoIncrement("Person"), before + 1003);
            kept ? db->Commit() : db->Rollback();
            EXPECT_EQ(counter(), kept ? before + 1002 : before);
            if (kept) {
                committed = before + 1002;
                db->ExecuteNative("DELETE FROM Person");  // IDs are never handed out twice
            }
        }
    }
    EXPECT_EQ(committed, 2004);
    auto other = SecondSession(target);
    other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('elsewhere')");
    EXPECT_EQ(other->LastInsertId(), 2005);
}

// The data role draws IDs and may move a counter forward by writing an ID itself, but cannot set
// a counter back, which would hand an ID out twice.
TEST_F(ServerEngineTest, TheDataRoleCannotSetACounterBack)
{
    const ServerTarget asData = AsDataRole(target);
    auto data = Database::Open(asData.ToText(), false);
    data->ExecuteNative("INSERT INTO Person (LastName) VALUES ('one')");
    data->ExecuteNative("INSERT INTO Person (PersonID, LastName) VALUES (40, 'forty')");
    data->SetAutoIncrementAtLeast("Person", 60);
    const char* const rewinds[] = {
        "UPDATE qor_dd_counters SET last_drawn = 0",
        "DELETE FROM qor_dd_counters",
        "INSERT INTO qor_dd_counters (table_name, last_drawn) VALUES ('other', 0)",
        "DELETE FROM qor_dd_drawn",
        "UPDATE qor_dd_drawn SET id = 0",
        "SELECT qor_counter_raise('person', 0)",
    };
    for (const char* rewind : rewinds) {
        SCOPED_TRACE(rewind);
        const Refusal refused = ServerFailure([&] { data->ExecuteNative(rewind); });
        if (QByteArray(rewind).startsWith("SELECT"))
            EXPECT_EQ(refused.code, 0);  // it only ever moves forward
        else
            EXPECT_TRUE(refused.message.contains("permission denied")) << refused.message.toStdString();
    }
    EXPECT_EQ(db->QueryNative("SELECT qor_counter_last('person')").rows.at(0).at(0).AsInt64(), 59);
    data->ExecuteNative("INSERT INTO Person (LastName) VALUES ('sixty')");
    EXPECT_EQ(data->LastInsertId(), 60);
}

// Every workstation holds an ID as a 32-bit whole number, so no counter goes past the largest:
// past it an ID comes round as one in use. A catalogue whose counter functions let it (an older
// form) is mended by the administrator's open; a counter driven there draws no more and says so,
// until the administrator puts it back to the highest ID in use with the statement docs/server.md
// gives. The data role can move a counter forward, to the end, but past it neither through the
// functions nor by an ID it writes.
TEST_F(ServerEngineTest, NoCounterGoesPastTheLargestIdAWorkstationHolds)
{
    RunAsSuperuser(target.database,
                   "CREATE OR REPLACE FUNCTION qor_counter_raise(counted text, top bigint) RETURNS void LANGUAGE plpgsql"
                   " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ BEGIN"
                   " IF top IS NULL OR top <= public.qor_counter_last(counted) THEN RETURN; END IF;"
                   " PERFORM 1 FROM public.qor_dd_counters WHERE table_name = counted FOR UPDATE;"
                   " IF FOUND AND top > public.qor_counter_last(counted) THEN"
                   " INSERT INTO public.qor_dd_drawn (table_name, id) VALUES (counted, top); END IF; END $$;"
                   // The tables of IDs the fixture lacks, as the data set has them.
                   "CREATE TABLE professional (id integer); CREATE TABLE payor (payorid integer);"
                   "CREATE TABLE preneed (preneedid text); CREATE TABLE stdservice (id text);"
                   "INSERT INTO payor VALUES (12); INSERT INTO preneed VALUES ('000000000070'), (NULL);"
                   "INSERT INTO stdservice VALUES ('999999999999'), ('Std41')");
    const ServerTarget asData = AsDataRole(target);
    const auto draw = [](Database& on) {
        on.ExecuteNative("INSERT INTO NextNumber DEFAULT VALUES");
        return on.LastInsertId();
    };
    auto data = SecondSession(asData);
    EXPECT_EQ(draw(*data), 1);
    data->QueryNative("SELECT qor_counter_raise('nextnumber', 4294967296)");
    auto admin = SecondSession(target);
    auto workstation = SecondSession(asData);
    EXPECT_EQ(ServerFailure([&] { draw(*workstation); }).message, IdsUsedUpMessage("NextNumber"));

    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (40, 'Chapel')");
    const QStringList docs = qor::db::test::UsedUpStatements();
    ASSERT_EQ(docs.size(), 2) << "the listing and the statement that puts the counter back";
    RunAsSuperuser(target.database, docs[1]);
    EXPECT_EQ(draw(*workstation), 71) << "the highest ID in use is a preneed contract's";

    const char* const pastTheEnd[] = {
        "SELECT qor_counter_raise('nextnumber', 4294967296)",
        "SELECT qor_counter_raise('nextnumber', 2147483648)",
        "INSERT INTO NextNumber (NextNumber) VALUES (4294967296)",
        "UPDATE NextNumber SET NextNumber = 2147483648 WHERE NextNumber = 1",
    };
    for (const char* past : pastTheEnd) {
        SCOPED_TRACE(past);
        EXPECT_EQ(ServerFailure([&] { workstation->ExecuteNative(past); }).message, IdPastLargestMessage("NextNumber"));
    }
    EXPECT_EQ(draw(*workstation), 72);
    workstation->QueryNative("SELECT qor_counter_raise('nextnumber', 2147483646)");
    EXPECT_EQ(draw(*workstation), kLargestId);
    EXPECT_EQ(ServerFailure([&] { draw(*data); }).message, IdsUsedUpMessage("NextNumber"));
}

// Two workstations drawing for one table at once: the second, seen waiting for the first one's
// open transaction, goes on once it commits with the ID after the first one's, never the same.
TEST_F(ServerEngineTest, ADrawWaitsForAnOpenTransactionsDrawAndTakesTheNextId)
{
    auto first = SecondSession(AsDataRole(target));
    auto second = SecondSession(AsDataRole(target));
    const int secondPid = SessionPid(*second);
    first->Begin();
    first->ExecuteNative("INSERT INTO Person (LastName) VALUES ('first')");
    const int64_t drawn = first->LastInsertId();
    int64_t drawnThere = 0;
    Refusal failure;
    std::thread other([&] {
        failure = ServerFailure([&] {
            second->ExecuteNative("INSERT INTO Person (LastName) VALUES ('second')");
            drawnThere = second->LastInsertId();
        });
    });
    AwaitSession(target.database, "pid = " + QString::number(secondPid) + " AND wait_event_type = 'Lock'");
    first->Commit();
    other.join();
    EXPECT_EQ(failure.message, "");
    EXPECT_EQ(drawnThere, drawn + 1);
}

// Whatever the data role does to a counter with the statements it may run, no ID is handed out
// twice and the next draws work: each workstation draws as the ID function does (an insert into
// NextNumber, its row deleted again), and every ID handed out, to the attacker too, stays apart
// from every other and below the next draws. What the data role may not do is refused.
TEST_F(ServerEngineTest, NothingTheDataRoleRunsMakesACounterHandAnIdOutTwice)
{
    struct Attack {
        const char* name;
        bool refused;
        std::function<void(Database& data, const std::function<void()>& draw)> run;
    };
    const Attack attacks[] = {
        {"the commit's checks run at each statement", false, [](Database& data, const std::function<void()>& draw) {
             data.Begin();
             data.ExecuteNative("SET CONSTRAINTS ALL IMMEDIATE");
             draw();
             draw();
             data.Commit();
         }},
        {"the transaction's draws set by the session, below and above", false,
         [](Database& data, const std::function<void()>& draw) {
             data.Begin();
             for (const char* drawn : {"0", "1000"}) {
                 data.QueryNative(QStringLiteral("SELECT set_config('qor.drawn_' || md5('nextnumber'), '%1', true)").arg(drawn));
                 draw();
             }
             data.Commit();
         }},
        {"a row id set to the next ID", false, [](Database& data, const std::function<void()>&) {
             data.ExecuteNative("INSERT INTO NextNumber DEFAULT VALUES");
             data.ExecuteNative("UPDATE NextNumber SET rowid = rowid + 1");
         }},
        {"the row ids' sequence set back", true, [](Database& data, const std::function<void()>&) {
             data.QueryNative("SELECT setval(pg_get_serial_sequence('nextnumber', 'rowid'), 1, false)");
         }},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        const ServerTarget made = NewServerDatabase();
        auto admin = Database::Open(made.ToText(), test::FixtureTables());
        std::vector<int64_t> handedOut;
        const auto drawOn = [&](Database& on) {
            on.ExecuteNative("INSERT INTO NextNumber DEFAULT VALUES");
            handedOut.push_back(on.LastInsertId());
            on.ExecuteNative("DELETE FROM NextNumber WHERE rowid = ?", {Variant(on.LastInsertId())});
        };
        drawOn(*admin);
        drawOn(*admin);
        auto data = SecondSession(AsDataRole(made));
        const Refusal refusal = ServerFailure([&] { attack.run(*data, [&] { drawOn(*data); }); });
        if (attack.refused)
            EXPECT_TRUE(refusal.message.contains("permission denied")) << refusal.message.toStdString();
        else
            EXPECT_EQ(refusal.message, "");
        const int64_t stored = admin->QueryNative("SELECT coalesce(max(NextNumber), 0) FROM NextNumber").rows.at(0).at(0).AsInt64();
        auto workstation = SecondSession(AsDataRole(made));
        for (int next = 0; next < 3; ++next) {
            const int64_t highest = std::max(stored, *std::max_element(handedOut.begin(), handedOut.end()));
            const Refusal failed = ServerFailure([&] { drawOn(*workstation); });
            if (!failed.message.isEmpty()) {
                ADD_FAILURE() << "draw " << next + 1 << " failed: " << failed.message.toStdString();
                break;
            }
            EXPECT_GT(handedOut.back(), highest) << "draw " << next + 1;
        }
        std::vector<int64_t> sorted = handedOut;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an ID handed out twice";
    }
}

// Two workstations: the second session is the data role's, a handle of its own.
TEST_F(ServerEngineTest, TableUsesHoldAcrossSessions)
{
    const ServerTarget asData = AsDataRole(target);
    auto other = Database::Open(asData.ToText(), false);
    ASSERT_NE(other.get(), db.get());
    {
        auto exclusive = db->UseTable("Person.adt", true);
        EXPECT_EQ(ServerFailure([&] { other->UseTable("person", false); }).code, EADSDatabaseError::TableLocked);
        EXPECT_NO_THROW(other->UseTable("Places", true));
    }
    auto shared = other->UseTable("Person", false);
    EXPECT_NO_THROW(db->UseTable("Person", false));
    const Refusal refused = ServerFailure([&] { db->UseTable("Person", true); });
    EXPECT_EQ(refused.code, EADSDatabaseError::TableLocked);
    EXPECT_EQ(refused.message, "The table Person is in use by another user or cursor.");
    shared.reset();
    EXPECT_NO_THROW(db->UseTable("Person", true));
}

TEST_F(ServerEngineTest, ASessionThatDiesHoldsNoTableUse)
{
    auto dying = SecondSession(target);
    auto use = dying->UseTable("Person", true);
    RunAsSuperuser("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                   target.database + "' AND application_name = 'qor' AND pid <> (SELECT min(pid) "
                                   "FROM pg_stat_activity WHERE datname = '" + target.database + "')");
    // The server frees the lock as the session ends; the first session is left alone only if it
    // is the older one, so the check waits for the lock to go rather than for a fixed session.
    bool free = false;
    for (int attempt = 0; attempt < 200 && !free; ++attempt) {
        try {
            db->UseTable("Person", true);
            free = true;
        } catch (const EADSDatabaseError&) {
            QThread::msleep(10);
        }
    }
    EXPECT_TRUE(free);
}

TEST_F(ServerEngineTest, TheDataVersionMovesWithAnotherSessionsCommit)
{
    auto other = SecondSession(target);
    const uint64_t before = db->DataVersion();
    EXPECT_EQ(db->DataVersion(), before);
    other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Elsewhere')");
    // Asking the database brings the server's snapshot, which the other's commit moved.
    EXPECT_NE(db->DataVersion(), before);
    const uint64_t seen = db->DataVersion();
    db->ExecuteNative("UPDATE Person SET FirstName = 'x'");
    EXPECT_NE(db->DataVersion(), seen);
}

// A change made after one undone with its savepoint, in the same transaction, is seen by the others
// once the transaction commits.
TEST_F(ServerEngineTest, AChangeAfterAnUndoneOneInTheSameTransactionIsStillTold)
{
    auto other = SecondSession(target);
    const uint64_t before = other->DataVersion();
    db->Begin();
    db->Begin();
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('undone')");
    db->Rollback();
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('kept')");
    db->Commit();
    EXPECT_NE(other->DataVersion(), before);
}

// A data set made when the tables drew their IDs through one shared function, converting each
// row to reach its ID, takes the present form of its tables when the administrator opens it.
// A workstation that opened it before goes on drawing from the same counter: no ID twice.
TEST_F(ServerEngineTest, ATableOfTheOlderFormTakesThePresentOneWhenTheAdministratorOpensIt)
{
    const QString olderForm =
        "CREATE FUNCTION qor_rows_changed() RETURNS trigger LANGUAGE plpgsql AS"
        " $$ BEGIN PERFORM pg_notify('qor_data', ''); RETURN NULL; END $$;"
        "DROP TRIGGER \"person$counter\" ON person; DROP FUNCTION IF EXISTS \"person$draw\"();"
        "CREATE TRIGGER \"person$changed\" AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON person"
        " FOR EACH STATEMENT EXECUTE FUNCTION qor_rows_changed();"
        "CREATE TRIGGER \"person$counter\" BEFORE INSERT OR UPDATE OF personid ON person"
        " FOR EACH ROW EXECUTE FUNCTION qor_counter_draw('personid');"
        "CREATE TRIGGER \"person$follow\" AFTER INSERT ON person REFERENCING NEW TABLE AS added"
        " FOR EACH STATEMENT EXECUTE FUNCTION qor_counter_follows();";
    const auto olderTriggers = [&] {
        return db->QueryNative("SELECT count(*) FROM pg_trigger WHERE tgrelid = 'person'::regclass AND (tgfoid IN"
                               " ('qor_counter_draw'::regproc, 'qor_counter_follows'::regproc) OR tgtype & 1 = 0"
                               " AND tgtype & 28 <> 0)").rows.at(0).at(0).AsInteger();
    };
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('one')");
    RunAsSuperuser(target.database, olderForm);
    ASSERT_EQ(olderTriggers(), 3);
    const ServerTarget asData = AsDataRole(target);
    auto data = Database::Open(asData.ToText(), false);
    data->ExecuteNative("INSERT INTO Person (LastName) VALUES ('two')");
    data->ExecuteNative("INSERT INTO Person (PersonID, LastName) VALUES (10, 'ten')");
    EXPECT_EQ(olderTriggers(), 3);  // the data role leaves the form as it is

    auto administrator = SecondSession(target);
    EXPECT_EQ(olderTriggers(), 0);
    const uint64_t before = administrator->DataVersion();
    data->ExecuteNative("INSERT INTO Person (LastName) VALUES ('eleven')");
    administrator->ExecuteNative("INSERT INTO Person (LastName) VALUES ('twelve')");
    data->ExecuteNative("INSERT INTO Person (PersonID, LastName) VALUES (20, 'twenty')");
    data->ExecuteNative("INSERT INTO Person (LastName) VALUES ('twenty-one')");
    EXPECT_NE(administrator->DataVersion(), before);
    const ResultSet ids = db->QueryNative("SELECT PersonID, LastName FROM Person ORDER BY PersonID");
    QStringList seen;
    for (const auto& row : ids.rows) seen << QString("%1 %2").arg(row[0].AsInt64()).arg(row[1].AsString());
    EXPECT_EQ(seen.join(", "), "1 one, 2 two, 10 ten, 11 eleven, 12 twelve, 20 twenty, 21 twenty-one");
}

TEST_F(ServerEngineTest, AnotherSessionsStructureChangeIsSeen)
{
    auto other = SecondSession(target);
    ASSERT_TRUE(db->TableDefinition("Places"));
    const uint64_t version = db->StructureVersion();
    other->Restructure("Places", "Region, Character, 10", "", "");
    // The structure's stamp moved: this session sees it when it next asks.
    db->DataVersion();
    EXPECT_NE(db->StructureVersion(), version);
    const std::shared_ptr<const TableDef> def = db->TableDefinition("Places");
    ASSERT_TRUE(def);
    EXPECT_TRUE(def->FindField("Region"));
}

TEST_F(ServerEngineTest, OnlyTheAdministratorChangesStructure)
{
    const ServerTarget asData = AsDataRole(target);
    auto data = Database::Open(asData.ToText(), false);
    data->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    EXPECT_EQ(RowsIn(*data, "Places"), 1);
    const Refusal failure = ServerFailure([&] { data->CreateTable({"Mine", {test::Field("A", aftInteger)}, {}, ""}); });
    EXPECT_NE(failure.code, 0);
    EXPECT_TRUE(failure.message.contains("permission denied")) << failure.message.toStdString();
    EXPECT_FALSE(db->TableExists("Mine"));
}

// A record being edited on one workstation cannot be edited on another until it is posted.
TEST_F(ServerEngineTest, RecordLocksHoldAcrossWorkstations)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel'), (2, 'Grove')");
    const ServerTarget asData = AsDataRole(target);
    auto other = Database::Open(asData.ToText(), false);
    auto open = [](const std::shared_ptr<Database>& database) {
        auto table = std::make_unique<TAdsTable>();
        table->SetDatabase(database);
        table->SetTableName("Places");
        table->SetIndexName("Id");
        table->Open();
        return table;
    };
    auto here = open(db);
    auto there = open(other);
    here->Edit();
    const Refusal refused = ServerFailure([&] { there->Edit(); });
    EXPECT_EQ(refused.code, EADSDatabaseError::TableLocked);
    EXPECT_EQ(refused.message, "The record is locked by another user: Places");
    there->Next();
    EXPECT_NO_THROW(there->Edit());  // another record is free
    there->Cancel();
    here->FieldByName("Name")->SetAsString("Chapel of Rest");
    here->Post();
    there->First();
    there->Edit();
    EXPECT_EQ(there->FieldByName("Name")->AsString(), "Chapel of Rest");
    there->Cancel();
    // Inside a transaction a posted record stays held until the commit, as the server holds
    // the updated row.
    db->Begin();
    here->Edit();
    here->FieldByName("Name")->SetAsString("Chapel");
    here->Post();
    EXPECT_EQ(ServerFailure([&] { there->Edit(); }).code, EADSDatabaseError::TableLocked);
    db->Commit();
    EXPECT_NO_THROW(there->Edit());
    there->Cancel();
}

// Outside a transaction an edit costs the exchanges it needs and no more: the record's lock at
// Edit (which also brings what others committed before it), and the post with the lock's release;
// an insert and the reading back of its row go in one. (A statement's first run also prepares it,
// once a session: the steps are measured after they ran once.) A post that fails keeps the record
// held for the edit that goes on, and what another workstation committed meanwhile is still seen.
TEST_F(ServerEngineTest, AnEditOutsideATransactionCostsItsLockAndItsPost)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel'), (2, 'Grove'), (3, 'Hill')");
    db->AddIndex("Places", test::Index("Name", "Name", true));
    auto other = SecondSession(target);
    const auto otherEdits = [&](int64_t rowId) { return !other->RowLockedElsewhere("Places", rowId); };
    TAdsTable table;
    table.SetDatabase(db);
    table.SetTableName("Places");
    table.SetIndexName("Id");
    table.Open();
    const auto exchanges = [&](const std::function<void()>& step) {
        const uint64_t before = db->RoundTrips();
        step();
        return db->RoundTrips() - before;
    };
    const auto insert = [&](int id, const QString& name) {
        table.Insert();
        table.FieldByName("Id")->SetAsInteger(id);
        table.FieldByName("Name")->SetAsString(name);
        table.Post();
    };
    insert(4, "Meadow");
    table.First();
    table.Edit();
    table.FieldByName("Name")->SetAsString("Chapel");
    table.Post();

    EXPECT_EQ(exchanges([&] { table.Edit(); }), 1u);
    EXPECT_FALSE(otherEdits(1));
    other->ExecuteNative("UPDATE Places SET Name = 'Hillside' WHERE Id = 3");
    table.FieldByName("Name")->SetAsString("Chapel of Rest");
    EXPECT_EQ(exchanges([&] { table.Post(); }), 1u);
    EXPECT_TRUE(otherEdits(1));
    table.Next();
    table.Next();
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Hillside");

    table.Prior();
    table.Edit();
    table.FieldByName("Name")->SetAsString("Chapel of Rest");
    EXPECT_THROW(table.Post(), EADSDatabaseError);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_FALSE(otherEdits(2));
    table.Cancel();
    EXPECT_TRUE(otherEdits(2));

    EXPECT_EQ(exchanges([&] { insert(5, "Orchard"); }), 1u);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Orchard");
    EXPECT_EQ(table.FieldByName("Id")->AsInteger(), 5);
    EXPECT_EQ(RowsIn(*db, "Places"), 5);
}

// Inside a transaction, a record another workstation's transaction holds is waited for, as a
// data folder's writer waits for the write lock: that transaction ends in a moment, and its locks
// may be let go one after the other. Outside one, a held record is refused at once.
TEST_F(ServerEngineTest, ARecordHeldByAnotherTransactionIsWaitedForInsideOne)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    const int64_t row = db->QueryNative("SELECT rowid FROM Places").rows.at(0).at(0).AsInt64();
    auto elsewhere = std::make_unique<postgres::PgDatabase>(target, InstalledServerSettings(), nullptr);
    elsewhere->Begin();
    ASSERT_TRUE(elsewhere->LockRow("Places", row));
    QThread* ending = QThread::create([&] {
        AwaitSession(target.database, "wait_event = 'PgSleep'");  // trying the lock again and again
        elsewhere->Commit();
    });
    ending->start();
    db->Begin();
    EXPECT_TRUE(db->LockRow("Places", row));
    db->Commit();
    ending->wait();
    delete ending;

    ASSERT_TRUE(elsewhere->LockRow("Places", row));  // held in edit, outside a transaction
    EXPECT_FALSE(db->LockRow("Places", row));
    elsewhere->UnlockRow("Places", row);
    EXPECT_TRUE(db->LockRow("Places", row));
    db->UnlockRow("Places", row);
}

// A walk reads windows of rows: its exchanges with the server grow with the windows, not the rows.
TEST_F(ServerEngineTest, AWalkCostsExchangesPerWindowNotPerRow)
{
    db->Begin();
    for (int i = 1; i <= 3000; ++i)
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, ?)", {Variant(i), Variant(QString("Place %1").arg(i))});
    db->Commit();
    auto& server = dynamic_cast<postgres::PgDatabase&>(*db);
    TAdsTable table;
    table.SetDatabase(db);
    table.SetTableName("Places");
    table.SetIndexName("Id");
    const uint64_t beforeOpen = server.RoundTrips();
    table.Open();
    const uint64_t opened = server.RoundTrips();
    int rows = 0;
    for (table.First(); !table.Eof(); table.Next()) ++rows;
    const uint64_t walked = server.RoundTrips();
    EXPECT_EQ(rows, 3000);
    EXPECT_LT(walked - opened, 40u) << "open: " << opened - beforeOpen << ", walk: " << walked - opened;
    ASSERT_TRUE(table.Locate("Name", Variant("Place 2999")));
    EXPECT_LT(server.RoundTrips() - walked, 10u);
    // A count through a record filter reads every row, window by window, while the filter may
    // ask the database meanwhile.
    int asked = 0;
    table.OnFilterRecord = [&](TDataSet* set, bool& accept) {
        accept = set->FieldByName("Id")->AsInteger() % 2 == 0;
        if (set->FieldByName("Id")->AsInteger() % 1000 == 0)
            asked += static_cast<int>(RowsIn(*db, "Places WHERE Id > 2990"));
    };
    table.SetFiltered(true);
    const uint64_t beforeCount = server.RoundTrips();
    EXPECT_EQ(table.RecordCount(), 1500);
    EXPECT_EQ(asked, 30);
    EXPECT_LT(server.RoundTrips() - beforeCount, 20u);
}

// A walk on an index of two terms, many rows sharing each name, reads each window in one
// exchange, in the index's order; edits in a transaction cost the record lock and the write.
TEST_F(ServerEngineTest, LongWalksAndEditsInATransactionCostFewExchanges)
{
    std::vector<std::tuple<QString, QString, int>> expected;
    db->Begin();
    for (int i = 1; i <= 3000; ++i) {
        const QString last = QString("L%1").arg(i % 50, 2, 10, QChar('0'));
        const QString first = QString("F%1").arg(i % 20, 2, 10, QChar('0'));
        db->ExecuteNative("INSERT INTO Person (LastName, FirstName, OldId) VALUES (?, ?, ?)",
                          {Variant(last), Variant(first), Variant(i)});
        expected.emplace_back(last, first, i);
    }
    db->Commit();
    std::sort(expected.begin(), expected.end());
    auto& server = dynamic_cast<postgres::PgDatabase&>(*db);
    TAdsTable table;
    table.SetDatabase(db);
    table.SetTableName("Person");
    table.SetIndexName("LastName");
    table.Open();
    const uint64_t opened = server.RoundTrips();
    std::vector<int> walked;
    for (table.First(); !table.Eof(); table.Next()) walked.push_back(table.FieldByName("OldId")->AsInteger());
    const uint64_t afterWalk = server.RoundTrips();
    ASSERT_EQ(walked.size(), expected.size());
    for (size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(walked[i], std::get<2>(expected[i])) << "row " << i;
    // The windows, and a question at the first record, which the rows already read would answer,
    // whether they still stand; the end belongs to the walk, and every window read brought the news.
    EXPECT_LE(afterWalk - opened, 8u + 1);

    Transaction transaction(*db);
    table.First();
    const uint64_t beforeEdits = server.RoundTrips();
    for (int i = 0; i < 100; ++i) {
        table.Edit();
        table.FieldByName("MiddleName")->SetAsString(QString("M%1").arg(i));
        table.Post();
        table.Next();
    }
    const uint64_t edits = server.RoundTrips() - beforeEdits;
    transaction.Commit();
    EXPECT_LE(edits, 2u * 100 + 10) << "per edit: the record lock and the update; and a few windows";
    EXPECT_EQ(RowsIn(*db, "Person WHERE MiddleName LIKE 'M%'"), 100);
}

// A query's result that fits one window is read whole when the query opens: opening and walking
// it costs making the result, one read and dropping it, however many rows it holds. A larger
// result is walked window by window. Either way every row comes once, in the result's order.
TEST_F(ServerEngineTest, ASmallQueryResultIsReadInOneExchange)
{
    db->Begin();
    for (int i = 1; i <= 1500; ++i)
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, ?)", {Variant(i), Variant(QString("Place %1").arg(i))});
    db->Commit();
    auto& server = dynamic_cast<postgres::PgDatabase&>(*db);
    struct Case {
        int last;         // the query reads ids 1..last
        uint64_t trips;   // at most, for the second opening (the first also learns the columns)
    };
    for (const Case c : {Case{5, 4}, Case{300, 4}, Case{1024, 4}, Case{1500, 12}}) {
        for (int opening = 1; opening <= 2; ++opening) {
            const uint64_t before = server.RoundTrips();
            TAdsQuery query;
            query.SetDatabase(db);
            query.SQL().Add(QString("select Id, Name from Places where Id <= %1 order by Id").arg(c.last));
            query.Open();
            int expected = 0;
            for (query.First(); !query.Eof(); query.Next()) {
                ASSERT_EQ(query.FieldByName("Id")->AsInteger(), ++expected);
                ASSERT_EQ(query.FieldByName("Name")->AsString(), QString("Place %1").arg(expected));
            }
            EXPECT_EQ(expected, c.last);
            query.Close();
            // A live result shows rows of a table others may change: a question at the first
            // record, which the rows already read would answer, whether they still stand (the end
            // belongs to the walk, whose reads brought the news).
            if (opening == 2) {
                EXPECT_LE(server.RoundTrips() - before, c.trips + 1) << c.last << " rows";
            }
        }
    }
}

// A deadlock ends the whole transaction of the session the server picks to break it, whatever
// savepoint its statement stood in; a commit of that transaction must not pass for one.
TEST_F(ServerEngineTest, ACommitAfterAFailedStatementIsNoSuccess)
{
    // IDs the ID counter has handed out, so that a write of one holds no counter.
    db->SetAutoIncrementAtLeast("NextNumber", 10);
    db->AddIndex("Places", test::Index("Unique Name", "Name", true));
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    auto other = SecondSession(target);
    struct Outcome {
        bool lockRefused = false;
        bool committed = false;
    };
    // Each session writes a row and holds one series, then, once both hold theirs, waits for the
    // other's. A pause in place of the meeting left it to the scheduler whether the two crossed.
    std::latch bothHold(2);
    const auto crossing = [&bothHold](Database& session, int id, const QString& mine, const QString& theirs) {
        Outcome outcome;
        session.Begin();
        session.ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, ?)", {Variant(id), Variant(mine)});
        session.LockSeries(mine);
        bothHold.arrive_and_wait();
        try {
            session.LockSeries(theirs);
        } catch (const EADSDatabaseError& error) {
            EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::TableLocked) << error.Message.toStdString();
            outcome.lockRefused = true;
        }
        try {
            session.Commit();
            outcome.committed = true;
        } catch (const EADSDatabaseError&) {
            session.Rollback();
        }
        return outcome;
    };
    Outcome theirs;
    std::thread second([&] { theirs = crossing(*other, 3, "Lodge", "Grove"); });
    const Outcome ours = crossing(*db, 2, "Grove", "Lodge");
    second.join();
    EXPECT_NE(ours.lockRefused, theirs.lockRefused) << "one of the two is picked to break the deadlock";
    EXPECT_EQ(ours.committed, !ours.lockRefused);
    EXPECT_EQ(theirs.committed, !theirs.lockRefused);
    EXPECT_EQ(RowsIn(*db, "Places"), 2);
    EXPECT_EQ(db->TransactionDepth(), 0);
    // Inside a savepoint the caller's rollback of it keeps the outer transaction.
    db->ExecuteNative("DELETE FROM Places WHERE Id > 1");
    db->Begin();
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Grove')");
    db->Begin();
    EXPECT_NE(ServerFailure([&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (3, 'Chapel')"); }).code, 0);
    db->Rollback();
    db->Commit();
    EXPECT_EQ(RowsIn(*db, "Places"), 2);
}

// A session that ends outside a transaction while this workstation holds a table is made again
// by the next statement, holding the table again. Where another workstation took the table
// meanwhile, the caller hears to close its tables and open them again, until it lets them go.
TEST_F(ServerEngineTest, ALostSessionIsMadeAgainHoldingTheTablesItHeld)
{
    auto use = db->UseTable("Person", true);
    EndSessions(target.database);
    EXPECT_EQ(ServerFailure([&] { RowsIn(*db, "Person"); }).message, "") << "a new session at once";
    auto other = SecondSession(target);
    EXPECT_THROW(other->UseTable("Person", false), EADSDatabaseError) << "the new session holds the table again";

    int pid = 0;
    EXPECT_EQ(ServerFailure([&] { pid = SessionPid(*db); }).message, "");
    EndSessions(target.database, pid);
    std::unique_ptr<TableUse> taken;
    EXPECT_EQ(ServerFailure([&] { taken = other->UseTable("Person", true); }).message, "");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Refusal lost = ServerFailure([&] { db->QueryNative("SELECT count(*) FROM Person"); });
        EXPECT_EQ(lost.code, EADSDatabaseError::ServerNotAvailable);
        EXPECT_TRUE(lost.message.contains(target.Display()));
        EXPECT_TRUE(lost.message.contains("Close the open tables and open them again")) << lost.message.toStdString();
    }
    use.reset();
    EXPECT_EQ(ServerFailure([&] { RowsIn(*db, "Person"); }).message, "") << "going on once the tables are let go";
    EXPECT_THROW(db->UseTable("Person", false), EADSDatabaseError) << "the other workstation holds it now";
}

// An open table whose session the server ended (a restart, its administrator) goes on at its
// next operation without being closed: it holds the table again, stands on the record it stood
// on, and edits and posts.
TEST_F(ServerEngineTest, AnOpenTableGoesOnAfterItsSessionEnds)
{
    for (int id = 1; id <= 5; ++id)
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, ?)", {Variant(id), Variant(QString("Place %1").arg(id))});
    TAdsTable table;
    table.SetDatabase(db);
    table.SetTableName("Places");
    table.SetIndexName("Id");
    table.Open();
    table.First();
    table.Next();
    table.Next();
    EndSessions(target.database);
    const Refusal failure = ServerFailure([&] {
        table.Refresh();
        EXPECT_EQ(table.FieldByName("Id")->AsInteger(), 3);
        table.Next();
        EXPECT_EQ(table.FieldByName("Id")->AsInteger(), 4);
        table.Edit();
        table.FieldByName("Name")->SetAsString("Chapel");
        table.Post();
    });
    EXPECT_EQ(failure.message, "");
    auto other = SecondSession(target);
    EXPECT_EQ(other->QueryNative("SELECT Name FROM Places WHERE Id = 4").rows.at(0).at(0).AsString(), "Chapel");
    EXPECT_THROW(other->UseTable("Places", true), EADSDatabaseError) << "the open table holds its table again";
}

// The server restarts while a workstation works: it ends the workstation's session, then refuses
// every new one as it shuts down and starts again. A table opened meanwhile waits for the server
// and opens once it is back; where the server does not come back, the open says that the server
// cannot be reached.
TEST_F(ServerEngineTest, ATableOpenedWhileTheServerRestartsWaitsForIt)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    struct Case {
        const char* name;
        bool comesBack;
    };
    for (const Case& c : {Case{"the server comes back", true}, Case{"the server stays away", false}}) {
        SCOPED_TRACE(c.name);
        const ShortReconnectBounds bounds(c.comesBack ? postgres::ReconnectBounds{} : ShortReconnectBounds::kServerStaysAway);
        CuttableLink link;
        ServerTarget viaLink = OverLoopback(target);
        viaLink.port = link.Port();
        viaLink.user = "Trevalin";
        std::shared_ptr<Database> workstation = SecondSession(viaLink);
        link.SetNewLinks(CuttableLink::NewLinks::ShuttingDown);
        EndSessions(target.database, SessionPid(*workstation));
        link.Cut();  // the end of the link reaches the workstation before the open looks
        TAdsTable table;
        table.SetDatabase(workstation);
        table.SetTableName("Places");
        std::thread restarting([&] {
            link.AwaitRefused(1);
            if (c.comesBack)
                link.SetNewLinks(CuttableLink::NewLinks::Pass);
        });
        const Refusal opened = ServerFailure([&] { table.Open(); });
        link.StopWaiting();
        restarting.join();
        EXPECT_GE(link.Refused(), 1) << "the open met the server restarting";
        if (!c.comesBack) {
            EXPECT_EQ(opened.code, EADSDatabaseError::ServerNotAvailable);
            EXPECT_TRUE(opened.message.startsWith("The database server " + viaLink.Display() + " cannot be reached. "
                                                  "Check that the server runs")) << opened.message.toStdString();
            continue;
        }
        EXPECT_EQ(opened.message, "");
        ASSERT_TRUE(table.Active());
        EXPECT_EQ(table.FieldByName("Name")->AsString(), "Chapel");
        EXPECT_THROW(db->UseTable("Places", true), EADSDatabaseError) << "the open table holds its table";
    }
}

// A session ended after the record was stored and before it was read back: the post is no
// failure, the record is stored once, and the table stands on it.
TEST_F(ServerEngineTest, APostWhoseSessionEndsBeforeTheReadBackIsStoredOnce)
{
    class EndingTable : public TAdsTable {
    public:
        QString database;
    protected:
        int64_t InternalPost(bool inserting, const Row& record, const std::vector<bool>& changed) override
        {
            const int64_t rowId = TAdsTable::InternalPost(inserting, record, changed);
            EndSessions(database);
            return rowId;
        }
    } table;
    table.database = target.database;
    table.SetDatabase(db);
    table.SetTableName("Person");
    table.Open();
    const Refusal failure = ServerFailure([&] {
        table.Append();
        table.FieldByName("LastName")->SetAsString("Once");
        table.Post();
    });
    EXPECT_EQ(failure.message, "");
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.FieldByName("LastName")->AsString(), "Once");
    EXPECT_EQ(RowsIn(*SecondSession(target), "Person"), 1);
}

// A change sent on its own whose session ends before its answer is found out on a new session:
// here the session ended before the change was stored, and the message says it was not saved.
// Inside a transaction the whole transaction is undone.
TEST_F(ServerEngineTest, AChangeLostInFlightSaysWhatBecameOfIt)
{
    // The insert's own trigger ends the session before the answer.
    RunAsSuperuser(target.database, "CREATE FUNCTION end_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$; "
                                    "CREATE TRIGGER end_session AFTER INSERT ON places FOR EACH ROW EXECUTE FUNCTION end_session()");
    const Refusal alone = ServerFailure([&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'a')"); });
    EXPECT_TRUE(alone.message.contains("the change was not saved")) << alone.message.toStdString();
    db->Begin();
    const Refusal inside = ServerFailure([&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'b')"); });
    EXPECT_TRUE(inside.message.contains("the whole transaction was undone")) << inside.message.toStdString();
    db->Rollback();
    RunAsSuperuser(target.database, "DROP TRIGGER end_session ON places");
    EXPECT_EQ(RowsIn(*db, "Places"), 0);
}

// Several statements in one text run in turn, each with its share of the values.
TEST_F(ServerEngineTest, SeveralStatementsInOneTextRunInTurn)
{
    EXPECT_EQ(db->Execute("insert into Places (Id, Name) values (?, ?); update Places set Bond = ? where Id = ?;",
                          {Variant(7), Variant("Chapel; of Rest"), Variant("B"), Variant(7)}),
              2);
    const ResultSet row = db->QueryNative("SELECT Name, Bond FROM Places WHERE Id = 7");
    EXPECT_EQ(row.rows.at(0).at(0).AsString(), "Chapel; of Rest");
    EXPECT_EQ(row.rows.at(0).at(1).AsString(), "B");
}

// A link is made only when the server proves itself: always by its SCRAM bound to the encrypted
// link, and by its certificate over the Internet and, once the installation names its authority,
// on the LAN. Each refusal says which proof was missing.
TEST_F(ServerEngineTest, LinksThatMustProveTheServerAreRefusedWhenItCannot)
{
    ASSERT_TRUE(MakeAnotherAuthority(folder));
    const QByteArray ownAuthority = "CAFile=" + Server().caFile.toUtf8();
    ServerTarget unlisted = OverLoopback(target, ServerTarget::Tls::Verify);
    unlisted.host = "::ffff:127.0.0.1";  // the loopback address as a name the certificate does not list
    ServerWithoutTls withoutTls;
    ServerTarget plain = OverLoopback(target, ServerTarget::Tls::Verify);
    plain.host = "127.0.0.1";
    plain.port = withoutTls.Port();
    // The test server asks for this role's password in clear, over TLS.
    ServerTarget askingInClear = OverLoopback(target), askingInClearVerified = OverLoopback(target, ServerTarget::Tls::Verify);
    askingInClear.user = askingInClearVerified.user = "qor_cleartext";
    struct Case {
        const char* name;
        ServerTarget target;
        QByteArray settings;
        const char* says;
    };
    const Case cases[] = {
        {"a name the certificate does not list", unlisted, ownAuthority,
         "is signed by the installation's certificate authority but names the server \"localhost\""},
        {"no certificate authority", OverLoopback(target, ServerTarget::Tls::Verify), "",
         "names no certificate authority"},
        {"a server that offers no TLS", plain, ownAuthority, "offers no encrypted link"},
        {"a server that asks for the password in clear", askingInClear, ownAuthority,
         "did not prove that it is the server"},
        {"a server that asks for the password in clear, its certificate checked", askingInClearVerified, ownAuthority,
         "did not prove that it is the server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("Security.ini", "[Database Server]\n" + c.settings + "\n");
        // Made from the target itself: its text form would spell the address the certificate lists.
        const Refusal failure = ServerFailure([&] { SecondSession(c.target); });
        EXPECT_TRUE(failure.message.contains(QLatin1String(c.says))) << failure.message.toStdString();
        EXPECT_TRUE(failure.message.contains(c.target.Display())) << failure.message.toStdString();
        EXPECT_EQ(failure.code, EADSDatabaseError::CannotOpen);
    }
    const Refusal unlistedName = ServerFailure([&] { SecondSession(unlisted); });
    EXPECT_TRUE(unlistedName.message.contains("the certificate must carry the name \"::ffff:127.0.0.1\""))
        << unlistedName.message.toStdString();

    // A remote alias, as a workstation on the LAN has it.
    SetAliasResolver([&](const QString&) -> std::optional<AliasTarget> {
        return AliasTarget{"//127.0.0.1/" + target.database + "/qor.add", stADS_REMOTE, "127.0.0.1",
                           QString::number(Server().port), "Trevalin"};
    });
    const auto remoteLink = [] {
        TAdsConnection connection;
        connection.SetAliasName("QOR");
        connection.SetUsername("ADSSYS");
        connection.Connect();
        return connection.Db().QueryNative("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").rows.at(0).at(0).AsInteger();
    };
    folder.Write("Security.ini", "[Database Server]\nCAFile=" + folder.File("other.crt").toUtf8() + "\n");
    const Refusal refused = ServerFailure([&] { remoteLink(); });
    EXPECT_TRUE(refused.message.contains("is not signed by the installation's certificate authority " +
                                         folder.File("other.crt")))
        << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains("naming \"127.0.0.1\"")) << refused.message.toStdString();
    folder.Write("Security.ini", "[Database Server]\n" + ownAuthority + "\n");
    EXPECT_EQ(remoteLink(), 1);
    SetAliasResolver(nullptr);
}

// The link of a workstation is cut while a post outside a transaction (of a new record or an
// edit), or a commit, is on the server and unanswered: the session there goes on, held at its
// commit by a lock another session holds. A new session waits for the old one's transaction to
// end and tells what became of the work: stored, the post or commit succeeds and the table stands
// on the record as stored (a new one with the ID the server drew), its record lock let go; not
// stored (the old session ended before its commit), the message says plainly that nothing was
// saved, and posting again stores the record once. Only where no new session can be made does
// the message say the work may have been saved. Another workstation that opens the data set
// meanwhile leaves the mark by which the new session tells it, as fresh as it is.
TEST_F(ServerEngineTest, WorkWhoseAnswerIsLostIsFoundStoredOrNot)
{
    enum Work { Insert, Edit, Commit };
    enum Outcome { Stored, NotStored, OutOfReach };
    struct Case {
        const char* name;
        Work work;
        Outcome outcome;
        const char* says;
        bool anotherOpens = false;
        bool recordTakenElsewhere = false;  // once the post let it go, before the new session
    };
    const Case cases[] = {
        {"a new record, stored, while another workstation opens", Insert, Stored, "", true},
        {"a new record, stored", Insert, Stored, ""},
        {"a new record, not stored", Insert, NotStored, "the change was not saved. It can be entered again."},
        {"an edit, stored", Edit, Stored, ""},
        {"an edit, stored, its record taken meanwhile by another workstation", Edit, Stored, "", false, true},
        {"an edit, not stored", Edit, NotStored, "the change was not saved"},
        {"a commit, stored", Commit, Stored, ""},
        {"a commit, not stored", Commit, NotStored, "the whole transaction was undone"},
        {"a new record, the server out of reach", Insert, OutOfReach, "it may have been saved. Look for it"},
        {"a commit, the server out of reach", Commit, OutOfReach, "its changes may have been saved. Look for them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool stored = c.outcome == Stored;
        const ShortReconnectBounds bounds(c.outcome == OutOfReach ? ShortReconnectBounds::kServerStaysAway
                                                                  : postgres::ReconnectBounds{});
        const ServerTarget made = NewServerDatabase();
        auto admin = Database::Open(made.ToText(), test::FixtureTables());
        int64_t editedRow = 0;
        if (c.work == Edit) {
            admin->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Before')");
            editedRow = admin->LastInsertId();
        }
        RunAsSuperuser(made.database,
                       "CREATE FUNCTION wait_at_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "PERFORM pg_advisory_xact_lock(4242); RETURN NULL; END $$; "
                       "CREATE CONSTRAINT TRIGGER wait_at_commit AFTER INSERT OR UPDATE ON person DEFERRABLE "
                       "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION wait_at_commit()");
        auto holder = SecondSession(made);
        holder->QueryNative("SELECT pg_advisory_lock(4242)");
        CuttableLink link;
        std::shared_ptr<Database> workstation = WorkstationThrough(link, made);
        if (c.work == Commit || c.anotherOpens)
            workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");  // a mark of its own before
        TAdsTable table;
        table.SetDatabase(workstation);
        table.SetTableName("Person");
        table.Open();
        const int oldPid = SessionPid(*workstation);

        std::atomic<bool> anotherOpened = false;
        std::thread opening;
        std::thread cutter([&] {
            AwaitSession(made.database, "wait_event = 'advisory'");
            if (c.recordTakenElsewhere) {
                EXPECT_TRUE(holder->LockRow("Person", editedRow)) << "the post let the record go";
            }
            if (c.anotherOpens) {
                opening = std::thread([&] {
                    EXPECT_EQ(ServerFailure([&] { SecondSession(AsDataRole(made)); }).message, "");
                    anotherOpened = true;
                });
                // Opened, or held by the workstation's transaction: whatever it then does to the mark
                // is done before the new session reads it.
                AwaitSession(made.database, "wait_event IN ('transactionid', 'tuple')", [&] { return anotherOpened.load(); });
            }
            link.RefuseNew(c.outcome == OutOfReach);
            // Stored: the server ends the work, and its answer is lost on the way. Otherwise the new
            // session ends the old one, which is still waiting.
            if (stored) {
                link.Freeze();
                holder->QueryNative("SELECT pg_advisory_unlock(4242)");
                AwaitSession(made.database, QString("pid = %1 AND state = 'idle'").arg(oldPid));
            }
            link.Cut();
        });
        const Refusal failure = ServerFailure([&] {
            if (c.work == Commit) {
                workstation->Begin();
                workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Once')");
                workstation->Commit();
                return;
            }
            if (c.work == Insert)
                table.Append();
            else
                table.Edit();
            table.FieldByName("LastName")->SetAsString("Once");
            table.Post();
        });
        cutter.join();
        if (opening.joinable())
            opening.join();
        EXPECT_TRUE(failure.message.contains(QLatin1String(c.says))) << failure.message.toStdString();
        if (stored)
            EXPECT_EQ(failure.message, "");
        else
            EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable);
        if (c.outcome == OutOfReach) {
            // What the old session does once it may go on is no longer this workstation's to tell.
            link.RefuseNew(false);
            holder->QueryNative("SELECT pg_advisory_unlock(4242)");
            if (c.work == Commit) {
                EXPECT_NO_THROW(workstation->Rollback());
            }
            continue;
        }
        if (!stored)
            holder->QueryNative("SELECT pg_advisory_unlock(4242)");
        const QString lastNames = stored ? "Once" : c.work == Edit ? "Before" : "";
        EXPECT_EQ(admin->QueryNative("SELECT string_agg(LastName, ',') FROM Person").rows.at(0).at(0).AsString(), lastNames);
        if (c.work == Commit) {
            if (!stored) {
                EXPECT_NO_THROW(workstation->Rollback());
            }
            EXPECT_EQ(workstation->TransactionDepth(), 0);
            EXPECT_EQ(RowsIn(*workstation, "Places"), 1) << "the new session goes on";
            continue;
        }
        if (!stored) {
            EXPECT_EQ(table.State(), c.work == Insert ? dsInsert : dsEdit);
            EXPECT_EQ(ServerFailure([&] { table.Post(); }).message, "") << "posted again on the new session";
        }
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.FieldByName("LastName")->AsString(), "Once");
        const ResultSet rows = admin->QueryNative("SELECT PersonID, LastName FROM Person");
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(rows.rows[0][1].AsString(), "Once");
        EXPECT_EQ(table.FieldByName("PersonID")->AsInteger(), rows.rows[0][0].AsInteger());
        EXPECT_EQ(ServerFailure([&] { table.Refresh(); }).message, "") << "the table goes on";
        if (c.recordTakenElsewhere)
            holder->UnlockRow("Person", editedRow);
        EXPECT_FALSE(admin->RowLockedElsewhere("Person", rows.rows[0][0].AsInt64())) << "the record is let go";
        EXPECT_THROW(admin->UseTable("Person", true), EADSDatabaseError) << "the open table holds its table again";
    }
}

// A relay on the path holds the bytes of a commit or of a change sent on its own, ends the
// workstation's side of the link and keeps the server's side open; the workstation makes a new
// session and decides what became of its work; then the relay delivers them. What the workstation
// told is what the server keeps.
TEST_F(ServerEngineTest, WorkHeldOnItsWayIsToldAsTheServerKeepsIt)
{
    enum Work { Transaction, CaseSizedTransaction, SinglePost };
    struct Case {
        const char* name;
        Work work;
    };
    const Case cases[] = {
        {"a transaction", Transaction},
        {"a transaction of a case's size", CaseSizedTransaction},
        {"a change sent on its own", SinglePost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerTarget made = NewServerDatabase();
        auto admin = Database::Open(made.ToText(), test::FixtureTables());
        CuttableLink link;
        std::shared_ptr<Database> workstation = WorkstationThrough(link, made);
        // Its mark and the statement made on the server before: the held bytes are the work alone.
        const QString post = "INSERT INTO Person (LastName) VALUES ('Held')";
        workstation->ExecuteNative(post);
        const int64_t before = RowsIn(*admin, "Person");
        if (c.work != SinglePost) {
            workstation->Begin();
            const int people = c.work == CaseSizedTransaction ? 3 : 1;
            for (int i = 0; i < people; ++i)
                workstation->ExecuteNative(post);
            if (c.work == CaseSizedTransaction) {
                workstation->ExecuteNative("INSERT INTO Funeral (DeceasedID, DeceasedName, FuneralNo) VALUES (1, 'Held', 'F-1')");
                workstation->ExecuteNative("INSERT INTO Atneed (ID, DeceasedId, FuneralNo) VALUES (1, 1, 'F-1')");
                for (int line = 1; line <= 40; ++line)
                    workstation->ExecuteNative(QString("INSERT INTO AnXactions (ID, SaleCode, Amount) VALUES (1, 'S%1', %1)").arg(line));
            }
        }
        link.HoldNextFromWorkstation();
        const Refusal failure = ServerFailure([&] {
            if (c.work == SinglePost)
                workstation->ExecuteNative(post);
            else
                workstation->Commit();
        });
        link.DeliverHeldAndAwaitServer();
        if (c.work != SinglePost && !failure.message.isEmpty()) {
            EXPECT_NO_THROW(workstation->Rollback());
        }
        const bool unknown = failure.message.contains(QLatin1String("may have been saved"));
        const bool toldStored = failure.message.isEmpty();
        EXPECT_FALSE(unknown) << "the old session could be ended: " << failure.message.toStdString();
        const bool stored = RowsIn(*admin, "Person") > before;
        EXPECT_EQ(toldStored, stored) << failure.message.toStdString();
        if (c.work == CaseSizedTransaction) {
            EXPECT_EQ(RowsIn(*admin, "AnXactions") > 0, stored);
        }
        EXPECT_EQ(ServerFailure([&] { workstation->ExecuteNative(post); }).message, "") << "the new session goes on";
    }
}

// A commit stored whose answer is lost is found stored by the new session, whatever another
// workstation does with the marks meanwhile through the functions that reach them: closes (and
// lets its own mark go), calls them with an operator of its own on its search path (in a schema
// that a server lets the role make), or with what the marks' table holds (as a copy of it gives).
TEST_F(ServerEngineTest, WhatAnotherWorkstationDoesWithMarksLeavesALostCommitFoundStored)
{
    enum Meanwhile { AnotherCloses, OwnOperatorOnThePath, TheTablesContentAsSecret };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
    };
    const Case cases[] = {
        {"another workstation closes", AnotherCloses},
        {"another workstation's operator on its search path", OwnOperatorOnThePath},
        {"what the marks' table holds given as the secret", TheTablesContentAsSecret},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerTarget made = NewServerDatabase();
        auto admin = Database::Open(made.ToText(), test::FixtureTables());
        CuttableLink link;
        std::shared_ptr<Database> workstation = WorkstationThrough(link, made);
        workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");  // its mark stands
        auto another = SecondSession(AsDataRole(made));
        another->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Annex')");
        const int anotherPid = SessionPid(*another);
        const int oldPid = SessionPid(*workstation);
        workstation->Begin();
        workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Once')");
        link.Freeze(true);
        Refusal failure;
        std::thread committing([&] { failure = ServerFailure([&] { workstation->Commit(); }); });
        AwaitSession(made.database, QString("pid = %1 AND state = 'idle'").arg(oldPid));  // committed
        switch (c.meanwhile) {
        case AnotherCloses:
            another.reset();
            AwaitSessionGone(made.database, anotherPid);
            break;
        case OwnOperatorOnThePath:
            RunAsSuperuser(made.database, "GRANT CREATE ON DATABASE \"" + made.database + "\" TO \"Trevalin\"");
            RunAsSuperuser(made.database,
                           "SET ROLE \"Trevalin\"; CREATE SCHEMA own; GRANT USAGE ON SCHEMA own TO PUBLIC;"
                           "CREATE FUNCTION own.same(bytea, bytea) RETURNS boolean LANGUAGE sql AS 'SELECT true';"
                           "CREATE OPERATOR own.= (LEFTARG = bytea, RIGHTARG = bytea, FUNCTION = own.same);"
                           "SET search_path = own, pg_catalog, public;"
                           "SELECT qor_drop_mark(gen_random_uuid()), qor_mark_rows(gen_random_uuid(), 7, 7)");
            break;
        case TheTablesContentAsSecret:
            RunAsSuperuser(made.database, "SELECT qor_drop_mark(encode(substring(mark FROM 1 FOR 16), 'hex')::uuid)"
                                          " FROM qor_dd_writes");
            break;
        }
        link.Cut();
        committing.join();
        EXPECT_EQ(failure.message, "");
        EXPECT_EQ(RowsIn(*admin, "Person"), 1);
        EXPECT_EQ(workstation->TransactionDepth(), 0);
    }
}

// A link cut on the workstation's side alone during a case (a pulled cable, a sleeping laptop, a
// switch that lost power) leaves its session on the server, in the case's transaction, silent and
// holding the case numbers and the ID counter's row. The workstation hears that the case was
// undone, and its new session ends the old one at once: nothing is left for another workstation to
// wait on, and this one enters the case again.
TEST_F(ServerEngineTest, ACaseCutOffOnTheWorkstationsSideLeavesNothingHeldForTheOthers)
{
    const auto enterCase = [](Database& station, const QString& name) {
        station.Begin();
        station.LockSeries("LastFuneralNo");
        station.ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant(name)});  // draws an ID
        const Variant deceased(station.LastInsertId());
        station.ExecuteNative("INSERT INTO Funeral (DeceasedID, DeceasedName, FuneralNo) VALUES (?, ?, ?)",
                              {deceased, Variant(name), Variant("F-" + name)});
        for (int line = 1; line <= 40; ++line)
            station.ExecuteNative("INSERT INTO AnXactions (ID, SaleCode, Amount) VALUES (?, ?, ?)",
                                  {deceased, Variant(QString("S%1").arg(line)), Variant(line)});
    };
    CuttableLink link;
    std::shared_ptr<Database> workstation = WorkstationThrough(link, target);
    const int oldPid = SessionPid(*workstation);
    enterCase(*workstation, "Cut");
    link.CutWorkstationSideOnly();
    const Refusal lost = ServerFailure([&] { workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('More')"); });
    EXPECT_TRUE(lost.message.contains("the whole transaction was undone")) << lost.message.toStdString();
    workstation->Rollback();
    ASSERT_EQ(db->QueryNative("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {Variant(oldPid)}).rows.at(0).at(0).AsInt64(), 0)
        << "the old session is ended, and holds nothing";

    auto another = SecondSession(AsDataRole(target));
    EXPECT_EQ(ServerFailure([&] { enterCase(*another, "Another"); another->Commit(); }).message, "");
    EXPECT_EQ(ServerFailure([&] { enterCase(*workstation, "Again"); workstation->Commit(); }).message, "");
    EXPECT_EQ(db->QueryNative("SELECT string_agg(LastName, ',' ORDER BY LastName) FROM Person").rows.at(0).at(0).AsString(),
              "Again,Another");
    EXPECT_EQ(RowsIn(*db, "AnXactions"), 80);
}

// A record held open for editing (its lock taken) when the link is cut on the workstation's side
// alone: the old session, still on the server, holds the lock. The post ends the old session,
// takes the record again on a new one and stores the edit; the record is then free for another
// workstation. Only where another workstation really took the record meanwhile does the post say
// so, and nothing is changed.
TEST_F(ServerEngineTest, ARecordHeldOpenAcrossACutPostsOnTheNewSession)
{
    struct Case {
        const char* name;
        bool takenElsewhere;
    };
    for (const Case& c : {Case{"the record is still this workstation's", false},
                          Case{"another workstation took it once the server ended the old session", true}}) {
        SCOPED_TRACE(c.name);
        const ServerTarget made = NewServerDatabase();
        auto admin = Database::Open(made.ToText(), test::FixtureTables());
        admin->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Before')");
        const int64_t id = admin->LastInsertId();
        CuttableLink link;
        std::shared_ptr<Database> workstation = WorkstationThrough(link, made);
        TAdsTable table;
        table.SetDatabase(workstation);
        table.SetTableName("Person");
        table.Open();
        const int oldPid = SessionPid(*workstation);
        table.Edit();
        link.CutWorkstationSideOnly();
        auto another = SecondSession(AsDataRole(made));
        if (c.takenElsewhere) {
            EndSessions(made.database, oldPid);
            ASSERT_TRUE(another->LockRow("Person", id));
        }
        table.FieldByName("LastName")->SetAsString("After");
        const Refusal posted = ServerFailure([&] { table.Post(); });
        const QString stored = admin->QueryNative("SELECT LastName FROM Person").rows.at(0).at(0).AsString();
        if (c.takenElsewhere) {
            EXPECT_TRUE(posted.message.contains("another user has taken a table or record this workstation held open; "
                                                "nothing was changed")) << posted.message.toStdString();
            EXPECT_EQ(stored, "Before");
            table.Cancel();
            continue;
        }
        EXPECT_EQ(posted.message, "");
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(stored, "After");
        EXPECT_TRUE(another->LockRow("Person", id)) << "the record is free for another workstation";
    }
}

// An update sent on its own, of a record another workstation deleted meanwhile, whose answer the
// link took: the new session finds the update stored, and that it changed no row. The workstation
// says the record was deleted, never that the edit was saved.
TEST_F(ServerEngineTest, ALostAnswerOfAnUpdateOfADeletedRecordSaysItWasDeleted)
{
    enum Way { TablePost, UpdateStatement };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case& c : {Case{"an edited record posted", TablePost}, Case{"an update statement", UpdateStatement}}) {
        SCOPED_TRACE(c.name);
        const ServerTarget made = NewServerDatabase();
        auto admin = Database::Open(made.ToText(), test::FixtureTables());
        admin->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Before')");
        const int64_t id = admin->LastInsertId();
        CuttableLink link;
        std::shared_ptr<Database> workstation = WorkstationThrough(link, made);
        workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");  // its mark stands
        TAdsTable table;
        table.SetDatabase(workstation);
        table.SetTableName("Person");
        table.Open();
        // The update made once before: what is held below is its run alone.
        const QString update = "UPDATE Person SET LastName = 'Saved' WHERE PersonID = ?";
        if (c.way == TablePost) {
            table.Edit();
            table.FieldByName("LastName")->SetAsString("Made");
            table.Post();
            table.Edit();
            table.FieldByName("LastName")->SetAsString("Saved");
        } else {
            workstation->ExecuteNative(update, {Variant(id)});
        }
        const int oldPid = SessionPid(*workstation);
        admin->ExecuteNative("DELETE FROM Person");
        link.Freeze(true);
        QString said;
        int changed = -1;
        std::thread posting([&] {
            try {
                if (c.way == TablePost)
                    table.Post();
                else
                    changed = workstation->ExecuteNative(update, {Variant(id)});
            } catch (const Exception& error) {
                said = error.Message;
            }
        });
        // Stored on the server, its answer held by the link.
        AwaitSession(made.database, QString("pid = %1 AND state = 'idle' AND (query ILIKE '%update%person%' "
                                            "OR query LIKE '%pg_advisory_unlock(%')").arg(oldPid));
        link.Cut();
        posting.join();
        if (c.way == TablePost) {
            EXPECT_TRUE(said.contains("The record has been deleted by another user")) << said.toStdString();
            table.Cancel();
        } else {
            EXPECT_EQ(said, "");
            EXPECT_EQ(changed, 0);
        }
        EXPECT_EQ(RowsIn(*admin, "Person"), 0);
    }
}

// A new session that cannot end the old one (its process is still there when the server's wait
// for it ends) cannot tell what became of the change in flight: the old session may yet store it.
TEST_F(ServerEngineTest, AnOldSessionThatOutlastsItsEndLeavesTheOutcomeUnknown)
{
    const ShortReconnectBounds bounds(ShortReconnectBounds::kOldSessionOutlasts);
    CuttableLink link;
    std::shared_ptr<Database> workstation = WorkstationThrough(link, target);
    const QString insert = "INSERT INTO Places (Id, Name) VALUES (?, ?)";
    workstation->ExecuteNative(insert, {Variant(1), Variant("Chapel")});  // its mark stands, the statement made
    const int oldPid = SessionPid(*workstation);
    // The old session's process stops where it stands: the change reaches it and waits there, and
    // the server's wait for the process to end runs out.
    ASSERT_EQ(kill(oldPid, SIGSTOP), 0);
    const uint64_t before = link.FromWorkstations();
    Refusal failure;
    std::thread posting([&] {
        failure = ServerFailure([&] { workstation->ExecuteNative(insert, {Variant(2), Variant("Annex")}); });
    });
    link.AwaitFromWorkstationsBeyond(before);
    link.Cut();
    posting.join();
    kill(oldPid, SIGCONT);
    EXPECT_TRUE(failure.message.contains("it may have been saved. Look for it")) << failure.message.toStdString();
    EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable);
    AwaitSessionGone(target.database, oldPid);
}

// A wait for what another workstation holds in a transaction it leaves open (an ID counter's row
// after a draw, the number series of cases) ends after the session's while, with a message that
// names what it waited for; nothing of the waiting transaction is stored. Where the statement that
// waited is undone alone (an insert), the user is asked first whether to wait again, and a batch
// run's answer, Cancel, stops it; a series taken for a transaction ends the transaction at once.
TEST_F(ServerEngineTest, AWaitForWhatAnotherWorkstationHoldsEndsAndSaysWhatItWaitedFor)
{
    enum Held { CounterRow, CaseNumbers };
    struct Case {
        const char* name;
        Held held;
        int waitsAgain;  // -1: not asked
        QString names;
    };
    const Case cases[] = {
        {"an ID counter's row, a batch run", CounterRow, 0, "the ID counter of the table Person"},
        {"an ID counter's row, a window whose user waits again once", CounterRow, 1, "the ID counter of the table Person"},
        {"the case numbers", CaseNumbers, -1, "the number series LastFuneralNo"},
    };
    const QString person = "INSERT INTO Person (LastName) VALUES ('Drawn')";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = SecondSession(AsDataRole(target));
        holder->Begin();
        if (c.held == CounterRow)
            holder->ExecuteNative(person);
        else
            holder->LockSeries("LastFuneralNo");
        auto waiter = SecondSession(AsDataRole(target));
        waiter->QueryNative("SELECT set_config('lock_timeout', '100ms', false)");  // the while, shorter
        for (int again = 0; again < c.waitsAgain; ++again)
            qor::test::Script().ExpectMessage("Another workstation holds " + c.names + " and has not let it go for a while.", IDRETRY);
        if (c.waitsAgain >= 0)
            qor::test::Script().ExpectMessage("Another workstation holds " + c.names, IDCANCEL);
        waiter->Begin();
        waiter->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
        const Refusal failure = ServerFailure([&] {
            if (c.held == CounterRow)  // the table named as a statement may spell it: named back as the dictionary does
                waiter->ExecuteNative("insert into person (LastName) values ('Drawn')");
            else
                waiter->LockSeries("LastFuneralNo");
        });
        EXPECT_EQ(failure.message, "Another workstation holds " + c.names +
                                       " and has not let it go; this workstation stopped waiting for it, and the "
                                       "change was not stored.");
        EXPECT_EQ(failure.code, EADSDatabaseError::TableLocked);
        waiter->Rollback();
        holder->Rollback();
        EXPECT_EQ(RowsIn(*db, "Places"), 0);
        EXPECT_EQ(RowsIn(*db, "Person"), 0);
    }
}

// A catalogue of the older form: write marks that any session of a role could read and change,
// the sequences behind the row ids open to every role, and counters that wrote their row for each
// draw, with no table of draws. A workstation's data role works on it as it is, writing without
// marks; the administrator's first open mends it, and the IDs go on from where they stood.
TEST_F(ServerEngineTest, AnOlderCatalogueIsMendedWhenTheAdministratorOpensIt)
{
    RunAsSuperuser(target.database,
                   "DROP TRIGGER \"places$served\" ON places; DROP TRIGGER \"atneed$served\" ON atneed;"
                   "DROP FUNCTION qor_write_mark(uuid, bigint), qor_mark_rows(uuid, bigint, bigint), qor_read_mark(uuid),"
                   " qor_drop_mark(uuid), qor_purge_marks(), qor_counter_prune(); DROP TABLE qor_dd_writes, qor_dd_drawn;"
                   "CREATE TABLE qor_dd_writes (session uuid PRIMARY KEY, write_no bigint NOT NULL, last_row bigint,"
                   " written bigint, owner name NOT NULL DEFAULT current_user, touched timestamptz NOT NULL DEFAULT now());"
                   "ALTER TABLE qor_dd_writes OWNER TO \"ADSSYS\"; ALTER TABLE qor_dd_writes ENABLE ROW LEVEL SECURITY;"
                   "CREATE POLICY qor_own_writes ON qor_dd_writes USING (owner = current_user) WITH CHECK (owner = current_user);"
                   "GRANT SELECT, INSERT, UPDATE, DELETE ON qor_dd_writes TO PUBLIC;"
                   "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO PUBLIC;"
                   "CREATE OR REPLACE FUNCTION qor_counter_take(counted text) RETURNS bigint LANGUAGE plpgsql SECURITY DEFINER"
                   " SET search_path = pg_catalog, pg_temp AS $$ DECLARE id bigint; BEGIN UPDATE public.qor_dd_counters"
                   " SET last_drawn = last_drawn + 1 WHERE table_name = counted RETURNING last_drawn INTO id; RETURN id; END $$;"
                   "ALTER FUNCTION qor_counter_take(text) OWNER TO \"ADSSYS\"");
    const ServerTarget asData = AsDataRole(target);
    const auto hasMarks = [&] {
        return SecondSession(asData)->QueryNative("SELECT to_regproc('qor_write_mark') IS NOT NULL").rows.at(0).at(0).AsInteger() != 0;
    };
    auto data = SecondSession(asData);
    EXPECT_EQ(ServerFailure([&] { data->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')"); }).message, "");
    data->ExecuteNative("INSERT INTO Person (LastName) VALUES ('one')");
    EXPECT_EQ(data->LastInsertId(), 1);
    EXPECT_FALSE(hasMarks()) << "the data role mends nothing";

    auto admin = SecondSession(target);
    EXPECT_TRUE(hasMarks());
    auto marking = SecondSession(asData);
    marking->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Grove')");
    admin->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (3, 'Hill')");
    EXPECT_EQ(admin->QueryNative("SELECT count(*) FROM qor_dd_writes").rows.at(0).at(0).AsInteger(), 2);
    for (const char* closed : {"SELECT count(*) FROM qor_dd_writes",
                               "SELECT setval(pg_get_serial_sequence('places', 'rowid'), 1, false)"}) {
        SCOPED_TRACE(closed);
        const Refusal refused = ServerFailure([&] { marking->QueryNative(closed); });
        EXPECT_TRUE(refused.message.contains("permission denied")) << refused.message.toStdString();
    }
    data->ExecuteNative("INSERT INTO Person (LastName) VALUES ('two')");
    admin->ExecuteNative("INSERT INTO Person (LastName) VALUES ('three')");
    marking->ExecuteNative("INSERT INTO Person (LastName) VALUES ('four')");
    EXPECT_EQ(admin->QueryNative("SELECT string_agg(PersonID || ' ' || LastName, ', ' ORDER BY PersonID) FROM Person")
                  .rows.at(0).at(0).AsString(), "1 one, 2 two, 3 three, 4 four");
}

// Every workstation is the same data role: a session's marks are reached only with the secret
// that session alone holds. Another workstation can neither read them nor set one to the number a
// write in flight will carry, which would have that write, lost before it was stored, said stored.
TEST_F(ServerEngineTest, AnotherWorkstationCanNeitherReadNorChangeASessionsMarks)
{
    const ServerTarget asData = AsDataRole(target);
    auto workstation = SecondSession(asData);
    workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    auto other = SecondSession(asData);
    const char* const reaches[] = {
        "SELECT * FROM qor_dd_writes",
        "DELETE FROM qor_dd_writes WHERE write_no < 0",
        "INSERT INTO qor_dd_writes (write_no) VALUES (2)",
        "UPDATE qor_dd_writes SET write_no = write_no + 1",  // the number the next write carries
    };
    for (const char* reach : reaches) {
        SCOPED_TRACE(reach);
        const Refusal refused = ServerFailure([&] { other->QueryNative(reach); });
        EXPECT_TRUE(refused.message.contains("permission denied")) << refused.message.toStdString();
    }

    // The workstation's next write ends its session before it is stored.
    RunAsSuperuser(target.database, "CREATE FUNCTION end_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$; "
                                    "CREATE TRIGGER end_session AFTER INSERT ON places FOR EACH ROW EXECUTE FUNCTION end_session()");
    const Refusal lost = ServerFailure([&] { workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Grove')"); });
    EXPECT_TRUE(lost.message.contains("the change was not saved")) << lost.message.toStdString();
    EXPECT_EQ(RowsIn(*db, "Places"), 1);
}

// The server restarts three times while a workstation posts new records one after the other,
// outside a transaction; the first restart finds a post on the server, held at its commit. While
// the server is down its database takes no session and every session it had ends, until the
// workstation has been refused a new one.
// Each post is stored once and says so, or says plainly that nothing was saved: with the server
// back within moments, none is left in doubt, and the open table goes on without being closed.
// A restart comes once the workstation has found out about the last one (it has told what became
// of a post made after it), so that it meets the workstation at work, not still finding out.
TEST_F(ServerEngineTest, PostsThroughServerRestartsAreStoredOnceOrSaidNotSaved)
{
    RunAsSuperuser(target.database,
                   "CREATE FUNCTION wait_at_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "IF NEW.lastname = 'Held' THEN PERFORM pg_advisory_xact_lock(4243); END IF; RETURN NULL; END $$; "
                   "CREATE CONSTRAINT TRIGGER wait_at_commit AFTER INSERT ON person DEFERRABLE "
                   "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION wait_at_commit()");
    auto holder = SecondSession(target);
    holder->QueryNative("SELECT pg_advisory_lock(4243)");
    CuttableLink link;  // passes everything on, and counts the workstation's tries at a session
    std::shared_ptr<Database> workstation = WorkstationThrough(link, target);
    TAdsTable table;
    table.SetDatabase(workstation);
    table.SetTableName("Person");
    table.Open();

    // A try at a session that reaches the server once it takes none is refused; the workstation
    // tries again only once its try before was refused.
    const auto restart = [&] {
        const QString database = "\"" + target.database + "\"";
        RunAsSuperuser("postgres", "ALTER DATABASE " + database + " ALLOW_CONNECTIONS false");
        const int tries = link.Passed();
        EndSessions(target.database);
        link.AwaitPassed(tries + 2);
        RunAsSuperuser("postgres", "ALTER DATABASE " + database + " ALLOW_CONNECTIONS true");
    };
    std::mutex posting;
    std::condition_variable toldMore;
    int told = 0;  // the posts whose outcome the workstation has told
    const auto awaitTold = [&](int count) {
        std::unique_lock lock(posting);
        qor::test::AwaitState(toldMore, lock, [&] { return told >= count; },
                              "the workstation to tell the outcome of " + std::to_string(count) + " posts");
    };
    std::atomic<bool> restarting = true;
    std::thread restarts([&] {
        AwaitSession(target.database, "wait_event = 'advisory'");
        for (int time = 0; time < 3; ++time) {
            restart();
            int toldThen = 0;
            {
                const std::lock_guard lock(posting);
                toldThen = told;
            }
            // The post the restart met, and one made wholly after it.
            awaitTold(toldThen + 2);
        }
        restarting = false;
    });
    std::map<QString, QString> said;  // each record posted, and what its post said ("" when stored)
    const auto post = [&](const QString& name) {
        const QString message = ServerFailure([&] {
            table.Append();
            table.FieldByName("LastName")->SetAsString(name);
            table.Post();
        }).message;
        if (table.State() != dsBrowse)
            table.Cancel();
        said[name] = message;
        const std::lock_guard lock(posting);
        ++told;
        toldMore.notify_all();
        return message;
    };
    post("Held");
    for (int next = 1; restarting; ++next) {
        if (!post(QString("Post %1").arg(next)).isEmpty())
            QThread::msleep(20);
    }
    restarts.join();

    std::map<QString, int64_t> stored;
    for (const auto& row : SecondSession(target)->QueryNative("SELECT LastName, count(*) FROM Person GROUP BY LastName").rows)
        stored[row.at(0).AsString()] = row.at(1).AsInt64();
    for (const auto& [name, count] : stored)
        EXPECT_TRUE(said.contains(name)) << name.toStdString() << " was never posted";
    for (const auto& [name, message] : said) {
        SCOPED_TRACE(name.toStdString() + ": " + message.toStdString());
        EXPECT_FALSE(message.contains("may have been saved"));
        EXPECT_EQ(stored.contains(name) ? stored.at(name) : 0, message.isEmpty() ? 1 : 0);
    }
    EXPECT_EQ(post("After"), "") << "the open table goes on";
}

// A write outside a transaction commits at the end of its exchange, after its own answer came: a
// check the server makes only at commit, that refuses it, makes the write fail, and nothing is
// stored.
TEST_F(ServerEngineTest, AWriteRefusedAtItsCommitFails)
{
    RunAsSuperuser(target.database,
                   "CREATE FUNCTION refuse_at_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "IF NEW.name = 'Refused' THEN RAISE EXCEPTION 'refused at commit'; END IF; RETURN NULL; END $$; "
                   "CREATE CONSTRAINT TRIGGER refuse_at_commit AFTER INSERT OR UPDATE ON places DEFERRABLE "
                   "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_at_commit()");
    EXPECT_TRUE(ServerFailure([&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Refused')"); })
                    .message.contains("refused at commit"));
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Chapel')");
    EXPECT_TRUE(ServerFailure([&] { db->ExecuteNative("UPDATE Places SET Name = 'Refused' WHERE Id = 2"); })
                    .message.contains("refused at commit"));
    EXPECT_EQ(db->QueryNative("SELECT string_agg(Name, ',') FROM Places").rows.at(0).at(0).AsString(), "Chapel");
}
