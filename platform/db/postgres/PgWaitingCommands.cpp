/*
 * Keeps the queues of what waits for a connection's next exchange and settles them by its answers.
 * A caller empties a queue with a Take method, sends the commands, then hands back the results
 * with the place where their answers start; those are cut out, and what did not run is queued
 * again. Locks live in one table keyed by handle, and the queue of takes holds handles into it, so
 * a lock let go meanwhile is passed over.
 */
#include "platform/db/postgres/PgWaitingCommands.h"

#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgLink.h"

#include <algorithm>

namespace qor::db::postgres {

namespace {

// RolledBack looks for this exact text to learn whether the begin was ever sent.
constexpr const char* kBeginControl = "BEGIN";

std::vector<QByteArray> LockValues(const std::vector<Variant>& params)
{
    std::vector<QByteArray> values;
    for (const Variant& value : params)
        values.push_back(value.AsString().toUtf8());
    return values;
}

}  // namespace

bool PgWaitingCommands::Send(PGconn* conn, const std::vector<QByteArray>& commands)
{
    // Stops at the first command that fails to go out; an empty list counts as sent.
    return std::all_of(commands.begin(), commands.end(),
                       [&](const QByteArray& command) { return SendCommand(conn, command.constData()); });
}

void PgWaitingCommands::BeginWaits()
{
    controls_.push_back(kBeginControl);
}

void PgWaitingCommands::SavepointWaits(const QByteArray& name)
{
    controls_.push_back("SAVEPOINT " + name);
}

void PgWaitingCommands::ReleaseWaits(const QByteArray& name)
{
    // The check also removes the savepoint: BEGIN, SAVEPOINT a becomes BEGIN. Once TakeControls
    // has emptied the queue, RELEASE a is queued instead.
    if (!SavepointUnsent(name))
        controls_.push_back("RELEASE " + name);
}

bool PgWaitingCommands::SavepointUnsent(const QByteArray& name)
{
    // Only the last control can be dropped alone, so inner savepoints must be ended before outer
    // ones.
    if (controls_.empty() || controls_.back() != "SAVEPOINT " + name)
        return false;
    controls_.pop_back();
    return true;
}

bool PgWaitingCommands::RolledBack()
{
    // Has to be looked up before the queue is cleared.
    const bool unsent = std::find(controls_.begin(), controls_.end(), QByteArray(kBeginControl)) != controls_.end();
    controls_.clear();
    return unsent;
}

void PgWaitingCommands::SessionAnswers(const std::vector<QByteArray>& sent, Results& results, size_t at)
{
    for (size_t i = 0; i < sent.size(); ++i) {
        // A missing answer counts as skipped, so its command waits again.
        const PGresult* answer = at + i < results.size() ? results[at + i].get() : nullptr;
        const ExecStatusType status = answer ? PQresultStatus(answer) : PGRES_PIPELINE_ABORTED;
        // A command the server refused itself is not queued again, as it would fail each time.
        if (!Succeeded(answer) && status != PGRES_FATAL_ERROR)
            sessionCommands_.push_back(sent[i]);
    }
    // Results may end early: with 4 results, 3 commands sent and at = 2, the end is 4 and two are
    // erased. Erasing waits until the loop is done, since it shifts the places.
    const size_t end = std::min(results.size(), at + sent.size());
    if (end > at)
        results.erase(results.begin() + static_cast<std::ptrdiff_t>(at), results.begin() + static_cast<std::ptrdiff_t>(end));
}

std::vector<bool> PgWaitingCommands::RefusedItself(size_t sent, const Results& results, size_t at)
{
    std::vector<bool> refused(sent, false);
    for (size_t i = 0; i < sent && at + i < results.size(); ++i)
        refused[i] = results[at + i] && PQresultStatus(results[at + i].get()) == PGRES_FATAL_ERROR;
    return refused;
}

void PgWaitingCommands::SessionUndone(const std::vector<QByteArray>& sent, const std::vector<bool>& refused)
{
    std::vector<QByteArray> again;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (i >= refused.size() || !refused[i])
            again.push_back(sent[i]);
    }
    // Goes in front, in the order sent, so that older commands still run before those queued
    // since.
    sessionCommands_.insert(sessionCommands_.begin(), again.begin(), again.end());
}

int PgWaitingCommands::Hold(const QByteArray& take, const std::vector<Variant>& params, bool withNext,
                            const QString& refusal)
{
    // Counting up first makes 1 the first handle, which leaves 0 free to mark a release in
    // LockCommand.
    heldLocks_.insert(++nextLock_, HeldLock{take, params, refusal, withNext});
    if (withNext)
        waitingTakes_.push_back(nextLock_);
    return nextLock_;
}

bool PgWaitingCommands::Release(int handle)
{
    heldLocks_.remove(handle);
    // Read before the reset below: after a loss every release answers false, the last one
    // included, and only then is the flag cleared.
    const bool held = !locksLost_;
    if (heldLocks_.isEmpty())
        locksLost_ = false;
    return held;
}

bool PgWaitingCommands::ReleaseWithNext(int handle, const QByteArray& release, const std::vector<Variant>& params)
{
    refusedTakes_.remove(handle);
    const auto held = heldLocks_.constFind(handle);
    if (held == heldLocks_.constEnd())
        return false;
    // Copied out because Release removes the entry that held points to.
    const bool waiting = held->waiting;
    if (!Release(handle))
        return false;
    if (waiting) {
        waitingTakes_.erase(std::remove(waitingTakes_.begin(), waitingTakes_.end(), handle), waitingTakes_.end());
        return false;
    }
    waitingReleases_.push_back({PgConnection::NumberedParameters(release), LockValues(params), 0});
    return true;
}

std::vector<PgWaitingCommands::LockCommand> PgWaitingCommands::TakeLocks()
{
    // Both queues are emptied here, so LockAnswers can refill them; releases go ahead of takes.
    std::vector<LockCommand> commands = std::exchange(waitingReleases_, {});
    for (const int handle : std::exchange(waitingTakes_, {})) {
        const auto held = heldLocks_.constFind(handle);
        // Release leaves the handle of a waiting take in the queue; it is dropped here.
        if (held != heldLocks_.constEnd())
            commands.push_back({PgConnection::NumberedParameters(held->take), LockValues(held->params), handle});
    }
    return commands;
}

bool PgWaitingCommands::SendLocks(PGconn* conn, const std::vector<LockCommand>& commands)
{
    for (const LockCommand& command : commands) {
        std::vector<const char*> values;
        for (const QByteArray& value : command.values)
            values.push_back(value.constData());
        // The final 0 asks for results as text, which is why LockAnswers compares with "t".
        if (PQsendQueryParams(conn, command.sql.constData(), static_cast<int>(values.size()), nullptr, values.data(),
                              nullptr, nullptr, 0) != 1)
            return false;
    }
    return true;
}

void PgWaitingCommands::LockAnswers(const std::vector<LockCommand>& commands, Results& results, size_t at)
{
    for (size_t i = 0; i < commands.size(); ++i) {
        const LockCommand& command = commands[i];
        const PGresult* answer = at + i < results.size() ? results[at + i].get() : nullptr;
        const bool ran = answer && PQresultStatus(answer) == PGRES_TUPLES_OK && PQntuples(answer) == 1;
        const auto held = command.take ? heldLocks_.find(command.take) : heldLocks_.end();
        if (!ran) {
            // A release is queued again as it was sent, a take only by its handle and only while
            // its lock is still held.
            if (!command.take)
                waitingReleases_.push_back(command);
            else if (held != heldLocks_.end())
                waitingTakes_.push_back(command.take);
        } else if (held != heldLocks_.end()) {
            held->waiting = false;
            if (qstrcmp(PQgetvalue(answer, 0, 0), "t") != 0) {
                // The refusal is saved before the entry holding it is erased.
                refusedTakes_.insert(command.take, held->refusal);
                heldLocks_.erase(held);
            }
        }
    }
    const size_t end = std::min(results.size(), at + commands.size());
    if (end > at)
        results.erase(results.begin() + static_cast<std::ptrdiff_t>(at), results.begin() + static_cast<std::ptrdiff_t>(end));
}

QByteArray PgWaitingCommands::FirstWaitingTake() const
{
    return waitingTakes_.empty() ? QByteArray() : heldLocks_.value(waitingTakes_.front()).take;
}

std::optional<QString> PgWaitingCommands::TakeRefusal()
{
    if (refusedTakes_.isEmpty())
        return std::nullopt;
    // One refusal is told for all that wait; the others are dropped with it.
    const QString refusal = refusedTakes_.begin().value();
    refusedTakes_.clear();
    return refusal;
}

std::vector<PgWaitingCommands::HeldTake> PgWaitingCommands::HeldTakes() const
{
    std::vector<HeldTake> takes;
    for (const HeldLock& lock : heldLocks_)
        takes.push_back({lock.take, lock.params});
    return takes;
}

void PgWaitingCommands::NewSession()
{
    locksLost_ = false;
    controls_.clear();
    sessionCommands_.clear();
    waitingReleases_.clear();
    waitingTakes_.clear();
    // The entries and their handles stay valid for the caller; no longer waiting, they get a real
    // release from ReleaseWithNext.
    for (HeldLock& lock : heldLocks_)
        lock.waiting = false;
}

}  // namespace qor::db::postgres
