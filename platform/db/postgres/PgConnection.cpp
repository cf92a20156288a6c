#include "platform/db/postgres/PgConnection.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/RunInTransaction.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/postgres/PgKeyViolation.h"
#include "platform/db/postgres/PgRefusals.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "platform/db/postgres/PgValues.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/UiServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <libpq-fe.h>
#include <sodium.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qor::db::postgres {
namespace {

constexpr int kPreparedLimit = 400;

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// A result's values in the stored form, by row and column. The column types are taken once
// per result, not once per value.
class ResultValues : public KeptRows {
public:
    explicit ResultValues(std::shared_ptr<PGresult> result) : result_(std::move(result)), columns_(PQnfields(result_.get()))
    {
        types_.reserve(columns_);
        for (int c = 0; c < columns_; ++c)
            types_.push_back(PQftype(result_.get(), c));
    }
    int ColumnCount() const { return columns_; }
    Variant Value(int row, int column) const
    {
        if (column < 0 || column >= columns_)
            return Variant();
        // Only an empty value may be a null one.
        const int length = PQgetlength(result_.get(), row, column);
        if (length == 0 && PQgetisnull(result_.get(), row, column))
            return Variant();
        return StoredValue(PQgetvalue(result_.get(), row, column), length, types_[column]);
    }
    Variant Column(int row, int column) const override { return Value(row, column); }

private:
    std::shared_ptr<PGresult> result_;
    int columns_;
    std::vector<unsigned int> types_;
};

// The row a result stands on, its columns converted as they are asked for.
class ResultRow : public RowReader {
public:
    explicit ResultRow(Result result)
        : values_(std::make_shared<ResultValues>(std::shared_ptr<PGresult>(result.release(), ResultFree())))
    {
    }
    int row = 0;
    int ColumnCount() const override { return values_->ColumnCount(); }
    Variant Column(int column) const override { return values_->Value(row, column); }
    std::shared_ptr<const KeptRows> Keep() const override { return values_; }
    int Index() const override { return row; }

private:
    std::shared_ptr<const ResultValues> values_;
};

// The server's error codes (SQLSTATE) as the engine codes the system tells apart.
int EngineCode(const QByteArray& state)
{
    if (state == "23505")
        return EADSDatabaseError::UniqueKeyViolation;
    if (state.startsWith("23"))
        return EADSDatabaseError::ConstraintViolation;
    if (state == "42P01")
        return EADSDatabaseError::TableNotFound;
    if (state == "55P03" || state == "40P01" || state == "40001")
        return EADSDatabaseError::TableLocked;
    if (state == "42501")
        return EADSDatabaseError::Other;
    if (state.startsWith("42"))
        return EADSDatabaseError::SqlSyntax;
    return EADSDatabaseError::Other;
}

// A statement that changes rows (as the engine sends them: one statement, possibly after a
// common table expression).
bool IsWrite(const QByteArray& sql)
{
    const QByteArray text = sql.trimmed().toUpper();
    for (const char* verb : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
        if (text.startsWith(verb))
            return true;
    }
    return text.startsWith("WITH") && (text.contains("INSERT") || text.contains("UPDATE") || text.contains("DELETE"));
}

// A statement that waited the session's while (lock_timeout) for what another workstation holds
// and was cancelled by the server; what it waited for, in the user's words.
class HeldElsewhereError : public EADSDatabaseError {
public:
    HeldElsewhereError(const QString& held, const QString& sql)
        : EADSDatabaseError(QStringLiteral("Another workstation holds %1 and has not let it go; this workstation "
                                           "stopped waiting for it, and the change was not stored.").arg(held),
                            EADSDatabaseError::TableLocked, sql),
          held(held)
    {
    }
    QString held;
};

// Sixteen random bytes in the server's text form of a uuid: the secret by which a connection alone
// reaches its marks.
QByteArray RandomSessionMark()
{
    if (sodium_init() < 0)
        throw EADSDatabaseError(QStringLiteral("The random number source could not be started."), EADSDatabaseError::Other);
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex();
    return hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20);
}

// A connection's mark is written in the exchange that commits what it marks, so that a new session
// that reads it after a lost answer, once the old session is gone, finds whether it was stored.
constexpr const char* kMarkSql = "SELECT qor_write_mark($1, $2)";
// A session is known by its server process and the moment it started, to the microsecond: the
// system hands a process ID out again, to another workstation's session.
constexpr const char* kSessionStart =
    "SELECT (SELECT extract(epoch FROM backend_start)::text FROM pg_stat_activity WHERE pid = pg_backend_pid())";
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

constexpr const char* kStatementSavepoint = "SAVEPOINT qor_stmt";
constexpr const char* kStatementRelease = "RELEASE qor_stmt";

bool Succeeded(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool SendCommand(PGconn* conn, const char* sql)
{
    return PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
}

// Commands sent together and answered in one exchange. The answers in order (after a failed
// one the server skips the rest, each answered as aborted); fewer when the link failed, which
// the caller's check of a missing answer reports. Outside a transaction the commands commit at
// the end of the exchange, after their own answers: a commit that fails there (a deferred check,
// the session ended while it waited) comes as one answer more, and an exchange whose end never
// came ends with an empty answer, so that neither passes for a success.
std::vector<Result> Pipelined(PGconn* conn, const std::function<void()>& await, const std::function<bool()>& send)
{
    std::vector<Result> answers;
    if (PQenterPipelineMode(conn) != 1)
        return answers;
    // What was queued is synced and read even when a command could not be queued, so that the
    // session leaves pipeline mode.
    const bool sent = send();
    bool ended = false;
    if (PQpipelineSync(conn) == 1) {
        // Each answer is followed by a null that ends it; the sync's own answer ends the exchange.
        for (int nulls = 0; nulls < 2;) {
            await();
            PGresult* result = PQgetResult(conn);
            if (!result) {
                ++nulls;
                continue;
            }
            nulls = 0;
            if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
                PQclear(result);
                ended = true;
                break;
            }
            answers.emplace_back(result);
        }
    }
    PQexitPipelineMode(conn);
    if (!sent)
        answers.clear();
    else if (!ended)
        answers.emplace_back(nullptr);
    return answers;
}

// The answers to expect: missing ones come empty; any more (a failed commit at the end, an
// exchange cut short) are checked first, since they undo what the others answered.
void CheckBeyond(std::vector<Result>& answers, size_t expected, const std::function<void(PGresult*)>& check)
{
    for (size_t i = expected; i < answers.size(); ++i)
        check(answers[i].get());
    answers.resize(expected);
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

std::mutex recorderMutex;
SessionRecorder sessionRecorder;

// Whether the session of a process is at work on what it was sent, as the server's catalogue
// shows it: running a statement, not waiting for the rest of what was sent (ClientRead) nor stuck
// sending its answer (ClientWrite). A session that has just finished is taken as at work too, its
// answer may still be on its way. One the catalogue does not show (statistics off) cannot be told
// from one at work.
constexpr const char* kSessionAtWork =
    "SELECT coalesce((SELECT CASE WHEN state = 'active' THEN coalesce(wait_event, '') NOT IN ('ClientRead', 'ClientWrite')"
    " WHEN state LIKE 'idle%' THEN now() - state_change < $2::integer * interval '1 millisecond' ELSE true END"
    " FROM pg_catalog.pg_stat_activity WHERE pid = $1::integer), false)";

// A new link, made within the time or not at all. Refused: something at the server's address
// answered and would not let it in (every connection slot taken, a server starting or shutting
// down); Unreached: nothing answered in time, or the address took no connection.
struct AskingLink {
    enum Outcome { Made, Refused, Unreached };
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn{nullptr, &PQfinish};
    Outcome outcome = Unreached;
};

AskingLink ConnectWithin(const QByteArray& connection, Clock::time_point end)
{
    AskingLink link;
    link.conn.reset(PQconnectStart(connection.constData()));
    PGconn* conn = link.conn.get();
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return link;
    bool reached = false;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    for (;;) {
        reached = reached || PQstatus(conn) != CONNECTION_STARTED;
        if (polling == PGRES_POLLING_OK || polling == PGRES_POLLING_FAILED) {
            link.outcome = polling == PGRES_POLLING_OK ? AskingLink::Made : reached ? AskingLink::Refused : AskingLink::Unreached;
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

std::function<void()> PgConnection::Awaiting()
{
    return [this] { AwaitAnswer(); };
}

// libpq waits for an answer as long as it takes, and a link that stalls without closing never
// brings one: the wait looks at the server's catalogue, on a link of its own, each time nothing
// has been heard for the bound (LinkBounds). A long statement at work on the server is waited for;
// otherwise the link is ended here, and the caller's check of the answer finds it lost and finds
// out what became of the work. Returns false only when wake (the heartbeat's end) was signalled.
bool PgConnection::AwaitAnswer(int wake)
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        return true;
    if (!PQisBusy(conn_)) {
        lastExchange_ = NowMs();
        return true;
    }
    const std::chrono::milliseconds silence = CurrentLinkBounds().answerSilence;
    Clock::time_point check = Clock::now() + silence;
    while (PQisBusy(conn_)) {
        const int socket = PQsocket(conn_);
        if (PQflush(conn_) < 0 || socket < 0)
            break;
        pollfd links[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(check - Clock::now()).count();
        const int ready = poll(links, wake >= 0 ? 2 : 1, static_cast<int>(std::max<int64_t>(left, 0)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (wake >= 0 && links[1].revents != 0)
            return false;
        if (ready > 0) {
            if (PQconsumeInput(conn_) != 1)
                break;
            check = Clock::now() + silence;
            continue;
        }
        // A check that could not be made tells nothing of this link, and an answer that came
        // while the check was made shows the link alive.
        if (CheckOnSession(silence) != SessionCheck::NotAtWork || AnswerArrived()) {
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

// Asked on a link of its own. A server that cannot be reached on it, or does not answer within
// the bound, is not reached on this link either; one that answers but refuses the link (every
// connection slot taken) is reached, and the check is not made.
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

// As libpq's PQexec, but waiting as AwaitAnswer does: the last answer.
pg_result* PgConnection::Exec(const char* sql)
{
    for (;;) {  // what an earlier command left unread
        AwaitAnswer();
        PGresult* left = PQgetResult(conn_);
        if (!left)
            break;
        PQclear(left);
    }
    if (PQsendQuery(conn_, sql) != 1)
        return nullptr;
    PGresult* last = nullptr;
    for (;;) {
        AwaitAnswer();
        PGresult* result = PQgetResult(conn_);
        if (!result)
            break;
        PQclear(last);
        last = result;
        if (PQstatus(conn_) != CONNECTION_OK)
            break;
    }
    return last;
}

// A session that has exchanged nothing for a while says it is alive: the server ends one that
// has been idle for its bound (SessionOptions), so that a link that stalled frees what it held.
// It waits while the connection is in use (it is not silent then), and never counts as one of
// the caller's exchanges.
void PgConnection::KeepAlive()
{
    std::unique_lock wait(beatMutex_);
    while (!stopping_) {
        const std::chrono::milliseconds every = CurrentLinkBounds().heartbeat;
        const std::chrono::milliseconds since(NowMs() - lastExchange_.load());
        if (since < every) {
            wait.unlock();
            ReadWhileIdle(every - since);
            wait.lock();
            continue;
        }
        wait.unlock();
        {
            const std::unique_lock use(use_, std::try_to_lock);
            if (use.owns_lock())
                Beat();
        }
        wait.lock();
        if (!stopping_)
            beat_.wait_for(wait, every);
    }
}

namespace {
// How soon an idle session's link is looked at again while the caller uses the connection.
constexpr std::chrono::milliseconds kCallerLook{20};
}  // namespace

// The server sends a listening session what others notify whenever it is idle: left unread, it
// waits to send the rest and holds the server's queue of notifications back for every session of
// the server, until commits that notify fail. So what comes between the caller's calls is read as
// it comes and kept (once per channel and sender) for TakeNotifications. Reading sends nothing:
// the link stays as silent as it was.
void PgConnection::ReadWhileIdle(std::chrono::milliseconds time)
{
    int socket = -1;
    {
        const std::unique_lock use(use_, std::try_to_lock);
        if (use.owns_lock() && conn_ && PQstatus(conn_) == CONNECTION_OK && !PQisBusy(conn_))
            socket = PQsocket(conn_);
    }
    if (socket < 0) {
        PauseForCaller(time);
        return;
    }
    pollfd links[2] = {{socket, POLLIN, 0}, {wake_, POLLIN, 0}};
    const int ready = poll(links, wake_ >= 0 ? 2 : 1, static_cast<int>(time.count()));
    if (ready <= 0 || (wake_ >= 0 && links[1].revents != 0))
        return;
    const std::unique_lock use(use_, std::try_to_lock);
    if (!use.owns_lock() || !conn_ || PQstatus(conn_) != CONNECTION_OK || PQsocket(conn_) != socket || PQisBusy(conn_)) {
        PauseForCaller(time);
        return;
    }
    if (PQconsumeInput(conn_) == 1)
        CollectNotifications();
}

// The caller reads the link while it uses it; the heartbeat looks again soon after.
void PgConnection::PauseForCaller(std::chrono::milliseconds time)
{
    std::unique_lock wait(beatMutex_);
    if (!stopping_)
        beat_.wait_for(wait, std::min(time, kCallerLook));
}

void PgConnection::CollectNotifications()
{
    while (PGnotify* notify = PQnotifies(conn_)) {
        notices_.insert(qMakePair(QString::fromUtf8(notify->relname), notify->be_pid));
        PQfreemem(notify);
    }
}

void PgConnection::Beat()
{
    if (!conn_ || lost_ || PQstatus(conn_) != CONNECTION_OK || PQisBusy(conn_) || PQsendQuery(conn_, "") != 1)
        return;
    for (;;) {
        if (!AwaitAnswer(wake_))
            return;
        PGresult* result = PQgetResult(conn_);
        if (!result)
            return;
        PQclear(result);
    }
}

PgConnection::PgConnection(const ServerTarget& target, const ServerSettings& settings)
    : target_(target), settings_(settings), session_(RandomSessionMark())
{
    Connect(settings);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    keepingAlive_ = std::thread([this] { KeepAlive(); });
}

// A connection closed as it should lets its mark go; the server runs the delete before it reads
// the end of the session, so nothing waits for its answer.
PgConnection::~PgConnection()
{
    if (keepingAlive_.joinable()) {
        {
            const std::lock_guard stop(beatMutex_);
            stopping_ = true;
        }
        beat_.notify_all();
        if (wake_ >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
        }
        keepingAlive_.join();
    }
    if (wake_ >= 0)
        close(wake_);
    if (!conn_)
        return;
    if (marksSent_ > 0 && depth_ == 0 && PQstatus(conn_) == CONNECTION_OK) {
        const char* values[] = {session_.constData()};
        PQsendQueryParams(conn_, "SELECT qor_drop_mark($1)", 1, nullptr, values, nullptr, nullptr, 0);
    }
    PQfinish(conn_);
}

void PgConnection::Connect(const ServerSettings& settings)
{
    if (const QString fault = target_.Fault(); !fault.isEmpty())
        throw EADSDatabaseError(QStringLiteral("Cannot connect to the database server %1: the %2.")
                                    .arg(target_.Display(), fault),
                                EADSDatabaseError::CannotOpen);
    const bool socket = target_.host.startsWith(u'/');
    // Without the installation's authority a server is trusted on nothing it has shown: one at
    // the server's address that knows no password learns from the password's proof enough to
    // test guesses of it.
    if (!socket && settings.caFile.isEmpty())
        throw EADSDatabaseError(QStringLiteral("The database server %1 is reached over the network only with its "
                                               "certificate checked, and the installation names no certificate "
                                               "authority: add the line CAFile=<the authority's certificate file> to "
                                               "the [Database Server] section of %2, as step 4 of docs/server.md "
                                               "shows. Nothing was sent to the server.")
                                    .arg(target_.Display(), QDir(ProgramFolder()).filePath(QStringLiteral("Security.ini"))),
                                EADSDatabaseError::CannotOpen);
    CheckSettingsFiles(target_, settings);
    // No password leaves for a server that has not shown it is the server. Over the network its
    // certificate names it, signed by the installation's authority, and it proves that it knows
    // the role's password, bound to the encrypted link, before libpq sends anything (a listener
    // that asks for the password in clear, or a relay, is refused). A socket carries no TLS: the
    // process at its other end must be the server's system user.
    LinkOptions own{
        {"host", target_.host.toUtf8()}, {"hostaddr", QByteArray()}, {"dbname", target_.database.toUtf8()},
        {"user", target_.user.toUtf8()}, {"password", QByteArray()}, {"connect_timeout", "10"},
        {"application_name", "qor"}, {"client_encoding", "UTF8"}, {"options", SessionOptions()},
        {"gssencmode", "disable"}, {"target_session_attrs", "any"}};
    // The workstation watches the link for a server gone without a word, as the server watches it.
    const LinkOptions liveness = LinkLivenessOptions();
    own.insert(own.end(), liveness.begin(), liveness.end());
    if (target_.port > 0)
        own.emplace_back("port", QByteArray::number(target_.port));
    if (socket) {
        own.emplace_back("requirepeer", ServerSystemUser(settings));
        own.emplace_back("sslmode", "disable");
        own.emplace_back("channel_binding", "disable");
    } else {
        own.emplace_back("sslmode", "verify-full");
        own.emplace_back("sslrootcert", settings.caFile.toUtf8());
        own.emplace_back("channel_binding", "require");
    }
    const LinkOptions userFiles = UserFilesIgnored();
    own.insert(own.end(), userFiles.begin(), userFiles.end());
    if (!settings.passFile.isEmpty())
        own.emplace_back("passfile", settings.passFile.toUtf8());
    // The question about this session's work (CheckOnSession) goes over a link of its own, named
    // apart from the workstation's sessions.
    LinkOptions asking = own;
    for (auto& [key, value] : asking) {
        if (qstrcmp(key, "application_name") == 0)
            value = "qor link check";
    }
    askingLink_ = ConnectionString(asking, !settings.passFile.isEmpty());
    conn_ = PQconnectdb(ConnectionString(own, !settings.passFile.isEmpty()).constData());
    ++roundTrips_;
    // The server's notices (an object that exists already, and the like) are no failures, and
    // the engine's callers have nowhere to show them.
    if (conn_)
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || !SetBackEnvironmentSettings()) {
        const QString reason = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)) : QStringLiteral("out of memory");
        if (conn_)
            PQfinish(conn_);
        conn_ = nullptr;
        if (!settingsRefusal_.isEmpty())
            throw EADSDatabaseError(settingsRefusal_, EADSDatabaseError::CannotOpen);
        throw ConnectFailure(target_, settings, reason);
    }
    TakeOver(SessionIdentity{});  // where it cannot, the next statement finds the link gone
}

// The new session's start is kept, and the session before it ended, in one exchange. Without the
// start of the one before, nothing tells it from another workstation's: it is left, not known to
// be gone.
bool PgConnection::TakeOver(const SessionIdentity& before)
{
    const QByteArray pid = QByteArray::number(before.pid);
    const QByteArray wait = QByteArray::number(static_cast<qint64>(CurrentReconnectBounds().oldSessionEnds.count()));
    const char* values[] = {pid.constData(), before.started.constData(), wait.constData()};
    const bool ends = before.pid != 0 && !before.started.isEmpty();
    const std::vector<Result> answers = Pipelined(conn_, Awaiting(), [&] {
        return SendCommand(conn_, kSessionStart)
            && (!ends || PQsendQueryParams(conn_, kEndOldSession, 3, nullptr, values, nullptr, nullptr, 0) == 1);
    });
    ++roundTrips_;
    const size_t expected = ends ? 2 : 1;
    if (answers.size() != expected
        || !std::all_of(answers.begin(), answers.end(), [](const Result& a) { return Succeeded(a.get()) && PQntuples(a.get()) == 1; }))
        return false;
    identity_ = RecordedSession(PQbackendPID(conn_), QByteArray(PQgetvalue(answers[0].get(), 0, 0)));
    oldSessionLeft_ = before.pid != 0 && (!ends || QByteArray(PQgetvalue(answers[1].get(), 0, 0)) != "t");
    return true;
}

// What the environment, the role or the database gave a new session beside its options is set
// back in its first exchange (SessionSetBackSql). A session left with settings it may not set back
// runs nothing: its link is closed, so that a statement after it takes a new session, and a
// connection that begins says why (settingsRefusal_).
bool PgConnection::SetBackEnvironmentSettings()
{
    settingsRefusal_.clear();
    Result done(Exec(SessionSetBackSql(conn_).constData()));
    ++roundTrips_;
    if (PQresultStatus(done.get()) != PGRES_TUPLES_OK)
        return false;
    std::vector<KeptSetting> kept;
    for (int row = 0; row < PQntuples(done.get()); ++row)
        kept.push_back({QString::fromUtf8(PQgetvalue(done.get(), row, 0)), QString::fromUtf8(PQgetvalue(done.get(), row, 1))});
    if (kept.empty())
        return true;
    settingsRefusal_ = KeptSettingsRefusal(target_.Display(), target_.user, target_.database, kept);
    shutdown(PQsocket(conn_), SHUT_RDWR);
    return false;
}

QByteArray PgConnection::NumberedParameters(const QByteArray& sql)
{
    QByteArray out;
    out.reserve(sql.size() + 16);
    int number = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++number);
        } else {
            out += c;
        }
    }
    return out;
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
        if (locksLost_)
            RaiseLinkLost();
        return;
    }
    // Outside a transaction nothing is lost by a new session, once it holds what the old one
    // held for the caller; inside one the caller must learn that its work is gone.
    if (depth_ > 0)
        RaiseLinkLost();
    // A session the server ended is most often one of a restart: the next statement (a table's
    // open) waits for the server to come back, as work in flight does.
    if (!ReconnectWithin(CurrentReconnectBounds().serverBack))
        throw ConnectFailure(target_, settings_, QString::fromUtf8(PQerrorMessage(conn_)));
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

bool PgConnection::TakeHeldLocksAgain()
{
    locksLost_ = false;
    for (const HeldLock& lock : std::as_const(heldLocks_)) {
        const ResultSet granted = Query(lock.take, lock.params, false, false);
        if (granted.rows.empty() || granted.rows[0][0].AsInteger() == 0) {
            // Another holds it now: this session lets go of those it took again. The session
            // closed for that is not left behind.
            const bool oldSessionLeft = oldSessionLeft_;
            const SessionIdentity before = identity_;
            PQreset(conn_);
            ++roundTrips_;
            prepared_.clear();
            if (SetBackEnvironmentSettings())
                TakeOver(before);
            oldSessionLeft_ = oldSessionLeft;
            locksLost_ = true;
            return false;
        }
    }
    return true;
}

int PgConnection::HoldLock(const QByteArray& take, const std::vector<Variant>& params)
{
    heldLocks_.insert(++nextLock_, HeldLock{take, params});
    return nextLock_;
}

bool PgConnection::ReleaseLock(int handle)
{
    heldLocks_.remove(handle);
    const bool held = !locksLost_;
    if (heldLocks_.isEmpty())
        locksLost_ = false;
    return held;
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
    const QString reopen = locksLost_ ? QStringLiteral(" %1: close the open tables and open them again.").arg(held)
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
                + (locksLost_ ? reopen : QStringLiteral(" It can be entered again."));
    else if (IsWrite(sql))
        message = QStringLiteral("The connection to the database server %1 was lost while a change was being stored; "
                                 "it may have been saved. Look for it before entering it again.").arg(server) + reopen;
    else if (locksLost_)
        message = QStringLiteral("The connection to the database server %1 was lost, and %2; nothing was changed. "
                                 "Close the open tables and open them again.").arg(server, LocksLostText());
    else
        message = QStringLiteral("The connection to the database server %1 was lost; nothing was changed.").arg(server);
    lost_ = depth_ > 0;
    prepared_.clear();
    EADSDatabaseError error(message, EADSDatabaseError::ServerNotAvailable);
    error.OutcomeUnknown = inFlight == Written::Unknown && (depth_ > 0 || IsWrite(sql));
    throw error;
}

void PgConnection::CheckResult(PGresult* result, const QByteArray& sql)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return;
    if (PQstatus(conn_) != CONNECTION_OK)
        RaiseLinkLost(sql);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QByteArray code(state ? state : "");
    if (code == "23505")
        throw EADSDatabaseError(KeyViolationMessage(ErrorField(result, PG_DIAG_TABLE_NAME),
                                                    ErrorField(result, PG_DIAG_CONSTRAINT_NAME),
                                                    ErrorField(result, PG_DIAG_MESSAGE_DETAIL), messageNames_),
                                EngineCode(code), QString::fromUtf8(sql));
    const QString message = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    // Nothing here asks for a lock without waiting (NOWAIT), so a lock not available is the end of
    // the session's wait, whatever language the server speaks.
    if (code == "55P03")
        throw HeldElsewhereError(HeldSubject(result, sql, checkedParams_ ? *checkedParams_ : std::vector<Variant>(),
                                             messageNames_),
                                 QString::fromUtf8(sql));
    if (code == "42703" || code == "42P01" || code == "0A000") {
        prepared_.remove(sql);  // its plan belongs to a structure that is gone
        throw StructureMismatchError(message, EngineCode(code), QString::fromUtf8(sql));
    }
    throw EADSDatabaseError(message, EngineCode(code), QString::fromUtf8(sql));
}


struct PgConnection::Answers {
    std::vector<Result> results;
    PGresult* operator[](size_t i) const { return results[i].get(); }
};

// A failed command leaves the transaction refusing every statement until the savepoint taken
// before it is rolled back to; a command that went through is released with the savepoint.
PgConnection::Answers PgConnection::Exchange(const QByteArray& sql, size_t commands, const std::function<bool()>& send)
{
    const bool guard = Guarding();
    std::vector<Result> answers = Pipelined(conn_, Awaiting(), [&] {
        return (!guard || SendCommand(conn_, kStatementSavepoint)) && send()
            && (!guard || SendCommand(conn_, kStatementRelease));
    });
    ++roundTrips_;
    CheckBeyond(answers, commands + (guard ? 2 : 0), [&](PGresult* answer) { CheckResult(answer, sql); });
    if (guard) {
        CheckResult(answers.front().get(), sql);  // fails only in a transaction that had ended before
        answers.erase(answers.begin());
        const Result released = std::move(answers.back());
        answers.pop_back();
        if (!Succeeded(released.get())) {
            UndoStatement();
            for (const Result& answer : answers)
                CheckResult(answer.get(), sql);
            CheckResult(released.get(), sql);
        }
    }
    for (const Result& answer : answers)
        CheckResult(answer.get(), sql);
    return Answers{std::move(answers)};
}

// A link that is gone is left for the check of the failed statement to report.
void PgConnection::UndoStatement()
{
    if (PQstatus(conn_) != CONNECTION_OK)
        return;
    Result undone(Exec("ROLLBACK TO SAVEPOINT qor_stmt; RELEASE qor_stmt"));
    ++roundTrips_;
}

void PgConnection::Prepare(PreparedStatement& statement, const QByteArray& text)
{
    statement.name = "qor_" + QByteArray::number(++nextStatement_);
    const QByteArray numbered = NumberedParameters(text);
    // Making a statement and asking what it takes and gives go in one exchange.
    Answers answers;
    try {
        answers = Exchange(text, 2, [&] {
            return PQsendPrepare(conn_, statement.name.constData(), numbered.constData(), 0, nullptr) == 1
                && PQsendDescribePrepared(conn_, statement.name.constData()) == 1;
        });
    } catch (const EADSDatabaseError&) {
        if (PQstatus(conn_) == CONNECTION_OK || depth_ > 0 || !IsWrite(text))
            throw;
        RaisePrepareLost(text);
    }
    const PGresult* described = answers[1];
    for (int i = 0; i < PQnparams(described); ++i)
        statement.paramTypes.push_back(PQparamtype(described, i));
    for (int c = 0; c < PQnfields(described); ++c) {
        statement.columns << QString::fromUtf8(PQfname(described, c));
        statement.columnTypes.push_back(PQftype(described, c));
        statement.columnTables.push_back(PQftable(described, c));
        statement.columnNumbers.push_back(PQftablecol(described, c));
    }
}

// A write whose making was lost with the link was never run: it was not stored, whatever became
// of the exchange, and the caller hears so. The new session ends the old one and takes again what
// it held, as after any lost exchange.
void PgConnection::RaisePrepareLost(const QByteArray& text)
{
    if (ReconnectWithin(CurrentReconnectBounds().serverBack)) {
        try {
            ResumeSession();
        } catch (const EADSDatabaseError&) {
            // Lost again: the next statement makes a new session, which takes them again.
        }
    }
    RaiseLinkLost(text, Written::NotStored);
}

const PreparedStatement& PgConnection::Describe(const QByteArray& sql)
{
    const std::lock_guard use(use_);
    RefuseNulCharacter(sql);
    EnsureLink();
    auto found = prepared_.find(sql);
    if (found != prepared_.end())
        return *found;
    if (prepared_.size() >= kPreparedLimit)
        ForgetStatements();
    PreparedStatement statement;
    Prepare(statement, sql);
    return *prepared_.insert(sql, statement);
}

void PgConnection::ForgetStatements()
{
    const std::lock_guard use(use_);
    if (prepared_.isEmpty())
        return;
    prepared_.clear();
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_INERROR) {
        Result done(Exec("DEALLOCATE ALL"));
        ++roundTrips_;
    }
}

struct PgConnection::Parameters {
    std::vector<ParameterValue> converted;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    int Count() const { return static_cast<int>(values.size()); }
};

PgConnection::Parameters PgConnection::Convert(const PreparedStatement& statement, const std::vector<Variant>& params,
                                               bool trimTexts, const QByteArray& sql)
{
    const size_t count = statement.paramTypes.size();
    if (params.size() < count)
        throw EADSDatabaseError(QStringLiteral("Too few values for the statement's parameters."),
                                EADSDatabaseError::SqlSyntax, QString::fromUtf8(sql));
    Parameters converted;
    converted.converted.reserve(count);
    converted.values.assign(count, nullptr);
    converted.lengths.assign(count, 0);
    converted.formats.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const ParameterValue& value =
            converted.converted.emplace_back(ParameterFor(params[i], statement.paramTypes[i], trimTexts));
        if (value.text) {
            converted.values[i] = value.text->constData();
            converted.lengths[i] = static_cast<int>(value.text->size());
            converted.formats[i] = value.binary ? 1 : 0;
        }
    }
    return converted;
}

void PgConnection::SendAfter(const QByteArray& after, const QByteArray& sql, std::vector<QByteArray> values,
                             std::function<void()> done)
{
    follower_ = Follower{after, NumberedParameters(sql), std::move(values), std::move(done)};
}

bool PgConnection::SendMark(int64_t number)
{
    const QByteArray numberText = QByteArray::number(static_cast<qint64>(number));
    const char* values[] = {session_.constData(), numberText.constData()};
    return PQsendQueryParams(conn_, kMarkSql, 2, nullptr, values, nullptr, nullptr, 0) == 1;
}

namespace {

// The write as one statement that also keeps, in the connection's mark, the last row id it
// handed back and how many rows: the mark is kept once, before the first row is handed back (and
// also when there is none), as the condition of the whole result. The line break keeps the end out
// of a comment that ends it.
QByteArray WithRowIdsMarked(const QByteArray& sql)
{
    QByteArray write = sql.trimmed();
    while (write.endsWith(';'))
        write.chop(1);
    return "WITH qor_written AS (" + write + "\n) SELECT * FROM qor_written WHERE (SELECT qor_mark_rows(?::uuid,"
           " (SELECT max(rowid) FROM qor_written), (SELECT count(*) FROM qor_written)))";
}

// The column by which a write sent as WithCountMarked answers how many rows it changed.
constexpr const char* kChangedColumn = "qor_changed";

// A write that takes a RETURNING of its own: an INSERT, UPDATE or DELETE that has none yet.
bool CanCountItsRows(const QByteArray& sql)
{
    static const QRegularExpression plainWrite(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(sql);
    return plainWrite.match(text).hasMatch() && !returning.match(text).hasMatch();
}

// The write as one statement that also keeps, in the connection's mark, how many rows it changed,
// so that a write stored whose answer was lost with the link still tells it: an update that found
// its record deleted by another workstation changed none, and must not pass for saved.
QByteArray WithCountMarked(const QByteArray& sql)
{
    QByteArray write = sql.trimmed();
    while (write.endsWith(';'))
        write.chop(1);
    return "WITH qor_written AS (" + write + "\n RETURNING 1) SELECT count(*) AS " + kChangedColumn
           + " FROM qor_written WHERE (SELECT qor_mark_rows(?::uuid, NULL, (SELECT count(*) FROM qor_written)))";
}

// The rows a write changed: as the server counted them, or as the write's own count answers.
int ChangedRows(const PGresult* result)
{
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQnfields(result) == 1 && PQntuples(result) == 1
        && qstrcmp(PQfname(result, 0), kChangedColumn) == 0)
        return QByteArray(PQgetvalue(result, 0, 0)).toInt();
    return QByteArray(PQcmdTuples(const_cast<PGresult*>(result))).toInt();
}

}  // namespace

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
        ++roundTrips_;
        prepared_.clear();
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
    ++roundTrips_;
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
PGresult* PgConnection::Run(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts,
                            const PreparedStatement** described, Marking marking)
{
    for (;;) {
        checkedParams_ = &params;
        try {
            PGresult* result = RunOnce(sql, params, trimTexts, described, marking);
            checkedParams_ = nullptr;
            return result;
        } catch (const HeldElsewhereError& waited) {
            checkedParams_ = nullptr;
            if (!WaitsAgain(waited.held))
                throw;
        } catch (...) {
            checkedParams_ = nullptr;
            throw;
        }
    }
}

bool PgConnection::WaitsAgain(const QString& held) const
{
    // Inside a transaction only a statement undone alone leaves the transaction to go on.
    if (depth_ > 0 && !Guarding())
        return false;
    return qor::ui().MessageBox(QStringLiteral("Another workstation holds %1 and has not let it go for a while. "
                                               "Retry to go on waiting for it, or Cancel to stop waiting; the "
                                               "change is then not stored.").arg(held),
                                QStringLiteral("Waiting for another workstation"),
                                MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDRETRY;
}

PGresult* PgConnection::RunOnce(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts,
                                const PreparedStatement** described, Marking marking)
{
    storedUnread_.reset();
    std::optional<Follower> follower;
    if (follower_ && follower_->after == sql)
        follower = std::exchange(follower_, std::nullopt);
    const bool marked = marksWrites_ && depth_ == 0 && IsWrite(sql);
    const bool rowIdsMarked = marked && marking == Marking::RowIds;
    const bool countMarked = marked && marking == Marking::Count && CanCountItsRows(sql);
    const QByteArray text = rowIdsMarked ? WithRowIdsMarked(sql) : countMarked ? WithCountMarked(sql) : sql;
    const PreparedStatement& statement = Describe(text);
    if (described)
        *described = &statement;
    std::vector<Variant> withMark;
    if (rowIdsMarked || countMarked) {
        const size_t own = std::min(params.size(), statement.paramTypes.size() - 1);
        withMark.assign(params.begin(), params.begin() + static_cast<std::ptrdiff_t>(own));
        withMark.push_back(Variant(QString::fromLatin1(session_)));
    }
    const Parameters converted = Convert(statement, rowIdsMarked || countMarked ? withMark : params, trimTexts, text);
    std::vector<const char*> followerValues;
    if (follower) {
        for (const QByteArray& value : follower->values)
            followerValues.push_back(value.constData());
    }
    const int64_t number = marked ? ++marksSent_ : 0;
    Answers answers;
    try {
        answers = Exchange(text, (marked ? 1 : 0) + (follower ? 2 : 1), [&] {
            return (!marked || SendMark(number))
                && PQsendQueryPrepared(conn_, statement.name.constData(), converted.Count(), converted.values.data(),
                                       converted.lengths.data(), converted.formats.data(), 0) == 1
                && (!follower || PQsendQueryParams(conn_, follower->sql.constData(),
                                                   static_cast<int>(followerValues.size()), nullptr,
                                                   followerValues.data(), nullptr, nullptr, 0) == 1);
        });
    } catch (const EADSDatabaseError&) {
        if (!marked || PQstatus(conn_) == CONNECTION_OK)
            throw;
        // What rode behind a stored write (letting a record go) went with it, as did the old session.
        const WriteOutcome outcome = FindOutWrite(number, follower ? follower->done : nullptr);
        if (outcome.written != Written::Stored)
            RaiseLinkLost(sql, outcome.written);
        storedUnread_ = outcome.unread;
        return PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
    }
    if (follower && follower->done)
        follower->done();
    return answers.results.at(marked ? 1 : 0).release();
}

int PgConnection::Execute(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts)
{
    const std::lock_guard use(use_);
    Result result(Run(sql, params, trimTexts, nullptr, Marking::Count));
    if (storedUnread_)
        return storedUnread_->rows;
    return ChangedRows(result.get());
}

ResultSet PgConnection::Query(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts, bool named)
{
    const std::lock_guard use(use_);
    ResultSet rows;
    const PreparedStatement* described = nullptr;
    Result result(Run(sql, params, trimTexts, &described));
    if (named)
        rows.columns = described->columns;
    const int count = PQntuples(result.get());
    ResultRow row(std::move(result));
    rows.rows.reserve(count);
    for (row.row = 0; row.row < count; ++row.row) {
        std::vector<Variant> values;
        values.reserve(row.ColumnCount());
        for (int c = 0; c < row.ColumnCount(); ++c)
            values.push_back(row.Column(c));
        rows.rows.push_back(std::move(values));
    }
    return rows;
}

int PgConnection::QueryEach(const QByteArray& sql, const std::vector<Variant>& params,
                            const std::function<bool(const RowReader& row)>& visit, bool trimTexts,
                            bool marksRowIds)
{
    const std::lock_guard use(use_);
    Result result(Run(sql, params, trimTexts, nullptr, marksRowIds ? Marking::RowIds : Marking::None));
    if (storedUnread_)
        return storedUnread_->rows;
    const int count = PQntuples(result.get());
    ResultRow row(std::move(result));
    for (row.row = 0; row.row < count; ++row.row) {
        if (!visit(row))
            break;
    }
    return count;
}

// Outside a transaction the cursor is kept past the implicit commit (the server holds the
// result); inside one it lives as long as the transaction.
void PgConnection::QueryInWindows(const QByteArray& sql, const std::vector<Variant>& params,
                                  const std::function<bool(const RowReader& row)>& visit)
{
    const std::lock_guard use(use_);
    constexpr int kWindow = 1000;
    const PreparedStatement& statement = Describe(sql);
    const std::vector<unsigned int> types = statement.paramTypes;
    const Parameters converted = Convert(statement, params, false, sql);
    const QByteArray cursor = "qor_scan_" + QByteArray::number(++nextCursor_);
    const QByteArray declare = "DECLARE " + cursor + " NO SCROLL CURSOR" + (depth_ == 0 ? " WITH HOLD" : "") + " FOR "
                             + NumberedParameters(sql);
    Exchange(sql, 1, [&] {
        return PQsendQueryParams(conn_, declare.constData(), converted.Count(), types.data(), converted.values.data(),
                                 converted.lengths.data(), converted.formats.data(), 0) == 1;
    });
    struct Closer {
        PgConnection& connection;
        QByteArray cursor;
        ~Closer()
        {
            if (PQstatus(connection.conn_) == CONNECTION_OK && PQtransactionStatus(connection.conn_) != PQTRANS_INERROR) {
                Result closed(connection.Exec(("CLOSE " + cursor).constData()));
                ++connection.roundTrips_;
            }
        }
    } closer{*this, cursor};
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(kWindow) + " FROM " + cursor;
    for (;;) {
        Answers window = Exchange(sql, 1, [&] { return SendCommand(conn_, fetch.constData()); });
        const int count = PQntuples(window[0]);
        ResultRow row(std::move(window.results.front()));
        for (row.row = 0; row.row < count; ++row.row) {
            if (!visit(row))
                return;
        }
        if (count < kWindow)
            return;
    }
}

int PgConnection::ExecuteScript(const QByteArray& sql)
{
    const std::lock_guard use(use_);
    RefuseNulCharacter(sql);
    EnsureLink();
    return Guarding() ? RunGuardedScript(sql) : RunScript(sql);
}

int PgConnection::RunScript(const QByteArray& sql)
{
    Result result(Exec(sql.constData()));
    ++roundTrips_;
    CheckResult(result.get(), sql);
    return QByteArray(PQcmdTuples(result.get())).toInt();
}

int PgConnection::BackendPid() const
{
    const std::lock_guard use(use_);
    return conn_ && PQstatus(conn_) == CONNECTION_OK ? PQbackendPID(conn_) : 0;
}

// The statements of a text cannot ride in a pipeline (each command there is one statement), so
// the savepoint and its release go into the text. The server runs none after a failed one; its
// answer is the last. The line break keeps the release out of a comment that ends the text.
int PgConnection::RunGuardedScript(const QByteArray& sql)
{
    const QByteArray text = QByteArray(kStatementSavepoint) + ";\n" + sql + "\n;" + kStatementRelease;
    std::vector<Result> answers;
    if (PQsendQuery(conn_, text.constData()) == 1) {
        for (;;) {
            AwaitAnswer();
            PGresult* result = PQgetResult(conn_);
            if (!result)
                break;
            answers.emplace_back(result);
        }
    }
    ++roundTrips_;
    if (answers.empty() || !Succeeded(answers.back().get())) {
        if (!answers.empty() && Succeeded(answers.front().get()))
            UndoStatement();
        CheckResult(answers.empty() ? nullptr : answers.back().get(), sql);
    }
    // The rows the last statement before the release changed.
    return answers.size() < 2 ? 0 : QByteArray(PQcmdTuples(answers[answers.size() - 2].get())).toInt();
}

QStringList PgConnection::TakeNotifications(int alsoOwnPid)
{
    const std::lock_guard use(use_);
    QStringList channels;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        return channels;
    // Inside a transaction the server holds the session's notifications back until it ends, and
    // what came with an answer has been read with it: only an idle session has more to read.
    if (depth_ == 0)
        PQconsumeInput(conn_);
    CollectNotifications();
    const int own = PQbackendPID(conn_);
    for (const auto& [channel, sender] : std::as_const(notices_)) {
        if (sender != own && (alsoOwnPid == 0 || sender != alsoOwnPid))
            channels << channel;
    }
    notices_.clear();
    return channels;
}

// The server sends the notifications pending for a session before it says it is ready for the
// next statement, so any statement brings every one sent before it. Inside a transaction, which a
// failed statement may have left refusing all others, it is an empty one, and answers nothing.
std::optional<double> PgConnection::Sync()
{
    const std::lock_guard use(use_);
    if (lost_ || !conn_ || PQstatus(conn_) != CONNECTION_OK)
        return std::nullopt;
    Result done(Exec(depth_ == 0 ? "SELECT pg_catalog.pg_notification_queue_usage()" : ""));
    ++roundTrips_;
    if (PQresultStatus(done.get()) != PGRES_TUPLES_OK || PQntuples(done.get()) != 1)
        return std::nullopt;
    return QByteArray(PQgetvalue(done.get(), 0, 0)).toDouble();
}

// Transaction control is never guarded: it is what the guard's savepoints stand inside.
void PgConnection::Control(const QByteArray& sql)
{
    EnsureLink();
    RunScript(sql);
}

void PgConnection::Begin()
{
    const std::lock_guard use(use_);
    Control(depth_ == 0 ? QByteArray("BEGIN") : "SAVEPOINT qor_sp" + QByteArray::number(depth_));
    if (depth_ == 0)
        readOnly_ = false;
    ++depth_;
}

// The server takes a transaction's snapshot at its first statement, so one follows in the same
// exchange.
void PgConnection::BeginRead()
{
    const std::lock_guard use(use_);
    if (depth_ > 0) {
        Begin();
        return;
    }
    try {
        ExecuteScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SELECT 1");
    } catch (...) {
        // The begin may have gone through where the read did not: no transaction stays open.
        if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            Result rolledBack(Exec("ROLLBACK"));
            ++roundTrips_;
        }
        throw;
    }
    ++depth_;
    readOnly_ = true;
}

void PgConnection::Commit()
{
    const std::lock_guard use(use_);
    if (depth_ == 0)
        throw EADSDatabaseError(QStringLiteral("Commit without a transaction."), EADSDatabaseError::Other);
    if (lost_)
        RaiseLinkLost();  // the caller's rollback closes the transaction, as after any failed commit
    // After a failed statement that no savepoint undid, the server takes COMMIT for ROLLBACK and
    // calls it done; the caller must hear that nothing was committed.
    if (depth_ == 1 && PQtransactionStatus(conn_) == PQTRANS_INERROR)
        throw EADSDatabaseError(QStringLiteral("Nothing was committed: a statement of the transaction failed, and the "
                                               "database server %1 rolled the transaction back.").arg(target_.Display()),
                                EADSDatabaseError::Other);
    // A read-only transaction stores nothing to find out about, and could not store the mark.
    if (depth_ > 1 || !marksWrites_ || readOnly_) {
        Control(depth_ == 1 ? QByteArray("COMMIT") : "RELEASE qor_sp" + QByteArray::number(depth_ - 1));
        --depth_;
        return;
    }
    CommitMarked();
}

// The commit carries the connection's next mark in the same exchange. Where its answer is lost, a
// new session tells whether it went through: a commit stored is one made; otherwise the caller
// hears that the transaction was undone (or, where that cannot be told, that it may have been
// saved), and its rollback closes the transaction on this side.
void PgConnection::CommitMarked()
{
    EnsureLink();
    const int64_t number = ++marksSent_;
    std::vector<Result> answers = Pipelined(conn_, Awaiting(), [&] { return SendMark(number) && SendCommand(conn_, "COMMIT"); });
    ++roundTrips_;
    if (PQstatus(conn_) == CONNECTION_OK) {
        CheckBeyond(answers, 2, [&](PGresult* answer) { CheckResult(answer, "COMMIT"); });
        for (const Result& answer : answers)
            CheckResult(answer.get(), "COMMIT");
        --depth_;
        return;
    }
    const WriteOutcome outcome = FindOutWrite(number, nullptr);
    if (outcome.written == Written::Stored) {
        --depth_;
        return;
    }
    RaiseLinkLost(QByteArray(), outcome.written == Written::NotStored ? Written::Unasked : Written::Unknown);
}

void PgConnection::Rollback()
{
    const std::lock_guard use(use_);
    if (depth_ == 0)
        throw EADSDatabaseError(QStringLiteral("Rollback without a transaction."), EADSDatabaseError::Other);
    --depth_;
    if (lost_ || PQstatus(conn_) != CONNECTION_OK) {
        // The server rolled the whole transaction back as the session ended, or does once the
        // old session is ended.
        lost_ = depth_ > 0;
        if (depth_ == 0 && PQstatus(conn_) != CONNECTION_OK)
            ResumeAfterLostTransaction();
        return;
    }
    if (depth_ == 0) {
        Control("ROLLBACK");
    } else {
        const QByteArray name = "qor_sp" + QByteArray::number(depth_);
        Control("ROLLBACK TO " + name + "; RELEASE " + name);
    }
}

// A link lost on this side alone leaves the old session on the server in the transaction just
// undone here, holding what it took (an ID counter's row, a number series, records) for every
// other workstation to wait on: a new session ends it now, not at this workstation's next
// statement. One try; where the server cannot be reached, the next statement tries again and says
// so.
void PgConnection::ResumeAfterLostTransaction()
{
    try {
        if (ReconnectWithin(std::chrono::milliseconds(0)))
            ResumeSession();
    } catch (const EADSDatabaseError&) {
        // Lost again: the next statement makes a new session.
    }
}

void PgConnection::InTransaction(const std::function<void()>& work)
{
    const std::lock_guard use(use_);
    const StatementScope whole(*this, false);
    RunInTransaction(*this, work);
}

}  // namespace qor::db::postgres
