// A connection's transactions: a begin and a nested transaction's savepoint and release that ride
// on the next exchange, the commit that carries the connection's mark, and the rollback; what waits
// for an exchange rides on their ends (PgWaitingCommands).
#include "platform/db/postgres/PgConnection.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/RunInTransaction.h"
#include "platform/db/postgres/PgLink.h"
#include "platform/db/postgres/PgRefusals.h"

#include <libpq-fe.h>

namespace qor::db::postgres {

// Transaction control is never guarded: it is what the guard's savepoints stand inside.
void PgConnection::Control(const QByteArray& sql)
{
    EnsureLink();
    RunScript(sql);
}

// A transaction's begin, and a nested transaction's savepoint, cost no exchange of their own:
// they ride in front of the first statement inside. A link lost there is lost inside the
// transaction, which the caller hears was undone, as after any statement of it. In a transaction
// that a failed statement stopped, a savepoint is sent at once and fails, as it would have.
void PgConnection::Begin()
{
    const std::lock_guard use(use_);
    const QByteArray savepoint = "qor_sp" + QByteArray::number(depth_);
    if (depth_ == 0) {
        EnsureLink();
        waiting_.BeginWaits();
        readOnly_ = false;
    } else if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        Control("SAVEPOINT " + savepoint);
    } else {
        EnsureLink();
        waiting_.SavepointWaits(savepoint);
    }
    ++depth_;
}

// The server takes a transaction's snapshot at its first statement, so one follows in the same
// exchange. The session commands waiting stay for its end: in front of the begin they would be
// part of the transaction, before whose isolation level nothing may run.
void PgConnection::BeginRead()
{
    const std::lock_guard use(use_);
    if (depth_ > 0) {
        Begin();
        return;
    }
    constexpr const char* kBeginRead = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SELECT 1";
    try {
        EnsureLink();
        Result begun(Exec(kBeginRead));
        CountExchange();
        CheckResult(begun.get(), kBeginRead);
    } catch (...) {
        // The begin may have gone through where the read did not: no transaction stays open.
        if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            Result rolledBack(Exec("ROLLBACK"));
            CountExchange();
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
    const QByteArray savepoint = "qor_sp" + QByteArray::number(depth_ - 1);
    if (depth_ > 1 && PQtransactionStatus(conn_) != PQTRANS_INERROR)
        waiting_.ReleaseWaits(savepoint);
    else if (depth_ > 1)
        Control("RELEASE " + savepoint);  // fails, as it would have
    else if (marksWrites_ && !readOnly_)
        return CommitMarked();
    else
        EndTransaction("COMMIT");  // a read-only transaction stores nothing to find out about, nor the mark
    --depth_;
}

// The commit carries the connection's next mark in the same exchange. Where its answer is lost, a
// new session tells whether it went through: a commit stored is one made; otherwise the caller
// hears that the transaction was undone (or, where that cannot be told, that it may have been
// saved), and its rollback closes the transaction on this side.
void PgConnection::CommitMarked()
{
    EnsureLink();
    const int64_t number = ++marksSent_;
    const std::optional<Rider> rider = std::exchange(rider_, std::nullopt);
    const std::vector<QByteArray> controls = waiting_.TakeControls();
    const std::vector<PgWaitingCommands::LockCommand> locks = waiting_.TakeLocks();
    const std::vector<QByteArray> session = waiting_.TakeSessionCommands();
    Answers exchanged{Pipelined(conn_, Awaiting(), [&] {
        return PgWaitingCommands::Send(conn_, controls) && PgWaitingCommands::SendLocks(conn_, locks)
            && SendMark(number) && (!rider || SendRider(*rider)) && SendCommand(conn_, "COMMIT")
            && PgWaitingCommands::Send(conn_, session);
    })};
    CountExchange();
    waiting_.LockAnswers(locks, exchanged.results, controls.size());
    waiting_.SessionAnswers(session, exchanged.results, controls.size() + (rider ? 3 : 2));
    std::vector<Result>& answers = exchanged.results;
    if (PQstatus(conn_) == CONNECTION_OK) {
        CheckControls(controls, exchanged);
        CheckBeyond(answers, rider ? 3 : 2, [&](PGresult* answer) { CheckResult(answer, "COMMIT"); });
        for (const Result& answer : answers)
            CheckResult(answer.get(), "COMMIT");
        NoteMarkedNews(answers.front().get());
        if (rider)
            KeepRiddenAnswer(answers.at(1).get());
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

// The session commands and lock commands ride behind the end, outside any transaction; a
// rollback sends none of the controls still waiting, whose transaction it undoes.
void PgConnection::EndTransaction(const QByteArray& end)
{
    EnsureLink();
    const std::vector<QByteArray> controls = end == "COMMIT" ? waiting_.TakeControls() : std::vector<QByteArray>();
    const std::vector<PgWaitingCommands::LockCommand> locks = waiting_.TakeLocks();
    const std::vector<QByteArray> session = waiting_.TakeSessionCommands();
    Answers exchanged{Pipelined(conn_, Awaiting(), [&] {
        return PgWaitingCommands::Send(conn_, controls) && SendCommand(conn_, end.constData())
            && PgWaitingCommands::SendLocks(conn_, locks) && PgWaitingCommands::Send(conn_, session);
    })};
    CountExchange();
    waiting_.LockAnswers(locks, exchanged.results, controls.size() + 1);
    waiting_.SessionAnswers(session, exchanged.results, controls.size() + 1);
    CheckControls(controls, exchanged);
    CheckBeyond(exchanged.results, 1, [&](PGresult* answer) { CheckResult(answer, end); });
    CheckResult(exchanged[0], end);
}

// A command that fails only where it cannot run (a transaction that a failed statement stopped,
// or a read-only one) waits for the transaction's end, where it runs.
void PgConnection::RunWithNext(const QByteArray& sql)
{
    const std::lock_guard use(use_);
    RefuseNulCharacter(sql);
    EnsureLink();
    waiting_.SessionCommandWaits(sql);
}

void PgConnection::Rollback()
{
    const std::lock_guard use(use_);
    if (depth_ == 0)
        throw EADSDatabaseError(QStringLiteral("Rollback without a transaction."), EADSDatabaseError::Other);
    --depth_;
    // A transaction whose begin still waits has nothing on the server to undo; the lock and
    // session commands wait on.
    if (depth_ == 0 && waiting_.RolledBack() && !lost_) {
        SendWaitingLocks();
        return;
    }
    if (lost_ || PQstatus(conn_) != CONNECTION_OK) {
        // The server rolled the whole transaction back as the session ended, or does once the
        // old session is ended.
        lost_ = depth_ > 0;
        if (depth_ == 0 && PQstatus(conn_) != CONNECTION_OK)
            ResumeAfterLostTransaction();
        return;
    }
    if (depth_ == 0)
        return EndTransaction("ROLLBACK");
    const QByteArray name = "qor_sp" + QByteArray::number(depth_);
    if (!waiting_.SavepointUnsent(name))  // else nothing ran inside it
        Control("ROLLBACK TO " + name + "; RELEASE " + name);
}

// A link lost on this side alone leaves the old session on the server in the transaction just
// undone here, holding what it took (an ID counter's row, a number series, records) for every
// other workstation to wait on: a new session ends it now, not at this workstation's next
// statement. One try; where the server cannot be reached, the next statement tries again and says
// so.
void PgConnection::InTransaction(const std::function<void()>& work)
{
    const std::lock_guard use(use_);
    const StatementScope whole(*this, false);
    RunInTransaction(*this, work);
}

}  // namespace qor::db::postgres
