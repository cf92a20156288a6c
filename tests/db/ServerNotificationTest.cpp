// The server's queue of notifications, which every session of the server shares and any session
// that listens and never reads holds back: a workstation reads what it is sent as it comes, listens
// only while the queue has room (and asks otherwise), and a commit tells the others only while the
// queue has room, so that a full queue never fails a write.
#include "EngineFixtures.h"
#include "ServerSessions.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <memory>
#include <poll.h>

using namespace qor::db;
using qor::test::NewServerDatabase;
using qor::test::RunAsSuperuser;

namespace {

QString NoticeValue(Database& db, const QString& sql, const std::vector<Variant>& params = {})
{
    return db.QueryNative(sql, params).rows.at(0).at(0).AsString();
}

using QueueBounds = test::QueueBoundsFor;

// A session of its own that listens on the channels of the data and of the structure and reads when
// the test says.
class Listener {
public:
    explicit Listener(const ServerTarget& target)
    {
        const QByteArray link = QString("host='%1' port=%2 dbname='%3' user=Trevalin")
                                    .arg(qor::test::Server().socketFolder).arg(qor::test::Server().port)
                                    .arg(target.database).toUtf8();
        conn_.reset(PQconnectdb(link.constData()));
        EXPECT_EQ(PQstatus(conn_.get()), CONNECTION_OK) << PQerrorMessage(conn_.get());
        PQclear(PQexec(conn_.get(), "LISTEN qor_data; LISTEN qor_structure"));
    }
    // What came before the payload given, which it waits for: each channel and payload once.
    QStringList Until(const QString& last)
    {
        QStringList before;
        for (;;) {
            pollfd link{PQsocket(conn_.get()), POLLIN, 0};
            if (poll(&link, 1, -1) < 0 || PQconsumeInput(conn_.get()) != 1) {
                ADD_FAILURE() << PQerrorMessage(conn_.get());
                return before;
            }
            while (PGnotify* notify = PQnotifies(conn_.get())) {
                const QString payload = QString::fromUtf8(notify->extra);
                if (payload == last) {
                    PQfreemem(notify);
                    return before;
                }
                const QString heard = QString::fromUtf8(notify->relname) + ':' + payload;
                PQfreemem(notify);
                if (!before.contains(heard))
                    before << heard;
            }
        }
    }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_{nullptr, &PQfinish};
};

class ServerNotificationTest : public test::ServerDatabaseTest {};

}  // namespace

// A workstation that listens and sits idle (no statement, no heartbeat) still reads what the server
// sends it: a flood of large notifications passes through to it whole, so that its session on the
// server never waits to send and never holds the server's queue back for the others.
TEST_F(ServerNotificationTest, AnIdleWorkstationReadsAFloodOfNotificationsAsItComes)
{
    const postgres::LinkBounds bounds = postgres::CurrentLinkBounds();
    postgres::SetLinkBounds({std::chrono::minutes(10), bounds.serverEnds, bounds.answerSilence});
    test::CuttableLink link;
    auto workstation = test::WorkstationThrough(link, target);
    ASSERT_TRUE(workstation->RequestsBringNews()) << "the workstation listens";
    constexpr int kNotices = 4000;
    constexpr int kPayload = 7990;
    RunAsSuperuser(target.database, QString("SELECT count(pg_notify('qor_data', repeat('x', %1) || i))"
                                            " FROM generate_series(1, %2) i").arg(kPayload).arg(kNotices));
    // Unread, what the server sends stops in the buffers of the links, a few megabytes in; the
    // guard only ends a test that would otherwise wait for ever.
    const uint64_t flood = static_cast<uint64_t>(kNotices) * kPayload;
    QElapsedTimer guard;
    guard.start();
    test::AwaitServerState("false", [&] { return link.ToWorkstations() >= flood || guard.elapsed() > 60000; });
    EXPECT_GE(link.ToWorkstations(), flood) << "the idle workstation stopped reading its link";
    postgres::SetLinkBounds(bounds);
}

// A transaction tells the other sessions of its changes (of rows, or of the structure) only while
// the server's queue of notifications is below the bound (for rows, the one the administrator's
// open writes into the catalogue); past it the change commits all the same, untold. A catalogue whose trigger function is of another form is
// given the present one at the administrator's next open.
TEST_F(ServerNotificationTest, ACommitTellsTheOthersOnlyWhileTheQueueHasRoom)
{
    struct Step {
        const char* name;
        double notifyBelow;
        bool told;
    };
    const Step steps[] = {{"the queue has room", postgres::NotifyQueueBounds{}.notifyBelow, true},
                          {"the queue is past the bound", 0.0, false},
                          {"the bound back, at the administrator's next open", postgres::NotifyQueueBounds{}.notifyBelow, true}};
    auto workstation = test::SecondSession(test::AsDataRole(target));
    int written = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QueueBounds bounds({postgres::NotifyQueueBounds{}.listenBelow, step.notifyBelow});
        auto admin = test::SecondSession(target);  // the administrator opens the catalogue
        Listener listener(target);
        const QString name = QString("Written %1").arg(++written);
        EXPECT_EQ(test::ServerFailure([&] {
            workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant(name)});
            admin->AddIndex("Person", test::Index(QString("ByName%1").arg(written).toUtf8().constData(), "FirstName"));
        }).message, "");
        workstation->QueryNative("SELECT pg_notify('qor_data', 'last')");
        const QStringList told{"qor_data:", "qor_structure:"};
        EXPECT_EQ(listener.Until("last"), step.told ? told : QStringList());
        EXPECT_EQ(NoticeValue(*db, "SELECT count(*) FROM Person WHERE LastName = ?", {Variant(name)}), "1");
    }
}

// A workstation listens only while the queue has room: past the bound it does not listen, asks the
// server each time the data set's version is asked for and takes every such question as a change;
// once the queue has room again it listens, and a version asked for twice with no commit between
// is the same.
TEST_F(ServerNotificationTest, AWorkstationListensOnlyWhileTheQueueHasRoom)
{
    auto full = std::make_unique<QueueBounds>(postgres::NotifyQueueBounds{0.0, postgres::NotifyQueueBounds{}.notifyBelow});
    auto workstation = test::SecondSession(test::AsDataRole(target));
    EXPECT_EQ(NoticeValue(*workstation, "SELECT count(*) FROM pg_listening_channels()"), "0");
    EXPECT_FALSE(workstation->RequestsBringNews());
    EXPECT_NE(workstation->DataVersion(), workstation->DataVersion());

    full.reset();
    workstation->DataVersion();
    EXPECT_EQ(NoticeValue(*workstation, "SELECT count(*) FROM pg_listening_channels()"), "2");
    EXPECT_TRUE(workstation->RequestsBringNews());
    const uint64_t quiet = workstation->DataVersion();
    EXPECT_EQ(workstation->DataVersion(), quiet);
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Another')");
    EXPECT_NE(workstation->DataVersion(), quiet);
}
