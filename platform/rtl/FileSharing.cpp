#include "platform/rtl/FileSharing.h"
#include <QFile>
#include <sys/stat.h>

namespace qor {

mode_t CreationMaskFor(mode_t folderMode) {
    constexpr mode_t kPrivate = S_IRWXG | S_IRWXO;
    const bool sharedWithItsGroup = (folderMode & S_IRWXO) == 0 && (folderMode & S_IRWXG) != 0;
    return sharedWithItsGroup ? S_IRWXO | (S_IRWXG & ~folderMode) : kPrivate;
}

mode_t KeepCreationsToDataFolder(const QString& folder) {
    struct stat status {};
    const bool there = ::stat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode);
    const mode_t mask = CreationMaskFor(there ? status.st_mode : S_IRWXU);
    ::umask(mask);
    return mask;
}

// /proc tells the mask without the moment in which a umask call would leave another one in place
// for a thread making a file meanwhile.
mode_t CreationMask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return mode_t(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace qor
