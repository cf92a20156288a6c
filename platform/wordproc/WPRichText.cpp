/*
 * Edits one QTextDocument, lays it out in pages and paints it in a widget. caret_ carries the
 * caret and selection, and the format for the next typed text is cached until the caret moves.
 * During an update a character format may be held back in heldFormat_, and it is written before
 * the document is handed out, edited or laid out. Questions about lines and pages go through
 * EnsureLayout first, which also puts the page geometry of header_ on the document. Painting and
 * mouse clicks treat the pages as slices of one continuous layout.
 */
#include "platform/wordproc/WPRichText.h"
#include "platform/report/ReportRichText.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfPageSection.h"
#include "platform/wordproc/WPHiddenTextPresenter.h"
#include "platform/wordproc/WPUnits.h"
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>

namespace qor {
namespace {

// Room between pages on screen, in widget pixels.
constexpr int kWPPageGap = 8;

// Beside an image the character format is the image's own. Its object type and image properties
// are taken out, so that typed text becomes text and still keeps the other attributes.
QTextCharFormat TypingFormatOf(QTextCharFormat format) {
    if (format.isImageFormat()) {
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(QTextFormat::ImageName);
        format.clearProperty(QTextFormat::ImageWidth);
        format.clearProperty(QTextFormat::ImageHeight);
    }
    return format;
}

}  // namespace

WPRichText::WPRichText(QWidget* parent) : QWidget(parent) {
    // The page margins go on the root frame in ApplyPageSection; a document margin would come on
    // top of them.
    document_.setDocumentMargin(0);
    document_.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    document_.setUndoRedoEnabled(true);
    presenter_ = std::make_unique<WPHiddenTextPresenter>(&document_);
    setFocusPolicy(Qt::StrongFocus);
    ApplyPageSection();
}

// The presenter clears its display formats as it leaves the document, and a laid-out document
// would lay every cleared paragraph out again only to be destroyed: the layout goes first,
// without telling the presenter, which would otherwise format the whole text anew.
WPRichText::~WPRichText() {
    const QSignalBlocker quiet(&document_);
    document_.setDocumentLayout(nullptr);
    // The presenter is also a QObject child of the document. Deleted here, while the document
    // still lives, it leaves the list of children and is not deleted a second time.
    presenter_.reset();
}

// A caller may read or change formats through the reference, so a held format is written first.
QTextDocument& WPRichText::Document() {
    ApplyHeldFormat();
    return document_;
}

void WPRichText::MergeSelectionFormat(const QTextCharFormat& format, bool wholeParagraphs) {
    const int start = caret_.selectionStart();
    const int end = caret_.selectionEnd();
    // Runs formatted one after another grow into a single merge: with 0 to 5 held, the same format
    // for 5 to 9 only moves the end to 9. The new range must start exactly where the held one
    // ends.
    if (heldFormat_ && heldFormat_->end == start && heldFormat_->format == format && !wholeParagraphs) {
        heldFormat_->end = end;
        return;
    }
    // Whatever cannot be joined writes the held format first, so that merges reach the text in the
    // order of the calls and the later one wins where they overlap.
    ApplyHeldFormat();
    if (updateDepth_ > 0 && !wholeParagraphs) {
        heldFormat_ = HeldFormat{start, end, format};
        return;
    }
    caret_.mergeCharFormat(format);
    // Whole paragraphs take the attribute for their paragraph end as well, so that an empty
    // paragraph among them is as high as the rest.
    if (wholeParagraphs) caret_.mergeBlockCharFormat(format);
}

// The held format is copied and reset before the merge, so that a call back into this method while
// the document changes finds nothing to apply. A cursor of its own leaves the caret and selection
// alone.
void WPRichText::ApplyHeldFormat() {
    if (!heldFormat_) return;
    const HeldFormat held = *heldFormat_;
    heldFormat_.reset();
    QTextCursor cursor(&document_);
    cursor.setPosition(held.start);
    cursor.setPosition(held.end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(held.format);
}

// Writes the held format only if it touches the characters first to last, both included. With 5 to
// 9 held, a question about character 8 writes it and one about character 9 does not, so reading
// elsewhere does not cut a growing run short.
void WPRichText::ApplyHeldFormatOver(int first, int last) {
    if (heldFormat_ && first < heldFormat_->end && last >= heldFormat_->start) ApplyHeldFormat();
}

// ---- page ----

QSizeF WPRichText::PageSize() const {
    // A width or height of zero or less counts as one twip, so that a page always has some size.
    return {TwipsToDocumentLength(std::max(1, header_.PageWidth)),
            TwipsToDocumentLength(std::max(1, header_.PageHeight))};
}

// The page margins go on the root frame. The frame's top margin also carries the space before
// the first paragraph: QTextDocument's layout leaves out the top margin of a frame's first
// block, and the space before the first paragraph is how a card sets its top offset.
void WPRichText::ApplyPageSection() {
    const QSizeF page = PageSize();
    const bool resized = document_.pageSize() != page;
    if (resized) document_.setPageSize(page);
    QTextFrameFormat frame = document_.rootFrame()->frameFormat();
    // Margins that leave no room are cut so that a line still has a little width and height.
    const double left = TwipsToDocumentLength(std::max(0, header_.LeftMargin));
    const double right = TwipsToDocumentLength(std::max(0, header_.RightMargin));
    const double spareWidth = std::max(0.0, page.width() - 1.0);
    frame.setLeftMargin(std::min(left, spareWidth));
    // The left margin is served first and the right one gets what remains: on a page 100 wide with
    // margins of 80 and 40, 99 may be used, so left stays 80 and right becomes 19. Top and bottom
    // share the height in the same way.
    frame.setRightMargin(std::min(right, spareWidth - std::min(left, spareWidth)));
    const double top = TwipsToDocumentLength(std::max(0, header_.TopMargin))
                       + document_.firstBlock().blockFormat().topMargin();
    const double bottom = TwipsToDocumentLength(std::max(0, header_.BottomMargin));
    const double spareHeight = std::max(0.0, page.height() - 1.0);
    frame.setTopMargin(std::min(top, spareHeight));
    frame.setBottomMargin(std::min(bottom, spareHeight - std::min(top, spareHeight)));
    // Each change lays the whole text out again, so an unchanged frame is left alone.
    const bool framed = frame != document_.rootFrame()->frameFormat();
    if (framed) document_.rootFrame()->setFrameFormat(frame);
    // A changed space before the first paragraph alters the frame as well, so this can be raised
    // although header_ is the same.
    if (resized || framed) emit PageChanged();
}

// Must run before line positions or page counts are read. While an edit block is open,
// QTextDocument holds its layout back, so the block is closed and opened again; an update asked
// about halfway can therefore leave more than one undo step.
void WPRichText::EnsureLayout() {
    ApplyHeldFormat();
    if (updateDepth_ > 0) {
        // A question about the layout lays out what the update has changed so far.
        updateCursor_.endEditBlock();
        updateCursor_.beginEditBlock();
    }
    ApplyPageSection();
    (void)document_.documentLayout()->documentSize();
}

void WPRichText::ReformatAll(bool, bool) { EnsureLayout(); }

int WPRichText::CountPages() {
    EnsureLayout();
    return std::max(1, document_.pageCount());
}

// Pages count from 0. A line belongs to the page on which its top lies: with pages 1000 high, page
// 1 takes the lines from 1000 up to, but not including, 2000. The selection runs from the start of
// the first such line to the end of the last.
void WPRichText::SelectPage(int page) {
    EnsureLayout();
    const double height = PageSize().height();
    const double top = page * height;
    const double bottom = top + height;
    int first = -1;
    int last = -1;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double y = layout->position().y() + line.y();
            if (y < top || y >= bottom) continue;
            if (first < 0) first = block.position() + line.textStart();
            last = block.position() + line.textStart() + line.textLength();
        }
    }
    // No line starts on the page, for example when its number is past the last page: the selection
    // is dropped and the caret stays.
    if (first < 0) {
        caret_.clearSelection();
    } else {
        caret_.setPosition(first);
        caret_.setPosition(last, QTextCursor::KeepAnchor);
    }
    CaretMoved();
}

// The bottom of the last line plus the space after its paragraph, measured from the top of the
// first page. The top margin and all earlier pages are therefore part of the result.
double WPRichText::TextHeight() {
    EnsureLayout();
    const QTextBlock last = document_.lastBlock();
    const QTextLayout* layout = last.layout();
    const QTextBlockFormat format = last.blockFormat();
    if (layout->lineCount() == 0) return layout->position().y() + format.bottomMargin();
    // The layout's own line height leaves the paragraph's line spacing out: the line stands in
    // a box of the spaced height, shifted within it as QTextDocument places it.
    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
    const double height = format.lineHeight(line.height(), 1.0);
    double shift = 0;
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        shift = line.ascent() + std::max(line.leading(), 0.0) - height * 4 / 5;
    else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
        shift = line.height() - height;
    return layout->position().y() + line.y() + shift + height + format.bottomMargin();
}

double WPRichText::GetCurrentXPixelsPerInch() const { return DocumentPixelsPerInch(); }
double WPRichText::GetCurrentYPixelsPerInch() const { return DocumentPixelsPerInch(); }

// Zoom scales the painting, the size hint and the mouse positions, never the layout, so line
// breaks and page counts stay. The value is clamped before the comparison: asking for 600 twice
// changes the zoom to 500 once.
void WPRichText::SetZoom(int percent) {
    const int zoom = std::clamp(percent, 10, 500);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    updateGeometry();
    update();
    emit ZoomChanged(zoom_);
}

void WPRichText::SetPaperColor(const QColor& color) {
    paperColor_ = color;
    update();
}

void WPRichText::Refresh(bool) {
    EnsureLayout();
    update();
}

// ---- caret and selection ----

void WPRichText::CaretMoved() {
    // A format set for typing lasts only until the caret moves; the next text takes its format
    // from the new place.
    typingFormatKnown_ = false;
    Repaint();
    // Inside an update the signal is held back, and EndUpdate sends one for all the moves.
    if (updateDepth_ == 0) emit CaretChanged();
}

// Returned by reference, so that a caller can change the attributes of the next typed text without
// touching the document.
QTextCharFormat& WPRichText::TypingFormat() {
    if (!typingFormatKnown_) {
        // QTextCursor takes its format from the character before it, or from the one after it at
        // the start of a paragraph, so a held format over either has to be in the text first.
        ApplyHeldFormatOver(caret_.position() - 1, caret_.position());
        typingFormat_ = TypingFormatOf(caret_.charFormat());
        typingFormatKnown_ = true;
    }
    return typingFormat_;
}

void WPRichText::SetCPPosition(int position) {
    // characterCount includes the end of the last paragraph, so the last caret position is one
    // less; in an empty document that is 0.
    caret_.setPosition(std::clamp(position, 0, document_.characterCount() - 1));
    CaretMoved();
}

void WPRichText::MovePosition(int mode) {
    switch (mode) {
    case wpmStartOfText: caret_.movePosition(QTextCursor::Start); break;
    case wpmEndOfText: caret_.movePosition(QTextCursor::End); break;
    case wpmCharForwardSelect:
        caret_.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        break;
    // The caret keeps its horizontal place: its x in the current line is looked up in the next
    // one, which may be the first line of the following paragraph. Setting the position drops the
    // selection.
    case wpmNextLine: {
        const LineRef line = LineOfPosition(caret_.position());
        const QTextLine current = line.block.layout()->lineAt(line.index);
        const double x = current.isValid()
                             ? current.cursorToX(caret_.position() - line.block.position())
                             : 0.0;
        LineRef next = line;
        if (line.index + 1 < line.block.layout()->lineCount()) {
            ++next.index;
        } else if (line.block.next().isValid()) {
            next = {line.block.next(), 0};
        } else {
            // On the last line of the text the caret and selection stay as they are, but
            // CaretMoved still runs.
            break;
        }
        const QTextLine target = next.block.layout()->lineAt(next.index);
        caret_.setPosition(next.block.position() + (target.isValid() ? target.xToCursor(x) : 0));
        break;
    }
    default: return;
    }
    CaretMoved();
}

WPRichText::LineRef WPRichText::LineOfPosition(int position) {
    EnsureLayout();
    const QTextBlock block = document_.findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    return {block, line.isValid() ? line.lineNumber() : 0};
}

// Counts from 0 through the whole document. With paragraphs of 2, 0 and 3 lines, the second line
// of the third is 1 + 2 + 1 = 4. The layout must be up to date already, as LineOfPosition leaves
// it.
int WPRichText::LineNumber(const LineRef& line) {
    int number = line.index;
    for (QTextBlock block = document_.begin(); block.isValid() && block != line.block;
         block = block.next())
        number += std::max(1, block.layout()->lineCount());
    return number;
}

WPRichText::LineRef WPRichText::LineByNumber(int number) {
    EnsureLayout();
    QTextBlock block = document_.begin();
    for (; block.next().isValid(); block = block.next()) {
        const int lines = std::max(1, block.layout()->lineCount());
        if (number < lines) break;
        number -= lines;
    }
    const int lines = std::max(1, block.layout()->lineCount());
    return {block, std::clamp(number, 0, lines - 1)};
}

int WPRichText::CountLines() {
    EnsureLayout();
    int lines = 0;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout()->lineCount());
    return lines;
}

int WPRichText::GetCPLineNr() { return LineNumber(LineOfPosition(caret_.position())); }

void WPRichText::SetCPLineNr(int line) {
    const LineRef target = LineByNumber(std::max(0, line));
    const QTextLine textLine = target.block.layout()->lineAt(target.index);
    SetCPPosition(target.block.position() + (textLine.isValid() ? textLine.textStart() : 0));
}

QString WPRichText::GetCPLine() {
    const LineRef line = LineOfPosition(caret_.position());
    const QTextLine textLine = line.block.layout()->lineAt(line.index);
    if (!textLine.isValid()) return line.block.text();
    return line.block.text().mid(textLine.textStart(), textLine.textLength());
}

void WPRichText::CPMoveDownPar() {
    const QTextBlock next = caret_.block().next();
    if (!next.isValid()) return;
    caret_.setPosition(next.position());
    CaretMoved();
}

void WPRichText::SelectParagraph() {
    const QTextBlock block = caret_.block();
    caret_.setPosition(block.position());
    // length() counts the paragraph end too; without it, replacing the selection does not join the
    // paragraph to the next.
    caret_.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    CaretMoved();
}

void WPRichText::SelectAll() {
    caret_.movePosition(QTextCursor::Start);
    caret_.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    CaretMoved();
}

// Both ends are clamped to the text. A negative length selects backwards: start 10 with length -4
// puts the anchor at 10 and the caret at 6.
void WPRichText::SelectText(int start, int length) {
    const int end = document_.characterCount() - 1;
    caret_.setPosition(std::clamp(start, 0, end));
    caret_.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    CaretMoved();
}

void WPRichText::SetSelLength(int length) { SelectText(SelStart(), length); }

QString WPRichText::GetSelText() const {
    QString text = caret_.selectedText();
    // A paragraph end is one position in the document but two characters here, so the result can
    // be longer than the selection: three positions holding "a", a paragraph end and "b" give four
    // characters.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

void WPRichText::SetSelText(const QString& text) {
    ApplyHeldFormat();
    if (caret_.hasSelection()) {
        QTextCursor first(&document_);
        // The new text takes the format of the first selected character. A cursor reports the
        // character before it, hence the 1, and the format must be read before the selection is
        // removed.
        first.setPosition(caret_.selectionStart() + 1);
        typingFormat_ = TypingFormatOf(first.charFormat());
        typingFormatKnown_ = true;
    }
    caret_.beginEditBlock();
    caret_.removeSelectedText();
    InsertPlain(text);
    caret_.endEditBlock();
}

void WPRichText::HideSelection() {
    caret_.clearSelection();
    Repaint();
}

// Calls nest and each needs its EndUpdate. Only the outermost one opens the edit block and stops
// painting; from then on MergeSelectionFormat may hold formats back.
void WPRichText::BeginUpdate() {
    if (updateDepth_++ > 0) return;
    updateCursor_.beginEditBlock();
    setUpdatesEnabled(false);
}

void WPRichText::EndUpdate() {
    // Written while the edit block is still open, so that the format belongs to the update's undo
    // step.
    ApplyHeldFormat();
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    updateCursor_.endEditBlock();
    setUpdatesEnabled(true);
    update();
    emit CaretChanged();
}

void WPRichText::Undo() {
    // A held format is the latest change, so it has to be in the document for undo to take back
    // that one and not the change before it.
    ApplyHeldFormat();
    document_.undo(&caret_);
    CaretMoved();
}

// ---- typing ----

void WPRichText::InsertPlain(const QString& text) {
    // Characters are gathered so that a stretch without line breaks goes in as one insertion.
    QString run;
    auto flush = [&] {
        if (!run.isEmpty()) caret_.insertText(run, TypingFormat());
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A "\r\n" pair makes one paragraph end, while a lone "\r" or "\n" makes one each:
            // "\r\n\n" gives two.
            if (c == QLatin1Char('\n') && i > 0 && text[i - 1] == QLatin1Char('\r')) continue;
            flush();
            caret_.insertBlock(caret_.blockFormat(), TypingFormat());
        } else {
            run += c;
        }
    }
    flush();
}

// Replaces the selection with text in the typing format, where SetSelText uses the format of the
// replaced text. The number is ignored. CaretMoved is not called, so the typing format stays for
// the next string.
void WPRichText::InputString(const QString& text, int) {
    ApplyHeldFormat();
    caret_.beginEditBlock();
    caret_.removeSelectedText();
    InsertPlain(text);
    caret_.endEditBlock();
    update();
}

QString WPRichText::Text() const {
    QStringList paragraphs;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs.join(QStringLiteral("\r\n"));
}

void WPRichText::Clear() {
    ApplyHeldFormat();
    document_.clear();
    caret_ = QTextCursor(&document_);
    // An empty format is marked as known, so that typing after a clear does not carry on with
    // earlier attributes.
    typingFormat_ = QTextCharFormat();
    typingFormatKnown_ = true;
    update();
}

// ---- text objects, RTF ----

TWPTextObj* WPRichText::InsertCopy(const QImage& image, int widthTwips, int heightTwips) {
    ApplyHeldFormat();
    // Tested before the selection is removed, so a refused image leaves the text as it was.
    if (image.isNull() || widthTwips <= 0 || heightTwips <= 0) return nullptr;
    caret_.removeSelectedText();
    TWPTextObj* object = textObjects_.InsertAt(caret_, image, widthTwips, heightTwips);
    CaretMoved();
    return object;
}

// Puts the RTF in place of the selection and leaves header_ alone; SetAsBytes replaces the whole
// document and may change the page geometry too.
void WPRichText::LoadFromString(const QString& rtf) {
    ApplyHeldFormat();
    caret_.beginEditBlock();
    caret_.removeSelectedText();
    InsertRtf(caret_, RtfBytesOfText(rtf));
    caret_.endEditBlock();
    CaretMoved();
}

// Without a selection the whole document is returned, not an empty string.
QString WPRichText::GetSelectionAsString() {
    ApplyHeldFormat();
    return RtfText(caret_.hasSelection() ? SelectionRtf(caret_) : DocumentRtf(document_));
}

QString WPRichText::AsString() {
    ApplyHeldFormat();
    // The geometry is kept in header_, so it is handed to the document just before the RTF is
    // written.
    SetDocumentPageSection(document_, RtfPageSection{header_.PageWidth, header_.PageHeight,
                                                     header_.LeftMargin, header_.RightMargin,
                                                     header_.TopMargin, header_.BottomMargin});
    return RtfText(DocumentRtf(document_));
}

void WPRichText::SetAsString(const QString& rtf) { SetAsBytes(RtfBytesOfText(rtf)); }

void WPRichText::SetAsBytes(const QByteArray& bytes) {
    ApplyHeldFormat();
    SetDocumentRtf(document_, bytes);
    // RTF that yields no page section leaves the geometry and its defaults unchanged. New geometry
    // reaches the root frame with the next EnsureLayout.
    if (const std::optional<RtfPageSection> page = DocumentPageSection(document_)) {
        header_ = WPPageSection{page->PaperWidth, page->PaperHeight, page->MarginLeft,
                                page->MarginRight, page->MarginTop, page->MarginBottom};
        pageDefaults_ = header_;
    }
    caret_ = QTextCursor(&document_);
    CaretMoved();
}

void WPRichText::SetShowHiddenText(bool show) { presenter_->SetShowHidden(show); }
bool WPRichText::ShowHiddenText() const { return presenter_->ShowHidden(); }

// ---- painting ----

void WPRichText::PaintPage(QPainter& painter, int page) { PaintPageContent(painter, page, false); }

ReportPage WPRichText::PageDisplayList(int page) {
    ApplyHeldFormat();
    const QSizeF size(WPTwipsToInch(header_.PageWidth), WPTwipsToInch(header_.PageHeight));
    const QMarginsF margins(WPTwipsToInch(header_.LeftMargin), WPTwipsToInch(header_.TopMargin),
                            WPTwipsToInch(header_.RightMargin), WPTwipsToInch(header_.BottomMargin));
    return RichTextPage(document_, size, margins, page);
}

void WPRichText::PaintPageContent(QPainter& painter, int page, bool withCaret) {
    EnsureLayout();
    const QSizeF size = PageSize();
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size), paperColor_);
    // The wanted page is moved up to the painter's origin and the clip keeps its neighbours out.
    // For page 2 at a height of 1000, the layout moves up by 2000 and the strip from 2000 to 3000
    // is drawn.
    painter.translate(0, -page * size.height());
    const QRectF clip(0, page * size.height(), size.width(), size.height());
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    if (withCaret) {
        // A position of -1 draws no caret. PaintPage passes false for withCaret and so shows
        // neither caret nor selection.
        context.cursorPosition = hasFocus() ? caret_.position() : -1;
        if (caret_.hasSelection()) {
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = caret_;
            // Background only: a foreground would show hidden text inside the selection.
            selection.format.setBackground(palette().highlight());
            context.selections.append(selection);
        }
    }
    document_.documentLayout()->draw(&painter, context);
    painter.restore();
}

QSize WPRichText::sizeHint() const {
    const QSizeF page = PageSize() * (zoom_ / 100.0);
    return {int(page.width()) + 2 * kWPPageGap, int(page.height()) + 2 * kWPPageGap};
}

void WPRichText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const double scale = zoom_ / 100.0;
    // The gap is not scaled with the page: at 50 percent, pages 1000 high stand 508 apart, and
    // page 2 begins at 8 + 1016 = 1024.
    const double pageStep = PageSize().height() * scale + kWPPageGap;
    const int pages = CountPages();
    for (int page = 0; page < pages; ++page) {
        painter.save();
        painter.translate(kWPPageGap, kWPPageGap + page * pageStep);
        painter.scale(scale, scale);
        PaintPageContent(painter, page, true);
        painter.restore();
    }
}

void WPRichText::mousePressEvent(QMouseEvent* event) {
    const double scale = zoom_ / 100.0;
    const double pageHeight = PageSize().height();
    const double pageStep = pageHeight * scale + kWPPageGap;
    const QPointF at = event->position() - QPointF(kWPPageGap, kWPPageGap);
    const int page = std::max(0, int(at.y() / pageStep));
    // Reverses the placing done in paintEvent. At 50 percent with pages 1000 high, a click at y
    // 566 is 558 below the first gap, so on page 1, and 50 into it: 50 / 0.5 + 1000 = 1100 in the
    // document.
    const QPointF inDocument(at.x() / scale, (at.y() - page * pageStep) / scale + page * pageHeight);
    EnsureLayout();
    const int position = document_.documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
    if (position < 0) return;
    TWPTextObj* object = textObjects_.ObjectAt(position);
    // A hit on an object's far half can give the position behind it, so the character before is
    // tried as well.
    if (!object && position > 0) object = textObjects_.ObjectAt(position - 1);
    // The caret is placed before the callback runs, so the handler finds it at the clicked object.
    SetCPPosition(object ? object->Position() : position);
    if (object && OnClickTextObject) OnClickTextObject(*this, object);
}

// ---- the user's keys ----

QTextCharFormat WPRichText::FormatOfCharacter(int position) {
    ApplyHeldFormatOver(position, position);
    const QTextBlock block = document_.findBlock(position);
    // QTextDocument keeps the format of a paragraph end with the paragraph that follows it; the
    // last paragraph has only its own.
    if (position == block.position() + block.length() - 1)
        return block.next().isValid() ? block.next().charFormat() : block.charFormat();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) return fragment.charFormat();
    }
    return block.charFormat();
}

// The end of the last paragraph never counts as concealed, and nothing does while hidden text is
// shown.
bool WPRichText::IsConcealed(int position) {
    if (ShowHiddenText() || position < 0 || position >= document_.characterCount() - 1) return false;
    return IsHiddenFormat(FormatOfCharacter(position));
}

void WPRichText::RemoveUnconcealed(int from, int to) {
    ApplyHeldFormat();
    caret_.beginEditBlock();
    // Goes backwards, so that a removal does not shift the positions still to be visited. From 4
    // to 7 with a hidden character at 5, it removes 6, keeps 5 and removes 4; the hidden one then
    // stands at 4, as does the caret.
    for (int position = to - 1; position >= from; --position) {
        if (IsConcealed(position)) continue;
        QTextCursor remover(&document_);
        remover.setPosition(position);
        remover.setPosition(position + 1, QTextCursor::KeepAnchor);
        remover.removeSelectedText();
    }
    caret_.endEditBlock();
    caret_.setPosition(std::min(from, document_.characterCount() - 1));
}

// The direction counts only without a selection. Concealed characters beside the caret are stepped
// over and the nearest visible one is removed: with "a", two hidden characters and the caret at 3,
// Backspace removes the "a" at 0.
void WPRichText::UserDelete(int direction) {
    if (caret_.hasSelection()) {
        RemoveUnconcealed(caret_.selectionStart(), caret_.selectionEnd());
        return;
    }
    int position = caret_.position();
    const int end = document_.characterCount() - 1;
    if (direction < 0) {
        while (position > 0 && IsConcealed(position - 1)) --position;
        if (position > 0) RemoveUnconcealed(position - 1, position);
    } else {
        while (position < end && IsConcealed(position)) ++position;
        if (position < end) RemoveUnconcealed(position, position + 1);
    }
}

// One key press passes a concealed run and one visible character together, so the caret never
// seems to stand still. With hidden characters at 1 and 2, Right goes from 1 to 4 and Left from 3
// to 0.
void WPRichText::UserMove(int direction, bool select) {
    int position = caret_.position();
    const int end = document_.characterCount() - 1;
    if (direction < 0) {
        while (position > 0 && IsConcealed(position - 1)) --position;
        if (position > 0) --position;
    } else {
        while (position < end && IsConcealed(position)) ++position;
        if (position < end) ++position;
    }
    caret_.setPosition(position, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
}

void WPRichText::keyPressEvent(QKeyEvent* event) {
    const bool select = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: UserMove(-1, select); break;
    case Qt::Key_Right: UserMove(1, select); break;
    case Qt::Key_Backspace: UserDelete(-1); break;
    case Qt::Key_Delete: UserDelete(1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: InputString(QStringLiteral("\r")); break;
    default: {
        const QString text = event->text();
        // Keys without printable text go on to QWidget and skip CaretMoved, so a format set for
        // typing survives them.
        if (text.isEmpty() || !text[0].isPrint()) {
            QWidget::keyPressEvent(event);
            return;
        }
        // Removed here so that concealed characters in the selection stay; InputString would
        // delete the whole selection.
        if (caret_.hasSelection()) UserDelete(1);
        // Text typed beside a hidden marker would take over its format and vanish. The flags are
        // cleared after the deletion, which can change the neighbouring text, and before
        // InputString uses the format.
        if (!ShowHiddenText()) SetStyleElements({wsHidden, wsMarker}, false, TypingFormat());
        InputString(text);
        break;
    }
    }
    CaretMoved();
}

}  // namespace qor
