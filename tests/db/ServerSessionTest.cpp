// What a session with the database server runs with, whoever gave it what: the program's own
// settings from its first moment and the server's otherwise, never what the role, the database,
// libpq's environment or a service file gave it; links that find a workstation or a server gone
// without a word; row ids that only the server gives; a wait's end known by its code, not its text.
#include "EngineFixtures.h"
#include "ServerSessions.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>
#include <utility>

using namespace qor::db;
using qor::test::NewServerDatabase;
using qor::test::OverLoopback;
using qor::db::test::SessionPid;
using qor::test::RunAsSuperuser;

namespace {

QString Failure(const std::function<void()>& work, int* code = nullptr)
{
    const test::Refusal refusal = test::ServerFailure(work);
    if (code)
        *code = refusal.code;
    return refusal.message;
}

QString One(Database& db, const QString& sql, const std::vector<Variant>& params = {})
{
    return db.QueryNative(sql, params).rows.at(0).at(0).AsString();
}

// How long links may be silent, for the sessions made while the scope lives: short enough that a
// test sees each side act, long enough that a loaded machine's ordinary exchange never meets them.
// A test of the workstation's wait for an answer keeps the heartbeat and the server's bound out of
// the way: the heartbeat would meet a stall before the test's own statement does, and the server's
// bound would end a session that a loaded machine left idle between two of the test's statements.
class ShortLinkBounds : public test::LinkBoundsFor {
public:
    static constexpr postgres::LinkBounds kServerEnds{std::chrono::milliseconds(250), std::chrono::milliseconds(3000),
                                                      std::chrono::milliseconds(1000)};
    static constexpr postgres::LinkBounds kAnswerSilence{std::chrono::minutes(10), std::chrono::minutes(10),
                                                         kServerEnds.answerSilence};
    using ScopedBounds::ScopedBounds;
};

// The server's catalogue: whether the session of the process holds advisory locks, and how many.
int AdvisoryLocksOf(Database& db, int pid)
{
    return One(db, "SELECT count(*) FROM pg_locks WHERE pid = ? AND locktype = 'advisory' AND granted", {Variant(pid)})
        .toInt();
}

// Environment variables set for the scope, as they were afterwards.
class EnvironmentScope {
public:
    void Set(const char* name, const QByteArray& value)
    {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }
    ~EnvironmentScope()
    {
        for (const auto& [name, value] : saved_) {
            if (value) qputenv(name, *value);
            else qunsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// How this process's links to a TCP port of the loopback address notice a peer gone without a
// word: the kernel's settings of each such socket.
struct LinkLiveness {
    int keepalive = 0;
    int idle = 0;
    int interval = 0;
    int count = 0;
    unsigned userTimeout = 0;
    bool operator==(const LinkLiveness&) const = default;
};

std::map<int, LinkLiveness> LinksToPort(int port)
{
    std::map<int, LinkLiveness> links;
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const int fd = entry.toInt();
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET
            || ntohs(peer.sin_port) != port)
            continue;
        LinkLiveness link;
        socklen_t size = sizeof(int);
        getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &link.keepalive, &size);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &link.idle, &size);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &link.interval, &size);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &link.count, &size);
        socklen_t timeoutSize = sizeof link.userTimeout;
        getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &link.userTimeout, &timeoutSize);
        links.emplace(fd, link);
    }
    return links;
}

void PrintTo(const LinkLiveness& link, std::ostream* out)
{
    *out << "keepalive " << link.keepalive << ", idle " << link.idle << " s, interval " << link.interval << " s, count "
         << link.count << ", unanswered data " << link.userTimeout << " ms";
}

class ServerSessionTest : public test::ServerDatabaseTest {
protected:
    // Settings given to the role in the test's database (as any workstation may give them, with
    // the data role's own password) and to the database (as its owner may); they go with the
    // test's database.
    void GiveRoleAndDatabase(const QStringList& toRole, const QStringList& toDatabase)
    {
        auto data = test::SecondSession(test::AsDataRole(target));
        for (const QString& setting : toRole)
            data->ExecuteNative("ALTER ROLE CURRENT_USER IN DATABASE " + target.database + " SET " + setting);
        for (const QString& setting : toDatabase)
            db->ExecuteNative("ALTER DATABASE " + target.database + " SET " + setting);
    }
};

}  // namespace

// What any workstation may give the role all of them share, and what the database was given,
// change nothing of how a session runs, the data role's or the administrator's: each such setting
// has the server's built-in value, and a statement runs as it does without them (no parallel
// workers forced on it, no code compiled for it, its index used).
TEST_F(ServerSessionTest, TheRolesOrTheDatabasesSettingsChangeNothingOfHowASessionRuns)
{
    for (int person = 0; person < 200; ++person)
        db->ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant(QString::number(person))});
    db->ExecuteNative("ANALYZE person");
    const QString explain = "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) "
                            "SELECT LastName FROM Person WHERE PersonID = 20 OR LastName = '7'";
    const auto howItRuns = [&](const ServerTarget& as) {
        QStringList lines;
        for (const auto& row : test::SecondSession(as)->QueryNative(explain).rows)
            lines << row.at(0).AsString();
        return lines.join(u'\n');
    };
    const ServerTarget roles[] = {test::AsDataRole(target), target};
    std::vector<QString> before;
    for (const ServerTarget& as : roles)
        before.push_back(howItRuns(as));

    const QStringList toRole = {"force_parallel_mode = on", "parallel_setup_cost = 0", "parallel_tuple_cost = 0",
                                "min_parallel_table_scan_size = 0", "jit = on", "jit_above_cost = 0",
                                "jit_inline_above_cost = 0", "jit_optimize_above_cost = 0",
                                "plan_cache_mode = force_generic_plan", "client_connection_check_interval = 1",
                                "enable_indexscan = off", "plpgsql.check_asserts = off"};
    const QStringList toDatabase = {"enable_bitmapscan = off", "work_mem = 64", "random_page_cost = 1000",
                                    "default_statistics_target = 1"};
    GiveRoleAndDatabase(toRole, toDatabase);
    QStringList given;
    for (const QString& setting : toRole + toDatabase)
        given << setting.section(u' ', 0, 0);
    for (size_t r = 0; r < std::size(roles); ++r) {
        SCOPED_TRACE(roles[r].user.toStdString());
        auto session = test::SecondSession(roles[r]);
        EXPECT_EQ(One(*session, "SELECT coalesce(string_agg(name || ' = ' || setting, ', ' ORDER BY name), '')"
                                " FROM pg_settings WHERE source IN ('global', 'database', 'user', 'database user')"
                                " OR (name = ANY (string_to_array(?, ',')) AND setting IS DISTINCT FROM boot_val)",
                      {Variant(given.join(u','))}),
                  "");
        EXPECT_EQ(howItRuns(roles[r]), before[r]);
    }
}

// A setting the server gives a session that the session may not set back (one only the server's
// superuser may give) is not run with: the session is not used, and the message names the setting
// and the statement that removes it; once removed, the sessions are made as before. One such
// setting alone is refused as several are (session_replication_role would switch the catalogue's
// triggers off).
TEST_F(ServerSessionTest, ASettingASessionMayNotSetBackIsRefusedNamingTheStatementThatRemovesIt)
{
    const QString database = target.database;
    const QString inDatabase = "ALTER ROLE \"Trevalin\" IN DATABASE \"" + database + "\"";
    struct Case {
        const char* name;
        QString give;
        QString names;
        QString removal;
    };
    const Case cases[] = {
        {"one given to the role in the database and one to the database",
         inDatabase + " SET log_statement = 'all'; ALTER DATABASE \"" + database + "\" SET lc_messages = 'C'",
         "lc_messages, log_statement",
         "ALTER DATABASE \"" + database + "\" RESET lc_messages; " + inDatabase + " RESET log_statement;"},
        {"one alone", inDatabase + " SET session_replication_role = replica", "session_replication_role",
         inDatabase + " RESET session_replication_role;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunAsSuperuser("postgres", c.give);
        int code = 0;
        const QString message = Failure([&] { test::SecondSession(test::AsDataRole(target)); }, &code);
        EXPECT_EQ(message, "The database server " + test::AsDataRole(target).Display() +
                               " gives the sessions of the role Trevalin settings that they may not set back: " +
                               c.names + ". The program runs with the server's own settings alone; the server's "
                               "superuser removes these with: " + c.removal);
        EXPECT_EQ(code, EADSDatabaseError::CannotOpen);
        RunAsSuperuser(database, c.removal);
        EXPECT_EQ(Failure([&] { test::SecondSession(test::AsDataRole(target)); }), "");
    }
}

// The program's own settings hold from the session's first moment, whatever the role or the
// database was given: they ride in its start-up message. Among them the while a workstation
// waits for what another one holds, the role the session runs as, and, over the network, how soon
// the server ends the session of a workstation that is gone without a word (its locks with it):
// once the link has been silent for a minute and six probes ten seconds apart went unanswered, or
// what it sent has waited two minutes for the workstation to take it; and, whatever the link, once
// the session has been idle for two minutes, in a transaction or not.
TEST_F(ServerSessionTest, TheProgramsOwnSettingsHoldFromTheSessionsStart)
{
    // A role the data role may run as: the role it is given to run as names it.
    const QString member = QString("qor_test_member_%1").arg(getpid());
    RunAsSuperuser("postgres", "CREATE ROLE " + member + " NOLOGIN; GRANT " + member + " TO \"Trevalin\"");
    struct RoleGone {
        QString drop;
        ~RoleGone()
        {
            try {
                RunAsSuperuser("postgres", drop);
            } catch (const std::runtime_error& error) {
                ADD_FAILURE() << "the role stays: " << error.what();
            }
        }
    } gone{"DROP ROLE " + member};
    GiveRoleAndDatabase({"lock_timeout = 1", "statement_timeout = 1", "search_path = pg_catalog",
                         "tcp_keepalives_idle = 1", "tcp_keepalives_interval = 1", "role = " + member},
                        {"tcp_keepalives_count = 1", "tcp_user_timeout = 1", "idle_session_timeout = 1",
                         "synchronous_commit = off"});
    struct Kept {
        const char* name;
        const char* setting;  // as pg_settings shows it, in the setting's unit
    };
    const Kept everywhere[] = {{"lock_timeout", "30000"}, {"statement_timeout", "0"},
                               {"search_path", "public"}, {"idle_session_timeout", "120000"},
                               {"idle_in_transaction_session_timeout", "120000"}, {"synchronous_commit", "on"},
                               {"default_transaction_read_only", "off"}, {"local_preload_libraries", ""}};
    const Kept overTheNetwork[] = {{"tcp_keepalives_idle", "60"}, {"tcp_keepalives_interval", "10"},
                                   {"tcp_keepalives_count", "6"}, {"tcp_user_timeout", "120000"}};
    const auto check = [](Database& session, const Kept& kept) {
        const ResultSet shown = session.QueryNative("SELECT setting, source FROM pg_settings WHERE name = ?",
                                                    {Variant(kept.name)});
        EXPECT_EQ(shown.rows.at(0).at(0).AsString() + " from " + shown.rows.at(0).at(1).AsString(),
                  QString(kept.setting) + " from client") << kept.name;
    };
    auto onSocket = test::SecondSession(test::AsDataRole(target));
    auto networked = test::SecondSession(test::AsDataRole(OverLoopback(target, ServerTarget::Tls::Verify)));
    for (Database* session : {static_cast<Database*>(onSocket.get()), static_cast<Database*>(networked.get())}) {
        for (const Kept& kept : everywhere)
            check(*session, kept);
        EXPECT_EQ(One(*session, "SELECT current_user"), "Trevalin");
    }
    for (const Kept& kept : overTheNetwork)
        check(*networked, kept);
}

// Every setting libpq knows is given in the connection string, at the program's value or at
// libpq's built-in one, but the service to look up and, where the installation names no password
// file, the password file: no environment variable and no service file fills one in.
TEST(ServerConnectionString, GivesEverySettingLibpqKnows)
{
    for (const bool withPassFile : {false, true}) {
        SCOPED_TRACE(withPassFile ? "a password file named" : "no password file named");
        postgres::LinkOptions own{{"host", "/run/postgresql"}, {"keepalives_idle", "60"}};
        if (withPassFile)
            own.emplace_back("passfile", "/etc/qor/pgpass");
        const QByteArray text = postgres::ConnectionString(own, withPassFile);
        char* error = nullptr;
        std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> given(PQconninfoParse(text.constData(), &error),
                                                                           &PQconninfoFree);
        ASSERT_TRUE(given) << error;
        for (const PQconninfoOption* option = given.get(); option->keyword; ++option) {
            const QByteArray key(option->keyword);
            if (key == "service" || (key == "passfile" && !withPassFile))
                EXPECT_EQ(option->val, nullptr) << key.constData();
            else
                EXPECT_NE(option->val, nullptr) << key.constData() << " is left to the environment";
        }
        for (const auto& [key, value] : own) {
            const PQconninfoOption* option = given.get();
            while (option->keyword && key != QByteArray(option->keyword))
                ++option;
            EXPECT_EQ(QByteArray(option->val), value) << key;
        }
    }
}

// A service file that the user's environment names (PGSERVICE) fills in no setting of a
// workstation's link: not replication (a walsender, which the data role may not start), nor the
// keepalives and the bound on unanswered data, by which the workstation finds a server gone
// without a word, nor a name for the session.
TEST_F(ServerSessionTest, AServiceFileChangesNothingOfAWorkstationsLink)
{
    folder.Write("pg_service.conf", "[qor_planted]\nreplication=database\nkeepalives=0\nkeepalives_idle=1\n"
                                    "keepalives_interval=1\nkeepalives_count=1\ntcp_user_timeout=1\n"
                                    "sslpassword=planted\nfallback_application_name=planted\n");
    EnvironmentScope environment;
    environment.Set("PGSERVICEFILE", folder.File("pg_service.conf").toUtf8());
    environment.Set("PGSERVICE", "qor_planted");
    const int port = qor::test::Server().port;
    const std::map<int, LinkLiveness> othersLinks = LinksToPort(port);
    for (const ServerTarget& where : {test::AsDataRole(target), test::AsDataRole(OverLoopback(target, ServerTarget::Tls::Verify))}) {
        SCOPED_TRACE(where.host.toStdString());
        std::unique_ptr<postgres::PgDatabase> session;
        ASSERT_EQ(Failure([&] { session = test::SecondSession(where); }), "");
        EXPECT_EQ(One(*session, "SELECT backend_type || ' ' || application_name FROM pg_stat_activity"
                                " WHERE pid = pg_backend_pid()"),
                  "client backend qor");
        if (where.host.startsWith(u'/'))
            continue;
        std::vector<LinkLiveness> made;
        for (const auto& [fd, link] : LinksToPort(port)) {
            if (!othersLinks.contains(fd))
                made.push_back(link);
        }
        const LinkLiveness workstations{1, 60, 10, 6, 120000};
        EXPECT_EQ(made, std::vector<LinkLiveness>(1, workstations));
    }
}

// A row id is the server's to give. The data role, whose password every workstation's password
// file holds, stores no row at a row id the server has not given yet, neither by an insert nor by
// moving a row there, so that the program's next insert into the table goes through; an ID it
// gives moves the table's ID counter past it. What the administrator stores (a restore, a
// repair) moves the row ids past it.
TEST_F(ServerSessionTest, RowsPlantedAtTheNextRowIdsDoNotStopTheProgramsInserts)
{
    struct Table {
        const char* name;
        const char* column;  // a column the program fills
        bool refused;        // a planted row id is refused; else (a table with an ID) the ID counter moves past it
    };
    const Table tables[] = {{"Places", "Name", true}, {"Funeral", "DeceasedName", true},
                            {"Atneed", "FuneralNo", true}, {"AnXactions", "SaleCode", true},
                            {"Person", "LastName", false}};
    auto workstation = test::SecondSession(test::AsDataRole(target));
    auto planter = test::SecondSession(test::AsDataRole(target));
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        const QString insert = QString("INSERT INTO %1 (%2) VALUES (?)").arg(table.name, table.column);
        workstation->ExecuteNative(insert, {Variant("first")});
        workstation->ExecuteNative(insert, {Variant("second")});
        const QString next = QString("(SELECT max(rowid) FROM %1)").arg(table.name);
        const QString plants[] = {
            QString("INSERT INTO %1 (rowid, %2) SELECT g, 'planted' FROM generate_series(%3 + 1, %3 + 300) g")
                .arg(table.name, table.column, next),
            QString("UPDATE %1 SET rowid = rowid + 2 WHERE %2 = 'first'").arg(table.name, table.column)};
        for (const QString& plant : plants) {
            SCOPED_TRACE(plant.toStdString());
            const QString refusal = Failure([&] { planter->ExecuteNative(plant); });
            if (table.refused)
                EXPECT_TRUE(refusal.contains(QString("A row of the table %1 cannot take the row ID").arg(table.name)))
                    << refusal.toStdString();
            else
                EXPECT_EQ(refusal, "");
        }
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Failure([&] { workstation->ExecuteNative(insert, {Variant("next")}); }), "") << "insert " << row + 1;
        // The administrator's row id moves the row ids past it.
        db->ExecuteNative(QString("INSERT INTO %1 (rowid, %2) SELECT %3 + 1000, 'restored'").arg(table.name, table.column, next));
        EXPECT_EQ(Failure([&] { workstation->ExecuteNative(insert, {Variant("after")}); }), "");
        EXPECT_EQ(One(*db, QString("SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT 1").arg(table.column, table.name)), "after");
    }
}

// A data set made on a server before the row ids were guarded may hold rows planted at the next
// row ids: inserts into their table fail until the administrator's first open, which guards the
// table and moves its row ids past them.
TEST_F(ServerSessionTest, RowsPlantedInADataSetOfTheOlderFormStopNoInsertOnceTheAdministratorOpensIt)
{
    RunAsSuperuser(target.database, "DO $$ DECLARE t record; BEGIN FOR t IN SELECT tgname, tgrelid::regclass AS rel"
                                    " FROM pg_trigger WHERE tgfoid = to_regproc('qor_rowid_given') LOOP"
                                    " EXECUTE format('DROP TRIGGER %I ON %s', t.tgname, t.rel); END LOOP; END $$");
    auto workstation = test::SecondSession(test::AsDataRole(target));
    workstation->ExecuteNative("INSERT INTO Places (Name) VALUES ('first')");
    workstation->ExecuteNative("INSERT INTO Places (rowid, Name) SELECT g, 'planted' FROM generate_series("
                               "(SELECT max(rowid) + 1 FROM Places), (SELECT max(rowid) + 5 FROM Places)) g");
    EXPECT_NE(Failure([&] { workstation->ExecuteNative("INSERT INTO Places (Name) VALUES ('refused')"); }), "")
        << "the older form is not the one of the test";
    test::SecondSession(target);
    EXPECT_EQ(Failure([&] { workstation->ExecuteNative("INSERT INTO Places (Name) VALUES ('next')"); }), "");
    EXPECT_NE(Failure([&] { workstation->ExecuteNative("INSERT INTO Places (rowid, Name) VALUES (1000, 'planted')"); }), "");
}

// The copy of a data folder onto a server keeps its IDs, and its tables are guarded as any the
// server makes: the next inserts go on from the copied rows, and a row id planted is refused.
TEST_F(ServerSessionTest, ACopyOntoTheServerKeepsItsIdsAndTakesInsertsAfterThem)
{
    test::FixtureFolder source;
    for (const char* name : {"one", "two", "gone", "four"}) {
        source.Db().ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant(name)});
        source.Db().ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, ?)", {Variant(static_cast<int>(strlen(name))), Variant(name)});
    }
    source.Db().ExecuteNative("DELETE FROM Person WHERE LastName = 'gone'");
    source.Db().ExecuteNative("DELETE FROM Places WHERE Name = 'gone'");
    const ServerTarget onto = NewServerDatabase();
    auto copy = Database::Open(onto.ToText(), std::vector<TableDef>());
    CopyDatabaseContent(source.Db(), *copy);
    auto workstation = test::SecondSession(test::AsDataRole(onto));
    EXPECT_EQ(One(*workstation, "SELECT string_agg(PersonID || '=' || rowid || ' ' || LastName, ', ' ORDER BY rowid) FROM Person"),
              "1=1 one, 2=2 two, 4=4 four");
    EXPECT_EQ(One(*workstation, "SELECT string_agg(Name, ' ' ORDER BY rowid) FROM Places"), "one two four");
    workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('five')");
    workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (5, 'five')");
    EXPECT_EQ(One(*workstation, "SELECT PersonID FROM Person WHERE LastName = 'five'"), "5");
    EXPECT_EQ(One(*workstation, "SELECT string_agg(Name, ' ' ORDER BY rowid) FROM Places"), "one two four five");
    EXPECT_NE(Failure([&] { workstation->ExecuteNative("INSERT INTO Places (rowid, Name) VALUES (100, 'planted')"); }), "");
}

// The server speaks the language its superuser set (lc_messages): the end of a wait for what
// another workstation holds is known by its code, whatever its text says, and a failure whose
// text speaks of a lock timeout is no such end.
TEST_F(ServerSessionTest, AWaitsEndIsKnownByItsCodeNotItsText)
{
    db->ExecuteNative("CREATE FUNCTION qor_test_fails(code text, message text) RETURNS integer LANGUAGE plpgsql AS $$"
                      " BEGIN RAISE EXCEPTION USING ERRCODE = code, MESSAGE = message; END $$");
    auto workstation = test::SecondSession(test::AsDataRole(target));
    const QString waitEnded = "Another workstation holds a table or record this change needs";
    const auto fails = [&](const char* code, const char* text) {
        workstation->Begin();
        int engineCode = 0;
        const QString message = Failure([&] {
            workstation->QueryNative("SELECT qor_test_fails(?, ?)", {Variant(code), Variant(text)});
        }, &engineCode);
        workstation->Rollback();
        return std::make_pair(message, engineCode);
    };
    qor::test::Script().ExpectMessage(waitEnded, IDCANCEL);
    const auto [inGerman, lockedCode] = fails("55P03", "Zeitüberschreitung beim Warten auf Sperre");
    EXPECT_EQ(inGerman, waitEnded + " and has not let it go; this workstation stopped waiting for it, and the change "
                                    "was not stored.");
    EXPECT_EQ(lockedCode, EADSDatabaseError::TableLocked);
    const auto [spokenOf, otherCode] = fails("P0001", "canceling statement due to lock timeout");
    EXPECT_EQ(spokenOf, "canceling statement due to lock timeout");
    EXPECT_NE(otherCode, EADSDatabaseError::TableLocked);
}

// A link that stalls without closing (a hung proxy, VPN or tunnel end: both connections stay open,
// their kernels take every byte and answer every probe, and nothing is passed on) in the middle of
// a case, while a record is held open: the server ends the silent session within its bound, by its
// own clock, and what it held (the record, the number series of cases, the ID counter's row) is
// free for the other workstations. The stalled workstation hears that its case was undone, and
// nothing of it is stored once the stall ends.
TEST_F(ServerSessionTest, ALinkThatStallsHoldsNothingPastTheServersBound)
{
    const ShortLinkBounds bounds(ShortLinkBounds::kServerEnds);
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Held')");
    const Variant record(db->LastInsertId());
    test::CuttableLink link;
    std::shared_ptr<Database> workstation = test::WorkstationThrough(link, target);
    ASSERT_TRUE(workstation->LockRow("Person", record.AsInt64()));
    const int stalledPid = SessionPid(*workstation);
    workstation->Begin();
    workstation->LockSeries("LastFuneralNo");
    workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Stalled')");  // draws an ID
    ASSERT_GE(AdvisoryLocksOf(*db, stalledPid), 2);
    link.Stall();
    // Gone by the server's bound; a session still idle long after it has none.
    test::AwaitServerState(QString("NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1"
                                   " AND now() - state_change < interval '60 seconds')").arg(stalledPid));
    ASSERT_EQ(One(*db, "SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {Variant(stalledPid)}), "0")
        << "the stalled session still holds what it took";

    auto another = test::SecondSession(test::AsDataRole(target));
    EXPECT_TRUE(another->LockRow("Person", record.AsInt64()));
    EXPECT_EQ(Failure([&] {
        another->Begin();
        another->LockSeries("LastFuneralNo");
        another->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Another')");
        another->Commit();
    }), "");
    const QString lost = Failure([&] { workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('More')"); });
    EXPECT_TRUE(lost.contains("the whole transaction was undone")) << lost.toStdString();
    workstation->Rollback();
    link.EndStall();
    EXPECT_EQ(One(*db, "SELECT string_agg(LastName, ',' ORDER BY LastName) FROM Person"), "Another,Held");
}

// A live workstation keeps what it holds however long its user takes: its session, silent, says it
// is alive, so that the server's bound for silent sessions never ends it. Shown beside a session
// of the same bound that says nothing, made after the workstation's last statement: once the
// server has ended that one, the workstation's session is still there with its record and its
// number series, and its case goes on.
TEST_F(ServerSessionTest, ALiveWorkstationKeepsWhatItHoldsHoweverLongItsUserTakes)
{
    const ShortLinkBounds bounds(ShortLinkBounds::kServerEnds);
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Held')");
    const int64_t record = db->LastInsertId();
    auto workstation = test::SecondSession(test::AsDataRole(OverLoopback(target, ServerTarget::Tls::Verify)));
    ASSERT_TRUE(workstation->LockRow("Person", record));
    workstation->Begin();
    workstation->LockSeries("LastFuneralNo");
    const int pid = SessionPid(*workstation);
    const int held = AdvisoryLocksOf(*db, pid);
    ASSERT_GE(held, 2);

    const QByteArray quietLink = QString("host='%1' port=%2 dbname='%3' user=Trevalin options='-c idle_session_timeout=%4'")
                                     .arg(qor::test::Server().socketFolder).arg(qor::test::Server().port)
                                     .arg(target.database).arg(ShortLinkBounds::kServerEnds.serverEnds.count()).toUtf8();
    std::unique_ptr<PGconn, decltype(&PQfinish)> quiet(PQconnectdb(quietLink.constData()), &PQfinish);
    ASSERT_EQ(PQstatus(quiet.get()), CONNECTION_OK) << PQerrorMessage(quiet.get());
    test::AwaitSessionGone(target.database, PQbackendPID(quiet.get()));

    EXPECT_EQ(AdvisoryLocksOf(*db, pid), held) << "the record and the number series are still the workstation's";
    EXPECT_EQ(Failure([&] {
        workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Kept')");
        workstation->Commit();
    }), "");
    EXPECT_EQ(SessionPid(*workstation), pid);
}

// A workstation waiting for an answer on a link that stalls tells its user what became of the work,
// as after a lost answer, once its bound has passed: it asks the server, on a link of its own, what
// its session does, finds it done or waiting, ends it and reads its mark. What it says is what the
// server keeps once the stall ends, and nothing the old session held is left for the others.
TEST_F(ServerSessionTest, AWorkstationWaitingOnAStalledLinkSaysWhatBecameOfItsWork)
{
    const ShortLinkBounds bounds(ShortLinkBounds::kAnswerSilence);
    enum Work { Post, CaseStatement, CaseCommit };
    struct Case {
        const char* name;
        Work work;
        bool answersOnly;  // the work reaches the server; its answer stalls
        const char* says;  // empty: it went through
        bool stored;
    };
    const Case cases[] = {
        {"a change sent on its own, stalled on its way", Post, false, "the change was not saved. It can be entered again.", false},
        {"a change sent on its own, its answer stalled", Post, true, "", true},
        {"a statement of a case, stalled on its way", CaseStatement, false, "the whole transaction was undone", false},
        {"a case's commit, stalled on its way", CaseCommit, false, "the whole transaction was undone", false},
        {"a case's commit, its answer stalled", CaseCommit, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CuttableLink link;
        std::shared_ptr<Database> workstation = test::WorkstationThrough(link, target);
        const QString name = c.name;
        const QString insert = "INSERT INTO Person (LastName) VALUES (?)";
        workstation->ExecuteNative(insert, {Variant("before")});  // its mark stands, the statement made
        if (c.work != Post) {
            workstation->Begin();
            workstation->LockSeries("LastFuneralNo");
            workstation->ExecuteNative(insert, {Variant(name)});
        }
        const int oldPid = SessionPid(*workstation);
        link.Stall(c.answersOnly);
        const test::Refusal failure = test::ServerFailure([&] {
            if (c.work == CaseCommit)
                workstation->Commit();
            else
                workstation->ExecuteNative(insert, {Variant(name)});
        });
        if (*c.says)
            EXPECT_TRUE(failure.message.contains(c.says)) << failure.message.toStdString();
        else
            EXPECT_EQ(failure.message, "");
        if (c.work != Post && !failure.message.isEmpty())
            workstation->Rollback();
        link.EndStall();
        EXPECT_EQ(One(*db, "SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {Variant(oldPid)}), "0");
        EXPECT_EQ(One(*db, "SELECT count(*) FROM Person WHERE LastName = ?", {Variant(name)}), c.stored ? "1" : "0");
        auto another = test::SecondSession(test::AsDataRole(target));
        EXPECT_EQ(Failure([&] {
            another->Begin();
            another->LockSeries("LastFuneralNo");
            another->ExecuteNative(insert, {Variant("another")});
            another->Commit();
        }), "") << "nothing is left held";
        EXPECT_EQ(Failure([&] { workstation->ExecuteNative(insert, {Variant("after")}); }), "") << "the workstation goes on";
    }
    EXPECT_EQ(One(*db, "SELECT count(*) FROM Person WHERE LastName LIKE '%stalled on its way'"), "0");
}

// Where the catalogue keeps no write marks, a change outside a transaction is made on its own
// before it runs, even where its values would let it be made with its run: a link that stalls
// while it is made leaves it known to be unstored.
TEST_F(ServerSessionTest, AChangeWithoutAMarkStalledWhileMadeIsKnownUnstored)
{
    const ShortLinkBounds bounds(ShortLinkBounds::kAnswerSilence);
    RunAsSuperuser(target.database, "DROP FUNCTION qor_write_mark(uuid, bigint)");
    test::CuttableLink link;
    std::shared_ptr<Database> workstation = test::WorkstationThrough(link, target);
    workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant("before")});
    link.Stall(false);
    const test::Refusal failure = test::ServerFailure([&] {
        workstation->ExecuteNative("UPDATE Person SET FirstName = ? WHERE LastName = ?", {Variant("Stalled"), Variant("before")});
    });
    EXPECT_TRUE(failure.message.contains("the change was not saved. It can be entered again."))
        << failure.message.toStdString();
    link.EndStall();
    EXPECT_EQ(One(*db, "SELECT count(*) FROM Person WHERE FirstName = 'Stalled'"), "0");
}

// A statement that runs longer than the bound on a link that works is waited for to its end: the
// server's catalogue shows it at work each time the workstation asks, and the session is not ended.
// The statement waits for what the test holds until the workstation has asked twice, each time on
// a link of its own after a bound's silence.
TEST_F(ServerSessionTest, AStatementAtWorkLongerThanTheBoundIsWaitedFor)
{
    const ShortLinkBounds bounds(ShortLinkBounds::kAnswerSilence);
    test::CuttableLink link;
    std::shared_ptr<Database> workstation = test::WorkstationThrough(link, target);
    const int pid = SessionPid(*workstation);
    auto holder = test::SecondSession(target);
    holder->QueryNative("SELECT pg_advisory_lock(4244)");
    const int linksBefore = link.Passed();
    std::thread letting([&] {
        link.AwaitPassed(linksBefore + 2);
        holder->QueryNative("SELECT pg_advisory_unlock(4244)");
    });
    QString answer;
    EXPECT_EQ(Failure([&] { answer = One(*workstation, "SELECT 'done' FROM pg_advisory_xact_lock(4244)"); }), "");
    link.StopWaiting();
    letting.join();
    EXPECT_EQ(answer, "done");
    EXPECT_EQ(SessionPid(*workstation), pid);
}

// What a workstation trusts and presents over TLS comes from the installation's files alone:
// a revocation list in the user's ~/.postgresql (another authority's, revoking nothing), or a
// client certificate there whose key asks for a passphrase, changes nothing of its link.
TEST_F(ServerSessionTest, FilesInTheUsersHomeChangeNothingOfAWorkstationsLink)
{
    // Folders of their own, not the program folder's (a TempFolder is the program folder).
    const QTemporaryDir made;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto openssl = [&](const QStringList& arguments) {
        QProcess run;
        run.setWorkingDirectory(made.path());
        run.start("openssl", arguments);
        return run.waitForFinished(-1) && run.exitCode() == 0;
    };
    ASSERT_TRUE(write(made.filePath("index.txt"), ""));
    ASSERT_TRUE(write(made.filePath("ca.cnf"),
                      "[ca]\ndefault_ca = own\n[own]\ndatabase = index.txt\ndefault_md = sha256\ndefault_crl_days = 1\n"));
    ASSERT_TRUE(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=Another CA",
                         "-keyout", "other.key", "-out", "other.crt"}));
    ASSERT_TRUE(openssl({"ca", "-gencrl", "-keyfile", "other.key", "-cert", "other.crt", "-config", "ca.cnf", "-out",
                         "root.crl"}));
    ASSERT_TRUE(openssl({"req", "-x509", "-newkey", "rsa:2048", "-passout", "pass:secret", "-days", "1", "-subj",
                         "/CN=Trevalin", "-keyout", "postgresql.key", "-out", "postgresql.crt"}));
    struct Case {
        const char* name;
        QStringList files;
    };
    const Case cases[] = {{"a revocation list", {"root.crl"}},
                          {"a client certificate whose key asks for a passphrase", {"postgresql.crt", "postgresql.key"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir home;
        ASSERT_TRUE(QDir(home.path()).mkdir(".postgresql"));
        for (const QString& file : c.files) {
            const QString path = home.filePath(".postgresql/" + file);
            ASSERT_TRUE(QFile::copy(made.filePath(file), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        EnvironmentScope environment;
        environment.Set("HOME", home.path().toUtf8());
        EXPECT_EQ(Failure([&] { test::SecondSession(test::AsDataRole(OverLoopback(target, ServerTarget::Tls::Verify))); }),
                  "");
    }
}

// A process number the server has given to another workstation's session since this workstation's
// session began is that session's: the new session of this workstation, which ends the one before,
// leaves a live session alone whose start differs, though its process number is the one recorded.
TEST_F(ServerSessionTest, ANewSessionLeavesAnotherWorkstationsSessionUnderTheOldProcessNumber)
{
    auto bystander = test::SecondSession(test::AsDataRole(target));
    const int bystanderPid = SessionPid(*bystander);
    const QByteArray otherStart = One(*bystander, "SELECT extract(epoch FROM backend_start - interval '1 second')::text"
                                                  " FROM pg_stat_activity WHERE pid = pg_backend_pid()").toUtf8();
    ASSERT_FALSE(otherStart.isEmpty());
    postgres::SessionRecorder before = postgres::SetSessionRecorder(
        [&](int, const QByteArray&) { return std::make_pair(bystanderPid, otherStart); });
    std::unique_ptr<postgres::PgDatabase> workstation;
    const QString made = Failure([&] { workstation = test::SecondSession(test::AsDataRole(target)); });
    postgres::SetSessionRecorder(std::move(before));
    ASSERT_EQ(made, "");
    const int ownPid = SessionPid(*workstation);
    RunAsSuperuser("postgres", QString("SELECT pg_terminate_backend(%1, 2147483647)").arg(ownPid));
    EXPECT_EQ(Failure([&] { workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Next')"); }), "");
    EXPECT_NE(SessionPid(*workstation), ownPid);
    EXPECT_EQ(One(*db, "SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {Variant(bystanderPid)}), "1")
        << "another workstation's session was ended";
}
