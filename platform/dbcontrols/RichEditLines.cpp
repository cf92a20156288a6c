/*
 * Treats the paragraphs of a text edit as numbered lines, with an empty last paragraph left out of
 * the count. RichAddLine keeps that form by ending what it adds with a new paragraph.
 */
#include "platform/dbcontrols/RichEditLines.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace qor {

int RichLineCount(const QTextEdit& edit) {
    const QTextDocument* document = edit.document();
    const int blocks = document->blockCount();
    // A document has at least one block, so an empty one counts 0 lines; "a", break, "b" counts 2,
    // with or without a final break.
    return document->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

QString RichLine(const QTextEdit& edit, int index) {
    if (index < 0 || index >= RichLineCount(edit)) return QString();
    return edit.document()->findBlockByNumber(index).text();
}

int RichLineStart(const QTextEdit& edit, int index) {
    if (index < 0 || index >= edit.document()->blockCount()) return -1;
    return edit.document()->findBlockByNumber(index).position();
}

void RichSetLine(QTextEdit& edit, int index, const QString& text) {
    if (index < 0 || index >= RichLineCount(edit)) return;
    const QTextBlock block = edit.document()->findBlockByNumber(index);
    QTextCursor cursor(block);
    // The selection stops before the paragraph separator, so the line break survives the
    // replacement.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

int RichAddLine(QTextEdit& edit, const QString& text) {
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    // Text typed without a final line break: the new line starts on a line of its own.
    if (!edit.document()->lastBlock().text().isEmpty()) cursor.insertBlock();
    // The last paragraph is empty here and not counted, so the count equals the new line's index.
    const int index = RichLineCount(edit);
    cursor.insertText(text);
    cursor.insertBlock();
    QTextCursor caret = edit.textCursor();
    caret.setPosition(RichTextLength(edit));
    edit.setTextCursor(caret);
    return index;
}

int RichTextLength(const QTextEdit& edit) {
    // characterCount includes the final paragraph separator, so an empty document gives 0.
    return edit.document()->characterCount() - 1;
}

}  // namespace qor
