#include "platform/xml/TXMLDocument.h"
#include "platform/xml/EXMLDocError.h"
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace {

// The characters the entity references of the document produce: the text of every reference
// times the number of references, nested ones included, bounded as soon as the limit is passed.
class EntityExpansionCount {
public:
    explicit EntityExpansionCount(const QXmlStreamEntityDeclarations& declarations)
    {
        for (const QXmlStreamEntityDeclaration& declaration : declarations)
            values_.insert(declaration.name().toString(), declaration.value().toString());
    }

    // Whether the text's references stay within the limit.
    bool Within(const QString& text, qint64 limit)
    {
        qint64 total = 0;
        return Add(text, limit, total, 0);
    }

private:
    bool Add(const QString& text, qint64 limit, qint64& total, int depth)
    {
        if (depth > 16)
            return false;
        for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0; at = text.indexOf(QLatin1Char('&'), at + 1)) {
            const qsizetype end = text.indexOf(QLatin1Char(';'), at);
            if (end < 0)
                break;
            const auto found = values_.constFind(text.mid(at + 1, end - at - 1));
            if (found == values_.constEnd())
                continue;
            total += found->size();
            if (total > limit || !Add(*found, limit, total, depth + 1))
                return false;
        }
        return true;
    }

    QHash<QString, QString> values_;
};

// Reads the declarations of the document's type alone and checks what its references expand into.
bool EntitiesWithinLimit(const QByteArray& bytes, qint64 limit)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD) {
            const QXmlStreamEntityDeclarations declarations = reader.entityDeclarations();
            if (declarations.isEmpty())
                return true;
            return EntityExpansionCount(declarations).Within(QString::fromUtf8(bytes), limit);
        }
        if (reader.tokenType() == QXmlStreamReader::StartElement)
            return true;  // no document type declaration
    }
    return true;
}

}  // namespace

TXMLDocument::TXMLDocument(QObject* owner) : TComponent(owner) {}

void TXMLDocument::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXMLDocError(QStringLiteral("Unable to open %1: %2").arg(path, file.errorString()));
    Parse(file.readAll(), path);
}

void TXMLDocument::LoadFromXML(const QString& xml)
{
    Parse(xml.toUtf8(), QStringLiteral("the XML text"));
}

void TXMLDocument::Parse(const QByteArray& bytes, const QString& source)
{
    if (!EntitiesWithinLimit(bytes, EntityExpansionLimit))
        throw EXMLDocError(QStringLiteral("%1 is refused: its entities expand beyond %2 characters.")
                               .arg(source)
                               .arg(EntityExpansionLimit));
    QXmlStreamReader reader(bytes);
    reader.setEntityExpansionLimit(int(EntityExpansionLimit));
    QDomDocument parsed;
    QString message;
    int line = 0;
    int column = 0;
    if (!parsed.setContent(&reader, true, &message, &line, &column))
        throw EXMLDocError(QStringLiteral("%1 is not a readable XML document: %2 (line %3, column %4)")
                               .arg(source, message)
                               .arg(line)
                               .arg(column));
    document_ = parsed;
    active_ = true;
}

void TXMLDocument::SaveToFile(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document_.toByteArray(2)) < 0 || !file.commit())
        throw EXMLDocError(QStringLiteral("Unable to write %1: %2").arg(path, file.errorString()));
}

void TXMLDocument::SetActive(bool active)
{
    if (!active)
        document_ = QDomDocument();
    active_ = active;
}

IXMLNode TXMLDocument::DocumentElement() const
{
    return active_ ? IXMLNode(document_.documentElement()) : IXMLNode();
}

QString TXMLDocument::XML() const
{
    return active_ ? document_.toString(2) : QString();
}
