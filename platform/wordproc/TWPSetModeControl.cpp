/*
 * Reads and writes character and paragraph attributes at the caret or selection of one control.
 * Character setters fill a format with just the properties they change and hand it to
 * MergeCharFormat, which sends it to the selection or to the typing format. Paragraph setters pass
 * a small change function to MergeBlockFormat, which runs it on each touched paragraph. Getters
 * answer from one place, the first selected character or paragraph, even when the rest of the
 * selection differs. The object keeps no attributes itself; it holds a reference to the control,
 * which must outlive it.
 */
#include "platform/wordproc/TWPSetModeControl.h"
#include "platform/wordproc/WPColorTable.h"
#include "platform/wordproc/WPRichText.h"
#include "platform/wordproc/WPUnits.h"
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace {

// Each paragraph that the selection touches, or the caret's paragraph.
template <typename Change>
void ChangeWPSelectedParagraphs(QTextCursor& caret, Change change) {
    QTextDocument& document = *caret.document();
    // Without a selection start and end are both the caret, so first and last block are the same.
    // A selection that ends at the very start of a paragraph still includes that paragraph.
    const QTextBlock last = document.findBlock(caret.selectionEnd());
    // A cursor of its own does the writing, so the caret and its selection are not moved by the
    // walk.
    QTextCursor editor(&document);
    // The edit block makes the change to all the paragraphs a single undo step.
    editor.beginEditBlock();
    for (QTextBlock block = document.findBlock(caret.selectionStart()); block.isValid();
         block = block.next()) {
        // The whole format is copied, changed and set back, so properties that the change leaves
        // alone keep each paragraph's own values.
        QTextBlockFormat format = block.blockFormat();
        change(format);
        editor.setPosition(block.position());
        editor.setBlockFormat(format);
        // Tested after the change, because the last paragraph belongs to the range.
        if (block == last) break;
    }
    editor.endEditBlock();
}

// True when the selection runs from the start of a paragraph to the end of the text of the same or
// a later one. A block's length counts its separator: "hello" at position 10 has length 6, so the
// selection has to end at 15.
bool WPSelectionCoversParagraphs(const QTextCursor& caret) {
    const QTextDocument& document = *caret.document();
    if (caret.selectionStart() != document.findBlock(caret.selectionStart()).position()) return false;
    const QTextBlock last = document.findBlock(caret.selectionEnd());
    return caret.selectionEnd() == last.position() + last.length() - 1;
}

// A walk over the characters sets one size on one after another: the change is made once
// per size, and a held change that continues compares as the same format at once.
QTextCharFormat SizeChange(float points) {
    // The 0 stands for no size made yet. SetSize turns away sizes of 0 or less, so the first call
    // always builds the format.
    thread_local float madeFor = 0;
    thread_local QTextCharFormat change;
    if (points != madeFor) {
        change = QTextCharFormat();
        change.setFontPointSize(points);
        madeFor = points;
    }
    return change;
}

}  // namespace

QTextCharFormat TWPSetModeControl::CharFormat() const {
    QTextCursor& caret = control_.Caret();
    if (!caret.hasSelection()) return control_.TypingFormat();
    return control_.FormatOfCharacter(caret.selectionStart());
}

// With a selection the format goes to the selected characters; without one it goes to what will be
// typed. Merging only adds or overwrites the properties that the format contains, so callers leave
// out all they don't mean to change.
void TWPSetModeControl::MergeCharFormat(const QTextCharFormat& format) {
    QTextCursor& caret = control_.Caret();
    if (caret.hasSelection()) {
        // What is typed next follows the changed characters before the caret.
        control_.ForgetTypingFormat();
        control_.MergeSelectionFormat(format, WPSelectionCoversParagraphs(caret));
    } else {
        control_.TypingFormat().merge(format);
        // A length of 1 is the separator alone: an empty paragraph has no character to carry the
        // format, so the block's own character format takes it.
        if (caret.block().length() == 1) caret.mergeBlockCharFormat(format);
    }
    control_.Repaint();
}

QTextBlockFormat TWPSetModeControl::BlockFormat() const {
    QTextCursor& caret = control_.Caret();
    return caret.document()->findBlock(caret.selectionStart()).blockFormat();
}

// The way for all paragraph setters. The held format is applied before the walk starts, and the
// repaint follows once all paragraphs are changed. The template can stay in this source file
// because it is private and used only here.
template <typename Change>
void TWPSetModeControl::MergeBlockFormat(Change change) {
    control_.ApplyHeldFormat();
    ChangeWPSelectedParagraphs(control_.Caret(), change);
    control_.Repaint();
}

QString TWPSetModeControl::GetFontName() const {
    const QStringList families = CharFormat().fontFamilies().toStringList();
    // Text without a family of its own is shown in the document's default font, so that name is
    // given.
    return families.isEmpty() ? control_.HeldDocument().defaultFont().family() : families.first();
}

void TWPSetModeControl::SetFontName(const QString& name) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    MergeCharFormat(format);
}

float TWPSetModeControl::GetSize() const {
    const double size = CharFormat().fontPointSize();
    // fontPointSize is 0 when the format sets no size; the default font's size stands in then.
    return float(size > 0 ? size : control_.HeldDocument().defaultFont().pointSizeF());
}

void TWPSetModeControl::SetSize(float points) {
    if (points <= 0) return;
    MergeCharFormat(SizeChange(points));
}

int TWPSetModeControl::GetColor() const {
    const QTextCharFormat format = CharFormat();
    // A format without a foreground brush would give the colour of an empty brush, so it is told
    // apart and counted as black.
    const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                             ? format.foreground().color()
                             : QColor(Qt::black);
    // Passing true means that a colour missing from the table is appended, so even this getter can
    // make the table longer.
    return qor::WPColorTable::ColorToNr(control_.HeldDocument(), color, true);
}

void TWPSetModeControl::SetColor(int number) {
    QTextCharFormat format;
    // The number is looked up now and the colour itself is stored in the text, not its number.
    format.setForeground(GetTextColor(number));
    MergeCharFormat(format);
}

int TWPSetModeControl::ColorToNr(const QColor& color, bool add) {
    return qor::WPColorTable::ColorToNr(control_.HeldDocument(), color, add);
}

QColor TWPSetModeControl::GetTextColor(int number) const {
    return qor::WPColorTable::TextColor(control_.HeldDocument(), number);
}

TWrtStyle TWPSetModeControl::GetStyle() const { return qor::StyleOfFormat(CharFormat()); }

void TWPSetModeControl::SetStyle(TWrtStyle style) {
    QTextCharFormat format;
    qor::ApplyStyleToFormat(style, format);
    MergeCharFormat(format);
}

void TWPSetModeControl::AddStyle(TWrtStyle style) {
    QTextCharFormat format;
    qor::SetStyleElements(style, true, format);
    MergeCharFormat(format);
}

void TWPSetModeControl::DeleteStyle(TWrtStyle style) {
    QTextCharFormat format;
    // The elements are written as switched off, not left out: a merge can't remove a property, so
    // an absent one would leave the text as it was.
    qor::SetStyleElements(style, false, format);
    MergeCharFormat(format);
}

TParAlign TWPSetModeControl::GetAlignment() const {
    // The mask drops vertical flags, which may be stored in the same value. What is neither
    // centred, right nor justified counts as left.
    const Qt::Alignment horizontal = BlockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter) return paralCenter;
    if (horizontal & Qt::AlignRight) return paralRight;
    if (horizontal & Qt::AlignJustify) return paralBlock;
    return paralLeft;
}

void TWPSetModeControl::SetAlignment(TParAlign alignment) {
    Qt::Alignment qtAlignment = Qt::AlignLeft;
    if (alignment == paralCenter) qtAlignment = Qt::AlignHCenter;
    if (alignment == paralRight) qtAlignment = Qt::AlignRight;
    if (alignment == paralBlock) qtAlignment = Qt::AlignJustify;
    MergeBlockFormat([qtAlignment](QTextBlockFormat& format) { format.setAlignment(qtAlignment); });
}

int TWPSetModeControl::GetSpaceBefore() const {
    return qor::DocumentLengthToTwips(BlockFormat().topMargin());
}

void TWPSetModeControl::SetSpaceBefore(int twips) {
    // A negative space is taken as 0; the conversion is done once, not for each paragraph.
    const double length = qor::TwipsToDocumentLength(std::max(0, twips));
    MergeBlockFormat([length](QTextBlockFormat& format) { format.setTopMargin(length); });
}

int TWPSetModeControl::GetSpaceBetween() const {
    const QTextBlockFormat format = BlockFormat();
    const int type = format.lineHeightType();
    // Only these two types hold a length. A proportional line height holds a percentage, and 150
    // percent would otherwise be read as 150 units.
    if (type != QTextBlockFormat::MinimumHeight && type != QTextBlockFormat::FixedHeight) return 0;
    return qor::DocumentLengthToTwips(format.lineHeight());
}

void TWPSetModeControl::SetSpaceBetween(int twips) {
    MergeBlockFormat([twips](QTextBlockFormat& format) {
        // MinimumHeight lets a line grow for taller text. Zero and negative values go back to
        // single height, which GetSpaceBetween reports as 0.
        if (twips > 0)
            format.setLineHeight(qor::TwipsToDocumentLength(twips), QTextBlockFormat::MinimumHeight);
        else
            format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    });
}

int TWPSetModeControl::GetSpaceAfter() const {
    return qor::DocumentLengthToTwips(BlockFormat().bottomMargin());
}

void TWPSetModeControl::SetSpaceAfter(int twips) {
    const double length = qor::TwipsToDocumentLength(std::max(0, twips));
    MergeBlockFormat([length](QTextBlockFormat& format) { format.setBottomMargin(length); });
}

int TWPSetModeControl::GetIndentLeft() const {
    return qor::DocumentLengthToTwips(BlockFormat().leftMargin());
}

void TWPSetModeControl::SetIndentLeft(int twips) {
    // Taken as given, negative values too; the ruler holds its own values at 0 before it calls
    // this.
    const double length = qor::TwipsToDocumentLength(twips);
    MergeBlockFormat([length](QTextBlockFormat& format) { format.setLeftMargin(length); });
}

int TWPSetModeControl::GetIndentFirst() const {
    return qor::DocumentLengthToTwips(BlockFormat().textIndent());
}

void TWPSetModeControl::SetIndentFirst(int twips) {
    const double length = qor::TwipsToDocumentLength(twips);
    MergeBlockFormat([length](QTextBlockFormat& format) { format.setTextIndent(length); });
}

int TWPSetModeControl::GetIndentRight() const {
    return qor::DocumentLengthToTwips(BlockFormat().rightMargin());
}

void TWPSetModeControl::SetIndentRight(int twips) {
    const double length = qor::TwipsToDocumentLength(twips);
    MergeBlockFormat([length](QTextBlockFormat& format) { format.setRightMargin(length); });
}

void TWPSetModeControl::ClearAllTabs() {
    // The property is removed, not set to an empty list, so the paragraph no longer carries tab
    // stops of its own.
    MergeBlockFormat([](QTextBlockFormat& format) { format.clearProperty(QTextFormat::TabPositions); });
}

void TWPSetModeControl::SetTabPos(int twips, TTabKind kind) {
    QTextOption::TabType type = QTextOption::LeftTab;
    if (kind == tkCenter) type = QTextOption::CenterTab;
    if (kind == tkRight) type = QTextOption::RightTab;
    const QTextOption::Tab tab(qor::TwipsToDocumentLength(std::max(0, twips)), type);
    MergeBlockFormat([tab](QTextBlockFormat& format) {
        QList<QTextOption::Tab> tabs = format.tabPositions();
        // A stop at the same place is replaced: 1440 twips set first as left and then as right
        // leaves one right tab. Comparing the doubles exactly works since equal twips convert to
        // equal lengths. The removal has to come before the append, or it would take the new stop
        // too.
        tabs.removeIf([&tab](const QTextOption::Tab& old) { return old.position == tab.position; });
        tabs.append(tab);
        // Keeps the stops in ascending order, whatever order they were set in.
        std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
            return a.position < b.position;
        });
        format.setTabPositions(tabs);
    });
}
