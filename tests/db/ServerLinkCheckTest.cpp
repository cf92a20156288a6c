// How a workstation tells a stalled link from live work, and what it says of work an exchange took
// with it: a check of its session that the server would not take cuts nothing, an answer that came
// while the session was checked is taken, a session the server has ended is not waited on, a write
// whose making was lost is told as not stored, and a structure changed while the session was away
// is seen when it comes back.
#include "EngineFixtures.h"
#include "ServerSessions.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/postgres/PgRefusals.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestServer.h"
#include "platform/ui/MessageButtons.h"
#include "platform/ui/UiServices.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace qor::db;
using qor::test::NewServerDatabase;
using qor::test::RunAsSuperuser;
using test::SessionPid;

namespace {

QString LinkValue(Database& db, const QString& sql, const std::vector<Variant>& params = {})
{
    return db.QueryNative(sql, params).rows.at(0).at(0).AsString();
}

// Bounds short enough that a test sees a check made, with the heartbeat kept out of the way (it
// would meet a stall before the test's own statement does).
class CheckedSoon : public test::LinkBoundsFor {
public:
    static constexpr std::chrono::milliseconds kSilence{1000};
    CheckedSoon() : ScopedBounds({std::chrono::minutes(10), std::chrono::milliseconds(3000), kSilence, std::chrono::minutes(10)}) {}
};

// The scripted dialogs, with the moment each message box came: the time between two questions is
// measured against the bound that sets it.
class TimedMessages : public qor::UiServices {
public:
    using Clock = std::chrono::steady_clock;
    TimedMessages() = default;
    ~TimedMessages() override = default;
    std::vector<Clock::time_point> Times() const
    {
        const std::lock_guard lock(mutex_);
        return times_;
    }
    int MessageBox(const QString& text, const QString& caption, int flags) override
    {
        {
            const std::lock_guard lock(mutex_);
            times_.push_back(Clock::now());
        }
        return scripted().MessageBox(text, caption, flags);
    }
    bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password) override
    {
        return scripted().InputQuery(caption, prompt, value, password);
    }
    bool OpenFile(const qor::FileDialogRequest& request, QString& path) override { return scripted().OpenFile(request, path); }
    bool SaveFile(const qor::FileDialogRequest& request, QString& path) override { return scripted().SaveFile(request, path); }
    bool SelectFolder(const QString& title, QString& folder) override { return scripted().SelectFolder(title, folder); }
    bool SelectFont(QFont& font, QColor& color, const qor::ColorChooser& chooseColor) override
    {
        return scripted().SelectFont(font, color, chooseColor);
    }
    bool SelectColor(QColor& color) override { return scripted().SelectColor(color); }
    bool PrintDialog(qor::PrintDialogRequest& request) override { return scripted().PrintDialog(request); }
    int ExecModal(QDialog& form) override { return scripted().ExecModal(form); }
    void BeginBusy() override { scripted().BeginBusy(); }
    void EndBusy() override { scripted().EndBusy(); }
    void Pause(int milliseconds) override { scripted().Pause(milliseconds); }
    void ProcessMessages() override { scripted().ProcessMessages(); }
    TDateTime Now() override { return scripted().Now(); }
    bool DebuggerAttached() override { return scripted().DebuggerAttached(); }
    void ShowEngineError(const QString& text) override { scripted().ShowEngineError(text); }

private:
    static qor::ScriptedUiServices& scripted() { return qor::test::Script(); }
    mutable std::mutex mutex_;
    std::vector<Clock::time_point> times_;
};

// Puts timed dialogs in place of the scripted ones for the scope's life.
class MessagesTimed {
public:
    MessagesTimed() : scripted_(qor::SetUi(std::make_unique<TimedMessages>())) {}
    ~MessagesTimed() { qor::SetUi(std::move(scripted_)); }
    MessagesTimed(const MessagesTimed&) = delete;
    MessagesTimed& operator=(const MessagesTimed&) = delete;
    std::vector<TimedMessages::Clock::time_point> Times() const { return static_cast<TimedMessages&>(qor::ui()).Times(); }

private:
    std::unique_ptr<qor::UiServices> scripted_;
};

// A message box as a user sees it: shown, it turns the event loop until it is answered. What the
// watched database exchanged meanwhile is counted.
class TurningMessages : public TimedMessages {
public:
    explicit TurningMessages(Database& watched) : watched_(watched) {}
    int MessageBox(const QString& text, const QString& caption, int flags) override
    {
        const uint64_t before = watched_.RoundTrips();
        QCoreApplication::processEvents();
        exchangedWhileShown_ += watched_.RoundTrips() - before;
        return TimedMessages::MessageBox(text, caption, flags);
    }
    uint64_t ExchangedWhileShown() const { return exchangedWhileShown_; }

private:
    Database& watched_;
    uint64_t exchangedWhileShown_ = 0;
};

// Puts message boxes that turn the event loop in place of the scripted ones for the scope's life.
class MessagesTurnTheEventLoop {
public:
    explicit MessagesTurnTheEventLoop(Database& watched)
        : scripted_(qor::SetUi(std::make_unique<TurningMessages>(watched)))
    {
    }
    ~MessagesTurnTheEventLoop() { qor::SetUi(std::move(scripted_)); }
    MessagesTurnTheEventLoop(const MessagesTurnTheEventLoop&) = delete;
    MessagesTurnTheEventLoop& operator=(const MessagesTurnTheEventLoop&) = delete;
    uint64_t ExchangedWhileShown() const { return static_cast<TurningMessages&>(qor::ui()).ExchangedWhileShown(); }

private:
    std::unique_ptr<qor::UiServices> scripted_;
};

// What work hears where its session was lost and the server takes no new one: a lost link (told
// once, not as an engine error), in a sentence that says why and that nothing was changed.
void ExpectLostForWantOfAConnection(const std::function<void()>& work)
{
    try {
        work();
        ADD_FAILURE() << "the work went through while the server took no session";
    } catch (const EADSDatabaseError& error) {
        static const QRegularExpression told("^The database server \\S+ takes no new connection now: .* nothing was changed\\.$");
        EXPECT_TRUE(error.Message.contains(told)) << error.Message.toStdString();
        EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::ServerNotAvailable);
        EXPECT_NE(error.LinkLoss, 0u) << "told as a lost link, not as an engine error";
    }
}

class ServerLinkCheckTest : public test::ServerDatabaseTest {
protected:
    // Every further session of the data role on the database is refused (53300). The bound is none
    // at all rather than the sessions counted open: one that was ending when counted (the
    // superuser's that made the database) would leave a place for the next.
    void RefuseNewSessions()
    {
        RunAsSuperuser("postgres", QString("ALTER DATABASE \"%1\" CONNECTION LIMIT 0").arg(target.database));
    }
    void TakeNewSessions()
    {
        RunAsSuperuser("postgres", QString("ALTER DATABASE \"%1\" CONNECTION LIMIT -1").arg(target.database));
    }
    // A statement on a stalled link whose checks the server will not take: the user waits on at the
    // first question and gives the link up at the second.
    test::Refusal WaitOnceThenGiveUp()
    {
        test::CuttableLink link;
        auto workstation = test::WorkstationThrough(link, target);
        link.Stall();
        RefuseNewSessions();
        qor::test::Script()
            .ExpectMessage("takes no new connection", IDRETRY)
            .ExpectMessage("takes no new connection", IDCANCEL);
        const test::Refusal failure = test::ServerFailure([&] { LinkValue(*workstation, "SELECT 1"); });
        link.Cut();
        TakeNewSessions();
        return failure;
    }
    void MakeLongStatement()
    {
        db->ExecuteNative("CREATE FUNCTION qor_test_runs(milliseconds integer) RETURNS text LANGUAGE plpgsql AS $$"
                          " BEGIN WHILE clock_timestamp() - statement_timestamp() < milliseconds * interval '1 millisecond'"
                          " LOOP PERFORM pg_sleep(0.02); END LOOP; RETURN 'done'; END $$");
    }
};

}  // namespace

// A server that answers a check of the session with "too many connections" is reached, and tells
// nothing of the session: the statement at work runs to its end, on the same session.
TEST_F(ServerLinkCheckTest, ACheckTheServerWillNotTakeCutsNoLiveWork)
{
    const CheckedSoon bounds;
    MakeLongStatement();
    auto workstation = test::SecondSession(test::AsDataRole(qor::test::OverLoopback(target, ServerTarget::Tls::Verify)));
    const int pid = SessionPid(*workstation);
    RefuseNewSessions();
    QString answer;
    const test::Refusal failure = test::ServerFailure([&] {
        answer = LinkValue(*workstation, "SELECT qor_test_runs(?)", {Variant(static_cast<int>(3 * CheckedSoon::kSilence.count()))});
    });
    TakeNewSessions();
    EXPECT_EQ(failure.message, "");
    EXPECT_EQ(answer, "done");
    EXPECT_EQ(SessionPid(*workstation), pid);
}

// What the server said when it would not start a session tells a server reached (the check not
// made, nothing known against the link) from one not reached (the link stalled): its error code,
// whatever it is and in whatever language the server speaks, against libpq's own words.
TEST(ServerRefusal, IsToldByTheServersErrorCode)
{
    struct Case {
        const char* reason;
        bool refused;
    };
    const Case cases[] = {
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  53300: sorry, too many clients already\n", true},
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  57P03: the database system is shutting down\n", true},
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  57P03: the database system is starting up\n", true},
        {"connection to server at \"10.0.0.5\", port 6262 failed: SCHWERWIEGEND:  57P03: das Datenbanksystem fährt herunter\n", true},
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  53300: remaining connection slots are reserved\n", true},
        {"FATAL:  28P01: password authentication failed for user \"Trevalin\"\n", true},
        {"connection to server at \"127.0.0.1\", port 54321 failed: Connection refused\n\tIs the server running on that host "
         "and accepting TCP/IP connections?\n", false},
        {"connection to server at \"127.0.0.1\", port 5432 failed: server closed the connection unexpectedly\n", false},
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL: received invalid response to SSL negotiation: E\n", false},
        {"connection to server at \"127.0.0.1\", port 5432 failed: SSL error: certificate verify failed\n", false},
        {"timeout expired\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(postgres::ServerRefusedSession(QString::fromUtf8(c.reason)), c.refused) << c.reason;
}

// A stalled link whose checks the server will not take (every connection slot taken) is not waited
// on without a word: once nothing has shown the link alive for the bound, the user is asked, and
// waits on (asked again a bound later) or gives the link up, which the work then hears as a lost
// link. Giving up is the answer a batch run takes.
TEST_F(ServerLinkCheckTest, AStalledLinkNoCheckCanReachIsToldWithinTheBound)
{
    const test::LinkBoundsFor bounds({std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::milliseconds(300),
                                      std::chrono::milliseconds(1200)});
    const test::ReconnectBoundsFor reconnect({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    const test::Refusal failure = WaitOnceThenGiveUp();
    EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable) << failure.message.toStdString();
    const auto& shown = qor::test::Script().Shown();
    ASSERT_EQ(shown.size(), 2u) << qor::test::Script().ShownTexts().join('|').toStdString();
    EXPECT_TRUE(shown.back().text.contains("the link may be stalled")) << shown.back().text.toStdString();
    EXPECT_EQ(qor::DefaultMessageButton(shown.back().flags), IDCANCEL) << "a batch run gives the link up";
}

// The user who waits on is asked again only once the link has again shown no sign of life for the
// whole bound, not at the next check of the session, which comes far sooner.
TEST_F(ServerLinkCheckTest, AfterWaitingOnTheUserIsAskedAgainABoundLater)
{
    constexpr std::chrono::milliseconds kUnchecked{2000};
    const test::LinkBoundsFor bounds({std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::milliseconds(200),
                                      kUnchecked});
    const test::ReconnectBoundsFor reconnect({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    const MessagesTimed timed;
    const test::Refusal failure = WaitOnceThenGiveUp();
    EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable) << failure.message.toStdString();
    const auto times = timed.Times();
    ASSERT_EQ(times.size(), 2u) << qor::test::Script().ShownTexts().join('|').toStdString();
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(times[1] - times[0]).count(), kUnchecked.count())
        << "asked again before the link had been silent for the bound";
}

// A table closed outside a transaction waits to be let go until the workstation is idle; the
// question shown while a statement waits on a stalled link turns the event loop, but the session is
// busy with that statement then: nothing is sent from inside the wait, the user is asked once, and
// the statement hears the lost link.
TEST_F(ServerLinkCheckTest, ATableClosedBeforeAStalledStatementIsNotLetGoFromInsideItsQuestion)
{
    const test::LinkBoundsFor bounds({std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::milliseconds(300),
                                      std::chrono::milliseconds(1200)});
    const test::ReconnectBoundsFor reconnect({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    test::CuttableLink link;
    auto workstation = std::shared_ptr<Database>(test::WorkstationThrough(link, target));
    TAdsTable places;
    places.SetDatabase(workstation);
    places.SetTableName("Places");
    places.Open();
    places.Close();  // its release waits for the workstation to be idle
    const MessagesTurnTheEventLoop shown(*workstation);
    link.Stall();
    RefuseNewSessions();
    qor::test::Script().ExpectMessage("takes no new connection", IDCANCEL);
    // A text of statements goes alone, without the waiting lock commands.
    const test::Refusal failure =
        test::ServerFailure([&] { workstation->ExecuteTemporary("CREATE TEMP TABLE qor_result_t (a integer)"); });
    link.Cut();
    TakeNewSessions();
    EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable) << failure.message.toStdString();
    EXPECT_EQ(shown.ExchangedWhileShown(), 0u) << "nothing sent from inside the statement's wait";
    EXPECT_EQ(qor::test::Script().Shown().size(), 1u) << qor::test::Script().ShownTexts().join('|').toStdString();
}

// A session's heartbeat, sent into a stalled link whose checks the server will not take, has no one
// to ask whether to wait on: it gives the link up without a word. The next statement hears, in a
// sentence that tells a lost link, why no new session could be made, and once the server takes
// sessions again it goes on on a new one.
TEST_F(ServerLinkCheckTest, AHeartbeatOnAStalledLinkNoCheckCanReachGivesItUpUnasked)
{
    const test::LinkBoundsFor bounds({std::chrono::milliseconds(300), std::chrono::minutes(10),
                                      std::chrono::milliseconds(300), std::chrono::milliseconds(1200)});
    const test::ReconnectBoundsFor reconnect({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    test::CuttableLink link;
    auto workstation = test::WorkstationThrough(link, target);
    const int pid = SessionPid(*workstation);
    RefuseNewSessions();  // first, so that every check of the session is refused
    link.Stall();
    test::AwaitServerState("false", [&] { return link.WorkstationEndedInStall(); });
    EXPECT_TRUE(qor::test::Script().Shown().empty()) << qor::test::Script().ShownTexts().join('|').toStdString();
    ExpectLostForWantOfAConnection([&] { LinkValue(*workstation, "SELECT 1"); });
    link.Cut();
    TakeNewSessions();
    EXPECT_EQ(test::ServerFailure([&] { LinkValue(*workstation, "SELECT 1"); }).message, "");
    EXPECT_NE(SessionPid(*workstation), pid);
}

// A statement that comes while the heartbeat waits on a stalled link whose checks the server will
// not take waits on in the heartbeat's place: the user is asked, as for the statement's own wait,
// rather than hear later that a link nobody asked about was given up. Given up, it is told as a
// lost link in a sentence: nothing was changed, and why no new session could be made.
TEST_F(ServerLinkCheckTest, AStatementThatFindsTheHeartbeatOnAStalledLinkAsksTheUser)
{
    const test::LinkBoundsFor bounds({std::chrono::milliseconds(300), std::chrono::minutes(10),
                                      std::chrono::milliseconds(300), std::chrono::milliseconds(3000)});
    const test::ReconnectBoundsFor reconnect({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Before')");
    test::CuttableLink link;
    auto workstation = test::WorkstationThrough(link, target);
    RefuseNewSessions();
    link.Stall();
    test::AwaitServerState("false", [&] { return link.HoldsFromWorkstations(); });  // the heartbeat's statement
    qor::test::Script().ExpectMessage("takes no new connection", IDCANCEL);
    ExpectLostForWantOfAConnection(
        [&] { workstation->ExecuteNative("UPDATE Person SET LastName = 'Edited' WHERE LastName = 'Before'"); });
    link.Cut();
    TakeNewSessions();
    EXPECT_EQ(qor::test::Script().Shown().size(), 1u) << qor::test::Script().ShownTexts().join('|').toStdString();
    EXPECT_EQ(LinkValue(*db, "SELECT string_agg(LastName, ',') FROM Person"), "Before");
}

// A server that refuses a session for want of a free connection (its own limit, the slots kept for
// its superusers, or the limit of the database or the role) is told as such in a sentence, in the
// server's words or by its code, and not as a password the server refused.
TEST(ServerRefusal, NoFreeConnectionIsToldInASentence)
{
    ServerTarget target;
    target.host = "127.0.0.1";
    target.port = 6262;
    target.database = "qor";
    target.user = "Trevalin";
    const char* reasons[] = {
        "connection to server at \"127.0.0.1\", port 6262 failed: FATAL:  sorry, too many clients already\n",
        "connection to server at \"127.0.0.1\", port 6262 failed: FATAL:  remaining connection slots are reserved for "
        "non-replication superuser connections\n",
        "connection to server at \"127.0.0.1\", port 6262 failed: FATAL:  too many connections for database \"qor\"\n",
        "connection to server at \"127.0.0.1\", port 6262 failed: FATAL:  too many connections for role \"Trevalin\"\n",
        "connection to server at \"127.0.0.1\", port 6262 failed: SCHWERWIEGEND:  53300: zu viele Verbindungen für Rolle "
        "\"Trevalin\"\n",
    };
    for (const char* reason : reasons) {
        const EADSDatabaseError told = postgres::ConnectFailure(target, ServerSettings{}, QString::fromUtf8(reason));
        EXPECT_TRUE(told.Message.startsWith("The database server 127.0.0.1:6262/qor takes no new connection now: every "
                                            "connection it allows is in use."))
            << reason << " told as " << told.Message.toStdString();
        EXPECT_EQ(told.ACEErrorCode, EADSDatabaseError::ServerNotAvailable) << reason;
    }
    target.port = 53300;
    const EADSDatabaseError closed = postgres::ConnectFailure(
        target, ServerSettings{}, "connection to server at \"127.0.0.1\", port 53300 failed: Connection refused\n");
    EXPECT_TRUE(closed.Message.contains("cannot be reached")) << closed.Message.toStdString();
}

// A check of the session that reaches no server (nothing listens at its address any more, or a new
// link ends before the server says anything) tells that the link is stalled, not that the server
// is busy: the workstation gives the stalled link up and says so, rather than wait on for ever.
TEST_F(ServerLinkCheckTest, ACheckThatReachesNoServerGivesAStalledLinkUp)
{
    const CheckedSoon bounds;
    const test::ReconnectBoundsFor reconnect({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    struct Case {
        const char* name;
        bool listening;  // new links are taken, and closed at once
    };
    const Case cases[] = {{"nothing listens at the address", false}, {"new links end before the server speaks", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CuttableLink link;
        auto workstation = test::WorkstationThrough(link, target);
        link.Stall();
        if (c.listening)
            link.RefuseNew(true);
        else
            link.StopListening();
        const test::Refusal failure = test::ServerFailure([&] { LinkValue(*workstation, "SELECT 1"); });
        link.Cut();
        EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable) << failure.message.toStdString();
    }
}

// A slow link whose answer arrives while the workstation asks the server about its session is a
// live link: the answer is taken, whatever the check found, and the session goes on.
TEST_F(ServerLinkCheckTest, AnAnswerThatArrivesWhileTheSessionIsCheckedIsTaken)
{
    const CheckedSoon bounds;
    test::CuttableLink link;
    auto workstation = test::WorkstationThrough(link, target);
    const int pid = SessionPid(*workstation);
    link.Stall(true);
    link.EndStallOnNewLink();  // the check's link: the answer goes first
    QString answer;
    EXPECT_EQ(test::ServerFailure([&] { answer = LinkValue(*workstation, "SELECT 'done'"); }).message, "");
    EXPECT_EQ(answer, "done");
    EXPECT_GE(link.Passed(), 2) << "the session was checked";
    EXPECT_EQ(SessionPid(*workstation), pid);
}

// A session the server's catalogue no longer shows is not at work: a workstation waiting on a stalled
// link to it gives the link up at its first check, and says the link was lost. (Waiting on, it
// would check again and again; the test ends the stall after a few checks so that it ends.)
TEST_F(ServerLinkCheckTest, AWaitOnASessionTheServerHasEndedIsGivenUp)
{
    const CheckedSoon bounds;
    test::CuttableLink link;
    auto workstation = test::WorkstationThrough(link, target);
    const int pid = SessionPid(*workstation);
    link.Stall();
    RunAsSuperuser("postgres", QString("SELECT pg_terminate_backend(%1)").arg(pid));
    test::AwaitSessionGone(target.database, pid);
    const int before = link.Passed();
    std::atomic<bool> done = false;
    test::Refusal failure;
    std::thread waiting([&] {
        failure = test::ServerFailure([&] { LinkValue(*workstation, "SELECT 1"); });
        done = true;
    });
    constexpr int kChecks = 4;
    test::AwaitServerState("false", [&] { return done || link.Passed() >= before + kChecks; });
    const bool gaveUp = done;
    link.Cut();
    waiting.join();
    EXPECT_TRUE(gaveUp) << "the workstation went on waiting on a session the server had ended";
    EXPECT_TRUE(failure.message.contains("was lost")) << failure.message.toStdString();
    EXPECT_EQ(failure.code, EADSDatabaseError::ServerNotAvailable);
}

// A write is sent only once it is made on the server: a link lost while it is made (cut, stalled
// either way, or only its answer stalled) has stored nothing, and the user hears exactly that, not
// that it may have been saved. The workstation goes on with the write on a new session.
TEST_F(ServerLinkCheckTest, AWriteWhoseMakingWasLostIsToldAsNotStored)
{
    const CheckedSoon bounds;
    enum Loss { Cut, Stalled, AnswerStalled };
    struct Case {
        const char* name;
        Loss loss;
    };
    const Case cases[] = {{"the link cut", Cut}, {"the link stalled", Stalled}, {"the answer stalled", AnswerStalled}};
    db->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Before')");
    int renamed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CuttableLink link;
        auto workstation = test::WorkstationThrough(link, target);
        workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Mark')");  // its mark stands
        // A text of its own, so that the write must be made first.
        const QString update = QString("UPDATE Person SET LastName = ? WHERE LastName = 'Before' AND %1 = %1").arg(++renamed);
        link.Stall(c.loss == AnswerStalled);
        std::atomic<bool> done = false;
        test::Refusal failure;
        std::thread writing([&] {
            failure = test::ServerFailure([&] { workstation->ExecuteNative(update, {Variant("After")}); });
            done = true;
        });
        if (c.loss == Cut) {
            test::AwaitServerState("false", [&] { return done || link.HoldsFromWorkstations(); });
            link.Cut();
        }
        writing.join();
        link.EndStall();
        EXPECT_TRUE(failure.message.contains("the change was not saved")) << failure.message.toStdString();
        EXPECT_FALSE(failure.message.contains("may have been saved")) << failure.message.toStdString();
        EXPECT_EQ(LinkValue(*db, "SELECT string_agg(LastName, ',') FROM Person WHERE LastName IN ('Before', 'After')"), "Before");
        EXPECT_EQ(test::ServerFailure([&] { workstation->ExecuteNative(update, {Variant("Before")}); }).message, "")
            << "the workstation goes on";
    }
}

// A change of the structure made while a workstation's session was away sent its notification to
// no one: the session made when the workstation comes back finds the structure's stamp moved and
// takes it as a change.
TEST_F(ServerLinkCheckTest, AStructureChangedWhileTheSessionWasAwayIsSeenWhenItComesBack)
{
    auto workstation = test::SecondSession(test::AsDataRole(target));
    const uint64_t before = workstation->StructureVersion();
    const int pid = SessionPid(*workstation);
    RunAsSuperuser("postgres", QString("SELECT pg_terminate_backend(%1)").arg(pid));
    test::AwaitSessionGone(target.database, pid);
    db->AddIndex("Person", test::Index("ByFirstName", "FirstName"));
    EXPECT_EQ(test::ServerFailure([&] { LinkValue(*workstation, "SELECT 1"); }).message, "");
    EXPECT_NE(SessionPid(*workstation), pid);
    EXPECT_GT(workstation->StructureVersion(), before);
}
