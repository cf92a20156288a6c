/*
 * Splits and joins paths as plain text, and builds on that to inspect, create and delete files and
 * to locate the install folders. The text functions divide a path at its last slash and put pieces
 * together through PathSplice, so folder parts may arrive with or without a final slash. Masks are
 * expanded by QorFileList into bare names, which must be joined to the mask's folder again before
 * use. Failures come back as return values, and the deleting functions and FileExistsMsg also show
 * a message.
 */
#include "foundation/Qorpaths.h"
#include "foundation/QorFileList.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QChar Slash = QLatin1Char('/');

// The folder spliced with the entry of that name as it is spelt on disk, found without regard
// to case among the entries of that kind; spelt as given when the folder holds none.
QString QorpathsEntryAnyCase(const QString& folder, const QString& name, QDir::Filters kind) {
    const QDir parent(folder);
    // An exact match wins, and the folder is listed only when there is none. If several entries
    // differ only in case, the first one listed is taken.
    if (!name.isEmpty() && !parent.exists(name))
        for (const QString& entry : parent.entryList(kind))
            if (entry.compare(name, Qt::CaseInsensitive) == 0) return PathSplice(folder, entry);
    return PathSplice(folder, name);
}
}  // namespace

namespace qor {

// Without a slash lastIndexOf gives -1, so this returns an empty text and ExtractFileName the
// whole path. The two results joined always give the path back.
QString ExtractFilePath(const QString& path) { return path.left(path.lastIndexOf(Slash) + 1); }

QString ExtractFileName(const QString& path) { return path.mid(path.lastIndexOf(Slash) + 1); }

QString ExtractFileExt(const QString& path) {
    // Searching the name alone keeps a dot in a folder from counting: "/a.b/c" has no extension,
    // while "x.tar.gz" gives ".gz".
    const QString name = ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString ExtractFileDrive(const QString&) { return QString(); }

// An empty path becomes "/", the root.
QString IncludeTrailingSlash(const QString& path) {
    return path.endsWith(Slash) ? path : path + Slash;
}

QString SubFolderAnyCase(const QString& folder, const QString& name) {
    return QorpathsEntryAnyCase(folder, name, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

QString FileAnyCase(const QString& folder, const QString& name) {
    return QorpathsEntryAnyCase(folder, name, QDir::Files | QDir::Hidden);
}

bool HasWildcards(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

QString NameFilterOf(const QString& mask) {
    const QString pattern = ExtractFileName(mask);
    // In a Qt name filter "*.*" would match only names that contain a dot.
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

}  // namespace qor

QString RemoveTrailingBackslash(const QString& path) {
    if (path.size() > 1 && path.endsWith(Slash) && path[path.size() - 2] != Slash)
        return path.chopped(1);
    return path;
}

QString PathSplice(const QString& folder, const QString& name) {
    // Slashes present on both sides are kept, so "/a/" and "/b" give "/a//b".
    if (folder.isEmpty() || name.isEmpty() || name.startsWith(Slash) || folder.endsWith(Slash))
        return folder + name;
    return folder + Slash + name;
}

QString QorExtractDir(const QString& path) {
    // The inner call drops a final slash first, so "/a/b/" becomes "/a/b", then "/a/", and the
    // outer call leaves "/a".
    return RemoveTrailingBackslash(qor::ExtractFilePath(RemoveTrailingBackslash(path)));
}

QString ParentDir(const QString& folder) {
    const QString drive = qor::ExtractFileDrive(folder);
    const QString rest = RemoveTrailingBackslash(folder.mid(drive.size()));
    // "/a/b/" gives "/a/"; a bare name without a slash gives an empty text.
    return PathSplice(drive, rest.left(rest.lastIndexOf(Slash) + 1));
}

// The extension is taken off the end of the name, where it was found; a name such as
// "my.doc.d" keeps "my.doc".
QString GetFileNameNoExt(const QString& path) {
    const QString name = qor::ExtractFileName(path);
    return name.chopped(qor::ExtractFileExt(name).size());
}

QString ChangeExt(const QString& path, const QString& extension) {
    const QString folder = qor::ExtractFilePath(path);
    QString name = GetFileNameNoExt(path);
    // No name is left for a path ending in a slash or a name such as ".cfg", which counts wholly
    // as extension; the folder is then returned alone.
    if (name.isEmpty()) return folder;
    if (!extension.isEmpty()) {
        if (!extension.startsWith(QLatin1Char('.'))) name += QLatin1Char('.');
        name += extension;
    }
    return PathSplice(folder, name);
}

QString ChangePath(const QString& path, const QString& folder) {
    return PathSplice(folder, qor::ExtractFileName(path));
}

// Every Linux path hangs from the root, which always exists; only an empty path names no
// drive at all.
bool CheckDrive(const QString& path) { return !path.isEmpty(); }

// Accepts folders as well as files, unlike the isFile checks in the functions below.
bool CheckPath(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

TDateTime GetFileDateTime(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return 0;
    return FromQDateTime(info.lastModified());
}

bool SetFileDateTime(const QString& path, TDateTime value) {
    const QDateTime stamp = ToQDateTime(value);
    QFile file(path);
    // Qt sets a file time only on an open file; opening it for reading leaves the contents
    // untouched.
    if (!stamp.isValid() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    return file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

int64_t GetFileSize(const QString& pathOrMask) {
    if (!qor::HasWildcards(pathOrMask)) {
        const QFileInfo info(pathOrMask);
        // A hidden file, on Linux one whose name starts with a dot, counts as not found.
        return info.isFile() && !info.isHidden() ? info.size() : -1;
    }
    QorFileList files(pathOrMask);
    if (files.Count() == 0) return -1;
    // For a mask the size is that of the first listed file, not a total.
    return QFileInfo(PathSplice(qor::ExtractFilePath(pathOrMask), files[0])).size();
}

QString GetFileStats(const QString& path) {
    const QString lead = path + QStringLiteral("\n\t");
    if (!QFileInfo(path).isFile()) return lead + QStringLiteral("Does Not Exist");
    return lead + DateTimeToStr(GetFileDateTime(path)) + QStringLiteral("\n\t") +
           IntToStr(GetFileSize(path)) + QStringLiteral(" bytes");
}

QString GetFileDateTimeStr(const QString& path, const QString& format) {
    // Checked first because GetFileDateTime returns 0 for a missing file, which would be formatted
    // as a date.
    if (!QFileInfo(path).isFile()) return QStringLiteral("Does Not Exist");
    return FormatDateTime(format, GetFileDateTime(path));
}

bool FileExistsMsg(const QString& before, const QString& path, const QString& after) {
    if (QFileInfo(path).isFile()) return true;
    qor::ui().ShowMessage(before + path + after);
    return false;
}

bool CreateEmptyFlatFile(const QString& path) {
    QFile file(path);
    // Append keeps WriteOnly from truncating an existing file; the QFile destructor closes it.
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Files removed before a failure stay removed. A mask that matches nothing gives true.
bool DeleteFiles(const QString& mask) {
    const QString folder = qor::ExtractFilePath(mask);
    const QorFileList files(mask);
    bool result = true;
    for (int i = 0; i < files.Count(); ++i) {
        const QString path = PathSplice(folder, files[i]);
        // A file that went away by other means counts as deleted.
        result = QFile::remove(path) || !QFileInfo::exists(path);
        if (!result) {
            qor::ui().ShowMessage(QStringLiteral("Unable to delete: ") + path);
            return false;
        }
    }
    return result;
}

// The files are addressed by full path, so the current folder is left alone.
bool DeleteDir(const QString& folder) {
    // A path that is missing or is not a folder counts as already gone.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return true;
    if (!DeleteFiles(PathSplice(folder, QStringLiteral("*.*")))) return false;
    // rmdir removes only an empty folder, so a sub-folder or any file left over leads to the
    // message below.
    if (QDir().rmdir(folder)) return true;
    qor::ui().ShowMessage(QStringLiteral("Unable to remove directory: ") + folder);
    return false;
}

QString InExeDir(const QString& name) {
    // The slash is added first because PathSplice adds none for an empty name.
    return PathSplice(qor::IncludeTrailingSlash(qor::ProgramFolder()), name);
}

QString InInstallDir(const QString& name) { return InExeDir(name); }

QString InQorDir(const QString& name) {
    // For a program folder "/opt/q/bin" the parent is "/opt/q/", and the name is joined to that.
    return PathSplice(ParentDir(qor::IncludeTrailingSlash(qor::ProgramFolder())), name);
}

QString InEmptyDataDir(const QString& name) {
    // With an empty name the result has no final slash, unlike that of InExeDir and InQorDir.
    return PathSplice(InQorDir(QStringLiteral("EmptyAdvData")), name);
}

QString DefaultDataDir() { return InExeDir(QStringLiteral("data")); }
