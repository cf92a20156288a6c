/*
 * Works out where the program lives and where it may write. Each lookup first takes an override
 * stored by its setter, under one shared mutex, and otherwise determines the folder anew. The
 * write folder is the program folder if that is writable, else a default folder under the user's
 * state directory.
 */
#include "platform/rtl/ProgramFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <unistd.h>

namespace qor {
namespace {

QMutex& FolderMutex() {
    static QMutex mutex;
    return mutex;
}

QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}

QString& WriteFolderOverride() {
    static QString folder;
    return folder;
}

QString CleanFolder(const QString& folder) {
    // Empty must stay empty: QDir would turn it into the current directory, and the lookups read
    // an empty override as none set.
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString ExecutableFolder() {
    // applicationDirPath needs the application object, so before that exists the folder comes from
    // the /proc link.
    if (QCoreApplication::instance()) return CleanFolder(QCoreApplication::applicationDirPath());
    return CleanFolder(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path());
}

bool IsWritableFolder(const QString& folder) {
    // Making files in a directory takes both write and search permission.
    return !folder.isEmpty() && QFileInfo(folder).isDir() &&
           ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString& StateFolderOverride() {
    static QString folder;
    return folder;
}

// $XDG_STATE_HOME/qor; the variable counts only when it holds an absolute path.
QString DefaultUserStateFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as empty, which is not absolute, so it also leads to ~/.local/state.
    if (!QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = CleanFolder(base + QStringLiteral("/qor"));
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

QString ProgramFolder() {
    {
        QMutexLocker lock(&FolderMutex());
        if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
    }
    return ExecutableFolder();
}

void SetProgramFolder(const QString& folder) {
    QMutexLocker lock(&FolderMutex());
    ProgramFolderOverride() = CleanFolder(folder);
}

QString ProgramWriteFolder() {
    {
        QMutexLocker lock(&FolderMutex());
        if (!WriteFolderOverride().isEmpty()) return WriteFolderOverride();
    }
    // The lock is released by now because ProgramFolder takes the same non-recursive mutex and
    // would deadlock.
    const QString programFolder = ProgramFolder();
    return IsWritableFolder(programFolder) ? programFolder : DefaultUserStateFolder();
}

void SetProgramWriteFolder(const QString& folder) {
    QMutexLocker lock(&FolderMutex());
    WriteFolderOverride() = CleanFolder(folder);
}

QString InProgramWriteFolder(const QString& fileName) {
    // filePath returns an absolute fileName unchanged, so only relative names land in the write
    // folder.
    return QDir(ProgramWriteFolder()).filePath(fileName);
}

QString UserStateFolder() {
    {
        QMutexLocker lock(&FolderMutex());
        if (!StateFolderOverride().isEmpty()) return StateFolderOverride();
    }
    return DefaultUserStateFolder();
}

void SetUserStateFolder(const QString& folder) {
    QMutexLocker lock(&FolderMutex());
    StateFolderOverride() = CleanFolder(folder);
}

}  // namespace qor
