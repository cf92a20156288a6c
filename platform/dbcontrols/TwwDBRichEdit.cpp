/*
 * Keeps a rich-text document and an RTF memo field in step, and lets callers edit and search the
 * document by position. A change of record arrives through OnDataChange and replaces the text.
 * Edits raise contentsChanged, which marks the link modified, and the document goes back to the
 * field as RTF through OnUpdateData. showingField_ is set while field text is being loaded, so
 * that loading is not taken for an edit. The setters that move the selection work on a copy of the
 * text cursor and must hand it back with setTextCursor.
 */
#include "platform/dbcontrols/TwwDBRichEdit.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/dbcontrols/RichEditLines.h"
#include "platform/db/TField.h"
#include "platform/report/RichTextPrintJob.h"
#include "platform/richtext/HiddenTextView.h"
#include "platform/richtext/RichText.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextFile.h"
#include "platform/ui/CurrentPrinter.h"
#include <QFile>
#include <QFocusEvent>
#include <QIODevice>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <utility>

TwwDBRichEdit::TwwDBRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    new qor::HiddenTextView(document());  // owned by the document
    // contentsChanged fires for changes made by code as well as by the user. SetRtf or a file load
    // called from outside therefore counts as an edit of the bound field, even though it clears
    // the document's own modified flag.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!showingField_ && link_.Field()) link_.Modified();
    });
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] {
        if (link_.Field()) link_.Field()->SetAsString(qor::RtfText(Rtf()));
    };
}

QByteArray TwwDBRichEdit::Rtf() const { return qor::DocumentRtf(*document()); }

void TwwDBRichEdit::SetRtf(const QByteArray& rtf) {
    qor::SetDocumentRtf(*document(), rtf);
    document()->setModified(false);
}

bool TwwDBRichEdit::LoadFromFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && LoadFromStream(file);
}

bool TwwDBRichEdit::SaveToFile(const QString& path, QString* error) const {
    return qor::WriteFileWhole(path, Rtf(), error);
}

bool TwwDBRichEdit::LoadFromStream(QIODevice& stream) {
    const QByteArray rtf = stream.readAll();
    // An empty read is a failure only if the stream still has data; an empty file passes and
    // replaces the text.
    if (rtf.isEmpty() && !stream.atEnd()) return false;
    SetRtf(rtf);
    return true;
}

bool TwwDBRichEdit::SaveToStream(QIODevice& stream) const {
    const QByteArray rtf = Rtf();
    // A short write, or the -1 of a failed one, differs from the size and gives false.
    return stream.write(rtf) == rtf.size();
}

bool TwwDBRichEdit::Modified() const { return document()->isModified(); }
void TwwDBRichEdit::SetModified(bool modified) { document()->setModified(modified); }

void TwwDBRichEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // as_const selects the const Modified(), which asks whether a change is pending; the non-const
    // one, used in the constructor, marks a change.
    if (!link_.Field() || !std::as_const(link_).Modified()) return;
    // Taken before the write, so that the callback can put the user's text back if the control has
    // come to show something else by then. Comparing first avoids reloading an unchanged document.
    const QByteArray typed = Rtf();
    qor::WriteControlChange(link_, [this, typed] {
        if (Rtf() != typed) ShowRtf(typed);
    });
}

// Memo fields hold RTF as text; text that is not RTF is older plain notes.
void TwwDBRichEdit::ShowFieldValue() {
    // With no field the value is empty, so the control is cleared rather than left showing the
    // previous record.
    const QString value = link_.Field() ? link_.Field()->AsString() : QString();
    showingField_ = true;
    // The first 16 characters are enough for the test, which spares converting a long memo just to
    // find its kind.
    if (qor::IsRtf(value.left(16).toLatin1()))
        SetRtf(qor::RtfBytesOfText(value));
    else
        setPlainText(value);
    document()->setModified(false);
    showingField_ = false;
}

// Unlike a bare SetRtf, this does not mark the link modified.
void TwwDBRichEdit::ShowRtf(const QByteArray& rtf) {
    showingField_ = true;
    SetRtf(rtf);
    showingField_ = false;
}

int TwwDBRichEdit::LineCount() const { return qor::RichLineCount(*this); }
QString TwwDBRichEdit::Line(int index) const { return qor::RichLine(*this, index); }
void TwwDBRichEdit::SetLine(int index, const QString& text) { qor::RichSetLine(*this, index, text); }
int TwwDBRichEdit::AddLine(const QString& text) { return qor::RichAddLine(*this, text); }
int TwwDBRichEdit::LineStart(int index) const { return qor::RichLineStart(*this, index); }
int TwwDBRichEdit::TextLength() const { return qor::RichTextLength(*this); }

int TwwDBRichEdit::SelStart() const { return textCursor().selectionStart(); }

void TwwDBRichEdit::SetSelStart(int position) {
    QTextCursor cursor = textCursor();
    // QTextCursor ignores a position outside the document, so it is clamped: 25 in a text of
    // length 10 becomes 10.
    cursor.setPosition(std::clamp(position, 0, TextLength()));
    setTextCursor(cursor);
}

int TwwDBRichEdit::SelLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TwwDBRichEdit::SetSelLength(int length) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    // Puts the anchor at the lower end first; in a selection made backwards it sits at the upper
    // end, and KeepAnchor would extend from there.
    cursor.setPosition(start);
    // A negative length counts as 0. From start 4 in a text of length 20, length 100 selects up to
    // 20 and length -3 selects nothing.
    cursor.setPosition(std::clamp(start + std::max(length, 0), 0, TextLength()),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TwwDBRichEdit::SelText() const {
    // QTextCursor hands paragraph breaks back as U+2029; callers compare with "\n".
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TwwDBRichEdit::SetSelText(const QString& text) {
    QTextCursor cursor = textCursor();
    // Replaces the selection if there is one, and leaves the cursor after the new text with
    // nothing selected.
    cursor.insertText(text);
    setTextCursor(cursor);
}

QColor TwwDBRichEdit::SelColor() const {
    const QBrush brush = currentCharFormat().foreground();
    // No brush means the format sets no colour of its own, so the text is drawn in the palette's
    // colour.
    return brush.style() == Qt::NoBrush ? palette().color(QPalette::Text) : brush.color();
}

void TwwDBRichEdit::SetSelColor(const QColor& color) {
    // Starts from an empty format so that the merge changes the colour and leaves font, size and
    // styles alone.
    QTextCharFormat format;
    format.setForeground(color);
    mergeCurrentCharFormat(format);
}

TFontStyles TwwDBRichEdit::SelStyle() const { return qor::FontStylesOf(currentCharFormat()); }

void TwwDBRichEdit::SetSelStyle(TFontStyles styles) {
    QTextCharFormat format;
    qor::SetFontStyles(format, styles);
    mergeCurrentCharFormat(format);
}

int TwwDBRichEdit::FindText(const QString& text, int start, int length,
                            TSearchTypes options) const {
    if (text.isEmpty()) return -1;
    QTextDocument::FindFlags flags;
    if (options.testFlag(stMatchCase)) flags |= QTextDocument::FindCaseSensitively;
    if (options.testFlag(stWholeWord)) flags |= QTextDocument::FindWholeWords;
    const QTextCursor found = document()->find(text, std::max(start, 0), flags);
    if (found.isNull()) return -1;
    // Summed in 64 bits, so a caller may pass the largest int as length to mean "to the end". With
    // start 10 and length 5 the end is 15: a match at 12 to 15 is returned as 12, one at 13 to 16
    // gives -1. Later matches end further on, so the first one decides.
    const qint64 end = qint64(std::max(start, 0)) + std::max(length, 0);
    return found.selectionEnd() <= end ? found.selectionStart() : -1;
}

// Hidden text is left out by the report's rich-text printing itself.
bool TwwDBRichEdit::Print(const QString& caption, QString& error) const {
    return qor::PrintRichTextJob(*document(), caption, qor::CurrentPrinterOutputFile(), error);
}
