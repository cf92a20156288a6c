#pragma once
// The XML template filler. A template is an XML file whose element texts say what goes where:
// a text naming a data field (the component name of a field of the host's open forms, in any
// capitals) is replaced by the field's value; other texts are fixed and may be edited in the
// options form first; elements marked "required:" stay in a branch that has content; whatever
// ends up empty is removed. XmlMake runs the whole sequence and saves the result in the
// temporary folder.
#include "platform/rtl/TStringList.h"
#include "platform/xml/TXMLDocument.h"
#include <memory>

class QORDBRichEdit;
class TQorOkCancelForm;

class QorXml : public TXMLDocument {
    Q_OBJECT
public:
    explicit QorXml(QObject* owner = nullptr);
    ~QorXml() override;

    // Chooses and loads a template (copying the installation's templates into an empty local
    // Docs folder first); true when the document is active afterwards. A template that cannot be
    // read raises EXMLDocError.
    bool Open(QORDBRichEdit* log);
    // Saves the document under a name the user chooses; true when the user confirmed.
    bool Save();
    // Builds the editors of the fixed elements of the node, its following siblings and their
    // descendants; a null node starts afresh from the document element.
    void EditStaticData(IXMLNode node, QORDBRichEdit* log);
    // Fills and cleans the node, its following siblings and their descendants.
    void FillData(IXMLNode node, QORDBRichEdit* log, const QString& indent);
    // Fills, prunes and lists the tree below the node.
    void MakeXml(IXMLNode node, QORDBRichEdit* log, const QString& indent);

    TQorOkCancelForm* OptionsForm() const { return options_; }
    // Local names of the elements with an editor, the editors as objects.
    const TStringList& Editors() const { return editors_; }

private:
    // The fields of the host's forms, read afresh: a list kept from an earlier run would name
    // fields that have since been freed and miss those made since.
    void RebuildFields();
    void EnsureFields();
    bool IsFieldName(const QString& text) const;
    void AddEditor(const IXMLNode& element);

    TQorOkCancelForm* options_ = nullptr;  // freed with the document
    TStringList editors_;
    std::unique_ptr<TStringList> fields_;
    int editorTop_ = 20;
};

// Shows the options form for the document's fixed texts; unless cancelled, writes the edited
// texts into their elements, and on "Save As" saves the template. Returns the form's result.
int EditStaticData(QorXml* document, QORDBRichEdit* log);
// Choose a template, edit it, fill it, and save it as fileName in the temporary folder.
void XmlMake(const QString& fileName, QORDBRichEdit* log);
// Sending is not supported; always false.
bool XmlTransmit(const QString& fileName, QORDBRichEdit* log);

// Node tests; the log and indent are not used.
bool IsNonEmptyNonRequiredTextElement(const IXMLNode& node, QORDBRichEdit* log, const QString& indent);
bool RequiredNode(const IXMLNode& node, QORDBRichEdit* log, const QString& indent);
bool HasText(const IXMLNode& node, QORDBRichEdit* log, const QString& indent);

// Tree operations. DeleteNode returns the next sibling, or the parent when there is none; the
// others return null when they removed the node, else the node.
IXMLNode DeleteNode(IXMLNode node, QORDBRichEdit* log, const QString& indent);
IXMLNode DeleteEmptyText(IXMLNode node, QORDBRichEdit* log, const QString& indent);
IXMLNode DeleteChildless(IXMLNode node, QORDBRichEdit* log, const QString& indent);
IXMLNode PruneBranches(IXMLNode node, QORDBRichEdit* log, const QString& indent);
void DisplayTree(IXMLNode node, QORDBRichEdit* log, const QString& indent);
