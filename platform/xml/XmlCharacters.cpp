#include "platform/xml/XmlCharacters.h"
#include <algorithm>

namespace {

bool IsXmlCharacter(char32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return (c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// How many code units the character at `at` takes: 2 for a surrogate pair, 1 for a character
// XML can hold, 0 for one it cannot (a lone surrogate among them).
int XmlCharacterLength(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return 2;
    return !c.isSurrogate() && IsXmlCharacter(c.unicode()) ? 1 : 0;
}

}  // namespace

namespace qor {

QString XmlCharactersOnly(const QString& text, int& dropped)
{
    dropped = 0;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const int length = XmlCharacterLength(text, at);
        if (length == 0)
            ++dropped;
        else
            kept.append(text.constData() + at, length);
        at += std::max(length, 1);
    }
    return dropped ? kept : text;
}

qsizetype FirstNonXmlCharacter(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const int length = XmlCharacterLength(text, at);
        if (length == 0)
            return at;
        at += length;
    }
    return -1;
}

}  // namespace qor
