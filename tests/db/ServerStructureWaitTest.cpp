// A change of the structure on the server and the sessions of workstations left in a transaction:
// the change waits only its own short while, says whose session was in its way, lets the
// administrator end that session, and gives its caller's own wait back.
#include "ServerDocs.h"
#include "ServerSessions.h"
#include "platform/db/EADSDatabaseError.h"
#include "tests/support/TestServer.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qor::db;

namespace {

class ServerStructureWait : public test::ServerDatabaseTest {
protected:
    static QString Setting(Database& session, const char* name)
    {
        return session.QueryNative(QStringLiteral("SELECT current_setting('%1')").arg(name)).rows.at(0).at(0).AsString();
    }
    static void AddRegion(Database& administrator) { administrator.Restructure("Places", "Region, Character, 10", "", ""); }
};

// The passwords of the test server's roles, none of which a refusal may show.
QStringList RolePasswords()
{
    QFile file(qor::test::Server().passFile);
    QStringList passwords;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty()) passwords << QString::fromUtf8(line.mid(line.lastIndexOf(':') + 1));
    return passwords;
}

// A workstation's session that read a table in a transaction it has not ended is named in the
// refusal (its program, since when, and the server's process by which it is ended, never a
// password); the administrator ends it as docs/server.md says, and the change then goes through.
TEST_F(ServerStructureWait, TheRefusalNamesTheSessionInTheWayWhichTheAdministratorMayEnd)
{
    auto holder = test::SecondSession(test::AsDataRole(target));
    const int pid = test::SessionPid(*holder);
    holder->Begin();
    holder->QueryNative("SELECT count(*) FROM Places");
    const test::Refusal refused = test::ServerFailure([&] { AddRegion(*db); });
    EXPECT_EQ(refused.code, EADSDatabaseError::TableLocked);
    for (const QString& named : {QStringLiteral("The session in the way: "), QStringLiteral("(program qor)"),
                                 QStringLiteral(", in a transaction since "), QStringLiteral("server process %1.").arg(pid)})
        EXPECT_TRUE(refused.message.contains(named)) << named.toStdString() << " in " << refused.message.toStdString();
    const QStringList passwords = RolePasswords();
    ASSERT_FALSE(passwords.isEmpty());
    for (const QString& password : passwords) EXPECT_FALSE(refused.message.contains(password));

    const QString end = test::EndSessionStatement(pid);
    ASSERT_TRUE(end.contains(QString::number(pid))) << end.toStdString();
    EXPECT_EQ(db->QueryNative(end).rows.at(0).at(0).AsBool(), true);
    test::AwaitSessionGone(target.database, pid);
    EXPECT_EQ(test::ServerFailure([&] { AddRegion(*db); }).message, "");
}

// The change gives up after its own short while, not after the administrator's session's own wait
// (made here far longer than any bound of the test): a workstation's question on the table, asked
// while the change waits, is answered with the holder's transaction still open, and the change is
// refused before that transaction ends.
TEST_F(ServerStructureWait, AChangeWaitsOnlyItsOwnShortWhile)
{
    auto holder = test::SecondSession(test::AsDataRole(target));
    holder->Begin();
    holder->QueryNative("SELECT count(*) FROM Places");
    auto workstation = test::SecondSession(test::AsDataRole(target));
    auto administrator = test::SecondSession(target);
    const int changing = test::SessionPid(*administrator);
    administrator->QueryNative("SELECT set_config('lock_timeout', '1h', false)");
    test::Refusal refused;
    std::atomic<bool> ended{false};
    std::thread change([&] {
        refused = test::ServerFailure([&] { AddRegion(*administrator); });
        ended = true;
    });
    // Refused (its sentence is told) only once it has given up; with the fault, only once the
    // holder's transaction below has ended and the change has gone through.
    test::AwaitServerState(QStringLiteral("EXISTS (SELECT 1 FROM pg_locks WHERE pid = %1 AND NOT granted)").arg(changing),
                           [&] { return ended.load(); });
    const test::Refusal asked = test::ServerFailure([&] { workstation->QueryNative("SELECT count(*) FROM Places"); });
    holder->Rollback();
    change.join();
    EXPECT_EQ(asked.message, "") << "the workstation's question waited behind the change";
    EXPECT_EQ(refused.code, EADSDatabaseError::TableLocked) << refused.message.toStdString();
}

// A change made inside the caller's transaction gives the caller's own wait back for the rest of
// it, also a wait the session set for itself: the caller's later writes wait as long as before.
TEST_F(ServerStructureWait, AChangeInsideTheCallersTransactionGivesItsWaitBack)
{
    for (const char* own : {"", "5s"}) {
        SCOPED_TRACE(*own ? own : "the session's wait as it started");
        if (*own) db->QueryNative("SELECT set_config('lock_timeout', ?, false)", {Variant(QString(own))});
        const QString before = Setting(*db, "lock_timeout");
        db->Begin();
        AddRegion(*db);
        EXPECT_EQ(Setting(*db, "lock_timeout"), before);
        db->Rollback();
        EXPECT_EQ(Setting(*db, "lock_timeout"), before);
    }
}

}  // namespace
