#include "platform/db/postgres/PgCommitsSeen.h"

#include <QList>

#include <algorithm>

namespace qor::db::postgres {

bool PgCommitsSeen::Snapshot::Running(uint64_t transaction) const
{
    return std::binary_search(running.begin(), running.end(), transaction);
}

std::optional<PgCommitsSeen::Snapshot> PgCommitsSeen::Parse(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 3)
        return std::nullopt;
    Snapshot snapshot;
    bool xminRead = false;
    bool xmaxRead = false;
    snapshot.xmin = parts[0].toULongLong(&xminRead);
    snapshot.xmax = parts[1].toULongLong(&xmaxRead);
    if (!xminRead || !xmaxRead || snapshot.xmax < snapshot.xmin)
        return std::nullopt;
    if (!parts[2].isEmpty()) {
        for (const QByteArray& running : parts[2].split(',')) {
            bool read = false;
            snapshot.running.push_back(running.toULongLong(&read));
            if (!read)
                return std::nullopt;
        }
    }
    std::sort(snapshot.running.begin(), snapshot.running.end());
    return snapshot;
}

bool PgCommitsSeen::Own(uint64_t transaction) const
{
    return std::find(own_.begin(), own_.end(), transaction) != own_.end();
}

void PgCommitsSeen::NoteOwn(uint64_t transaction)
{
    if (!Own(transaction))
        own_.push_back(transaction);
}

QByteArray PgCommitsSeen::OwnArray() const
{
    QByteArray array = "{";
    for (const uint64_t transaction : own_)
        array += (array.size() > 1 ? "," : "") + QByteArray::number(static_cast<qulonglong>(transaction));
    return array + "}";
}

bool PgCommitsSeen::OthersEndedBy(const QByteArray& text)
{
    const std::optional<Snapshot> now = Parse(text);
    if (!now) {
        // What ended since can no longer be told from the last one seen.
        last_.reset();
        lastText_.clear();
        return true;
    }
    bool ended = !last_;
    if (last_) {
        // Those running then, and every one begun since (each ID from the next of then on).
        for (const uint64_t running : last_->running)
            ended = ended || (now->Ended(running) && !Own(running));
        for (uint64_t begun = last_->xmax; !ended && begun < now->xmax; ++begun) {
            ended = now->Ended(begun) && !Own(begun);
            // A long gap is many transactions ended: no need to walk it to the end.
            if (!ended && begun - last_->xmax > 4096)
                ended = true;
        }
    }
    // An own transaction that ended is accounted for; one still running is kept.
    std::erase_if(own_, [&](uint64_t transaction) { return now->Ended(transaction); });
    last_ = now;
    lastText_ = text;
    return ended;
}

}  // namespace qor::db::postgres
