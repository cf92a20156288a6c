#pragma once
// One node of an XML document: a light handle that may be null, as the node interface of the
// XML document class hands them out. Handles of one node compare equal, and a handle stays valid
// for as long as its document lives, also after the node is taken out of the tree.
//
// A text element is an element without element children; its text is that of its text and
// CDATA children together, and a text of white space alone reads as empty.
#include <QDomNode>
#include <QString>

class IXMLNodeList;

class IXMLNode {
public:
    IXMLNode() = default;
    explicit IXMLNode(const QDomNode& node) : node_(node) {}

    bool IsNull() const { return node_.isNull(); }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(const IXMLNode& other) const { return node_ == other.node_; }

    IXMLNode NextSibling() const;
    // The document element's parent is the document node.
    IXMLNode ParentNode() const;
    IXMLNodeList ChildNodes() const;
    bool HasChildNodes() const;
    bool IsTextElement() const;
    // The name without a namespace prefix.
    QString LocalName() const;
    // The text of a text element; of any other node, the text of its whole subtree.
    QString Text() const;
    // Replaces the text children of an element by one text, or by none for an empty text. The
    // characters XML cannot hold are left out, so that the document can be written and read
    // back; returns how many were.
    int SetText(const QString& text);

    const QDomNode& DomNode() const { return node_; }

private:
    QDomNode node_;
};
