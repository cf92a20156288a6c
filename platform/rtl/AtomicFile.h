#pragma once
// The one way the system writes a file: into a temporary file beside the target, which takes the
// target's place in one rename once it is whole, so that a full disk, a crash or a failed write
// leaves the old file or none, never a part of one. A failure names the system's reason
// ("Cannot write /data/Contract 2026-0001.pdf: No space left on device").
//
// The file is a write-only device, so that writers that stream (the PDF writer) write into it as
// into any file. A replaced file keeps its permissions. A new one, and one given permissions
// (such as a copy's source's), gets them narrowed by the creation mask (FileSharing.h) and never
// any for others: what the system writes is not for every account of the machine. While it is
// written, nobody else may read it. In a folder others can write (/tmp), a link is not followed: the write
// fails rather than land wherever somebody else's link leads.
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

class QImage;

namespace qor {

class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(QString path, QObject* parent = nullptr);
    // Not committed: the temporary file goes, and the target stays as it was.
    ~AtomicFile() override;

    QString Path() const { return path_; }
    // Write-only; fails, with Error() set, when the target is read-only or no file can be made
    // beside it.
    bool open(OpenMode mode) override;
    // The permissions the file gets, as far as the creation mask lets it, whether it replaces
    // one or not (a copy takes its source's).
    void SetPermissions(QFileDevice::Permissions permissions) { permissions_ = permissions; }
    // Off: the commit fails (with "File exists") rather than replace a file that is there by then.
    void SetReplaceExisting(bool replace) { replace_ = replace; }
    // Puts the whole file in place; false, with Error() set and the target as it was, when any
    // write failed or the file cannot be put in place.
    bool Commit();
    // Drops what was written; the target stays as it was. Closing without a commit does the same.
    void Cancel();
    void close() override { Cancel(); }
    // "Cannot write <path>: <the system's reason>", or empty.
    QString Error() const { return error_; }
    // The system's reason alone ("No space left on device"), or empty.
    QString Reason() const { return reason_; }
    // Written front to back: only the current position can be sought.
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Fail(int code);
    bool FlushBuffer();
    bool WriteOut(const char* data, qint64 size);
    bool Finish();
    bool PutInPlace();
    void Discard();

    QString path_;
    QString target_;  // the path, or the file a link there leads to
    QString tempPath_;
    int fd_ = -1;
    QByteArray buffer_;
    bool replace_ = true;
    bool failed_ = false;
    std::optional<QFileDevice::Permissions> permissions_;
    QString error_;
    QString reason_;
};

// The calls that put a file's bytes and then its name on the disk (fsync of the file, rename, fsync
// of its folder). Tests put their own in, to see what reaches the disk in which order.
struct DiskSteps {
    std::function<int(int fd)> sync;
    std::function<int(const char* from, const char* to)> rename;
};
// The steps used from now on; gives back those used before.
DiskSteps SetDiskSteps(DiskSteps steps);

// The bytes as the whole file; false, with the reason in error, when they could not be written.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The picture as the whole file, in the format given or else the one its name's extension names;
// in a format without transparency what was transparent is written white (PictureForFormat).
bool SaveImageWhole(const QImage& image, const QString& path, const char* format = nullptr, QString* error = nullptr);
// Copies a file whole, with its source's permissions or those given, narrowed as a new file's
// are (SetPermissions); a target that is there is replaced only when asked. False, with the
// reason in error, when the copy could not be made.
bool CopyFileWhole(const QString& source, const QString& target, bool replace, QString* error = nullptr,
                   std::optional<QFileDevice::Permissions> permissions = std::nullopt);
// The path itself when no file is there, else the first free "<name> (2).<ext>", "(3)" and so on
// beside it: a new file that keeps both, the earlier and the new.
QString UnusedFileName(const QString& path);
// The system's text for an error number ("No space left on device").
QString SystemErrorText(int code);

}  // namespace qor
