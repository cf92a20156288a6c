#pragma once
// The output channels of the system: status lines written into whatever control the caller
// hands over (a label, the log control, another rich edit, a status bar, or none), the log
// file Trevalin.log with its message box, and the developer notes of debug.txt.
#include "platform/graphics/TFontStyles.h"
#include <QColor>
#include <QString>
#include <type_traits>

class QWidget;
class QTextEdit;
class QORDBRichEdit;
class TStringList;

// Failures: appends the message as given to Trevalin.log, notes it in debug.txt and shows it.
void ShowLogMessage(const QString& message);

// Developer notes: one line of debug.txt per note.
void DebugNote(const QString& text);
namespace qor::detail {
template <typename T>
concept PrintfArgument = std::is_arithmetic_v<T> || std::is_same_v<T, const char*> ||
                         std::is_same_v<T, char*>;
}
// The printf form takes a format written in the code, never a message; a note with no
// arguments is always written as it is.
template <typename... Args>
    requires(sizeof...(Args) > 0 && (qor::detail::PrintfArgument<Args> && ...))
void DebugNote(const char* format, Args... args) {
    DebugNote(QString::asprintf(format, args...));
}
// Shows the text only while a debugger is attached.
void DebugMessage(const QString& text);

// Status lines. Each takes the target control first and a pause in milliseconds last; the
// rich-edit forms return the index of the line written, the others 0.
int ShowText(QWidget* control, const QString& text, int pause = 0);
int ShowText(QWidget* control, const QColor& color, const QString& text, int pause = 0);
int ShowText(QWidget* control, const QColor& color, TFontStyles style, const QString& text,
             int pause = 0);
int ShowTextBold(QWidget* control, const QString& text, int pause = 0);
int ShowTextNormal(QWidget* control, const QString& text, int pause = 0);
void ShowText(QWidget* first, QWidget* second, const QString& text, int pause = 0);
void ShowTextBold(QWidget* first, QWidget* second, const QString& text, int pause = 0);

int ChangeLast(QWidget* control, const QString& text, int pause = 0);
int ChangeLast(QWidget* control, const QColor& color, const QString& text, int pause = 0);
int ChangeLast(QWidget* control, const QColor& color, TFontStyles style, const QString& text,
               int pause = 0);
int ChangeLastBold(QWidget* control, const QString& text, int pause = 0);
void ChangeLine(QWidget* control, int index, const QString& text, int pause = 0);

// Repaints the control and pauses, only for a control and a pause that are not zero.
void ShowPause(QWidget* control, int milliseconds);

// Lines appended to a plain rich edit: -1 for a null control and for rich edits of the
// data-aware kind, the log control among them.
int RtfAdd(QTextEdit* edit, const QString& text);
int RtfAdd(QTextEdit* edit, const QColor& color, const QString& text);
int RtfAdd(QTextEdit* edit, const QColor& color, TFontStyles style, const QString& text);
int RtfAddBold(QTextEdit* edit, const QString& text);
int RtfAddNormal(QTextEdit* edit, const QString& text);
int RtfAddStrings(QORDBRichEdit* log, const TStringList& lines, int pause = 0);
// The number of lines of the log control (0 for none); the list is left as it is.
int MemoLines(QORDBRichEdit* log, TStringList* list, int pause = 0);

namespace qor {
// The files of this unit, in the folder that receives the program's own files.
QString TrevalinLogPath();
QString DebugFilePath();
}  // namespace qor
