/*
 * Wraps a DOM node for moving through a tree and for reading and replacing element text. Moves
 * from a null node give null nodes, so callers can chain them. Text and SetText share one notion
 * of a text piece, plain or CDATA, and SetText leaves child elements in place, adding the new text
 * after them.
 */
#include "platform/xml/IXMLNode.h"
#include "platform/xml/IXMLNodeList.h"
#include "platform/xml/XmlCharacters.h"

namespace {

bool IsTextPiece(const QDomNode& node)
{
    return node.isText() || node.isCDATASection();  // a CDATA section is also a text node
}

}  // namespace

IXMLNode IXMLNode::NextSibling() const
{
    return IsNull() ? IXMLNode() : IXMLNode(node_.nextSibling());
}

IXMLNode IXMLNode::ParentNode() const
{
    return IsNull() ? IXMLNode() : IXMLNode(node_.parentNode());
}

IXMLNodeList IXMLNode::ChildNodes() const
{
    return IXMLNodeList(node_);
}

bool IXMLNode::HasChildNodes() const
{
    return !IsNull() && node_.hasChildNodes();
}

// An element without children counts as a text element too.
bool IXMLNode::IsTextElement() const
{
    if (!node_.isElement())
        return false;
    for (QDomNode child = node_.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            return false;
    }
    return true;
}

QString IXMLNode::LocalName() const
{
    if (IsNull())
        return QString();
    const QString local = node_.localName();
    if (!local.isEmpty())
        return local;
    // The DOM gives no local name to nodes made without namespaces, so the prefix is cut here:
    // "a:b" gives "b", and "b" stays whole because -1 + 1 is 0.
    const QString name = node_.nodeName();
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

QString IXMLNode::Text() const
{
    if (IsNull())
        return QString();
    QString text;
    if (IsTextElement()) {
        for (QDomNode child = node_.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (IsTextPiece(child))
                text += child.nodeValue();
        }
    } else if (node_.isElement()) {
        text = node_.toElement().text();
    } else {
        text = node_.nodeValue();
    }
    // Text of white space alone reads as null, but other text keeps its outer spaces.
    return text.trimmed().isEmpty() ? QString() : text;
}

int IXMLNode::SetText(const QString& text)
{
    if (!node_.isElement())
        return 0;
    for (QDomNode child = node_.firstChild(); !child.isNull();) {
        // Taken before the removal, since a removed child no longer has a sibling to go on to.
        const QDomNode next = child.nextSibling();
        if (IsTextPiece(child))
            node_.removeChild(child);
        child = next;
    }
    int dropped = 0;
    const QString kept = qor::XmlCharactersOnly(text, dropped);
    if (!kept.isEmpty())
        node_.appendChild(node_.ownerDocument().createTextNode(kept));
    return dropped;
}
