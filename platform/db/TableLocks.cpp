#include "platform/db/TableLocks.h"

#include "platform/db/EADSDatabaseError.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

TableLocks::State::~State()
{
    for (const Counts& counts : std::as_const(this->counts)) {
        if (counts.fd >= 0)
            ::close(counts.fd);
    }
}

// The lock file of a table stays open between uses, so that taking the lock again is one call;
// a file removed meanwhile (its folder cleared) is opened afresh, or another program locking the
// new file would not meet this process's lock on the old one.
int TableLocks::LockFileOf(const QString& key, Counts& counts) const
{
    if (counts.fd >= 0) {
        struct stat status {};
        if (::fstat(counts.fd, &status) == 0 && status.st_nlink > 0)
            return counts.fd;
        state_->CloseFile(counts);
    }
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
    counts.fd = fd;
    ++state_->openFiles;
    return fd;
}

void TableLocks::State::CloseFile(Counts& use)
{
    if (use.fd < 0)
        return;
    ::close(use.fd);  // closing the descriptor frees its lock
    use.fd = -1;
    --openFiles;
}

std::unique_ptr<TableUse> TableLocks::Acquire(const QString& table, bool exclusive)
{
    const QString key = LockKeyOf(table);
    Counts& counts = state_->counts[key];
    if (counts.exclusive > 0 || (exclusive && counts.shared > 0))
        RefuseUse(table);
    // A use of this process already holds the file's shared lock for every shared use here.
    if (counts.shared == 0) {
        const int fd = LockFileOf(key, counts);
        if (fd >= 0 && ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
            RefuseUse(table);
    }
    (exclusive ? counts.exclusive : counts.shared) += 1;
    std::shared_ptr<State> state = state_;
    return std::make_unique<TableUse>(table, exclusive, [state, key, exclusive] {
        Counts& c = state->counts[key];
        (exclusive ? c.exclusive : c.shared) -= 1;
        if (c.shared > 0 || c.exclusive > 0 || c.fd < 0)
            return;
        constexpr int keptLockFiles = 128;
        if (state->openFiles > keptLockFiles)
            state->CloseFile(c);
        else
            ::flock(c.fd, LOCK_UN);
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
