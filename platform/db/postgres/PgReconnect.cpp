// A connection whose session was lost: the new session that takes over from the old one, takes
// again what it held for the caller, and finds out what became of the work whose answer the link
// took; and what the caller hears of it.
#include "platform/db/postgres/PgConnection.h"

#include "platform/db/postgres/PgLink.h"
#include "platform/db/postgres/PgRefusals.h"
#include "platform/db/postgres/PgSessionSettings.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <libpq-fe.h>
#include <mutex>

namespace qor::db::postgres {

// A session is known by its server process and the moment it started, to the microsecond: the
// system hands a process ID out again, to another workstation's session.
const char* const PgConnection::kSessionStartSql =
    "SELECT (SELECT extract(epoch FROM backend_start)::text FROM pg_stat_activity WHERE pid = pg_backend_pid())";

namespace {

std::mutex recorderMutex;
SessionRecorder sessionRecorder;

// A new session ends the one before it for good, whatever that one was doing: a link cut on the
// workstation's side alone (a pulled cable, a sleeping laptop, a relay) leaves it on the server,
// in its transaction, holding what it took (an ID counter's row, a number series, records) until
// the server notices, and bytes of its last exchange may still be on their way to it, so that it
// would commit what a read of its mark found not stored. The role may end its own sessions, and
// the server waits for the process to exit. A session no longer there is gone already; one still
// there after the wait (ReconnectBounds) is not known to be gone.
constexpr const char* kEndOldSession =
    "SELECT coalesce((SELECT pg_terminate_backend(pid, $3::bigint) FROM pg_stat_activity WHERE pid = $1::integer"
    " AND extract(epoch FROM backend_start) = $2::numeric AND pid <> pg_backend_pid() AND usename = current_user),"
    " true)";
// The pause between tries to reach a server that went away (ReconnectBounds).
constexpr unsigned long kReconnectPause = 250;

// Process-wide, so that no two losses of any connections share one.
uint64_t NextLinkLoss()
{
    static std::atomic<uint64_t> last = 0;
    return ++last;
}

}  // namespace

SessionRecorder SetSessionRecorder(SessionRecorder recorder)
{
    const std::lock_guard lock(recorderMutex);
    return std::exchange(sessionRecorder, std::move(recorder));
}

PgConnection::SessionIdentity PgConnection::RecordedSession(int pid, const QByteArray& started)
{
    const std::lock_guard lock(recorderMutex);
    if (!sessionRecorder)
        return {pid, started};
    const auto [recordedPid, recordedStart] = sessionRecorder(pid, started);
    return {recordedPid, recordedStart};
}

// The new session's start, which its first exchange asked (SetBackEnvironmentSettings), is kept,
// and the session before it ended, in an exchange of its own. Without the start of the one
// before, nothing tells it from another workstation's: it is left, not known to be gone.
bool PgConnection::TakeOver(const SessionIdentity& before)
{
    const bool ends = before.pid != 0 && !before.started.isEmpty();
    bool ended = false;
    if (ends) {
        const QByteArray pid = QByteArray::number(before.pid);
        const QByteArray wait = QByteArray::number(static_cast<qint64>(CurrentReconnectBounds().oldSessionEnds.count()));
        const char* values[] = {pid.constData(), before.started.constData(), wait.constData()};
        const std::vector<Result> answers = Pipelined(conn_, Awaiting(), [&] {
            return PQsendQueryParams(conn_, kEndOldSession, 3, nullptr, values, nullptr, nullptr, 0) == 1;
        });
        CountExchange();
        if (answers.size() != 1 || !Succeeded(answers[0].get()) || PQntuples(answers[0].get()) != 1)
            return false;
        ended = QByteArray(PQgetvalue(answers[0].get(), 0, 0)) == "t";
    }
    identity_ = RecordedSession(PQbackendPID(conn_), newSessionStart_);
    oldSessionLeft_ = before.pid != 0 && !ended;
    return true;
}

// Whether the server has ended the session (a restart, an administrator): it says so when it
// does, and reading what arrived costs no exchange. The second read finds the end of the link
// that the first read's message came before.
bool PgConnection::SessionEnded()
{
    for (int read = 0; read < 2 && PQstatus(conn_) == CONNECTION_OK; ++read)
        PQconsumeInput(conn_);
    return PQstatus(conn_) != CONNECTION_OK;
}

void PgConnection::EnsureLink()
{
    if (lost_)
        RaiseLinkLost();
    if (!SessionEnded()) {
        if (waiting_.LocksLost())
            RaiseLinkLost();
        return;
    }
    // Outside a transaction nothing is lost by a new session, once it holds what the old one
    // held for the caller; inside one the caller must learn that its work is gone.
    if (depth_ > 0)
        RaiseLinkLost();
    // A session the server ended is most often one of a restart: the next statement (a table's
    // open) waits for the server to come back, as work in flight does.
    // Not made again, the session is a lost link all the same: the caller tells it once, in the
    // words of why no new one was made, not as an engine error.
    if (!ReconnectWithin(CurrentReconnectBounds().serverBack)) {
        EADSDatabaseError failure = ConnectFailure(target_, settings_, QString::fromUtf8(PQerrorMessage(conn_)));
        failure.Message += QStringLiteral(" The connection to it was lost before this step was sent; nothing was changed.");
        failure.LinkLoss = NextLinkLoss();
        throw failure;
    }
    if (!ResumeSession())
        RaiseLinkLost();
}

bool PgConnection::ResumeSession()
{
    if (!TakeHeldLocksAgain())
        return false;
    if (afterReconnect_)
        afterReconnect_();
    return true;
}

// What waited for an exchange was the old session's: the new one holds nothing to let go, and
// takes here every lock held for the caller, those whose take waited too, in one exchange.
bool PgConnection::TakeHeldLocksAgain()
{
    waiting_.NewSession();
    std::vector<Question> takes;
    for (const PgWaitingCommands::HeldTake& lock : waiting_.HeldTakes()) {
        Question take{NumberedParameters(lock.take), {}};
        for (const Variant& value : lock.params)
            take.values.emplace_back(value.AsString().toUtf8());
        takes.push_back(std::move(take));
    }
    if (takes.empty())
        return true;
    const std::vector<Result> granted = Pipelined(conn_, Awaiting(), [&] {
        return std::all_of(takes.begin(), takes.end(), [&](const Question& take) { return SendRider(take); });
    });
    CountExchange();
    if (PQstatus(conn_) != CONNECTION_OK)
        RaiseLinkLost();
    for (size_t i = 0; i < takes.size(); ++i) {
        const PGresult* answer = i < granted.size() ? granted[i].get() : nullptr;
        if (PQresultStatus(answer) != PGRES_TUPLES_OK || PQntuples(answer) != 1 || qstrcmp(PQgetvalue(answer, 0, 0), "t") != 0) {
            // Another holds it now: this session lets go of those it took again. The session
            // closed for that is not left behind.
            const bool oldSessionLeft = oldSessionLeft_;
            const SessionIdentity before = identity_;
            PQreset(conn_);
            CountExchange();
            SessionGone();
            if (SetBackEnvironmentSettings())
                TakeOver(before);
            oldSessionLeft_ = oldSessionLeft;
            waiting_.SetLocksLost();
            return false;
        }
    }
    return true;
}

int PgConnection::HoldLock(const QByteArray& take, const std::vector<Variant>& params)
{
    return waiting_.Hold(take, params, false, QString());
}

int PgConnection::HoldLockWithNext(const QByteArray& take, const std::vector<Variant>& params, const QString& refusal)
{
    return waiting_.Hold(take, params, true, refusal);
}

bool PgConnection::ReleaseLockWithNext(int handle, const QByteArray& release, const std::vector<Variant>& params)
{
    const std::lock_guard use(use_);
    return waiting_.ReleaseWithNext(handle, release, params) && depth_ == 0;
}

bool PgConnection::SendWaitingReleases()
{
    const std::unique_lock use(use_, std::try_to_lock);
    if (!use.owns_lock() || use_.Holds() > 1)
        return false;
    // Inside a transaction they go with its next exchange, at the latest its end.
    if (depth_ == 0 && waiting_.ReleasesWait())
        SendWaitingLocks();
    return true;
}

bool PgConnection::ReleaseLock(int handle)
{
    return waiting_.Release(handle);
}

// What the session had of its own (kept statements, tables) went with it.
void PgConnection::SessionGone()
{
    prepared_.clear();
    if (sessionTables_.AnyLive())
        sessionTables_.SessionLost(NextLinkLoss());
}

// Who holds what this workstation held open: another workstation, or this workstation's earlier
// session, which the server did not end in time.
QString PgConnection::LocksLostText() const
{
    return oldSessionLeft_ ? QStringLiteral("the server has not yet ended this workstation's earlier session, which "
                                            "still holds a table or record this workstation held open")
                           : QStringLiteral("another user has taken a table or record this workstation held open");
}

// The caller's transactions stay open on this side until it rolls them back, so that its
// Rollback is no second failure and nothing runs in a new session as if it were part of them.
// The message says what became of the caller's work: a transaction is undone whole; a change
// sent on its own, or a commit, whose answer was lost is stored or not as a new session found
// (inFlight), and may have been stored where that could not be told.
void PgConnection::RaiseLinkLost(const QByteArray& sql, Written inFlight)
{
    const QString server = target_.Display();
    QString held = LocksLostText();
    held[0] = held[0].toUpper();
    const bool locksLost = waiting_.LocksLost();
    const QString reopen = locksLost ? QStringLiteral(" %1: close the open tables and open them again.").arg(held)
                                      : QString();
    QString message;
    if (depth_ > 0 && inFlight == Written::Unknown)
        message = QStringLiteral("The connection to the database server %1 was lost while the transaction was being "
                                 "committed; its changes may have been saved. Look for them before entering them "
                                 "again.").arg(server) + reopen;
    else if (depth_ > 0)
        message = QStringLiteral("The connection to the database server %1 was lost; the whole transaction was undone "
                                 "and none of its changes were saved.").arg(server) + reopen;
    else if (IsWrite(sql) && inFlight == Written::NotStored)
        message = QStringLiteral("The connection to the database server %1 was lost while a change was being stored; "
                                 "the change was not saved.").arg(server)
                + (locksLost ? reopen : QStringLiteral(" It can be entered again."));
    else if (IsWrite(sql))
        message = QStringLiteral("The connection to the database server %1 was lost while a change was being stored; "
                                 "it may have been saved. Look for it before entering it again.").arg(server) + reopen;
    else if (locksLost)
        message = QStringLiteral("The connection to the database server %1 was lost, and %2; nothing was changed. "
                                 "Close the open tables and open them again.").arg(server, LocksLostText());
    else
        message = QStringLiteral("The connection to the database server %1 was lost; nothing was changed.").arg(server);
    // A transaction already lost fails again at each step of the caller's until it rolls back: the
    // same loss.
    if (!lost_)
        linkLoss_ = NextLinkLoss();
    lost_ = depth_ > 0;
    prepared_.clear();
    EADSDatabaseError error(message, EADSDatabaseError::ServerNotAvailable);
    error.OutcomeUnknown = inFlight == Written::Unknown && (depth_ > 0 || IsWrite(sql));
    error.LinkLoss = linkLoss_;
    throw error;
}

// After a lost answer the old session may still be on the server, its transaction running or the
// last bytes sent to it not yet received: the new session ends it first (kEndOldSession), and where
// it cannot, nothing can be told. A session that is gone commits nothing more, and the read gives
// what it committed.
// The mark is let go with the read: this connection's next one makes it again. The new session
// then takes again what the old one held for the caller, but for what went with a stored write
// (whenStored lets it go first).
PgConnection::WriteOutcome PgConnection::FindOutWrite(int64_t number, const std::function<void()>& whenStored)
{
    if (!ReconnectWithin(CurrentReconnectBounds().serverBack))
        return {};
    const WriteOutcome outcome = oldSessionLeft_ ? WriteOutcome{} : ReadMark(number);
    if (outcome.written == Written::Stored && whenStored)
        whenStored();
    const int depth = std::exchange(depth_, 0);  // the new session is in no transaction
    try {
        ResumeSession();
    } catch (const EADSDatabaseError&) {
        // Lost again: the next statement makes a new session, which takes them again.
    }
    depth_ = depth;
    return outcome;
}

// A server that restarts refuses sessions for a moment: a new session is tried again until it is
// back or the time is over, so that work in flight at a restart is found out rather than left
// in doubt, and the statement after it (a table's open) goes on rather than fails.
bool PgConnection::ReconnectWithin(std::chrono::milliseconds time)
{
    const SessionIdentity before = identity_;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        PQreset(conn_);
        CountExchange();
        SessionGone();
        if (PQstatus(conn_) == CONNECTION_OK && SetBackEnvironmentSettings() && TakeOver(before))
            return true;
        if (waited.elapsed() >= time.count())
            return false;
        QThread::msleep(kReconnectPause);
    }
}

// Read only once the old session is gone (ReconnectWithin ended it); a transaction of it still
// holding the mark is waited for as long as the old session's end.
PgConnection::WriteOutcome PgConnection::ReadMark(int64_t number)
{
    const char* values[] = {session_.constData()};
    const auto send = [&](const char* sql, int count) {
        return PQsendQueryParams(conn_, sql, count, nullptr, values, nullptr, nullptr, 0) == 1;
    };
    const QByteArray markWait = QByteArray::number(static_cast<qint64>(CurrentReconnectBounds().oldSessionEnds.count()));
    const std::vector<Result> answers = Pipelined(conn_, Awaiting(), [&] {
        return send(("SELECT set_config('lock_timeout', '" + markWait + "', true)").constData(), 0)
            && send("SELECT write_no, last_row, written FROM qor_read_mark($1)", 1)
            && send("SELECT qor_drop_mark($1)", 1);
    });
    CountExchange();
    if (answers.size() != 3 || !std::all_of(answers.begin(), answers.end(), [](const Result& a) { return Succeeded(a.get()); })
        || PQntuples(answers[1].get()) != 1)
        return {};
    const PGresult* mark = answers[1].get();
    const auto column = [&](int c) { return QByteArray(PQgetvalue(mark, 0, c)).toLongLong(); };
    if (column(0) != number)
        return {Written::NotStored, {}};
    StoredUnread unread;
    unread.lastRowId = column(1);
    if (!PQgetisnull(mark, 0, 2))
        unread.rows = static_cast<int>(column(2));
    return {Written::Stored, unread};
}

// A statement that waited too long for what another workstation holds is asked about: a window
// shows that it waits, and the user waits again or stops. A batch run's answer is to stop.
void PgConnection::ResumeAfterLostTransaction()
{
    try {
        if (ReconnectWithin(std::chrono::milliseconds(0)))
            ResumeSession();
    } catch (const EADSDatabaseError&) {
        // Lost again: the next statement makes a new session.
    }
}

}  // namespace qor::db::postgres
