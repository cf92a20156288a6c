/*
 * Chooses a decoder from the opening bytes or else the declared encoding name, decodes the whole
 * file with it, and on failure names that encoding in the message.
 */
#include "platform/xml/XmlTextDecoding.h"
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The encoding named by an XML declaration in an ASCII-compatible file; empty when none is named.
QString DeclaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^<\?xml\s[^>]*?\bencoding\s*=\s*(["'])([A-Za-z][A-Za-z0-9._:-]*)\1)"));
    const qsizetype end = bytes.indexOf("?>");
    // Cutting at "?>" keeps the search within the declaration; without one, only the first 256
    // bytes are looked at.
    const QByteArray head = bytes.left(end < 0 ? 256 : end);
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(head));
    return match.hasMatch() ? match.captured(2) : QString();
}

QStringDecoder DecoderFor(const QByteArray& bytes)
{
    // Detection must come first: the declaration is searched as Latin-1 text, and in UTF-16 or
    // UTF-32 the zero bytes between the letters would hide it.
    if (const auto detected = QStringConverter::encodingForData(bytes, u'<'))
        return QStringDecoder(*detected);
    const QString declared = DeclaredEncoding(bytes);
    if (declared.isEmpty())
        return QStringDecoder(QStringConverter::Utf8);
    return QStringDecoder(declared.toLatin1().constData());
}

}  // namespace

namespace qor {

bool DecodeXmlBytes(const QByteArray& bytes, QString& text, QString& message)
{
    QStringDecoder decoder = DecoderFor(bytes);
    if (!decoder.isValid()) {
        message = QStringLiteral("its encoding %1 is not supported").arg(DeclaredEncoding(bytes));
        return false;
    }
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        message = QStringLiteral("its bytes are not valid %1").arg(QString::fromLatin1(decoder.name()));
        return false;
    }
    return true;
}

}  // namespace qor
