#include "platform/xml/TXMLDocument.h"
#include "platform/xml/EXMLDocError.h"
#include "platform/xml/XmlCharacters.h"
#include "platform/xml/XmlEntityCheck.h"
#include "platform/xml/XmlTextDecoding.h"
#include "platform/rtl/AtomicFile.h"
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// The document is held as text and always written as UTF-8, so its declaration must name
// UTF-8: a saved template that still declared windows-1252 or UTF-16 would be read back wrong.
void DeclareUtf8(QDomDocument& document)
{
    static const QRegularExpression encoding(QStringLiteral(R"(\bencoding\s*=\s*(["'])[^"']*\1)"));
    QDomProcessingInstruction declaration = document.firstChild().toProcessingInstruction();
    if (declaration.isNull() || declaration.target() != QLatin1String("xml"))
        return;
    QString data = declaration.data();
    declaration.setData(data.replace(encoding, QStringLiteral("encoding=\"UTF-8\"")));
}

// The node after this one in document order, or null after the last.
QDomNode NextInDocument(QDomNode node)
{
    if (node.hasChildNodes())
        return node.firstChild();
    while (!node.isNull() && node.nextSibling().isNull())
        node = node.parentNode();
    return node.isNull() ? node : node.nextSibling();
}

// The reader takes a processing instruction without data whatever its target, and refuses the
// same target written with a blank after it, as the writer writes it. The first such target, or
// empty when every one reads back.
QString UnwritableInstruction(const QDomDocument& document)
{
    const QDomNode declaration = document.firstChild();
    for (QDomNode node = document.firstChild(); !node.isNull(); node = NextInDocument(node)) {
        if (!node.isProcessingInstruction() || node == declaration)
            continue;
        const QString target = node.toProcessingInstruction().target();
        QXmlStreamReader reader(QStringLiteral("<?%1 ?><a/>").arg(target));
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            return target;
    }
    return QString();
}

}  // namespace

TXMLDocument::TXMLDocument(QObject* owner) : TComponent(owner) {}

void TXMLDocument::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXMLDocError(QStringLiteral("Unable to open %1: %2").arg(path, file.errorString()));
    QString text;
    QString message;
    if (!qor::DecodeXmlBytes(file.readAll(), text, message))
        throw EXMLDocError(QStringLiteral("%1 is not a readable XML document: %2").arg(path, message));
    Parse(text, path);
}

void TXMLDocument::LoadFromXML(const QString& xml)
{
    Parse(xml, QStringLiteral("the XML text"));
}

// The text is read once, decoded: the entity check and the parser see the same characters,
// whatever the file's encoding.
void TXMLDocument::Parse(const QString& text, const QString& source)
{
    // The reader lets some of them through (a NUL in a processing instruction); the document
    // would then be written as a file no reader takes.
    if (const qsizetype bad = qor::FirstNonXmlCharacter(text); bad >= 0)
        throw EXMLDocError(QStringLiteral("%1 is not a readable XML document: it holds a character XML cannot "
                                          "hold (U+%2, line %3)")
                               .arg(source)
                               .arg(text[bad].unicode(), 4, 16, QLatin1Char('0'))
                               .arg(text.left(bad).count(QLatin1Char('\n')) + 1));
    if (!qor::XmlEntityCheck::DocumentWithin(text, EntityExpansionLimit))
        throw EXMLDocError(QStringLiteral("%1 is refused: its entities expand beyond %2 characters, or its "
                                          "document type refers to parameter entities.")
                               .arg(source)
                               .arg(EntityExpansionLimit));
    QXmlStreamReader reader(text);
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
    if (const QString target = UnwritableInstruction(parsed); !target.isEmpty())
        throw EXMLDocError(QStringLiteral("%1 is not a readable XML document: %2 is not a name of a processing "
                                          "instruction")
                               .arg(source, target));
    DeclareUtf8(parsed);
    document_ = parsed;
    active_ = true;
}

void TXMLDocument::SaveToFile(const QString& path) const
{
    QString error;
    if (!qor::WriteFileWhole(path, document_.toByteArray(2), &error))
        throw EXMLDocError(error);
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
