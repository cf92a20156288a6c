#include "platform/xml/XmlEntityCheck.h"
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// Real documents nest entities a few levels deep; this many is a hostile file.
constexpr int kMaxDepth = 48;

bool IsNameChar(QChar c)
{
    switch (c.unicode()) {
    case u';': case u'&': case u'%': case u'<': case u'>': case u'"': case u'\'':
    case u'=': case u'/': case u'[': case u']':
        return false;
    default:
        return !c.isSpace();
    }
}

// A name followed by ';' after the '&' or '%' at `at`; `end` is where scanning goes on.
struct Reference {
    QStringView name;
    qsizetype end = 0;
};

Reference ReferenceAt(QStringView text, qsizetype at)
{
    qsizetype end = at + 1;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    if (end == at + 1 || end >= text.size() || text[end] != u';')
        return {QStringView(), end};
    return {text.mid(at + 1, end - at - 1), end + 1};
}

qsizetype After(QStringView text, qsizetype from, QStringView terminator)
{
    const qsizetype found = text.indexOf(terminator, from);
    return found < 0 ? text.size() : found + terminator.size();
}

// The end of a markup declaration or tag that starts before `from`: after its '>' outside quotes.
// The quoted literals on the way are handed to `literals` when given.
qsizetype MarkupEnd(QStringView text, qsizetype from, QList<QStringView>* literals)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'>')
            return at + 1;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = text.indexOf(c, at + 1);
            if (close < 0)
                return text.size();
            if (literals)
                literals->append(text.mid(at + 1, close - at - 1));
            at = close;
        }
    }
    return text.size();
}

qsizetype NameEnd(QStringView text, qsizetype at)
{
    while (at < text.size() && IsNameChar(text[at]))
        ++at;
    return at;
}

qsizetype SpaceEnd(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

}  // namespace

namespace qor {

bool XmlEntityCheck::DocumentWithin(const QString& document, qint64 limit)
{
    QXmlStreamReader reader(document);
    reader.setEntityExpansionLimit(int(std::min<qint64>(limit, INT_MAX)));
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            const QXmlStreamEntityDeclarations declarations = reader.entityDeclarations();
            return declarations.isEmpty() || XmlEntityCheck(declarations, limit).Within(document);
        }
        if (token == QXmlStreamReader::StartElement)
            return true;  // no document type, so no entity but the predefined ones
    }
    return true;  // unreadable before its document type: the parser says why
}

XmlEntityCheck::XmlEntityCheck(const QXmlStreamEntityDeclarations& declarations, qint64 limit)
    : limit_(limit)
{
    for (const QXmlStreamEntityDeclaration& declaration : declarations)
        values_.insert(declaration.name().toString(), declaration.value().toString());
}

bool XmlEntityCheck::Within(QStringView document)
{
    return Sum(Content(document, 0), parameterTotal_) <= limit_;
}

qint64 XmlEntityCheck::Sum(qint64 a, qint64 b) const
{
    return std::min(a + b, limit_ + 1);  // both are at most limit_ + 1, so this cannot overflow
}

qint64 XmlEntityCheck::Content(QStringView text, int depth)
{
    qint64 total = 0;
    for (qsizetype at = 0; at < text.size() && total <= limit_ && parameterTotal_ <= limit_;) {
        const QChar c = text[at];
        if (c == u'&') {
            const Reference reference = ReferenceAt(text, at);
            if (!reference.name.isEmpty())
                total = Sum(total, Entity(reference.name, depth));
            at = std::max(reference.end, at + 1);
            continue;
        }
        if (c != u'<') {
            ++at;
            continue;
        }
        const QStringView rest = text.mid(at);
        if (rest.startsWith(u"<!--"))
            at = After(text, at + 4, u"-->");
        else if (rest.startsWith(u"<![CDATA["))
            at = After(text, at + 9, u"]]>");
        else if (rest.startsWith(u"<?"))
            at = After(text, at + 2, u"?>");
        else if (rest.startsWith(u"<!DOCTYPE"))
            at = DocumentType(text, at + 9, depth);
        else if (rest.startsWith(u"<!"))
            at = MarkupEnd(text, at + 2, nullptr);
        else
            total = Sum(total, StartTag(text, at, depth));
    }
    return std::min(total, limit_ + 1);
}

// A start or end tag at `at`: its element's default attributes and the references in its
// attribute values. Moves `at` past the tag.
qint64 XmlEntityCheck::StartTag(QStringView text, qsizetype& at, int depth)
{
    const qsizetype nameEnd = NameEnd(text, at + 1);
    const QStringView element = text.mid(at + 1, nameEnd - at - 1);
    QList<QStringView> values;
    at = MarkupEnd(text, nameEnd, &values);
    qint64 total = element.isEmpty() ? 0 : Defaults(element, depth);
    for (const QStringView value : values)
        total = Sum(total, Content(value, depth));
    return total;
}

qint64 XmlEntityCheck::Entity(QStringView name, int depth)
{
    const QString key = name.toString();
    if (const auto known = sizes_.constFind(key); known != sizes_.constEnd())
        return *known;
    if (depth >= kMaxDepth || open_.contains(key))
        return limit_ + 1;
    qint64 size = 0;
    open_.insert(key);
    for (auto value = values_.constFind(key); value != values_.constEnd() && value.key() == key; ++value)
        size = std::max(size, Sum(value->size(), Content(*value, depth + 1)));
    open_.remove(key);
    sizes_.insert(key, size);
    return size;
}

qint64 XmlEntityCheck::Defaults(QStringView element, int depth)
{
    if (defaults_.isEmpty())
        return 0;
    const auto declared = defaults_.constFind(element.toString());
    if (declared == defaults_.constEnd())
        return 0;
    // Kept beside the entities under a key no entity name can have.
    const QString key = QLatin1Char('<') + declared.key();
    if (const auto known = sizes_.constFind(key); known != sizes_.constEnd())
        return *known;
    if (depth >= kMaxDepth || open_.contains(key))
        return limit_ + 1;
    // A copy: a value may hold markup that declares more defaults while it is read.
    const QStringList values = *declared;
    qint64 size = 0;
    open_.insert(key);
    for (const QString& value : values)
        size = Sum(size, Content(value, depth + 1));
    open_.remove(key);
    sizes_.insert(key, size);
    return size;
}

qsizetype XmlEntityCheck::DocumentType(QStringView text, qsizetype at, int depth)
{
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'>')
            return at + 1;
        if (c == u'[')
            return MarkupEnd(text, Subset(text, at + 1, depth), nullptr);
        if (c == u'"' || c == u'\'') {
            const qsizetype close = text.indexOf(c, at + 1);
            if (close < 0)
                return text.size();
            at = close;
        }
    }
    return text.size();
}

// The declarations of an internal subset from `at`; returns the position after its ']'.
qsizetype XmlEntityCheck::Subset(QStringView text, qsizetype at, int depth)
{
    while (at < text.size() && parameterTotal_ <= limit_) {
        const QChar c = text[at];
        if (c == u']')
            return at + 1;
        if (c == u'%') {
            const Reference reference = ReferenceAt(text, at);
            if (!reference.name.isEmpty())
                ParameterEntity(reference.name, depth);
            at = std::max(reference.end, at + 1);
            continue;
        }
        if (c != u'<') {
            ++at;
            continue;
        }
        const QStringView rest = text.mid(at);
        if (rest.startsWith(u"<!--"))
            at = After(text, at + 4, u"-->");
        else if (rest.startsWith(u"<?"))
            at = After(text, at + 2, u"?>");
        else if (rest.startsWith(u"<!ATTLIST"))
            at = AttributeList(text, at + 9);
        else
            at = MarkupEnd(text, at + 1, nullptr);
    }
    return text.size();
}

qsizetype XmlEntityCheck::AttributeList(QStringView text, qsizetype at)
{
    const qsizetype nameStart = SpaceEnd(text, at);
    const qsizetype nameEnd = NameEnd(text, nameStart);
    QList<QStringView> literals;
    const qsizetype end = MarkupEnd(text, nameEnd, &literals);
    QStringList& values = defaults_[text.mid(nameStart, nameEnd - nameStart).toString()];
    for (const QStringView literal : literals)
        values.append(literal.toString());
    sizes_.remove(QLatin1Char('<') + text.mid(nameStart, nameEnd - nameStart).toString());
    return end;
}

// A parameter entity's text is read where it is referred to, as the reader reads it: as
// declarations, which may declare more default attribute values.
void XmlEntityCheck::ParameterEntity(QStringView name, int depth)
{
    const QString key = name.toString();
    if (depth >= kMaxDepth || open_.contains(key)) {
        parameterTotal_ = limit_ + 1;
        return;
    }
    open_.insert(key);
    for (auto value = values_.constFind(key); value != values_.constEnd() && value.key() == key; ++value) {
        parameterTotal_ = Sum(parameterTotal_, value->size());
        if (parameterTotal_ > limit_)
            break;
        Subset(*value, 0, depth + 1);
    }
    open_.remove(key);
}

}  // namespace qor
