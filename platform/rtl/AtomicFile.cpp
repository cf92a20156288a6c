#include "platform/rtl/AtomicFile.h"
#include "platform/graphics/PictureStorage.h"
#include "platform/rtl/FileSharing.h"
#include "platform/rtl/UserTempFolder.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {
namespace {

constexpr qint64 kBufferSize = 64 * 1024;
constexpr qint64 kCopyChunk = 1024 * 1024;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

DiskSteps& Steps() {
    static DiskSteps steps{[](int fd) { return ::fsync(fd); },
                           [](const char* from, const char* to) { return ::rename(from, to); }};
    return steps;
}

// As on Windows, a file without write permission is not replaced, also by the superuser.
bool IsReadOnlyFile(const QFileInfo& info) {
    return info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

// The user's permissions say what this process may do (all, for the superuser), not the mode.
mode_t ModeOf(QFileDevice::Permissions permissions) {
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits)
        if (permissions & permission) mode |= bit;
    return mode;
}

// Puts the file in place only where none is: in one step where the file system can, else by a
// second name that fails when the target is there.
int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.constData(), to.constData()) != 0) return errno;
    ::unlink(from.constData());
    return 0;
}

// The rename is on the disk only once its folder is.
void SyncFolderOf(const QString& path) {
    const int folder = ::open(Native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    Steps().sync(folder);
    ::close(folder);
}

}  // namespace

DiskSteps SetDiskSteps(DiskSteps steps) {
    std::swap(Steps(), steps);
    return steps;
}

AtomicFile::AtomicFile(QString path, QObject* parent) : QIODevice(parent), path_(std::move(path)) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(int code) {
    if (!failed_) {
        failed_ = true;
        reason_ = SystemErrorText(code);
        error_ = QStringLiteral("Cannot write %1: %2").arg(path_, reason_);
        setErrorString(error_);
    }
    return false;
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) return Fail(EINVAL);
    failed_ = false;
    error_.clear();
    reason_.clear();
    // A link stays a link: the file it leads to is the one replaced. Not so where others can
    // write: a link there may be somebody else's, leading anywhere.
    const QFileInfo given(path_);
    if (given.isSymLink() && FolderOthersCanWrite(given.absolutePath())) return Fail(ELOOP);
    target_ = given.isSymLink() ? given.symLinkTarget() : path_;
    if (IsReadOnlyFile(QFileInfo(target_))) return Fail(EACCES);
    const QFileInfo target(target_);
    // Hidden, beside the file, ".<name>.XXXXXX": the scripts write theirs under the same pattern, so
    // that one clean-up finds what any writer killed before its rename left.
    QByteArray name = Native(target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(errno);
    tempPath_ = QFile::decodeName(name);
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (failed_ || fd_ < 0) return -1;
    if (buffer_.size() + size > kBufferSize && !FlushBuffer()) return -1;
    if (size >= kBufferSize) return WriteOut(data, size) ? size : -1;
    buffer_.append(data, size);
    return size;
}

bool AtomicFile::FlushBuffer() {
    const bool written = WriteOut(buffer_.constData(), buffer_.size());
    buffer_.clear();
    return written;
}

bool AtomicFile::WriteOut(const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const ssize_t written = ::write(fd_, data + done, size_t(size - done));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return Fail(errno);
        done += written;
    }
    return true;
}

// Everything on the disk and the permissions it keeps, before the file takes the target's place.
bool AtomicFile::Finish() {
    if (!FlushBuffer() || Steps().sync(fd_) != 0) return Fail(errno);
    struct stat existing {};
    const bool replacing = ::stat(Native(target_).constData(), &existing) == 0;
    // A new file, and any file given its permissions (a copy its source's), is as open as the
    // creation mask lets it be and never open to others; a file replaced keeps its own.
    mode_t mode = (permissions_ ? ModeOf(*permissions_) : 0666) & ~(CreationMask() | S_IRWXO);
    if (replacing && !permissions_) mode = existing.st_mode & 07777;
    // The superuser writing someone's file leaves it theirs, where the system lets it.
    if (replacing && ::geteuid() == 0) (void)!::fchown(fd_, existing.st_uid, existing.st_gid);
    if (::fchmod(fd_, mode) != 0) return Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || Fail(errno);
}

bool AtomicFile::PutInPlace() {
    const QByteArray from = Native(tempPath_);
    const QByteArray to = Native(target_);
    const int code = replace_ ? (Steps().rename(from.constData(), to.constData()) == 0 ? 0 : errno)
                              : RenameWithoutReplacing(from, to);
    if (code != 0) return Fail(code);
    tempPath_.clear();
    SyncFolderOf(target_);
    return true;
}

bool AtomicFile::Commit() {
    if (!isOpen()) return Fail(EBADF);
    const bool committed = !failed_ && Finish() && PutInPlace();
    Discard();
    return committed;
}

void AtomicFile::Cancel() { Discard(); }

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.isEmpty()) ::unlink(Native(tempPath_).constData());
    tempPath_.clear();
    buffer_.clear();
    if (isOpen()) QIODevice::close();
}

bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error) {
    AtomicFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.Commit();
    if (!written && error) *error = file.Error();
    return written;
}

bool SaveImageWhole(const QImage& image, const QString& path, const char* format, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const QByteArray suffix = QFileInfo(path).suffix().toLatin1();
    const QByteArray kind = format ? QByteArray(format) : suffix;
    QImageWriter writer(&buffer, kind);
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(PictureForFormat(image, kind))) {
        if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    return WriteFileWhole(path, bytes, error);
}

bool CopyFileWhole(const QString& source, const QString& target, bool replace, QString* error,
                   std::optional<QFileDevice::Permissions> permissions) {
    const auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
    if (!replace && QFileInfo::exists(target))
        return fail(QStringLiteral("Cannot write %1: %2").arg(target, SystemErrorText(EEXIST)));
    AtomicFile out(target);
    out.SetReplaceExisting(replace);
    out.SetPermissions(permissions.value_or(in.permissions()));
    if (!out.open(QIODevice::WriteOnly)) return fail(out.Error());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        if (in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
        if (out.write(chunk) != chunk.size()) return fail(out.Error());
    }
    return out.Commit() || fail(out.Error());
}

QString UnusedFileName(const QString& path) {
    struct stat existing {};
    const auto taken = [&existing](const QString& candidate) {
        return ::lstat(Native(candidate).constData(), &existing) == 0;
    };
    if (!taken(path)) return path;
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int number = 2;; ++number) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(suffix);
        if (!taken(candidate)) return candidate;
    }
}

QString SystemErrorText(int code) {
    // In the pinned English of the system's own messages, whatever the machine's language.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return QString::fromLocal8Bit(english ? ::strerror_l(code, english) : std::strerror(code));
}

}  // namespace qor
