/*
 * Holds only the parent and asks it anew at each call, so changes to the tree show at once and a
 * null parent reads as an empty list.
 */
#include "platform/xml/IXMLNodeList.h"

int IXMLNodeList::Count() const
{
    return parent_.isNull() ? 0 : parent_.childNodes().size();
}

IXMLNode IXMLNodeList::Get(int index) const
{
    return parent_.isNull() ? IXMLNode() : IXMLNode(parent_.childNodes().item(index));
}

IXMLNode IXMLNodeList::First() const
{
    return parent_.isNull() ? IXMLNode() : IXMLNode(parent_.firstChild());
}

bool IXMLNodeList::Delete(const IXMLNode& node)
{
    if (parent_.isNull() || node.IsNull() || node.DomNode().parentNode() != parent_)
        return false;
    return !parent_.removeChild(node.DomNode()).isNull();
}
