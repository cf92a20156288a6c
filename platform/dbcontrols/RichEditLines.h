#pragma once
// Line-oriented access to any rich edit (QTextEdit), the way the system's code addresses one:
// 0-based lines, every line added ends with a line break, and an empty last paragraph is not
// a line of its own. Character positions count a line break as one character.
#include <QString>

class QTextEdit;

namespace qor {

int RichLineCount(const QTextEdit& edit);
// The text of a line; empty for an index outside the lines.
QString RichLine(const QTextEdit& edit, int index);
// Position of the first character of a paragraph (the empty one after the last line
// included); -1 when there is no such paragraph.
int RichLineStart(const QTextEdit& edit, int index);
// Replaces the text of an existing line, keeping its line break; the new text takes the
// attributes found at the line. Outside the lines nothing happens.
void RichSetLine(QTextEdit& edit, int index, const QString& text);
// Appends the text as a new line with the attributes at the end of the text; returns the
// index of the new line. The caret is left at the end of the text.
int RichAddLine(QTextEdit& edit, const QString& text);
// Length of the whole text in characters.
int RichTextLength(const QTextEdit& edit);

}  // namespace qor
