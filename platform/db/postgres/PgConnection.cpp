#include "platform/db/postgres/PgConnection.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/RunInTransaction.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/postgres/PgKeyViolation.h"
#include "platform/db/postgres/PgLink.h"
#include "platform/db/postgres/PgRefusals.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "platform/db/postgres/PgValues.h"
#include "platform/db/postgres/PgWriteTypes.h"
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
// that reads it after a lost answer, once the old session is gone, finds whether it was stored. It
// also names the transaction, whose end is then known as this session's own, and brings the
// server's snapshot from before the write (TakeMarkedNews).
constexpr const char* kMarkSql =
    "SELECT qor_write_mark($1, $2), pg_catalog.pg_current_xact_id(), pg_catalog.pg_current_snapshot()";

constexpr const char* kStatementSavepoint = "SAVEPOINT qor_stmt";
constexpr const char* kStatementRelease = "RELEASE qor_stmt";

}  // namespace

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

void CheckBeyond(std::vector<Result>& answers, size_t expected, const std::function<void(PGresult*)>& check)
{
    for (size_t i = expected; i < answers.size(); ++i)
        check(answers[i].get());
    answers.resize(expected);
}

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


namespace {
std::atomic<uint64_t> allRoundTrips{0};
}

uint64_t PgConnection::AllRoundTrips()
{
    return allRoundTrips.load();
}

void PgConnection::CountExchange()
{
    ++roundTrips_;
    ++allRoundTrips;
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
    CountExchange();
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
    TakeOver(SessionIdentity{});
}

// What the environment, the role or the database gave a new session beside its options is set
// back in its first exchange (SessionSetBackSql), which also asks when the session started (see
// TakeOver). A session left with settings it may not set back runs nothing: its link is closed,
// so that a statement after it takes a new session, and a connection that begins says why
// (settingsRefusal_).
bool PgConnection::SetBackEnvironmentSettings()
{
    settingsRefusal_.clear();
    newSessionStart_.clear();
    Result done(Exec((SessionSetBackSql(conn_) + ";\n" + kSessionStartSql).constData(), &newSessionStart_));
    CountExchange();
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

namespace {

// The text with its "?" placeholders numbered, and how many there are.
QByteArray Numbered(const QByteArray& sql, int* count)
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
    if (count)
        *count = number;
    return out;
}

}  // namespace

QByteArray PgConnection::NumberedParameters(const QByteArray& sql)
{
    return Numbered(sql, nullptr);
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
    if (code == "42P01") {
        if (const uint64_t loss = sessionTables_.LossRead(sql))
            RaiseSessionTableLost(sql, loss);
    }
    if (code == "42703" || code == "42P01" || code == "0A000") {
        prepared_.remove(sql);  // its plan belongs to a structure that is gone
        throw StructureMismatchError(message, EngineCode(code), QString::fromUtf8(sql));
    }
    throw EADSDatabaseError(message, EngineCode(code), QString::fromUtf8(sql));
}



namespace {

// The commands as a text of statements in front of the script.
QByteArray InFront(const std::vector<QByteArray>& commands, const QByteArray& script)
{
    QByteArray text;
    for (const QByteArray& command : commands)
        text += command + ";\n";
    return text + script;
}

}  // namespace

// A failed command leaves the transaction refusing every statement until the savepoint taken
// before it is rolled back to; a command that went through is released with the savepoint.
// Lock commands waiting for an exchange ride in front of the statement, inside its savepoint: a
// session's lock is no part of a transaction, so what they did stays whatever becomes of it.
// Outside a transaction the exchange is one implicit transaction: a failure anywhere in it undoes
// the session commands that rode in front, which wait again.
PgConnection::Answers PgConnection::Exchange(const QByteArray& sql, size_t commands, const std::function<bool()>& send,
                                             const std::function<void(const Answers&, size_t first)>& seen)
{
    const bool guard = Guarding();
    const bool outside = depth_ == 0;
    const std::vector<QByteArray> front = TakeFront();
    const std::vector<PgWaitingCommands::LockCommand> locks = waiting_.TakeLocks();
    Answers exchanged{Pipelined(conn_, Awaiting(), [&] {
        return PgWaitingCommands::Send(conn_, front) && (!guard || SendCommand(conn_, kStatementSavepoint))
            && PgWaitingCommands::SendLocks(conn_, locks) && send() && (!guard || SendCommand(conn_, kStatementRelease));
    })};
    CountExchange();
    const size_t first = front.size() + (guard ? 1 : 0);
    waiting_.LockAnswers(locks, exchanged.results, first);
    const std::vector<bool> refused = PgWaitingCommands::RefusedItself(front.size(), exchanged.results, 0);
    try {
        if (seen)
            seen(exchanged, first);
        CheckExchange(sql, commands, guard, front, exchanged);
    } catch (...) {
        if (outside)
            waiting_.SessionUndone(front, refused);
        throw;
    }
    return exchanged;
}

void PgConnection::CheckExchange(const QByteArray& sql, size_t commands, bool guard, const std::vector<QByteArray>& front,
                                 Answers& exchanged)
{
    CheckControls(front, exchanged);
    std::vector<Result>& answers = exchanged.results;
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
}

std::vector<QByteArray> PgConnection::TakeFront()
{
    return depth_ == 0 ? waiting_.TakeSessionCommands() : waiting_.TakeControls();
}

// Their answers come first; a control that failed fails the exchange, as it would have failed on
// its own.
void PgConnection::CheckControls(const std::vector<QByteArray>& controls, Answers& answers)
{
    std::vector<Result>& results = answers.results;
    for (size_t i = 0; i < controls.size(); ++i)
        CheckResult(i < results.size() ? results[i].get() : nullptr, controls[i]);
    results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(std::min(controls.size(), results.size())));
}

// A text of statements carries the waiting controls in front of it.
QByteArray PgConnection::WithWaitingControls(const QByteArray& script)
{
    return InFront(TakeFront(), script);
}

// In front of a command that the server runs only on its own, in an exchange of their own.
void PgConnection::SendWaitingControls()
{
    const QByteArray text = WithWaitingControls(QByteArray());
    if (text.isEmpty())
        return;
    Result done(Exec(text.constData()));
    CountExchange();
    CheckResult(done.get(), text);
}

void PgConnection::SendWaitingLocks()
{
    if (!waiting_.LocksWait())
        return;
    try {
        EnsureLink();
        Exchange("SELECT pg_advisory_unlock", 0, [] { return true; });
    } catch (...) {
        // Lost with the session: a new one takes again only the locks still held for the caller.
    }
}

void PgConnection::TakeWaitingLocks()
{
    const std::lock_guard use(use_);
    if (const QByteArray take = waiting_.FirstWaitingTake(); !take.isEmpty()) {
        EnsureLink();
        Exchange(take, 0, [] { return true; });
    }
    if (const std::optional<QString> refusal = waiting_.TakeRefusal())
        throw EADSDatabaseError(*refusal, EADSDatabaseError::TableLocked);
}

// A link that is gone is left for the check of the failed statement to report.
void PgConnection::UndoStatement()
{
    if (PQstatus(conn_) != CONNECTION_OK)
        return;
    Result undone(Exec("ROLLBACK TO SAVEPOINT qor_stmt; RELEASE qor_stmt"));
    CountExchange();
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
    TakeDescription(statement, answers[1]);
}

void PgConnection::TakeDescription(PreparedStatement& statement, const PGresult* described)
{
    for (int i = 0; i < PQnparams(described); ++i)
        statement.paramTypes.push_back(PQparamtype(described, i));
    for (int c = 0; c < PQnfields(described); ++c) {
        statement.columns << QString::fromUtf8(PQfname(described, c));
        statement.columnTypes.push_back(PQftype(described, c));
        statement.columnTables.push_back(PQftable(described, c));
        statement.columnNumbers.push_back(PQftablecol(described, c));
    }
}

// A read whose values are sent alike whatever their parameters' types (see ParameterFor: none,
// whole numbers, texts that are not blank, dates) needs nothing from its description before it
// runs: it is made, described and run in one exchange. Other values (an empty text, which stands
// for no value where no text is held; a number that is not whole) are sent in the form of their
// parameters' types, which the description tells first, and so is any value of a read that
// compares bytes, which no read of the program does. A write inside a transaction is made with
// its run where its table's definition tells that its values go in alike (WriteSentAlike);
// outside one it is made on its own, so that a link lost then leaves it known to be unstored
// (RaisePrepareLost). Inside a transaction a lost link undoes the whole transaction either way.
std::optional<PreparedStatement> PgConnection::MadeWithItsRun(const QByteArray& text, const std::vector<Variant>& params,
                                                              bool trimTexts)
{
    RefuseNulCharacter(text);
    EnsureLink();
    int count = 0;
    const QByteArray numbered = Numbered(text, &count);
    const auto sentAlike = [](const Variant& value) {
        switch (value.kind()) {
        case Variant::Null:
        case Variant::Integer:
        case Variant::Int64: return true;
        case Variant::Text: return !value.AsString().trimmed().isEmpty();
        case Variant::DateTime: return value.AsDateTime() != 0;
        default: return false;
        }
    };
    if (prepared_.contains(text) || params.size() < static_cast<size_t>(count))
        return std::nullopt;
    if (IsWrite(text) ? !WriteSentAlike(text, numbered, params, count, trimTexts)
                      : !std::all_of(params.begin(), params.begin() + count, sentAlike))
        return std::nullopt;
    if (prepared_.size() >= kPreparedLimit)
        ForgetStatements();
    PreparedStatement making;
    making.name = "qor_" + QByteArray::number(++nextStatement_);
    making.paramTypes.assign(static_cast<size_t>(count), 0);  // the server's choice, as the values read alike
    return making;
}

// The write builder ties each value to a column of the table it writes, whose type the table's
// definition tells; a value tied to none goes in alike only if it does for every type a column of
// the table or its row id may have.
bool PgConnection::WriteSentAlike(const QByteArray& text, const QByteArray& numbered, const std::vector<Variant>& params,
                                  int count, bool trimTexts) const
{
    if (depth_ == 0 || !knownTables_)
        return false;
    const std::shared_ptr<const TableDef> table = knownTables_(WrittenTable(text));
    if (!table)
        return false;
    const std::vector<unsigned> tied = TiedParameterTypes(numbered, *table, count);
    std::vector<unsigned> anyType{pgtype::Int8, pgtype::Float8, pgtype::Numeric, pgtype::Timestamp, pgtype::Text};
    for (const FieldDef& field : table->fields)
        anyType.push_back(ServerType(field));
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const auto alikeAs = [&](unsigned type) { return SentAlikeAs(params[i], type, trimTexts); };
        if (tied[i] != 0 ? !alikeAs(tied[i]) : !std::all_of(anyType.begin(), anyType.end(), alikeAs))
            return false;
    }
    return true;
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
    sessionTables_.Kept(sql);
    return *prepared_.insert(sql, statement);
}

void PgConnection::NoteSessionTable(const QByteArray& name)
{
    sessionTables_.Made(name.toLower());
}

// The kept statements that read the table go with it, in the same exchange. A statement let go
// stays gone whatever becomes of the exchange's transaction, where a drop may be sent again: each
// is let go only where the session still has it, so that no second try fails.
void PgConnection::DropSessionTable(const QByteArray& name, const QByteArray& drop)
{
    const std::lock_guard use(use_);
    RefuseNulCharacter(drop);
    EnsureLink();
    const PgSessionTables::Dropped dropped = sessionTables_.Drop(name.toLower());
    if (!dropped.onServer)
        return;
    waiting_.SessionCommandWaits(drop);
    QByteArray letGo;
    for (const QByteArray& text : dropped.statements) {
        const auto kept = prepared_.constFind(text);
        if (kept == prepared_.constEnd())
            continue;
        letGo += " IF EXISTS (SELECT 1 FROM pg_catalog.pg_prepared_statements WHERE name = '" + kept->name
               + "') THEN EXECUTE 'DEALLOCATE " + kept->name + "'; END IF;";
        prepared_.erase(kept);
    }
    if (!letGo.isEmpty())
        waiting_.SessionCommandWaits("DO $qor$BEGIN" + letGo + " END$qor$");
}

// A table of the session's own that went with a lost session: the query that made it is told that
// its rows are gone with the link, never that the server has no table of that name.
void PgConnection::RaiseSessionTableLost(const QByteArray& sql, uint64_t loss)
{
    prepared_.remove(sql);
    EADSDatabaseError error(QStringLiteral("The connection to the database server %1 was lost after the query was run, "
                                           "and its rows went with it; close the query and open it again.")
                                .arg(target_.Display()),
                            EADSDatabaseError::ServerNotAvailable, QString::fromUtf8(sql));
    error.LinkLoss = loss;
    throw error;
}

void PgConnection::ForgetStatements()
{
    const std::lock_guard use(use_);
    if (prepared_.isEmpty())
        return;
    prepared_.clear();
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_INERROR) {
        Result done(Exec("DEALLOCATE ALL"));
        CountExchange();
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

void PgConnection::RideAlong(const QByteArray& sql, std::vector<std::optional<QByteArray>> values)
{
    rider_ = Rider{sql, std::move(values)};
    riddenAnswer_.reset();
}

std::optional<std::vector<QByteArray>> PgConnection::TakeRiddenAnswer()
{
    rider_.reset();
    return std::exchange(riddenAnswer_, std::nullopt);
}

bool PgConnection::SendRider(const Rider& rider)
{
    std::vector<const char*> values;
    for (const std::optional<QByteArray>& value : rider.values)
        values.push_back(value ? value->constData() : nullptr);
    return PQsendQueryParams(conn_, rider.sql.constData(), static_cast<int>(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0) == 1;
}

void PgConnection::KeepRiddenAnswer(const PGresult* answer)
{
    if (PQresultStatus(answer) != PGRES_TUPLES_OK || PQntuples(answer) != 1)
        return;
    std::vector<QByteArray> values;
    for (int column = 0; column < PQnfields(answer); ++column)
        values.emplace_back(PQgetvalue(answer, 0, column));
    riddenAnswer_ = std::move(values);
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
    std::optional<Rider> rider = std::exchange(rider_, std::nullopt);
    std::optional<Follower> follower;
    if (follower_ && follower_->after == sql)
        follower = std::exchange(follower_, std::nullopt);
    const bool marked = marksWrites_ && depth_ == 0 && IsWrite(sql);
    const bool rowIdsMarked = marked && marking == Marking::RowIds;
    const bool countMarked = marked && marking == Marking::Count && CanCountItsRows(sql);
    const QByteArray text = rowIdsMarked ? WithRowIdsMarked(sql) : countMarked ? WithCountMarked(sql) : sql;
    std::optional<PreparedStatement> making = MadeWithItsRun(text, params, trimTexts);
    const QByteArray numbered = making ? NumberedParameters(text) : QByteArray();
    const PreparedStatement& statement = making ? *making : Describe(text);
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
    // A statement made is kept from the moment the server has it, whatever becomes of its run: a
    // run refused would otherwise leave it on the server unknown here, and the next try make another.
    const auto keepMade = [&](const Answers& raw, size_t first) {
        if (making && first + 1 < raw.results.size() && Succeeded(raw[first]) && Succeeded(raw[first + 1])) {
            making->paramTypes.clear();
            TakeDescription(*making, raw[first + 1]);
            prepared_.insert(text, *making);
            sessionTables_.Kept(text);
        }
    };
    Answers answers;
    try {
        answers = Exchange(text, (making ? 2 : 0) + (marked ? 1 : 0) + (rider ? 1 : 0) + (follower ? 2 : 1), [&] {
            return (!making || (PQsendPrepare(conn_, making->name.constData(), numbered.constData(), 0, nullptr) == 1
                                && PQsendDescribePrepared(conn_, making->name.constData()) == 1))
                && (!marked || SendMark(number)) && (!rider || SendRider(*rider))
                && PQsendQueryPrepared(conn_, statement.name.constData(), converted.Count(), converted.values.data(),
                                       converted.lengths.data(), converted.formats.data(), 0) == 1
                && (!follower || PQsendQueryParams(conn_, follower->sql.constData(),
                                                   static_cast<int>(followerValues.size()), nullptr,
                                                   followerValues.data(), nullptr, nullptr, 0) == 1);
        }, keepMade);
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
    if (making)
        answers.results.erase(answers.results.begin(), answers.results.begin() + 2);
    if (described)
        *described = making ? &*prepared_.constFind(text) : &statement;
    if (follower && follower->done)
        follower->done();
    if (marked)
        NoteMarkedNews(answers.results.at(0).get());
    if (rider)
        KeepRiddenAnswer(answers.results.at(marked ? 1 : 0).get());
    return answers.results.at((marked ? 1 : 0) + (rider ? 1 : 0)).release();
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
                connection.CountExchange();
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

namespace {

// A command the server runs only on its own, never in a transaction with another.
bool RunsAlone(const QByteArray& sql)
{
    const QByteArray text = sql.trimmed().toUpper();
    for (const char* head : {"VACUUM", "CLUSTER", "ALTER SYSTEM", "CREATE DATABASE", "DROP DATABASE"}) {
        if (text.startsWith(head))
            return true;
    }
    return text.contains("CONCURRENTLY");
}

}  // namespace

// Outside a transaction the script commits as one, and its answer ends with the transaction it
// wrote in, whose end is then known as this session's own (see TakeMarkedNews); the line break
// keeps that question out of a comment that ends the script.
int PgConnection::RunScript(const QByteArray& sql)
{
    const bool alone = RunsAlone(sql);
    if (alone)
        SendWaitingControls();
    const bool ownAsked = depth_ == 0 && !alone;
    const bool outside = depth_ == 0;
    const std::vector<QByteArray> front = TakeFront();
    const QByteArray text = InFront(front, sql);
    Result result(Exec((ownAsked ? text + "\n;SELECT pg_catalog.pg_current_xact_id_if_assigned()::text" : text).constData(),
                       ownAsked ? &ownTransaction_ : nullptr));
    CountExchange();
    try {
        CheckResult(result.get(), sql);
    } catch (...) {
        if (outside)
            waiting_.SessionUndone(front, {});  // one implicit transaction with the text's
        throw;
    }
    if (ownAsked && !ownTransaction_.isEmpty())
        markedNews_.push_back({ownTransaction_.toULongLong(), QByteArray()});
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
    const QByteArray text = WithWaitingControls(QByteArray(kStatementSavepoint) + ";\n" + sql + "\n;" + kStatementRelease);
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
    CountExchange();
    if (answers.empty() || !Succeeded(answers.back().get())) {
        if (!answers.empty() && Succeeded(answers.front().get()))
            UndoStatement();
        CheckResult(answers.empty() ? nullptr : answers.back().get(), sql);
    }
    // The rows the last statement before the release changed.
    return answers.size() < 2 ? 0 : QByteArray(PQcmdTuples(answers[answers.size() - 2].get())).toInt();
}

// Sent as it is, without a savepoint: a transaction that a failed statement left refusing all
// others answers nothing, as a link that is gone does, which the next statement reports.
std::optional<std::vector<QByteArray>> PgConnection::AskRow(const char* sql)
{
    const std::lock_guard use(use_);
    if (lost_ || !conn_ || PQstatus(conn_) != CONNECTION_OK)
        return std::nullopt;
    Result answer(Exec(sql));
    CountExchange();
    if (PQresultStatus(answer.get()) != PGRES_TUPLES_OK || PQntuples(answer.get()) != 1)
        return std::nullopt;
    std::vector<QByteArray> values;
    for (int column = 0; column < PQnfields(answer.get()); ++column)
        values.emplace_back(PQgetvalue(answer.get(), 0, column));
    return values;
}

std::optional<std::vector<QByteArray>> PgConnection::AskRow(const QByteArray& sql,
                                                           const std::vector<std::optional<QByteArray>>& values)
{
    std::vector<std::optional<TextRows>> answers = AskTogether({Question{sql, values}});
    if (!answers.front() || answers.front()->size() != 1)
        return std::nullopt;
    return std::move(answers.front()->front());
}

namespace {

std::optional<PgConnection::TextRows> TextRowsOf(const PGresult* answer)
{
    if (PQresultStatus(answer) != PGRES_TUPLES_OK)
        return std::nullopt;
    PgConnection::TextRows rows(static_cast<size_t>(PQntuples(answer)));
    for (int row = 0; row < PQntuples(answer); ++row) {
        for (int column = 0; column < PQnfields(answer); ++column)
            rows[row].emplace_back(PQgetvalue(answer, row, column));
    }
    return rows;
}

}  // namespace

// The waiting lock commands ride in front, as with any exchange. An answer beyond the questions'
// own is the failed commit of their transaction, which undid them all.
std::vector<std::optional<PgConnection::TextRows>> PgConnection::AskTogether(const std::vector<Question>& questions)
{
    const std::lock_guard use(use_);
    std::vector<std::optional<TextRows>> replies(questions.size());
    if (lost_ || !conn_ || PQstatus(conn_) != CONNECTION_OK)
        return replies;
    const std::vector<PgWaitingCommands::LockCommand> locks = waiting_.TakeLocks();
    Answers exchanged{Pipelined(conn_, Awaiting(), [&] {
        return PgWaitingCommands::SendLocks(conn_, locks)
            && std::all_of(questions.begin(), questions.end(), [&](const Question& q) { return SendRider(q); });
    })};
    CountExchange();
    waiting_.LockAnswers(locks, exchanged.results, 0);
    const std::vector<Result>& answers = exchanged.results;
    if (answers.size() > questions.size())
        return replies;
    for (size_t i = 0; i < answers.size(); ++i)
        replies[i] = TextRowsOf(answers[i].get());
    return replies;
}

std::vector<PgConnection::MarkedNews> PgConnection::TakeMarkedNews()
{
    const std::lock_guard use(use_);
    return std::exchange(markedNews_, {});
}

void PgConnection::NoteMarkedNews(const PGresult* mark)
{
    bool read = false;
    if (PQntuples(mark) != 1 || PQnfields(mark) != 3)
        return;
    const uint64_t transaction = QByteArray(PQgetvalue(mark, 0, 1)).toULongLong(&read);
    if (read)
        markedNews_.push_back({transaction, QByteArray(PQgetvalue(mark, 0, 2))});
}

}  // namespace qor::db::postgres
