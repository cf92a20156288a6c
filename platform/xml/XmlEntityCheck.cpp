#include "platform/xml/XmlEntityCheck.h"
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

// An entity's value as the reader keeps it: character references are replaced where the entity
// is declared (so "&#38;e;" becomes a reference to e), entity references only where it is used.
QString WithCharacterReferences(QStringView literal)
{
    QString value;
    value.reserve(literal.size());
    for (qsizetype at = 0; at < literal.size(); ++at) {
        // The longest reference, "&#x10FFFF;", is ten characters: the search ends there.
        const qsizetype length = literal.mid(at, 12).indexOf(u';');
        if (!literal.mid(at).startsWith(u"&#") || length < 3) {
            value += literal[at];
            continue;
        }
        const bool hex = literal[at + 2] == u'x';
        bool ok = false;
        const uint code = literal.mid(at + (hex ? 3 : 2), length - (hex ? 3 : 2)).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code > 0x10FFFF) {
            value += literal[at];
            continue;
        }
        const char32_t character = code;
        value += QString::fromUcs4(&character, 1);
        at += length;
    }
    return value;
}

}  // namespace

namespace qor {

bool XmlEntityCheck::DocumentWithin(const QString& document, qint64 limit)
{
    return XmlEntityCheck(limit).Within(document);
}

XmlEntityCheck::XmlEntityCheck(qint64 limit) : limit_(limit) {}

bool XmlEntityCheck::Within(QStringView document)
{
    return Content(document, 0) <= limit_ && !parameterReference_;
}

qint64 XmlEntityCheck::Sum(qint64 a, qint64 b) const
{
    return std::min(a + b, limit_ + 1);  // both are at most limit_ + 1, so this cannot overflow
}

qint64 XmlEntityCheck::Content(QStringView text, int depth)
{
    qint64 total = 0;
    for (qsizetype at = 0; at < text.size() && total <= limit_ && !parameterReference_;) {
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
        else if (depth == 0 && rest.startsWith(u"<!DOCTYPE")) {
            at = DocumentType(text, at + 9);
            total = Sum(total, DeclaredDefaults(depth));
        }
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
    for (const QString& value : values_.values(key))
        size = std::max(size, Sum(value.size(), Content(value, depth + 1)));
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

// The reader expands each default attribute value once where it is declared, and again at each
// start tag of its element.
qint64 XmlEntityCheck::DeclaredDefaults(int depth)
{
    qint64 total = 0;
    for (auto element = defaults_.constKeyValueBegin(); element != defaults_.constKeyValueEnd(); ++element)
        total = Sum(total, Defaults(element->first, depth));
    return total;
}

qsizetype XmlEntityCheck::DocumentType(QStringView text, qsizetype at)
{
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'>')
            return at + 1;
        if (c == u'[')
            return MarkupEnd(text, Subset(text, at + 1), nullptr);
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
qsizetype XmlEntityCheck::Subset(QStringView text, qsizetype at)
{
    while (at < text.size() && !parameterReference_) {
        const QChar c = text[at];
        if (c == u']')
            return at + 1;
        if (c == u'%') {
            const Reference reference = ReferenceAt(text, at);
            if (!reference.name.isEmpty())
                parameterReference_ = true;
            at = reference.end;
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
        else if (rest.startsWith(u"<!ENTITY"))
            at = EntityDeclaration(text, at + 8);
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

// A general entity with its value in quotes; an external one (never read) and a parameter entity
// (refused where it is referred to) expand into nothing here.
qsizetype XmlEntityCheck::EntityDeclaration(QStringView text, qsizetype at)
{
    qsizetype nameStart = SpaceEnd(text, at);
    const bool parameter = nameStart < text.size() && text[nameStart] == u'%';
    if (parameter)
        nameStart = SpaceEnd(text, nameStart + 1);
    const qsizetype nameEnd = NameEnd(text, nameStart);
    const qsizetype valueStart = SpaceEnd(text, nameEnd);
    QList<QStringView> literals;
    const qsizetype end = MarkupEnd(text, valueStart, &literals);
    const bool quoted = valueStart < text.size() && (text[valueStart] == u'"' || text[valueStart] == u'\'');
    if (!parameter && quoted && !literals.isEmpty() && nameEnd > nameStart)
        values_.insert(text.mid(nameStart, nameEnd - nameStart).toString(), WithCharacterReferences(literals.first()));
    return end;
}

}  // namespace qor
