/*
 * Turns the bytes of a text file into a QString, and a QString into Windows-1252 bytes.
 * ReadTextFile reads the whole file and passes it to DecodeUtf8OrWindows1252, which tries UTF-8
 * and falls back on DecodeWindows1252 when the decoder reports an error. Both Windows-1252
 * directions share one table for 0x80 to 0x9F; elsewhere byte and character code are equal.
 */
#include "platform/rtl/TextFile.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <array>

namespace qor {
namespace {

// 0x80..0x9F; the five unassigned bytes map to the C1 control with the same number.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeWindows1252Char(QChar c) {
    const char16_t code = c.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return char(code);
    // The position in the table gives the byte: 0x20AC stands at 0 and becomes 0x80. A surrogate
    // pair is two QChars and becomes two question marks.
    for (size_t i = 0; i < kWindows1252High.size(); ++i)
        if (kWindows1252High[i] == code) return char(0x80 + i);
    return '?';
}

}  // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        // A plain char may be signed, which would spoil the comparison and the table index.
        const auto code = static_cast<unsigned char>(byte);
        *out++ = (code >= 0x80 && code < 0xA0) ? QChar(kWindows1252High[code - 0x80]) : QChar(code);
    }
    return text;
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) bytes.append(EncodeWindows1252Char(c));
    return bytes;
}

QString DecodeUtf8OrWindows1252(const QByteArray& bytes) {
    const QByteArray bom("\xEF\xBB\xBF", 3);
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    // Stateless makes a sequence cut off at the end count as an error too.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    if (!decoder.hasError()) return text;
    return DecodeWindows1252(body);
}

bool ReadTextFile(const QString& path, QString& text) {
    text.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // readAll does not report failure itself; text is still empty here.
    if (file.error() != QFileDevice::NoError) return false;
    text = DecodeUtf8OrWindows1252(bytes);
    return true;
}


}  // namespace qor
