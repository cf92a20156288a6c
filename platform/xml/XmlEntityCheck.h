#pragma once
// How many characters the entity references of an XML document expand into, bounded from above
// and decided on the document's text (as decoded for the parser, see XmlTextDecoding.h) before
// the reader sees it: the reader expands a text's references, and the default attribute values
// of the document type, before anyone could count what they hold. So the entity and attribute
// list declarations of the internal subset are read from the text by this check itself.
//
// Counted: each general entity reference in content and in attribute values, with everything its
// value expands into in turn; and the default attribute values of the document type, where they
// are declared and at each start tag of their element (they may refer to entities too).
// References inside comments, CDATA sections and processing instructions are not counted. An
// entity that refers to itself, or nests deeper than any real document, counts as too large.
//
// A document type that refers to parameter entities is refused outright: the reader expands them
// while it reads the declarations, and their text can declare what no scan of the file shows. A
// template has no use for them.
//
// One pass over the document and one over each declared value: linear in their size.
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringView>

namespace qor {

class XmlEntityCheck {
public:
    // Whether the entity references of the document expand into at most `limit` characters.
    static bool DocumentWithin(const QString& document, qint64 limit);

    explicit XmlEntityCheck(qint64 limit);
    bool Within(QStringView document);

private:
    qint64 Content(QStringView text, int depth);
    qint64 StartTag(QStringView text, qsizetype& at, int depth);
    qint64 Entity(QStringView name, int depth);
    qint64 Defaults(QStringView element, int depth);
    qint64 DeclaredDefaults(int depth);
    qsizetype DocumentType(QStringView text, qsizetype at);
    qsizetype Subset(QStringView text, qsizetype at);
    qsizetype AttributeList(QStringView text, qsizetype at);
    qsizetype EntityDeclaration(QStringView text, qsizetype at);
    qint64 Sum(qint64 a, qint64 b) const;

    qint64 limit_ = 0;
    QMultiHash<QString, QString> values_;     // general entities; the largest of one name counts
    QHash<QString, QStringList> defaults_;    // element -> its default attribute values
    QHash<QString, qint64> sizes_;            // entities and elements already counted
    QSet<QString> open_;                      // being counted: meeting one again is a loop
    bool parameterReference_ = false;
};

}  // namespace qor
