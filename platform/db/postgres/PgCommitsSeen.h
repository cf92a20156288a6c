#pragma once
// What a session has seen committed on the server, as the server's snapshots tell it
// (pg_current_snapshot: the oldest transaction still running, the next to begin, and those running
// in between). A transaction another session ended (committed, or undone, which is taken alike)
// since the snapshot seen last shows as one that was running or not yet begun then and is neither
// now. Nothing another user fills or holds stands in the way: every session reads the snapshot of
// the whole server, and no writer waits on another for it.
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace qor::db::postgres {

class PgCommitsSeen {
public:
    // Whether a transaction other than this session's own ended between the snapshot seen last
    // and this one (in the server's text form); the first snapshot, or one that cannot be read,
    // counts as one. The snapshot is the one seen from then on.
    bool OthersEndedBy(const QByteArray& snapshot);
    // A transaction of this session (its ID as the server gives it): its end is no news.
    void NoteOwn(uint64_t transaction);
    // The snapshot seen last, in the server's text form (empty before the first), and this
    // session's own transactions not yet seen ended, as an array of the server's text form: what
    // a question about the transactions ended since is asked with.
    const QByteArray& LastSeen() const { return lastText_; }
    QByteArray OwnArray() const;

private:
    struct Snapshot {
        uint64_t xmin = 0;
        uint64_t xmax = 0;
        std::vector<uint64_t> running;  // sorted
        bool Running(uint64_t transaction) const;
        bool Ended(uint64_t transaction) const { return transaction < xmax && !Running(transaction); }
    };
    static std::optional<Snapshot> Parse(const QByteArray& text);
    bool Own(uint64_t transaction) const;

    std::optional<Snapshot> last_;
    QByteArray lastText_;
    std::vector<uint64_t> own_;
};

}  // namespace qor::db::postgres
