#include "platform/xml/XmlCharacters.h"

namespace {

bool IsXmlCharacter(char32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return (c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

namespace qor {

QString XmlCharactersOnly(const QString& text, int& dropped)
{
    dropped = 0;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            kept.append(c).append(text[++at]);
        } else if (!c.isSurrogate() && IsXmlCharacter(c.unicode())) {
            kept.append(c);
        } else {
            ++dropped;
        }
    }
    return dropped ? kept : text;
}

}  // namespace qor
