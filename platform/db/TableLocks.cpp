#include "platform/db/TableLocks.h"

#include "platform/db/EADSDatabaseError.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qor::db {
namespace {

QString LockKeyOf(const QString& table)
{
    QString key = table.trimmed().toLower();
    if (key.endsWith(QLatin1String(".adt")))
        key.chop(4);
    return key;
}

[[noreturn]] void RefuseUse(const QString& table)
{
    throw EADSDatabaseError(QStringLiteral("The table %1 is in use by another user or cursor.").arg(table),
                            EADSDatabaseError::TableLocked);
}

}  // namespace

TableLocks::TableLocks(QString lockFolder) : state_(std::make_shared<State>())
{
    state_->folder = std::move(lockFolder);
}

int TableLocks::LockFile(const QString& key, bool exclusive) const
{
    if (state_->folder.isEmpty())
        return -1;
    const QByteArray path = QDir(state_->folder).filePath(key + QLatin1String(".lck")).toLocal8Bit();
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // The folder is made at the first use only: making sure of it at every opening cost more
    // than the lock.
    if (fd < 0 && errno == ENOENT && QDir().mkpath(state_->folder))
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;  // a folder we may not write: the in-process count is all we can do
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return -2;
    }
    return fd;
}

std::unique_ptr<TableUse> TableLocks::Acquire(const QString& table, bool exclusive)
{
    const QString key = LockKeyOf(table);
    Counts& counts = state_->counts[key];
    if (counts.exclusive > 0 || (exclusive && counts.shared > 0))
        RefuseUse(table);
    const int fd = LockFile(key, exclusive);
    if (fd == -2)
        RefuseUse(table);
    (exclusive ? counts.exclusive : counts.shared) += 1;
    std::weak_ptr<State> weak = state_;
    return std::make_unique<TableUse>(table, exclusive, [weak, key, exclusive, fd] {
        if (fd >= 0)
            ::close(fd);  // closing the descriptor frees its lock
        if (auto state = weak.lock()) {
            Counts& c = state->counts[key];
            (exclusive ? c.exclusive : c.shared) -= 1;
        }
    });
}

std::unique_ptr<TableUse> TableLocks::AcquireForStructureChange(const QString& table)
{
    if (HeldExclusivelyHere(table))
        return nullptr;
    return Acquire(table, true);
}

bool TableLocks::HeldExclusivelyHere(const QString& table) const
{
    const auto it = state_->counts.constFind(LockKeyOf(table));
    return it != state_->counts.constEnd() && it->exclusive > 0;
}

bool TableLocks::AnyInUse() const
{
    for (const Counts& counts : std::as_const(state_->counts)) {
        if (counts.shared > 0 || counts.exclusive > 0)
            return true;
    }
    return false;
}

}  // namespace qor::db
