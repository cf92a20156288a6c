#pragma once
// How many characters the entity references of an XML document expand into, bounded from above
// and decided on the document's text (as decoded for the parser, see XmlTextDecoding.h) before
// the parser expands anything: a reader that expands first would hold the whole expansion of a
// text before anyone could count it.
//
// Counted: each general entity reference in content and in attribute values, with everything its
// value expands into in turn; the default attribute values that the document type gives an
// element, at each start tag of that element (they may refer to entities too); and each parameter
// entity reference of the internal subset, whose text is read for the declarations it hides.
// References inside comments, CDATA sections and processing instructions are not counted. An
// entity that refers to itself, or nests deeper than any real document, counts as too large.
//
// One pass over the document and one over each declared value: linear in their size.
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QXmlStreamEntityDeclarations>

namespace qor {

class XmlEntityCheck {
public:
    // Whether the entity references of the document expand into at most `limit` characters. The
    // declarations are those that the XML reader reads from the document's type.
    static bool DocumentWithin(const QString& document, qint64 limit);

    XmlEntityCheck(const QXmlStreamEntityDeclarations& declarations, qint64 limit);
    bool Within(QStringView document);

private:
    qint64 Content(QStringView text, int depth);
    qint64 StartTag(QStringView text, qsizetype& at, int depth);
    qint64 Entity(QStringView name, int depth);
    qint64 Defaults(QStringView element, int depth);
    qsizetype DocumentType(QStringView text, qsizetype at, int depth);
    qsizetype Subset(QStringView text, qsizetype at, int depth);
    qsizetype AttributeList(QStringView text, qsizetype at);
    void ParameterEntity(QStringView name, int depth);
    qint64 Sum(qint64 a, qint64 b) const;

    qint64 limit_ = 0;
    QMultiHash<QString, QString> values_;     // general and parameter entities alike
    QHash<QString, QStringList> defaults_;    // element -> its default attribute values
    QHash<QString, qint64> sizes_;            // entities and elements already counted
    QSet<QString> open_;                      // being counted: meeting one again is a loop
    qint64 parameterTotal_ = 0;
};

}  // namespace qor
