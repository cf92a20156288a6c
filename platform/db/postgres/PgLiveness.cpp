// How a connection tells a link that stalls from one at work: the wait for an answer that checks on
// its session on a link of its own, and the heartbeat that keeps a silent session alive.
#include "platform/db/postgres/PgConnection.h"

#include "platform/db/postgres/PgLink.h"
#include "platform/db/postgres/PgRefusals.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "platform/ui/UiServices.h"


#include <algorithm>
#include <cerrno>
#include <chrono>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <utility>

namespace qor::db::postgres {

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}


// Whether the session of a process is at work on what it was sent, as the server's catalogue
// shows it: running a statement, not waiting for the rest of what was sent (ClientRead) nor stuck
// sending its answer (ClientWrite). A session that has just finished is taken as at work too, its
// answer may still be on its way. One the catalogue does not show (statistics off) cannot be told
// from one at work.
constexpr const char* kSessionAtWork =
    "SELECT coalesce((SELECT CASE WHEN state = 'active' THEN coalesce(wait_event, '') NOT IN ('ClientRead', 'ClientWrite')"
    " WHEN state LIKE 'idle%' THEN now() - state_change < $2::integer * interval '1 millisecond' ELSE true END"
    " FROM pg_catalog.pg_stat_activity WHERE pid = $1::integer), false)";

// A new link, made within the time or not at all. Refused: the server itself answered and would not
// start a session (every connection slot taken, a server starting or shutting down, or any other
// reason), which it tells by its error code; Unreached: anything else, as nothing answered in
// time, the system refused the connection, or the link failed (TLS) before the server said why.
struct AskingLink {
    enum Outcome { Made, Refused, Unreached };
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn{nullptr, &PQfinish};
    Outcome outcome = Unreached;
};

bool ServerWouldNotStartSession(const PGconn* conn)
{
    return ServerRefusedSession(QString::fromUtf8(PQerrorMessage(conn)));
}

AskingLink ConnectWithin(const QByteArray& connection, Clock::time_point end)
{
    AskingLink link;
    link.conn.reset(PQconnectStart(connection.constData()));
    PGconn* conn = link.conn.get();
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return link;
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    for (;;) {
        if (polling == PGRES_POLLING_OK || polling == PGRES_POLLING_FAILED) {
            link.outcome = polling == PGRES_POLLING_OK         ? AskingLink::Made
                           : ServerWouldNotStartSession(conn) ? AskingLink::Refused
                                                               : AskingLink::Unreached;
            return link;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || PQsocket(conn) < 0)
            return link;
        pollfd socket{PQsocket(conn), static_cast<short>(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = poll(&socket, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return link;
        if (ready > 0)
            polling = PQconnectPoll(conn);
    }
}

// Waits until the link's answer is there, or for at most time; whether it is.
bool AnsweredWithin(PGconn* conn, std::chrono::milliseconds time)
{
    const Clock::time_point end = Clock::now() + time;
    while (PQisBusy(conn)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || PQsocket(conn) < 0)
            return false;
        pollfd link{PQsocket(conn), POLLIN, 0};
        const int ready = poll(&link, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && PQconsumeInput(conn) != 1)
            return false;
    }
    return true;
}

}  // namespace

std::function<void()> PgConnection::Awaiting()
{
    return [this] { AwaitAnswer(); };
}

// libpq waits for an answer as long as it takes, and a link that stalls without closing never
// brings one: the wait looks at the server's catalogue, on a link of its own, each time nothing
// has been heard for the bound (LinkBounds). A long statement at work on the server is waited for;
// otherwise the link is ended here, and the caller's check of the answer finds it lost and finds
// out what became of the work. The heartbeat's wait returns false, the answer unread, at the
// connection's end and as soon as a call asks for the session, which then waits on in its place.
bool PgConnection::AwaitAnswer(bool heartbeat)
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        return true;
    if (!PQisBusy(conn_)) {
        lastExchange_ = NowMs();
        return true;
    }
    const LinkBounds bounds = CurrentLinkBounds();
    const std::chrono::milliseconds silence = bounds.answerSilence;
    Clock::time_point check = Clock::now() + silence;
    Clock::time_point alive = Clock::now();  // last shown alive: a byte of the answer, or at work
    while (PQisBusy(conn_)) {
        const int socket = PQsocket(conn_);
        if (PQflush(conn_) < 0 || socket < 0)
            break;
        pollfd links[3] = {{socket, POLLIN, 0}, {wake_, POLLIN, 0}, {use_.Asked(), POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(check - Clock::now()).count();
        const int ready = poll(links, heartbeat ? 3 : 1, static_cast<int>(std::max<int64_t>(left, 0)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (heartbeat && (links[1].revents != 0 || links[2].revents != 0 || use_.Wanted()))
            return false;
        if (ready > 0) {
            if (PQconsumeInput(conn_) != 1)
                break;
            alive = Clock::now();
            check = alive + silence;
            continue;
        }
        // An answer that came while the check was made shows the link alive.
        const SessionCheck found = CheckOnSession(silence);
        if (found == SessionCheck::AtWork || AnswerArrived()) {
            alive = Clock::now();
            check = alive + silence;
            continue;
        }
        if (found == SessionCheck::NotMade && WaitsOnUnchecked(alive, bounds.unchecked, !heartbeat)) {
            check = Clock::now() + silence;
            continue;
        }
        // Ended on this side: libpq reads the end of the link, and the session is lost.
        shutdown(socket, SHUT_RDWR);
        PQconsumeInput(conn_);
        break;
    }
    lastExchange_ = NowMs();
    return true;
}

// A check that could not be made tells nothing of this link: it is waited on for a while, then
// the user says (a live wait for what another workstation holds is not cut unasked). Where no one
// can be asked (the heartbeat) it is given up. Asked again a while after the user waited on.
bool PgConnection::WaitsOnUnchecked(std::chrono::steady_clock::time_point& alive, std::chrono::milliseconds unchecked,
                                    bool canAsk) const
{
    const auto unheard = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - alive);
    if (unheard < unchecked)
        return true;
    if (!canAsk || !UserWaitsOnUnchecked(unheard))
        return false;
    alive = Clock::now();
    return true;
}

// A batch run's answer is to give the link up: nothing is then stored unseen, and what became of
// the work is told as after any lost answer.
bool PgConnection::UserWaitsOnUnchecked(std::chrono::milliseconds unheard) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(unheard).count();
    return qor::ui().MessageBox(
               QStringLiteral("The database server %1 has sent nothing for %2 seconds and takes no new connection now "
                              "(every connection slot is taken, or it is starting up or shutting down), so this "
                              "workstation cannot find out whether its link to the server still works: the link may "
                              "be stalled. Retry to go on waiting for the server's answer, or Cancel to give the "
                              "link up; you are then told what became of the work.")
                   .arg(target_.Display())
                   .arg(seconds),
               QStringLiteral("Waiting for the database server"), MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2)
        == IDRETRY;
}

// Asked on a link of its own. A server that cannot be reached on it, or does not answer within
// the bound, is not reached on this link either; one that answers but will not start a session
// (every connection slot taken, shutting down) is reached, and the check is not made.
PgConnection::SessionCheck PgConnection::CheckOnSession(std::chrono::milliseconds silence)
{
    const Clock::time_point end = Clock::now() + std::max(silence, std::chrono::milliseconds(10000));
    const AskingLink asking = ConnectWithin(askingLink_, end);
    if (asking.outcome != AskingLink::Made)
        return asking.outcome == AskingLink::Refused ? SessionCheck::NotMade : SessionCheck::NotAtWork;
    const QByteArray pid = QByteArray::number(PQbackendPID(conn_));
    const QByteArray justDone = QByteArray::number(static_cast<qint64>(silence.count() / 2));
    const char* values[] = {pid.constData(), justDone.constData()};
    if (PQsendQueryParams(asking.conn.get(), kSessionAtWork, 2, nullptr, values, nullptr, nullptr, 0) != 1
        || !AnsweredWithin(asking.conn.get(), std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())))
        return SessionCheck::NotAtWork;
    const Result answer(PQgetResult(asking.conn.get()));
    if (PQresultStatus(answer.get()) != PGRES_TUPLES_OK || PQntuples(answer.get()) != 1)
        return SessionCheck::NotMade;
    return qstrcmp(PQgetvalue(answer.get(), 0, 0), "t") == 0 ? SessionCheck::AtWork : SessionCheck::NotAtWork;
}

// Whether bytes of the answer are there to read now, without waiting.
bool PgConnection::AnswerArrived()
{
    pollfd link{PQsocket(conn_), POLLIN, 0};
    if (link.fd < 0 || poll(&link, 1, 0) <= 0 || (link.revents & POLLIN) == 0)
        return false;
    PQconsumeInput(conn_);
    return true;
}

// As libpq's PQexec, but waiting as AwaitAnswer does: the last answer. With trailing, the last
// answer is a question asked behind the statements: its value goes there (empty where it failed),
// and the answer before it is returned.
pg_result* PgConnection::Exec(const char* sql, QByteArray* trailing)
{
    DiscardAnswers();  // what an earlier command left unread
    if (PQsendQuery(conn_, sql) != 1)
        return nullptr;
    PGresult* last = nullptr;
    PGresult* before = nullptr;
    for (;;) {
        AwaitAnswer();
        PGresult* result = PQgetResult(conn_);
        if (!result)
            break;
        if (trailing)
            PQclear(std::exchange(before, last));
        else
            PQclear(last);
        last = result;
        if (PQstatus(conn_) != CONNECTION_OK)
            break;
    }
    if (!trailing)
        return last;
    trailing->clear();
    if (PQresultStatus(last) != PGRES_TUPLES_OK || PQntuples(last) != 1 || !before) {
        PQclear(before);
        return last;  // the statements failed, or the link: the failure is the answer
    }
    *trailing = PQgetvalue(last, 0, 0);
    PQclear(last);
    return before;
}

// A session that has exchanged nothing for a while says it is alive: the server ends one that
// has been idle for its bound (SessionOptions), so that a link that stalled frees what it held.
// It waits while the connection is in use (it is not silent then), hands its own wait over to a
// call that asks for the session (PgConnectionUse), and never counts as one of the caller's
// exchanges.
void PgConnection::KeepAlive()
{
    std::unique_lock wait(beatMutex_);
    while (!stopping_) {
        const std::chrono::milliseconds every = CurrentLinkBounds().heartbeat;
        const std::chrono::milliseconds since(NowMs() - lastExchange_.load());
        if (since < every) {
            beat_.wait_for(wait, every - since);
            continue;
        }
        wait.unlock();
        use_.Settle();
        if (!use_.Wanted()) {  // a call about to run keeps the session alive
            const std::unique_lock use(use_, std::try_to_lock);
            if (use.owns_lock())
                Beat();
        }
        wait.lock();
        if (!stopping_)
            beat_.wait_for(wait, every);
    }
}

void PgConnection::Beat()
{
    if (!conn_ || lost_ || PQstatus(conn_) != CONNECTION_OK || PQisBusy(conn_) || PQsendQuery(conn_, "") != 1)
        return;
    beatLeft_ = !DiscardAnswers(true);
}

// A call that asked for the session while the heartbeat waited for its answer waits for that
// answer as for its own: on a link that stalls, the user is asked, or the link is given up, as
// for the call's own statement, and the call's own check of its link then finds it lost.
void PgConnection::FinishBeat()
{
    if (std::exchange(beatLeft_, false))
        DiscardAnswers();
}

// Reads the answers to what was sent until the last; false where the heartbeat's wait ended early.
bool PgConnection::DiscardAnswers(bool heartbeat)
{
    for (;;) {
        if (!AwaitAnswer(heartbeat))
            return false;
        PGresult* result = PQgetResult(conn_);
        if (!result)
            return true;
        PQclear(result);
    }
}

}  // namespace qor::db::postgres
