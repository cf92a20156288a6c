/*
 * Writes text through an atomic file that Close either commits or cancels. Outside create mode the
 * constructor first copies the old contents in, and WriteFormat then appends. All steps share one
 * failure flag: once it is set, later writes are refused.
 */
#include "qorfiles/TFlatFile.h"
#include "platform/rtl/TextFile.h"
#include <QFile>
#include <cstdarg>

TFlatFile::TFlatFile(QObject* owner, const QString& fileName, quint16 mode) : QObject(owner), file_(fileName) {
    failed_ = !file_.open(QIODevice::WriteOnly) || (mode != fmCreate && !KeepWhatIsThere(fileName));
}

TFlatFile::~TFlatFile() { Close(); }

// Writing on at the end is writing the file anew with what it held first.
bool TFlatFile::KeepWhatIsThere(const QString& fileName) {
    QFile existing(fileName);
    if (!existing.exists()) return true;
    if (!existing.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = existing.readAll();
    // The error is checked as well, because readAll returns what it got without reporting a failed
    // read.
    return existing.error() == QFileDevice::NoError && file_.write(bytes) == bytes.size();
}

bool TFlatFile::WriteFormat(const char* format, ...) {
    if (failed_ || !file_.isOpen()) return false;
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    const QByteArray bytes = qor::EncodeWindows1252(text);
    failed_ = file_.write(bytes) != bytes.size();
    return !failed_;
}

bool TFlatFile::Close() {
    if (file_.isOpen()) {
        if (failed_)
            file_.Cancel();
        else
            failed_ = !file_.Commit();
    }
    return !failed_;
}
