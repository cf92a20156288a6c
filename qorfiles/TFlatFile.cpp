#include "qorfiles/TFlatFile.h"
#include "platform/rtl/TextFile.h"
#include <cstdarg>

TFlatFile::TFlatFile(QObject* owner, const QString& fileName, quint16 mode) : QObject(owner), file_(fileName) {
    const QIODevice::OpenMode how = mode == fmCreate ? QIODevice::WriteOnly | QIODevice::Truncate
                                                     : QIODevice::WriteOnly | QIODevice::Append;
    failed_ = !file_.open(how);
}

TFlatFile::~TFlatFile() { Close(); }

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
        failed_ = !file_.flush() || failed_;
        file_.close();
        failed_ = file_.error() != QFileDevice::NoError || failed_;
    }
    return !failed_;
}
