#pragma once
// What waits to ride on a connection's next exchange with the server, so that it costs no exchange
// of its own, and what becomes of it at each outcome. Three kinds wait:
// - transaction controls: a begin, a nested transaction's savepoint and its release. They ride in
//   front of the transaction's next exchange, at the latest its commit.
// - session commands: a query's result let go (a drop of a table of the session's own). They belong
//   to no transaction, so they ride only where none is open or opening: in front of the next
//   exchange outside one, or behind the commit or rollback that ends one. Sent inside one, or in
//   front of its begin (which takes what ran before it into the transaction), a rollback would undo
//   them and the session would keep the table to its end.
// - lock commands: a table's use taken with the next exchange, or let go. Session locks, which no
//   transaction's end touches; outside a transaction a release also goes once the workstation is
//   idle (PgIdleReleases).
//
// What becomes of them:
// - an exchange answered: what ran is done; a lock command or a session command that did not run
//   (the server skips what follows a failure) waits again; a take refused is no longer held, and its
//   refusal waits to be told once (TakeRefusal).
// - a statement refused: controls that ran stand (the statement's own savepoint undoes it alone, or
//   the caller's rollback the whole); session commands that rode in front of it outside a
//   transaction shared its implicit one and were undone with it: they wait again, but for one
//   refused itself, which is told and forgotten.
// - a commit: the controls ride in front of it, lock and session commands behind it. A commit
//   refused undid the transaction: what did not run behind it waits again.
// - a rollback of a transaction whose begin was never sent: nothing on the server to undo; the begin
//   and the controls after it go unsent, lock and session commands wait for the next exchange.
// - a rollback sent: the controls still waiting go unsent (what they stood in is undone); lock and
//   session commands ride behind it. A nested transaction rolled back whose savepoint was never sent
//   drops it unsent.
// - a lost link, and the new session after it: everything waiting was the old session's, and the
//   server let it go with that session: controls, session commands and releases go unsent. The
//   locks still held for the caller are taken again by the new session (NewSession marks them
//   taken); a refusal not told yet stays to be told.
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qor::db::postgres {

struct ResultFree;

class PgWaitingCommands {
public:
    using Results = std::vector<std::unique_ptr<pg_result, ResultFree>>;

    // A command without answers of its own, sent as text.
    static bool Send(pg_conn* conn, const std::vector<QByteArray>& commands);

    // Transaction controls.
    void BeginWaits();
    void SavepointWaits(const QByteArray& name);
    // A nested transaction kept: its savepoint goes unsent where nothing ran in it, else its release
    // waits.
    void ReleaseWaits(const QByteArray& name);
    // A nested transaction rolled back: true where its savepoint was never sent, which then goes
    // unsent.
    bool SavepointUnsent(const QByteArray& name);
    // The outermost transaction rolled back: true where its begin was never sent. The controls
    // waiting go unsent either way.
    bool RolledBack();
    std::vector<QByteArray> TakeControls() { return std::exchange(controls_, {}); }

    // Session commands.
    void SessionCommandWaits(const QByteArray& sql) { sessionCommands_.push_back(sql); }
    std::vector<QByteArray> TakeSessionCommands() { return std::exchange(sessionCommands_, {}); }
    // The answers of the session commands sent, at the place at among results, taken out of them:
    // each that did not run waits again; where undone, each that ran does too.
    void SessionAnswers(const std::vector<QByteArray>& sent, Results& results, size_t at);
    // Those that ran were undone with the exchange's implicit transaction (a later command of it
    // failed): all wait again but for those refused themselves.
    void SessionUndone(const std::vector<QByteArray>& sent, const std::vector<bool>& refused);
    // Whether each session command sent was refused itself, by its answer at the place at.
    static std::vector<bool> RefusedItself(size_t sent, const Results& results, size_t at);

    // Session locks held for the caller, each with the statement that takes it (answering true
    // when it could); taken with the next exchange where withNext.
    int Hold(const QByteArray& take, const std::vector<Variant>& params, bool withNext, const QString& refusal);
    // Whether this session still holds the lock, to be given back.
    bool Release(int handle);
    // Whether a release now waits to be sent (a take still waiting is only forgotten).
    bool ReleaseWithNext(int handle, const QByteArray& release, const std::vector<Variant>& params);
    struct LockCommand {
        QByteArray sql;
        std::vector<QByteArray> values;
        int take = 0;  // the handle of a take; 0 for a release
    };
    std::vector<LockCommand> TakeLocks();
    static bool SendLocks(pg_conn* conn, const std::vector<LockCommand>& commands);
    // Their answers, at the place at among results, are taken out of them; what they tell noted.
    void LockAnswers(const std::vector<LockCommand>& commands, Results& results, size_t at);
    bool LocksWait() const { return !waitingReleases_.empty() || !waitingTakes_.empty(); }
    bool ReleasesWait() const { return !waitingReleases_.empty(); }
    // The statement of the first take still waiting, or nothing.
    QByteArray FirstWaitingTake() const;
    std::optional<QString> TakeRefusal();
    // What a new session takes again: every lock held for the caller.
    struct HeldTake {
        QByteArray take;
        std::vector<Variant> params;
    };
    std::vector<HeldTake> HeldTakes() const;
    // A new session could not take every lock again: until the caller has let them all go, it
    // hears so.
    bool LocksLost() const { return locksLost_; }
    void SetLocksLost() { locksLost_ = true; }

    // A new session in place of one lost.
    void NewSession();

private:
    struct HeldLock {
        QByteArray take;
        std::vector<Variant> params;
        QString refusal;       // told where a take with the next exchange is refused
        bool waiting = false;  // not taken yet
    };
    std::vector<QByteArray> controls_;
    std::vector<QByteArray> sessionCommands_;
    QHash<int, HeldLock> heldLocks_;
    std::vector<int> waitingTakes_;  // in the order they were asked for
    std::vector<LockCommand> waitingReleases_;
    QHash<int, QString> refusedTakes_;  // not told yet
    int nextLock_ = 0;
    bool locksLost_ = false;
};

}  // namespace qor::db::postgres
