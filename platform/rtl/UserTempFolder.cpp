#include "platform/rtl/UserTempFolder.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstdlib>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {
namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString OwnFolderName() { return QStringLiteral("qor-%1").arg(::geteuid()); }

// The folder is looked at through a handle opened without following a link, so that what is
// checked is what stands under the name, not what a link there leads to. A folder of the user's
// own that nobody else may enter is theirs to use; the owner's own rights are put right, as a
// folder made under a strict umask may lack them.
bool IsOwnPrivateFolder(const QString& path) {
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool own = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
               (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    if (own && (status.st_mode & S_IRWXU) != S_IRWXU) own = ::fchmod(fd, S_IRWXU) == 0;
    ::close(fd);
    return own;
}

// The folders this process made in a temporary folder others can write. They go when it exits,
// when they are empty: a run leaves no empty folder of its own in /tmp behind. A folder that holds
// something (a file another run put there meanwhile) stays, and so does one made before the run.
std::vector<QByteArray>& MadeFolders() {
    static std::vector<QByteArray> folders;
    return folders;
}

extern "C" void RemoveEmptyMadeFolders() {
    for (const QByteArray& folder : MadeFolders()) ::rmdir(folder.constData());
}

// Called with the replacements' mutex held.
void RemoveAtExitWhenEmpty(const QByteArray& folder) {
    static const bool registered = (MadeFolders(), std::atexit(RemoveEmptyMadeFolders) == 0);
    if (registered) MadeFolders().push_back(folder);
}

QString FreshFolderIn(const QString& temp) {
    QByteArray pattern = Native(QDir(temp).filePath(OwnFolderName() + QStringLiteral("-XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        throw Exception(QStringLiteral("Cannot make a temporary folder in %1: %2").arg(temp, SystemErrorText(errno)));
    RemoveAtExitWhenEmpty(pattern);
    return QFile::decodeName(pattern);
}

// The folders made for this run where the usual name was taken, by that name.
QHash<QString, QString>& Replacements() {
    static QHash<QString, QString> folders;
    return folders;
}

QMutex& ReplacementsMutex() {
    static QMutex mutex;
    return mutex;
}

}  // namespace

bool FolderOthersCanWrite(const QString& folder) {
    struct stat status {};
    if (::stat(Native(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    // A folder its group may write is left out: under a umask of 002 every folder of the user's
    // is one, with a group of the user alone.
    const bool sharedByAll = (status.st_mode & (S_IWOTH | S_ISVTX)) != 0;
    return sharedByAll || (status.st_uid != ::geteuid() && status.st_uid != 0);
}

QString UserTempFolder(const QString& temp) {
    if (!FolderOthersCanWrite(temp)) return temp;
    const QString own = QDir(temp).filePath(OwnFolderName());
    QMutexLocker lock(&ReplacementsMutex());
    // Made now or there before: either way, what stands under the name is checked next.
    if (::mkdir(Native(own).constData(), S_IRWXU) == 0) RemoveAtExitWhenEmpty(Native(own));
    if (IsOwnPrivateFolder(own)) return own;
    QString& fresh = Replacements()[own];
    if (fresh.isEmpty() || !IsOwnPrivateFolder(fresh)) fresh = FreshFolderIn(temp);
    return fresh;
}

}  // namespace qor
