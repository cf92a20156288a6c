#pragma once
// One session with the database server: statements prepared once per text and kept, values
// sent as text in the form each parameter's type reads and results read back into the stored
// form the data-set layer keeps (see PgValues), server errors raised as EADSDatabaseError, and
// transactions as BEGIN with savepoints when nested. Every failure of the link itself names the
// server, never the password, and a lost link is not made again behind the caller's back.
// Inside a transaction, a statement run for a caller (see CallerStatements) fails alone, as
// it does in a data folder: it rides between a savepoint and its release in the same exchange,
// and only a failure costs one more, to roll back to the savepoint.
// Where the catalogue keeps write marks (SetMarksWrites), a write sent outside a transaction and
// a commit carry, in their own transaction and exchange, the next number of this connection's
// mark; when the link is lost before the answer, a new session reads the mark and tells whether
// the work was stored.
// PgLiveness.cpp holds how it waits for answers on a link that may stall and keeps a silent
// session alive; PgReconnect.cpp, the new session after a lost one and what it finds out;
// PgTransactions.cpp, the transactions. What waits to ride on the next exchange, and what becomes
// of it at each outcome, is PgWaitingCommands.
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/postgres/PgConnectionUse.h"
#include "platform/db/postgres/PgSessionTables.h"
#include "platform/db/postgres/PgWaitingCommands.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

struct pg_conn;
struct pg_result;

namespace qor::db::postgres {

// What the server told of a prepared statement: its name and the types of its parameters and
// result columns.
struct PreparedStatement {
    QByteArray name;
    std::vector<unsigned int> paramTypes;
    QStringList columns;
    std::vector<unsigned int> columnTypes;
    // Per column the table and column number it shows unchanged; 0 for a computed column.
    std::vector<unsigned int> columnTables;
    std::vector<int> columnNumbers;
};

// A statement that names a table or column the server no longer has, or whose kept plan no
// longer fits the table: the structure changed under it.
class StructureMismatchError : public EADSDatabaseError {
public:
    using EADSDatabaseError::EADSDatabaseError;
};

// Tests: what a connection records as the session it has (its process and start, as text of
// seconds since 1970) in place of what the server said; an empty function records what it said.
// Returns the one before.
using SessionRecorder = std::function<std::pair<int, QByteArray>(int pid, const QByteArray& started)>;
SessionRecorder SetSessionRecorder(SessionRecorder recorder);

// A connection is used by one thread at a time; beside it, its own thread keeps a silent session
// alive (see LinkBounds), between the caller's calls.
class PgConnection {
public:
    PgConnection(const ServerTarget& target, const ServerSettings& settings);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const ServerTarget& Target() const { return target_; }

    // One statement with ? parameters taken in order; returns the rows it changed. trimTexts
    // stores text parameters without their trailing blanks.
    int Execute(const QByteArray& sql, const std::vector<Variant>& params = {}, bool trimTexts = false);
    ResultSet Query(const QByteArray& sql, const std::vector<Variant>& params = {}, bool trimTexts = false,
                    bool named = true);
    // The rows shown to visit one at a time; visit returns false to stop. The result is the
    // call's own, so visit may run other statements.
    // marksRowIds: a write whose rows come back with the row id first; outside a transaction its
    // mark keeps the last row id and the count, so that a write stored whose rows were lost with
    // the link still tells them (StoredUnanswered).
    int QueryEach(const QByteArray& sql, const std::vector<Variant>& params,
                  const std::function<bool(const RowReader& row)>& visit, bool trimTexts = false,
                  bool marksRowIds = false);
    // The same through a cursor of the server, read in windows, so that a result of any size
    // never stands whole in this process. Costs two exchanges more than QueryEach.
    void QueryInWindows(const QByteArray& sql, const std::vector<Variant>& params,
                        const std::function<bool(const RowReader& row)>& visit);
    // Statements without parameters, run as one text (DDL, SET); the rows the last one
    // changed.
    int ExecuteScript(const QByteArray& sql);
    // A statement without parameters or rows, which cannot fail where it runs (a drop of a table
    // of this session's own IF EXISTS), that belongs to no transaction: it rides in front of the
    // next exchange outside one, or behind the end of the one that is open (PgWaitingCommands).
    void RunWithNext(const QByteArray& sql);
    // The statement as the server describes it, prepared and kept.
    const PreparedStatement& Describe(const QByteArray& sql);
    // Drops the kept statements, whose results may describe a structure that is gone.
    void ForgetStatements();
    // A table of the session's own (name as the server holds it), which a new session will not
    // have; and its drop (a statement as RunWithNext takes it), with which the statements kept that
    // read it go too.
    void NoteSessionTable(const QByteArray& name);
    void DropSessionTable(const QByteArray& name, const QByteArray& drop);

    // The server's process of this session (0 without one).
    int BackendPid() const;
    // One exchange of a statement without parameters that answers one row, its values as text;
    // nothing where the link is gone or the statement failed (left for the next statement to
    // report).
    std::optional<std::vector<QByteArray>> AskRow(const char* sql);
    // What each marked write or commit since the last call brought: its transaction, whose end is
    // no news of others, and the server's snapshot from before the write, the news of every
    // commit before it (none for a script's transaction, see RunScript).
    struct MarkedNews {
        uint64_t transaction = 0;
        QByteArray snapshot;
    };
    std::vector<MarkedNews> TakeMarkedNews();

    void Begin();
    // A read-only transaction whose snapshot is taken at once and kept to its end (see
    // Database::BeginReadSnapshot); ended by Commit or Rollback. Inside a transaction, a
    // savepoint.
    void BeginRead();
    void Commit();
    void Rollback();
    int Depth() const { return depth_; }
    // The work in a transaction of its own, or a savepoint of the open one, as one whole: its
    // statements share that one, not one each.
    void InTransaction(const std::function<void()>& work);

    // While the scope lives, exchanges made inside a transaction are guarded or not: guarded,
    // each that fails is undone alone, and the transaction stays open for the next statement.
    class StatementScope {
    public:
        StatementScope(PgConnection& connection, bool guarded) : connection_(connection), outer_(connection.guarded_)
        {
            connection_.guarded_ = guarded;
        }
        ~StatementScope() { connection_.guarded_ = outer_; }
        StatementScope(const StatementScope&) = delete;
        StatementScope& operator=(const StatementScope&) = delete;

    private:
        PgConnection& connection_;
        bool outer_;
    };
    // The statements of a caller of the engine, each guarded.
    [[nodiscard]] StatementScope CallerStatements() { return StatementScope(*this, true); }

    // Session locks held for the caller (table uses, records), each with the statement that
    // takes it (answering true when it could). A session lost outside a transaction is made
    // again with every one of them taken again; where another workstation holds one by then,
    // the caller hears so until it has let them all go. ReleaseLock answers whether this session
    // still holds the lock, to be given back.
    int HoldLock(const QByteArray& take, const std::vector<Variant>& params);
    bool ReleaseLock(int handle);
    // The same, taken in front of the next exchange, at no exchange of its own (the take answers
    // true when it could); a lock refused there is not held, and TakeWaitingLocks raises refusal
    // (EADSDatabaseError::TableLocked).
    int HoldLockWithNext(const QByteArray& take, const std::vector<Variant>& params, const QString& refusal);
    // Sends the takes still waiting on their own (one exchange), and raises the refusal of a take
    // that was refused, once.
    void TakeWaitingLocks();
    // Lets a lock go in front of the next exchange: inside a transaction at the latest with the
    // transaction's end; outside one the caller sees to it that the release also goes once the
    // workstation is idle (PgIdleReleases), since nothing else may come for a while and another
    // workstation may be waiting to have the table to itself. Answers whether a release now waits
    // outside a transaction. A take still waiting is only forgotten. release is the statement
    // that lets it go.
    bool ReleaseLockWithNext(int handle, const QByteArray& release, const std::vector<Variant>& params);
    // Sends the releases waiting outside a transaction in an exchange of their own (inside one
    // they wait for its next exchange). Answers false, sending nothing, while the session is in
    // use: by the heartbeat, or by a call of this thread's own under way (a question shown while
    // the server is waited for turns the event loop); they then wait for a later try.
    bool SendWaitingReleases();
    // Called after a session lost outside a transaction was made again.
    void SetAfterReconnect(std::function<void()> work) { afterReconnect_ = std::move(work); }
    // The definitions by which a refused unique key is named, as the dictionary spells its table
    // and fields. It is asked once the failed statement has been read whole.
    void SetMessageNames(TableLookup names) { messageNames_ = std::move(names); }
    // The definitions known without asking the server (none where a table's is not), which tell
    // the types of a write's values so that it is made and run in one exchange.
    void SetKnownTables(TableLookup known) { knownTables_ = std::move(known); }
    // A command without results of its own (its values as text) that rides in the exchange of the
    // next run of the statement text after, behind it, and runs only when that statement
    // succeeds; done is called once it has. Until then, or DropFollower, it waits.
    void SendAfter(const QByteArray& after, const QByteArray& sql, std::vector<QByteArray> values,
                   std::function<void()> done);
    void DropFollower() { follower_.reset(); }
    // A question without effects (its values as text, nullopt for NULL) that rides in front of the
    // next statement run for the caller (Query, Execute, QueryEach) or the next commit, in the same
    // exchange, so that what it asks is answered at no exchange of its own and before the statement
    // runs. Its answer's one row, each value as text (NULL as empty), waits for TakeRiddenAnswer,
    // which also drops a question that found nothing to ride on.
    void RideAlong(const QByteArray& sql, std::vector<std::optional<QByteArray>> values);
    std::optional<std::vector<QByteArray>> TakeRiddenAnswer();
    // The same question on its own: one exchange; nothing where the link is gone or the statement
    // failed (left for the next statement to report), as AskRow.
    std::optional<std::vector<QByteArray>> AskRow(const QByteArray& sql, const std::vector<std::optional<QByteArray>>& values);
    // One statement and its values as text (nullopt for NULL).
    struct Question {
        QByteArray sql;
        std::vector<std::optional<QByteArray>> values;
    };
    // Rows with each value as text (NULL as empty).
    using TextRows = std::vector<std::vector<QByteArray>>;
    // Questions sent together, answered in one exchange, in the transaction that is open or else
    // in one of their own, which commits only when all of them went through. The rows of each; none
    // for one that failed, or that the server did not run after one that failed, or where the link
    // is gone (left for the next statement to report).
    std::vector<std::optional<TextRows>> AskTogether(const std::vector<Question>& questions);
    // Whether writes outside a transaction and commits leave marks (the catalogue has their table).
    void SetMarksWrites(bool marks) { marksWrites_ = marks; }
    // The last statement was a write that a new session found stored after the link was lost
    // before its answer: it handed back no rows. Until the next statement.
    struct StoredUnread {
        int64_t lastRowId = 0;  // 0 when the write's mark kept none
        int rows = 1;           // the rows it changed, where its mark kept them (see Execute); else 1
    };
    const std::optional<StoredUnread>& StoredUnanswered() const { return storedUnread_; }
    // The exchanges with the server so far, each a wait for its answer.
    uint64_t RoundTrips() const { return roundTrips_; }
    // Those of every connection of the process so far.
    static uint64_t AllRoundTrips();

    // "?" placeholders (outside quotes and comments) as "$1", "$2", ...
    static QByteArray NumberedParameters(const QByteArray& sql);

private:
    void Connect(const ServerSettings& settings);
    void CountExchange();
    bool SetBackEnvironmentSettings();
    // A session as the server knows it apart from every other, over time: its process and the
    // moment it started (seconds since 1970, as text).
    struct SessionIdentity {
        int pid = 0;
        QByteArray started;
    };
    bool TakeOver(const SessionIdentity& before);
    static const char* const kSessionStartSql;
    static SessionIdentity RecordedSession(int pid, const QByteArray& started);
    // Waiting for answers with an eye on a link that stalls (see LinkBounds). The heartbeat's wait
    // ends early, false, at the connection's end or when a call asks for the session.
    bool AwaitAnswer(bool heartbeat = false);
    bool DiscardAnswers(bool heartbeat = false);
    std::function<void()> Awaiting();
    // What the server's catalogue, asked on a link of its own, says of this session: at work on
    // what it was sent, not (done, waiting for the rest, stuck sending, gone), or nothing, where
    // the server answered but would not take the question (every connection slot taken).
    enum class SessionCheck { AtWork, NotAtWork, NotMade };
    SessionCheck CheckOnSession(std::chrono::milliseconds silence);
    bool AnswerArrived();
    bool WaitsOnUnchecked(std::chrono::steady_clock::time_point& alive, std::chrono::milliseconds unchecked,
                          bool canAsk) const;
    bool UserWaitsOnUnchecked(std::chrono::milliseconds unheard) const;
    pg_result* Exec(const char* sql, QByteArray* trailing = nullptr);
    void KeepAlive();
    void Beat();
    void FinishBeat();
    void Prepare(PreparedStatement& statement, const QByteArray& text);
    static void TakeDescription(PreparedStatement& statement, const pg_result* described);
    std::optional<PreparedStatement> MadeWithItsRun(const QByteArray& text, const std::vector<Variant>& params,
                                                    bool trimTexts);
    bool WriteSentAlike(const QByteArray& text, const QByteArray& numbered, const std::vector<Variant>& params,
                        int count, bool trimTexts) const;
    [[noreturn]] void RaisePrepareLost(const QByteArray& text);
    // What a write outside a transaction keeps in its mark beside its number: the last row id it
    // handed back and how many rows (RowIds), or how many rows it changed (Count).
    enum class Marking { None, RowIds, Count };
    pg_result* Run(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts,
                   const PreparedStatement** described, Marking marking = Marking::None);
    pg_result* RunOnce(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts,
                       const PreparedStatement** described, Marking marking);
    // Whether a statement that waited its while for what another workstation holds may run again
    // (it was undone alone) and the user wants it to.
    bool WaitsAgain(const QString& held) const;
    // What a new session found of a marked exchange whose answer the lost link took.
    enum class Written { Unasked, Unknown, Stored, NotStored };
    struct WriteOutcome {
        Written written = Written::Unknown;
        StoredUnread unread;
    };
    WriteOutcome FindOutWrite(int64_t number, const std::function<void()>& whenStored);
    bool ReconnectWithin(std::chrono::milliseconds time);
    WriteOutcome ReadMark(int64_t number);
    void CommitMarked();
    bool SendMark(int64_t number);
    void NoteMarkedNews(const pg_result* mark);
    // The parameters in the text form of the statement's parameter types.
    struct Parameters;
    Parameters Convert(const PreparedStatement& statement, const std::vector<Variant>& params, bool trimTexts,
                       const QByteArray& sql);
    void CheckResult(pg_result* result, const QByteArray& sql);
    bool Guarding() const { return guarded_ && depth_ > 0 && !lost_; }
    // Commands that send queues in pipeline mode, answered in one exchange (between a savepoint
    // and its release when guarding); their answers in order, each checked.
    struct Answers;
    // seen is shown the answers before any is checked, with the place of the first of the commands.
    Answers Exchange(const QByteArray& sql, size_t commands, const std::function<bool()>& send,
                     const std::function<void(const Answers&, size_t first)>& seen = {});
    void CheckExchange(const QByteArray& sql, size_t commands, bool guard, const std::vector<QByteArray>& front,
                       Answers& exchanged);
    // Sends the waiting lock commands in an exchange of their own; a session that is gone holds
    // no locks any more.
    void SendWaitingLocks();
    // The commands that ride in front of an exchange: a transaction's controls inside one, the
    // session commands outside one (see PgWaitingCommands).
    std::vector<QByteArray> TakeFront();
    void CheckControls(const std::vector<QByteArray>& controls, Answers& answers);
    QByteArray WithWaitingControls(const QByteArray& script);
    void SendWaitingControls();
    // The outermost transaction's end (COMMIT or ROLLBACK), with the controls waiting in front of
    // a commit and the lock and session commands behind it.
    void EndTransaction(const QByteArray& end);
    int RunScript(const QByteArray& sql);
    int RunGuardedScript(const QByteArray& sql);
    void UndoStatement();
    void Control(const QByteArray& sql);
    void EnsureLink();
    bool SessionEnded();
    // A new session takes again what the old one held for the caller; false
    // where another workstation took something meanwhile (PgWaitingCommands::LocksLost).
    bool ResumeSession();
    bool TakeHeldLocksAgain();
    void ResumeAfterLostTransaction();
    QString LocksLostText() const;
    [[noreturn]] void RaiseLinkLost(const QByteArray& sql = QByteArray(), Written inFlight = Written::Unasked);
    [[noreturn]] void RaiseSessionTableLost(const QByteArray& sql, uint64_t loss);
    void SessionGone();

    ServerTarget target_;
    ServerSettings settings_;  // for what a failed reconnection says
    pg_conn* conn_ = nullptr;
    QHash<QByteArray, PreparedStatement> prepared_;
    PgSessionTables sessionTables_;
    int nextStatement_ = 0;
    int nextCursor_ = 0;
    int depth_ = 0;
    bool lost_ = false;  // the session ended inside the transactions still open
    uint64_t linkLoss_ = 0;  // the loss lost_ tells of (EADSDatabaseError::LinkLoss)
    bool readOnly_ = false;  // the open transaction is a read-only one (BeginRead)
    // The values of the statement Run runs, for what a failed one waited for.
    const std::vector<Variant>* checkedParams_ = nullptr;
    SessionIdentity identity_;     // of the session this connection has now
    QByteArray newSessionStart_;   // as the newest session's first exchange told it (see TakeOver)
    bool oldSessionLeft_ = false;  // the session before it could not be ended, and may still hold what it took
    bool guarded_ = false;  // statements are the caller's: each fails alone (StatementScope)
    PgWaitingCommands waiting_;
    uint64_t roundTrips_ = 0;
    std::function<void()> afterReconnect_;
    TableLookup messageNames_;
    TableLookup knownTables_;
    struct Follower {
        QByteArray after;
        QByteArray sql;
        std::vector<QByteArray> values;
        std::function<void()> done;
    };
    std::optional<Follower> follower_;
    using Rider = Question;
    std::optional<Rider> rider_;
    std::optional<std::vector<QByteArray>> riddenAnswer_;
    bool SendRider(const Rider& rider);
    void KeepRiddenAnswer(const pg_result* answer);
    std::vector<MarkedNews> markedNews_;  // see TakeMarkedNews
    QByteArray ownTransaction_;           // the one a script outside a transaction wrote in (RunScript)
    bool marksWrites_ = false;
    QString settingsRefusal_;  // why the last new session was not used: settings of its role it may not set back
    QByteArray session_;      // the secret by which this connection alone reaches its mark (random, uuid text)
    int64_t marksSent_ = 0;   // the number of the last mark sent
    std::optional<StoredUnread> storedUnread_;
    QByteArray askingLink_;  // libpq's connection string of the link that asks about this session's work
    // Held by each call of the caller and by the heartbeat, which only tries it and hands a wait
    // over to a call that asks (beatLeft_: its answer is still to be read).
    mutable PgConnectionUse use_{[this] { FinishBeat(); }};
    bool beatLeft_ = false;
    std::atomic<int64_t> lastExchange_{std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch()).count()};
    std::mutex beatMutex_;
    std::condition_variable beat_;
    bool stopping_ = false;
    int wake_ = -1;  // signalled to end a heartbeat's wait
    std::thread keepingAlive_;
};

}  // namespace qor::db::postgres
