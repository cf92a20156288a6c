#pragma once
// The child nodes of one XML node, in document order.
#include "platform/xml/IXMLNode.h"

class IXMLNodeList {
public:
    IXMLNodeList() = default;
    explicit IXMLNodeList(const QDomNode& parent) : parent_(parent) {}

    int Count() const;
    IXMLNode Get(int index) const;
    IXMLNode First() const;
    // Takes the node out of the list; false when it is not one of the list's nodes.
    bool Delete(const IXMLNode& node);

private:
    QDomNode parent_;
};
