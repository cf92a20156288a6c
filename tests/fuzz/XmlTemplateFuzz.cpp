// The XML template reader on any bytes: a template is read in its own encoding or refused, with
// its entities bounded whatever the encoding; the filler's tree operations run on what was read;
// and a document that was read, given texts holding any character, is written so that it reads
// back with the same texts.
#include "maintenance/QorXml.h"
#include "platform/rtl/Exception.h"
#include "platform/xml/IXMLNodeList.h"
#include "platform/xml/TXMLDocument.h"
#include "platform/xml/XmlTextDecoding.h"
#include <QDomDocument>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "XmlTemplateFuzz: %s\n", what);
    std::abort();
}

// Every text element's text, in document order.
void CollectTexts(IXMLNode node, QStringList& texts)
{
    for (; node; node = node.NextSibling()) {
        if (node.IsTextElement())
            texts << node.Text();
        else if (node.HasChildNodes())
            CollectTexts(node.ChildNodes().First(), texts);
    }
}

// Gives each text element a text made from the input itself, so that control characters, lone
// surrogates and markup characters reach the writer.
void FillTexts(IXMLNode node, const QString& source, qsizetype& at)
{
    for (; node; node = node.NextSibling()) {
        if (node.IsTextElement()) {
            const QString text = source.mid(at % std::max<qsizetype>(source.size(), 1), 12);
            at += 7;
            node.SetText(text);
        } else if (node.HasChildNodes()) {
            FillTexts(node.ChildNodes().First(), source, at);
        }
    }
}

// The characters of every text, CDATA section, comment and attribute value: each came from the
// template's own text or from an entity expansion the limit allows.
qint64 CharactersOf(const QDomNode& node)
{
    qint64 total = node.isCharacterData() || node.isProcessingInstruction() ? node.nodeValue().size() : 0;
    const QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        total += attributes.item(i).nodeValue().size();
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        total += CharactersOf(child);
    return total;
}

// Saved and read back as the filler's output is. The writer indents the children of an element,
// which adds white space to the text of an element that also holds a comment: the texts are
// compared without the white space at their ends.
void RoundTrip(TXMLDocument& document, const QString& source)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("filled.xml"));
    qsizetype at = 0;
    FillTexts(document.DocumentElement(), source, at);
    QStringList written;
    CollectTexts(document.DocumentElement(), written);
    TXMLDocument again;
    try {
        document.SaveToFile(path);
        again.LoadFromFile(path);
    } catch (const Exception&) {
        Fail("a document that was read and filled does not read back");
    }
    QStringList read;
    CollectTexts(again.DocumentElement(), read);
    if (read.size() != written.size())
        Fail("a document read back holds other elements than were written");
    for (qsizetype i = 0; i < read.size(); ++i)
        if (read[i].trimmed() != written[i].trimmed())
            Fail("a document read back holds other texts than were written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text;
    QString message;
    if (!qor::DecodeXmlBytes(bytes, text, message))
        return 0;
    TXMLDocument document;
    try {
        document.LoadFromXML(text);
    } catch (const Exception&) {
        return 0;
    }
    if (CharactersOf(document.DocumentElement().DomNode().ownerDocument()) > text.size() + TXMLDocument::EntityExpansionLimit)
        Fail("the entities of a document expanded beyond the limit");
    PruneBranches(document.DocumentElement(), nullptr, QString());
    if (document.DocumentElement())
        RoundTrip(document, text);
    return 0;
}
