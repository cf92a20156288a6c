/*
 * Three rows of buttons and lists that act on the attached editor and show the attributes at its
 * caret. User input runs from a widget's signal to a handler, which asks Changing before it alters
 * text and then writes through CurrAttr or the editor. The other way round, CaretChanged calls
 * ShowCurrentAttributes, which fills the widgets while showing_ keeps them from writing back.
 * Dialogs, messages and questions go through qor::ui(). Without an editor the handlers that work
 * on it do nothing.
 */
#include "platform/wordproc/TWPToolBar.h"
#include "platform/ui/CurrentPrinter.h"
#include "platform/ui/UiServices.h"
#include "platform/wordproc/WPRichText.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kWPToolZoomStep = 10;
constexpr int kWPToolFontNamesWidth = 160;
constexpr char kWPToolRtfMime[] = "text/rtf";

}  // namespace

TWPToolBar::TWPToolBar(QWidget* parent) : QWidget(parent) {
    // The buttons speak the desktop's font, whatever font the editor's window gives its text.
    setFont(QApplication::font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolBar* characters = AddRow();
    fontNames_ = new QFontComboBox(characters);
    fontNames_->setFixedWidth(kWPToolFontNamesWidth);
    characters->addWidget(fontNames_);
    // currentTextChanged comes from the user's choice and from setCurrentText alike; showing_
    // tells the two apart.
    connect(fontNames_, &QFontComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!showing_) SetFontName(name);
    });
    fontSizes_ = new QComboBox(characters);
    fontSizes_->setEditable(true);
    // The sizes are added before the signal is connected, so filling the list calls no handler.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSizes_->addItem(QString::number(size));
    characters->addWidget(fontSizes_);
    connect(fontSizes_, &QComboBox::currentTextChanged, this, [this](const QString& size) {
        if (!showing_) SetFontSize(size);
    });
    AddAction(characters, wptBold, tr("Bold"), &TWPToolBar::ToggleBold);
    AddAction(characters, wptItalic, tr("Italic"), &TWPToolBar::ToggleItalic);
    AddAction(characters, wptUnderline, tr("Underline"), &TWPToolBar::ToggleUnderline);
    AddAction(characters, wptColor, tr("Colour"), &TWPToolBar::ChooseColor);
    QToolBar* paragraphs = AddRow();
    AddAction(paragraphs, wptAlignLeft, tr("Left"), &TWPToolBar::AlignLeft);
    AddAction(paragraphs, wptAlignCenter, tr("Centre"), &TWPToolBar::AlignCenter);
    AddAction(paragraphs, wptAlignRight, tr("Right"), &TWPToolBar::AlignRight);
    AddAction(paragraphs, wptAlignBlock, tr("Block"), &TWPToolBar::AlignBlock);
    AddAction(paragraphs, wptPrint, tr("Print"), &TWPToolBar::Print);
    AddAction(paragraphs, wptPrintSetup, tr("Print Setup"), &TWPToolBar::PrintSetup);
    AddAction(paragraphs, wptZoomIn, tr("Zoom In"), &TWPToolBar::ZoomIn);
    AddAction(paragraphs, wptZoomOut, tr("Zoom Out"), &TWPToolBar::ZoomOut);
    QToolBar* editing = AddRow();
    AddAction(editing, wptCopy, tr("Copy"), &TWPToolBar::Copy);
    AddAction(editing, wptCut, tr("Cut"), &TWPToolBar::Cut);
    AddAction(editing, wptPaste, tr("Paste"), &TWPToolBar::Paste);
    AddAction(editing, wptSelectAll, tr("Select All"), &TWPToolBar::SelectAll);
    AddAction(editing, wptFind, tr("Find"), &TWPToolBar::Find);
    AddAction(editing, wptReplace, tr("Replace"), &TWPToolBar::Replace);
    // A checkable action flips its mark on each click, even when the editor refuses the change;
    // the refresh connected below puts the mark right.
    for (TWPToolAction id : {wptBold, wptItalic, wptUnderline, wptAlignLeft, wptAlignCenter, wptAlignRight, wptAlignBlock})
        Action(id)->setCheckable(true);
    // A button's own click shows what the text became, not the click's toggle.
    for (TWPToolAction id : {wptBold, wptItalic, wptUnderline, wptAlignLeft, wptAlignCenter, wptAlignRight, wptAlignBlock})
        connect(Action(id), &QAction::triggered, this, &TWPToolBar::ShowCurrentAttributes);
}

QToolBar* TWPToolBar::AddRow() {
    auto* row = new QToolBar(this);
    // Numbered before the row is appended, so the names start at Row1.
    row->setObjectName(QStringLiteral("Row%1").arg(rows_.size() + 1));
    layout()->addWidget(row);
    rows_ << row;
    return row;
}

void TWPToolBar::AddAction(QToolBar* row, TWPToolAction id, const QString& text, void (TWPToolBar::*handler)()) {
    QAction* action = row->addAction(text);
    // Connected before the constructor adds ShowCurrentAttributes to the same signal. Qt calls
    // slots in the order of connection, so the refresh sees the text already changed.
    connect(action, &QAction::triggered, this, handler);
    // The id is the index, so actions can be added in any order; ids without a button stay null.
    if (actions_.size() <= id) actions_.resize(id + 1);
    actions_[id] = action;
}

// An id beyond the list gives null instead of an invalid access.
QAction* TWPToolBar::Action(TWPToolAction action) const { return actions_.value(action); }

void TWPToolBar::SetEditor(qor::WPRichText* editor) {
    // Only connections from the old editor to this bar are cut; others listening to that editor
    // keep theirs.
    if (editor_) disconnect(editor_, nullptr, this, nullptr);
    editor_ = editor;
    if (editor_) connect(editor_, &qor::WPRichText::CaretChanged, this, &TWPToolBar::ShowCurrentAttributes);
    ShowCurrentAttributes();
}

// The lists and buttons say what the text at the caret is, as the user moves through it.
void TWPToolBar::ShowCurrentAttributes() {
    // With the editor taken away the lists and marks stay as they last were.
    if (!editor_) return;
    // Set back when the function is left. Without it, moving onto a selection of mixed fonts would
    // write the first character's font and size over all of it.
    const QScopedValueRollback showing(showing_, true);
    const TWPSetModeControl& attributes = editor_->CurrAttr;
    fontNames_->setCurrentText(attributes.GetFontName());
    // The double drops needless decimals: 12 is shown as "12" and 10.5 as "10.5".
    fontSizes_->setCurrentText(QString::number(double(attributes.GetSize())));
    const TWrtStyle style = attributes.GetStyle();
    // setChecked emits toggled but not triggered, so showing a state doesn't run the button's
    // handler.
    Action(wptBold)->setChecked(style.Contains(wsBold));
    Action(wptItalic)->setChecked(style.Contains(wsItalic));
    Action(wptUnderline)->setChecked(style.Contains(wsUnderline));
    const TParAlign alignment = attributes.GetAlignment();
    Action(wptAlignLeft)->setChecked(alignment == paralLeft);
    Action(wptAlignCenter)->setChecked(alignment == paralCenter);
    Action(wptAlignRight)->setChecked(alignment == paralRight);
    Action(wptAlignBlock)->setChecked(alignment == paralBlock);
}

// Asked before the text is changed; the editor can refuse. It is false without an editor, so most
// handlers need no null test beside it.
bool TWPToolBar::Changing() { return editor_ && editor_->Changing(); }

void TWPToolBar::ToggleBold() {
    if (!Changing()) return;
    // The first selected character decides for the whole selection: if it is bold, bold is removed
    // everywhere, else it is added everywhere. Italic and underline work the same way.
    if (editor_->CurrAttr.GetStyle().Contains(wsBold)) editor_->CurrAttr.DeleteStyle({wsBold});
    else editor_->CurrAttr.AddStyle({wsBold});
}

void TWPToolBar::ToggleItalic() {
    if (!Changing()) return;
    if (editor_->CurrAttr.GetStyle().Contains(wsItalic)) editor_->CurrAttr.DeleteStyle({wsItalic});
    else editor_->CurrAttr.AddStyle({wsItalic});
}

void TWPToolBar::ToggleUnderline() {
    if (!Changing()) return;
    if (editor_->CurrAttr.GetStyle().Contains(wsUnderline)) editor_->CurrAttr.DeleteStyle({wsUnderline});
    else editor_->CurrAttr.AddStyle({wsUnderline});
}

void TWPToolBar::AlignLeft() {
    if (Changing()) editor_->CurrAttr.SetAlignment(paralLeft);
}

void TWPToolBar::AlignCenter() {
    if (Changing()) editor_->CurrAttr.SetAlignment(paralCenter);
}

void TWPToolBar::AlignRight() {
    if (Changing()) editor_->CurrAttr.SetAlignment(paralRight);
}

void TWPToolBar::AlignBlock() {
    if (Changing()) editor_->CurrAttr.SetAlignment(paralBlock);
}

void TWPToolBar::ChooseColor() {
    if (!editor_) return;
    QColor color = editor_->CurrAttr.GetTextColor(editor_->CurrAttr.GetColor());
    // Changing is asked only after a colour was chosen, so a cancelled dialog doesn't announce a
    // change.
    if (!qor::ui().SelectColor(color) || !Changing()) return;
    // A colour new to the document is appended to its table first, since SetColor takes a number
    // and not a colour.
    editor_->CurrAttr.SetColor(editor_->CurrAttr.ColorToNr(color, true));
}

void TWPToolBar::SetFontName(const QString& name) {
    if (!name.isEmpty() && Changing()) editor_->CurrAttr.SetFontName(name);
}

void TWPToolBar::SetFontSize(const QString& size) {
    bool ok = false;
    const double points = size.toDouble(&ok);
    if (ok && points > 0 && Changing()) editor_->CurrAttr.SetSize(float(points));
}

// Pages as they are laid out, each scaled from the control's inches to the printer's.
void TWPToolBar::Print() {
    if (!editor_) return;
    QPrinter printer(QPrinter::HighResolution);
    qor::UseCurrentPrinter(printer);
    qor::PrintDialogRequest request;
    request.printer = &printer;
    request.printerName = qor::CurrentPrinterName();
    // The request is filled with the whole document as the proposed range, counted from 1; the
    // dialog's answer comes back in the same fields.
    request.fromPage = 1;
    request.toPage = editor_->CountPages();
    if (!qor::ui().PrintDialog(request)) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // A printer of 960 dots per inch and a control of 96 give a factor of 10.
    const double scale = printer.resolution() / editor_->GetCurrentXPixelsPerInch();
    const int first = std::max(1, request.fromPage);
    // An end of 0 or less means up to the last page, and the range is cut to the pages there are:
    // 3 to 20 in a document of 10 pages prints 3 to 10.
    const int last = std::min(editor_->CountPages(), request.toPage > 0 ? request.toPage : editor_->CountPages());
    for (int page = first; page <= last; ++page) {
        // begin has already opened the first page, so a new one is needed only between pages.
        if (page > first) printer.newPage();
        // Saved and restored around each page, or the scale would multiply from one page to the
        // next.
        painter.save();
        painter.scale(scale, scale);
        // Pages count from 1 in the request and from 0 in PaintPage.
        editor_->PaintPage(painter, page - 1);
        painter.restore();
    }
    painter.end();
}

void TWPToolBar::PrintSetup() {
    QPrinter printer;
    qor::UseCurrentPrinter(printer);
    qor::PrintDialogRequest request;
    request.printer = &printer;
    request.printerName = qor::CurrentPrinterName();
    // Only the chosen name is kept, as the current printer that Print later starts from; the local
    // QPrinter goes away with its settings.
    if (qor::ui().PrintDialog(request)) qor::SetCurrentPrinter(request.printerName);
}

void TWPToolBar::ZoomIn() {
    if (editor_) editor_->SetZoom(editor_->Zoom() + kWPToolZoomStep);
}

void TWPToolBar::ZoomOut() {
    if (editor_) editor_->SetZoom(editor_->Zoom() - kWPToolZoomStep);
}

void TWPToolBar::Copy() {
    if (!editor_ || editor_->SelLength() == 0) return;
    auto* data = new QMimeData;  // the clipboard owns it
    // Offers RTF and plain text together, so a program that doesn't read RTF still gets the words.
    // Paste decodes with Latin-1 too, which maps each byte to one character and back; the two have
    // to stay alike.
    data->setData(QString::fromLatin1(kWPToolRtfMime), editor_->GetSelectionAsString().toLatin1());
    data->setText(editor_->GetSelText());
    QApplication::clipboard()->setMimeData(data);
}

void TWPToolBar::Cut() {
    if (!editor_ || editor_->SelLength() == 0) return;
    // Copied first, because the selected text is gone after SetSelText. If the editor refuses the
    // change, the copy stays on the clipboard and the text stays in place.
    Copy();
    if (Changing()) editor_->SetSelText(QString());
}

void TWPToolBar::Paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!editor_ || !data || !Changing()) return;
    const QByteArray rtf = data->data(QString::fromLatin1(kWPToolRtfMime));
    // RTF wins over plain text when the clipboard has both, so that formatting survives.
    if (!rtf.isEmpty()) editor_->LoadFromString(QString::fromLatin1(rtf));
    else if (data->hasText()) editor_->InputString(data->text());
}

void TWPToolBar::SelectAll() {
    if (editor_) editor_->SelectAll();
}

void TWPToolBar::Find() {
    if (!editor_) return;
    QString text = editor_->GetSelText();
    if (!qor::ui().InputQuery(tr("Find"), tr("Text to find:"), text) || text.isEmpty()) return;
    qor::WPFinder& finder = editor_->Finder();
    // The search starts behind the selection. A hit is selected at the end, so repeating the
    // command moves on to the next one instead of finding the same again.
    finder.SetPosition(editor_->SelStart() + editor_->SelLength());
    if (!finder.Next(text, false)) {
        // Nothing further on: one more try from the start, so hits before the caret are found too.
        // Only when that fails as well is the text reported missing.
        finder.ToStart();
        if (!finder.Next(text, false)) {
            qor::ui().ShowMessage(tr("\"%1\" was not found.").arg(text));
            return;
        }
    }
    editor_->SelectText(finder.FoundPosition(), finder.FoundLength());
}

void TWPToolBar::Replace() {
    if (!editor_) return;
    QString text = editor_->GetSelText();
    if (!qor::ui().InputQuery(tr("Replace"), tr("Text to find:"), text) || text.isEmpty()) return;
    QString replacement;
    // Only cancelling stops here. An empty replacement is accepted and deletes each hit.
    if (!qor::ui().InputQuery(tr("Replace"), tr("Replace with:"), replacement)) return;
    qor::WPFinder& finder = editor_->Finder();
    // Replaces through the whole document, wherever the caret stands.
    finder.ToStart();
    int replaced = 0;
    editor_->BeginUpdate();
    while (finder.Next(text, false)) {
        // Asked once, at the first hit, so a search without hits doesn't announce a change. The
        // break leaves only the loop, so EndUpdate still matches BeginUpdate.
        if (replaced == 0 && !Changing()) break;
        editor_->SelectText(finder.FoundPosition(), finder.FoundLength());
        editor_->SetSelText(replacement);
        // Goes on behind the inserted text. Replacing "a" with "aa" would otherwise find its own
        // result forever; a hit at 5 with a replacement of 2 characters continues at 7.
        finder.SetPosition(finder.FoundPosition() + int(replacement.size()));
        ++replaced;
    }
    editor_->EndUpdate();
    if (replaced == 0) qor::ui().ShowMessage(tr("\"%1\" was not found.").arg(text));
}
