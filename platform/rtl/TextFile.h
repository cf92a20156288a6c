#pragma once
// Reading and writing the system's text files: read as UTF-8 when the bytes are valid UTF-8,
// else as Windows-1252 (files written by older versions and by other Windows programs);
// written as UTF-8 without a byte-order mark.
#include <QByteArray>
#include <QString>

namespace qor {

QString DecodeWindows1252(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become '?'.
QByteArray EncodeWindows1252(const QString& text);
// UTF-8 when valid, else Windows-1252; a leading UTF-8 byte-order mark is dropped.
QString DecodeUtf8OrWindows1252(const QByteArray& bytes);

// False when the file cannot be read; text is then empty.
bool ReadTextFile(const QString& path, QString& text);

}  // namespace qor
