/*
 * Turns an XML template into a document filled from data-set fields. XmlMake drives the path: Open
 * loads the template the user picks, EditStaticData offers its fixed texts for editing, MakeXml
 * puts in the field values and prunes what stayed empty, and the result goes to the temporary
 * folder. An element's text is either a field name, a fixed text or one bearing the mark
 * "required:"; the sorted field list, rebuilt when a walk starts at the root, tells the first kind
 * from the others. The walks that delete nodes fetch the next sibling first.
 */
#include "maintenance/QorXml.h"
#include "controls/Qornodeedit.h"
#include "controls/Qorokcancel.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFileList.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorfieldformat.h"
#include "foundation/Qorini.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "foundation/Qorsystem.h"
#include "foundation/Qorpaths.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include "platform/xml/IXMLNodeList.h"
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

namespace {

const QString kXmlRequiredMark = QStringLiteral("required:");
const QString kXmlIniSection = QStringLiteral("LastXmlOpen");
const QString kXmlIniKey = QStringLiteral("FileName");
const QString kXmlFilter = QStringLiteral("XML|*.xml");

QString LastXmlFile()
{
    return IniReadString(qor::RoderavAvudIniPath(), kXmlIniSection, kXmlIniKey, QString());
}

void RememberXmlFile(const QString& path)
{
    IniWriteString(qor::RoderavAvudIniPath(), kXmlIniSection, kXmlIniKey, path);
}

qor::FileDialogRequest XmlFileRequest(const QString& title)
{
    qor::FileDialogRequest request;
    request.title = title;
    request.folder = InstalledDocsDir();
    request.fileName = LastXmlFile();
    request.filter = qor::QtFileFilter(kXmlFilter);
    request.defaultExt = QStringLiteral("*.xml");
    return request;
}

bool IsRequiredMarkAlone(const QString& text)
{
    return text.compare(kXmlRequiredMark, Qt::CaseInsensitive) == 0;
}

QString WithoutRequiredMark(const QString& text)
{
    return RemoveString(text, kXmlRequiredMark).trimmed();
}

// A text element holds its text as a child node, so HasChildNodes alone would take a leaf for a
// branch.
bool IsXmlBranch(const IXMLNode& node)
{
    return node.HasChildNodes() && !node.IsTextElement();
}

// Sets an element's text; the characters XML cannot hold (a NUL or another control character in
// a field) are left out, and the log says so.
void SetElementText(IXMLNode element, const QString& text, QORDBRichEdit* log, const QString& indent)
{
    const int dropped = element.SetText(text);
    if (dropped > 0)
        ShowText(log, QColor(Qt::red),
                 indent + QStringLiteral("%1: %2 character(s) that XML cannot hold left out")
                              .arg(element.LocalName())
                              .arg(dropped));
}

// Looks at direct children only, and HasText accepts text elements only: a nested branch adds
// nothing, and neither does a child holding just the mark.
int CountChildrenWithContent(const IXMLNode& branch)
{
    int count = 0;
    for (IXMLNode child = branch.ChildNodes().First(); child; child = child.NextSibling())
        count += HasText(child, nullptr, QString()) ? 1 : 0;
    return count;
}

}  // namespace

// ---- The document -------------------------------------------------------------------------------

QorXml::QorXml(QObject* owner) : TXMLDocument(owner), options_(new TQorOkCancelForm(this))
{
    options_->SetCaption(QStringLiteral("Xml Transfer Options"));
    options_->resize(600, options_->height());
}

QorXml::~QorXml()
{
    // The editors belong to the options form, so the list lets go of them before the form is
    // deleted.
    editors_.Clear();
    delete options_;
}

bool QorXml::Open(QORDBRichEdit* log)
{
    // Templates are copied in only while the installed folder holds no XML file at all; a single
    // one is enough to skip the copy.
    if (QorFileList(InstalledDocsDir(QStringLiteral("*.xml"))).Count() == 0)
        CopyFiles(UninstalledDocsDir(QStringLiteral("*.xml")), InstalledDocsDir(), qfoKeep, nullptr, true);
    QString path;
    if (qor::ui().OpenFile(XmlFileRequest(QStringLiteral("XML Template")), path) && !path.isEmpty()) {
        LoadFromFile(path);
        RememberXmlFile(path);
        SetActive(true);
    }
    if (log)
        log->setPlainText(XML());
    // A cancelled dialog leaves the document as it was, so one that was already active still
    // answers true.
    return Active();
}

bool QorXml::Save()
{
    QString path;
    if (!qor::ui().SaveFile(XmlFileRequest(QStringLiteral("Save XML Document")), path) || path.isEmpty())
        return false;
    SaveToFile(path);
    RememberXmlFile(path);
    return true;
}

void QorXml::RebuildFields()
{
    // The caller owns the list GetFields returns. The kept list is set to sorted and
    // case-insensitive before it is filled, so a template may write "lastname" for the field
    // "LastName".
    const std::unique_ptr<TStringList> all(GetFields(nullptr, nullptr));
    fields_ = std::make_unique<TStringList>();
    fields_->SetSorted(true);
    fields_->SetCaseSensitive(false);
    // A field its data set made by itself has no name; an empty element is not its place.
    for (int i = 0; i < all->Count(); ++i) {
        if (!all->Strings(i).isEmpty())
            fields_->AddObject(all->Strings(i), all->Objects(i));
    }
}

void QorXml::EnsureFields()
{
    if (!fields_)
        RebuildFields();
}

bool QorXml::IsFieldName(const QString& text) const
{
    return fields_ && fields_->IndexOf(text) >= 0;
}

void QorXml::AddEditor(const IXMLNode& element)
{
    QWidget* box = options_->ScrollBox->widget();
    auto* edit = new QorNodeEdit(box);
    qor::SetOwner(edit, options_);
    // The editor keeps its element, which is how the free EditStaticData later writes the text
    // back to the right place.
    edit->Node = element;
    edit->setText(element.Text());
    edit->move(options_->ScrollBox->width() / 3, editorTop_);
    edit->resize(edit->width() * 3, edit->height());
    auto* label = new QLabel(element.LocalName(), options_);
    label->adjustSize();
    PositionLeft(label, edit, 4);
    editors_.AddObject(element.LocalName(), edit);
    // Stacks the editors with a gap of 4: from 20, an editor 25 high puts the next at 49. The box
    // grows along, so that scrolling reaches the last one.
    editorTop_ += edit->height() + 4;
    box->setMinimumHeight(editorTop_);
}

void QorXml::EditStaticData(IXMLNode node, QORDBRichEdit* log)
{
    // A null node means a fresh start from the document element, with the editor list, the
    // position and the field list reset.
    if (!node) {
        editors_.Clear();
        node = DocumentElement();
        editorTop_ = 20;
        options_->layout()->activate();  // the editors are placed by the scroll box's width
        RebuildFields();
    }
    EnsureFields();
    for (IXMLNode next; node; node = next) {
        next = node.NextSibling();
        if (IsNonEmptyNonRequiredTextElement(node, log, QString())) {
            // A text that names a field gets no editor, since FillData will replace it with the
            // field's value.
            if (!IsFieldName(node.Text()))
                AddEditor(node);
        } else if (node.HasChildNodes()) {
            // Entered only when there is a child: a null first child would be taken for a fresh
            // start and walk the whole document again.
            EditStaticData(node.ChildNodes().First(), log);
        }
    }
}

void QorXml::FillData(IXMLNode node, QORDBRichEdit* log, const QString& indent)
{
    if (!node)
        return;
    if (node == DocumentElement())
        RebuildFields();
    EnsureFields();
    for (IXMLNode next; node; node = next) {
        next = node.NextSibling();
        if (node.IsTextElement()) {
            // A text that is no field name stays as it is, which keeps fixed texts and required
            // marks for PruneBranches to judge.
            const int index = fields_->IndexOf(node.Text());
            if (const auto* field = index >= 0 ? qobject_cast<TField*>(fields_->Objects(index)) : nullptr)
                SetElementText(node, FormatXml(field), log, indent);
        } else {
            ShowText(log, indent + node.LocalName());
            if (node.HasChildNodes())
                FillData(node.ChildNodes().First(), log, indent + QLatin1Char('\t'));
        }
        // Runs after the recursion, so emptiness travels upward: if City is the only child of
        // Address and its field is empty, City goes first and then the childless Address.
        // DeleteEmptyText returns a null node for what it deleted, which keeps DeleteChildless
        // from deleting it twice.
        DeleteChildless(DeleteEmptyText(node, log, indent), log, indent);
    }
}

void QorXml::MakeXml(IXMLNode node, QORDBRichEdit* log, const QString& indent)
{
    ShowText(log, QColor(Qt::blue), QStringLiteral("FillData   ---------------------------------------"));
    FillData(node, log, indent);
    // Pruning has to follow the filling, because whether a required element stays depends on the
    // values its siblings received.
    PruneBranches(node, log, indent);
    ShowText(log, QColor(Qt::blue), QStringLiteral("DisplayTree ---------------------------------------"));
    DisplayTree(node, log, indent);
}

// ---- Free functions ------------------------------------------------------------------------------

int EditStaticData(QorXml* document, QORDBRichEdit* log)
{
    document->EditStaticData(IXMLNode(), log);
    const int result = document->OptionsForm()->ShowModal();
    if (result != mrCancel) {
        const TStringList& editors = document->Editors();
        for (int i = 0; i < editors.Count(); ++i) {
            // A text the user clears leaves its element empty, and FillData then removes it.
            if (auto* edit = qobject_cast<QorNodeEdit*>(editors.Objects(i)))
                SetElementText(edit->Node, edit->text(), log, QString());
        }
    }
    // Save As writes the template with the edited fixed texts; in XmlMake this comes before
    // MakeXml, so the saved file still holds the field names.
    if (result == TQorOkCancelForm::SaveAsResult)
        document->Save();
    return result;
}

void XmlMake(const QString& fileName, QORDBRichEdit* log)
{
    // Deleted before the function returns, also when a template cannot be read.
    const std::unique_ptr<QorXml> document = std::make_unique<QorXml>(qApp);
    if (document->Open(nullptr)) {
        if (log)
            log->setPlainText(document->XML());
        if (EditStaticData(document.get(), log) != mrCancel) {
            document->MakeXml(document->DocumentElement(), log, QString());
            document->SaveToFile(InTempDir(fileName));
        }
    }
    document->SetActive(false);
}

bool XmlTransmit(const QString&, QORDBRichEdit*)
{
    return false;
}

bool IsNonEmptyNonRequiredTextElement(const IXMLNode& node, QORDBRichEdit*, const QString&)
{
    if (!node.IsTextElement())
        return false;
    const QString text = node.Text();
    return !text.isEmpty() && !IsRequiredMarkAlone(text);
}

bool RequiredNode(const IXMLNode& node, QORDBRichEdit*, const QString&)
{
    return node.IsTextElement() && node.Text().contains(kXmlRequiredMark, Qt::CaseInsensitive);
}

bool HasText(const IXMLNode& node, QORDBRichEdit*, const QString&)
{
    return node.IsTextElement() && !WithoutRequiredMark(node.Text()).isEmpty();
}

// Sibling and parent are read before the deletion, as the node's links cannot be relied on
// afterwards. Returns the next sibling, or the parent when the last child went.
IXMLNode DeleteNode(IXMLNode node, QORDBRichEdit*, const QString&)
{
    if (!node)
        return IXMLNode();
    const IXMLNode next = node.NextSibling();
    const IXMLNode parent = node.ParentNode();
    parent.ChildNodes().Delete(node);
    return next ? next : parent;
}

IXMLNode DeleteEmptyText(IXMLNode node, QORDBRichEdit* log, const QString& indent)
{
    if (node.IsTextElement() && node.Text().isEmpty()) {
        DeleteNode(node, log, indent);
        return IXMLNode();
    }
    return node;
}

IXMLNode DeleteChildless(IXMLNode node, QORDBRichEdit* log, const QString& indent)
{
    if (node && !node.HasChildNodes()) {
        DeleteNode(node, log, indent);
        return IXMLNode();
    }
    return node;
}

IXMLNode PruneBranches(IXMLNode node, QORDBRichEdit* log, const QString& indent)
{
    node = DeleteEmptyText(node, log, indent);
    if (node && IsXmlBranch(node)) {
        // Counted once before the loop, so every required child is judged by the same number
        // whatever its siblings lose meanwhile. With Name "Smith" and Fax "required:" the count is
        // 1 and Fax stays as an empty element; without Name it is 0, Fax is deleted, and the
        // branch follows it.
        const int withContent = CountChildrenWithContent(node);
        for (IXMLNode child = node.ChildNodes().First(), next; child; child = next) {
            next = child.NextSibling();
            child = PruneBranches(child, log, indent);
            // The mark is handled here and not in the child's own call, because only the parent
            // knows whether the branch has content.
            if (RequiredNode(child, log, indent)) {
                child.SetText(WithoutRequiredMark(child.Text()));
                // An emptied text element has no child left, yet in a branch with content it
                // is exactly what must stay.
                if (withContent > 0)
                    continue;
                child = DeleteEmptyText(child, log, indent);
            }
            DeleteChildless(child, log, indent);
        }
    }
    return DeleteChildless(node, log, indent);
}

void DisplayTree(IXMLNode node, QORDBRichEdit* log, const QString& indent)
{
    // Covers the node and the siblings after it; each level adds a tab, and a text element shows
    // as "Name: Smith".
    for (; node; node = node.NextSibling()) {
        if (node.IsTextElement()) {
            ShowText(log, indent + node.LocalName() + QStringLiteral(": ") + node.Text());
        } else {
            ShowText(log, indent + node.LocalName());
            if (node.HasChildNodes())
                DisplayTree(node.ChildNodes().First(), log, indent + QLatin1Char('\t'));
        }
    }
}

namespace QorXmlUnit {
void Register() { qor::RegisterComponents<QorXml>(qor::palette::Qor); }
}  // namespace QorXmlUnit
QOR_REGISTER_UNIT(QorXmlUnit::Register);
