// How a workstation learns of other sessions' commits: from the server's snapshot, read when it
// asks and with a record's lock or a write's answer, never from a queue of notifications that
// another user can fill or a session that listens and never reads can hold back.
#include "EngineFixtures.h"
#include "ServerSessions.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/postgres/PgCommitsSeen.h"
#include "platform/db/postgres/PgDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <libpq-fe.h>
#include <memory>
#include <thread>

using namespace qor::db;

namespace {

QString NewsValue(Database& db, const QString& sql)
{
    return db.QueryNative(sql).rows.at(0).at(0).AsString();
}

// A session of the data role of its own, as any user with the data password opens one.
class DataRoleSession {
public:
    explicit DataRoleSession(const ServerTarget& target)
    {
        const QByteArray link = QString("host='%1' port=%2 dbname='%3' user=Trevalin")
                                    .arg(qor::test::Server().socketFolder).arg(qor::test::Server().port)
                                    .arg(target.database).toUtf8();
        conn_.reset(PQconnectdb(link.constData()));
        EXPECT_EQ(PQstatus(conn_.get()), CONNECTION_OK) << PQerrorMessage(conn_.get());
    }
    void Run(const char* sql) { PQclear(PQexec(conn_.get(), sql)); }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_{nullptr, &PQfinish};
};

// The data role sends large notifications on a channel, one a commit, until it is told to stop,
// while a session of its own listens on every channel and never reads, so that the server's queue
// fills behind it.
class NotificationFlood {
public:
    NotificationFlood(const ServerTarget& target, const char* channel) : stalled_(target), sender_(target)
    {
        stalled_.Run("LISTEN qor_data; LISTEN qor_structure");
        const QByteArray notify = QByteArray("SELECT pg_notify('") + channel + "', repeat('x', 7999))";
        flooding_ = std::thread([this, notify] {
            while (!stop_)
                sender_.Run(notify.constData());
        });
    }
    ~NotificationFlood()
    {
        stop_ = true;
        flooding_.join();
    }

private:
    DataRoleSession stalled_;
    DataRoleSession sender_;
    std::atomic<bool> stop_ = false;
    std::thread flooding_;
};

int CountFromFirst(TAdsTable& table)
{
    int rows = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++rows;
    return rows;
}

class ServerNewsTest : public test::ServerDatabaseTest {};

}  // namespace

// Snapshots as the server gives them ("oldest running:next to begin:running ones"): a transaction
// of another that ended since the last one seen is news, whether it was running then or began
// after; one still running, or this session's own, is not.
TEST(PgCommitsSeen, TellsTheEndsOfOthersTransactionsFromSnapshots)
{
    struct Case {
        const char* name;
        const char* then;
        const char* now;
        std::vector<uint64_t> own;
        bool news;
    };
    const Case cases[] = {
        {"nothing moved", "100:105:101,103", "100:105:101,103", {}, false},
        {"one running then ended", "100:105:101,103", "100:105:103", {}, true},
        {"the oldest running ended", "100:105:100,103", "103:105:103", {}, true},
        {"one begun since ended", "100:105:", "100:106:", {}, true},
        {"one begun since still runs", "100:105:", "100:106:105", {}, false},
        {"this session's own ended", "100:105:", "100:106:", {105}, false},
        {"own and another's ended", "100:105:", "100:107:", {105}, true},
        {"own running then ended", "100:105:102", "105:105:", {102}, false},
        {"a snapshot that cannot be read", "100:105:", "garbage", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        postgres::PgCommitsSeen seen;
        EXPECT_TRUE(seen.OthersEndedBy(c.then)) << "the first snapshot is news";
        for (const uint64_t own : c.own)
            seen.NoteOwn(own);
        EXPECT_EQ(seen.OthersEndedBy(c.now), c.news);
        if (c.news)
            continue;
        EXPECT_FALSE(seen.OthersEndedBy(c.now)) << "a snapshot seen twice";
    }
}

// Whatever the data role sends on the channels the program once listened on, and however full a
// session that listens and never reads lets the server's queue grow, a workstation listens to
// nothing, its statements are answered, and a walk from the first record after another session's
// commit counts what it stored; so does one after an update and a delete.
TEST_F(ServerNewsTest, NoFloodOrFullQueueHidesAChangeOrStopsAWorkstation)
{
    struct Case {
        const char* name;
        const char* flooded;  // the channel, or none
    };
    const Case cases[] = {{"a quiet queue", nullptr}, {"a flood on the data's channel", "qor_data"},
                          {"a flood on the structure's channel", "qor_structure"}};
    const ServerTarget asData = test::AsDataRole(target);
    auto other = Database::Open(asData.ToText(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<NotificationFlood> flood;
        if (c.flooded)
            flood.emplace(target, c.flooded);
        auto workstation = std::shared_ptr<Database>(test::SecondSession(asData));
        TAdsTable table;
        table.SetDatabase(workstation);
        table.SetTableName("Person");
        table.Open();
        const int before = CountFromFirst(table);
        other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Stored elsewhere')");
        EXPECT_EQ(CountFromFirst(table), before + 1);
        other->ExecuteNative("UPDATE Person SET FirstName = 'Changed' WHERE LastName = 'Stored elsewhere'");
        bool changedSeen = false;
        for (table.First(); !table.Eof(); table.Next())
            changedSeen = changedSeen || table.FieldByName("FirstName")->AsString() == "Changed";
        EXPECT_TRUE(changedSeen);
        other->ExecuteNative("DELETE FROM Person WHERE LastName = 'Stored elsewhere'");
        EXPECT_EQ(CountFromFirst(table), before);
        EXPECT_EQ(NewsValue(*workstation, "SELECT count(*) FROM pg_listening_channels()"), "0");
        EXPECT_EQ(NewsValue(*workstation, "SELECT count(*) FROM pg_attribute WHERE attrelid = 'person'::regclass AND attnum > 0")
                      .toInt() > 0, true);
    }
}

// The news comes before what is read at it: a commit made after the version was taken and before
// the rows were read shows as a change at the next question, never as rows current at a version
// that already counts them.
TEST_F(ServerNewsTest, ACommitBetweenTheVersionAndTheReadIsSeenAtTheNextQuestion)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto workstation = test::SecondSession(asData);
    auto other = test::SecondSession(asData);
    const uint64_t taken = workstation->DataVersion();
    other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Between')");
    EXPECT_EQ(NewsValue(*workstation, "SELECT count(*) FROM Person WHERE LastName = 'Between'"), "1");
    EXPECT_NE(workstation->DataVersion(), taken);
    const uint64_t quiet = workstation->DataVersion();
    EXPECT_EQ(workstation->DataVersion(), quiet) << "nothing committed since";
    workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Own')");
    const uint64_t afterOwn = workstation->DataVersion();
    EXPECT_EQ(workstation->SeenOthersVersion(), workstation->SeenOthersVersion());
    const uint64_t othersBefore = workstation->SeenOthersVersion();
    EXPECT_EQ(workstation->DataVersion(), afterOwn);
    EXPECT_EQ(workstation->SeenOthersVersion(), othersBefore) << "its own commit is no news of others";
}
