#pragma once
// The XML document component: loads a file into a tree of nodes, hands out its document
// element, and writes the tree back. White space between elements is not kept as nodes. A file
// is read in its own encoding: UTF-8, UTF-16 or UTF-32 (with or without a byte-order mark), or
// the one its XML declaration names.
// External entities are never resolved, and a document whose entities expand beyond a small
// bound is refused, so that a hostile file cannot make the program read other files or fill
// the memory. Errors raise EXMLDocError.
#include "platform/component/TComponent.h"
#include "platform/xml/IXMLNode.h"
#include <QDomDocument>

class TXMLDocument : public TComponent {
    Q_OBJECT
public:
    // The most characters that the entity references of one document may expand into.
    static constexpr qint64 EntityExpansionLimit = 65536;

    explicit TXMLDocument(QObject* owner = nullptr);

    // Reads the file; the document is active afterwards. A file that cannot be read or parsed
    // raises EXMLDocError and leaves the document as it was.
    void LoadFromFile(const QString& path);
    // The same from text.
    void LoadFromXML(const QString& xml);
    // Writes the document as UTF-8, declared so; raises EXMLDocError when it cannot.
    void SaveToFile(const QString& path) const;

    bool Active() const { return active_; }
    // Making the document inactive empties it.
    void SetActive(bool active);

    // The root element; null while inactive.
    IXMLNode DocumentElement() const;
    // The document as text.
    QString XML() const;

private:
    void Parse(const QString& text, const QString& source);

    QDomDocument document_;
    bool active_ = false;
};
