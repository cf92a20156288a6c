/*
 * Delivers messages to two log files and to whatever widget the caller passes. File output runs
 * through AppendToFile, which fixes line ends and opens the file anew for each write. The widget
 * functions find the control's kind by qobject_cast, write the text in the way that kind needs,
 * repaint it and then pause; a null or unknown control gets no text. Labels are overwritten, while
 * the log control and plain rich edits keep lines with an index. Nothing is remembered between
 * calls except what the widgets and files themselves hold.
 */
#include "foundation/Qorstatus.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/dbcontrols/RichEditLines.h"
#include "platform/dbcontrols/TwwDBRichEdit.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>

namespace qor {

QString TrevalinLogPath() { return InProgramWriteFolder(QStringLiteral("Trevalin.log")); }
QString DebugFilePath() { return InProgramWriteFolder(QStringLiteral("debug.txt")); }

}  // namespace qor

namespace {

// The log files are text files with CR LF line ends: a bare line feed becomes CR LF.
QByteArray WithCrLf(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only a line feed without a carriage return before it gets one, so text that already has
        // CR LF is not doubled: "a\r\nb\n" becomes "a\r\nb\r\n".
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            result += QLatin1Char('\r');
        result += text[i];
    }
    return result.toUtf8();
}

// Opened and closed for each write, so no handle stays open between calls.
bool AppendToFile(const QString& path, const QString& text) {
    QFile file(path);
    // Opened without QIODevice::Text, since the line ends are already converted and Qt's own
    // translation on Windows would add a second carriage return.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = WithCrLf(text);
    return file.write(bytes) == bytes.size();
}

// Takes off one tab at most; further tabs stay.
QString WithoutLeadingTab(const QString& text) {
    return text.startsWith(QLatin1Char('\t')) ? text.mid(1) : text;
}

// A status line is shown as it stands: a text such as "<deceased name>" must not be taken
// for markup by the label.
void SetLabelCaption(QLabel& label, const QString& text) {
    // Set before the text, so the label never interprets the new text under its former format.
    label.setTextFormat(Qt::PlainText);
    label.setText(WithoutLeadingTab(text));
}

// A rich edit of the data-aware kind (the log control among them) is not a plain one.
QTextEdit* PlainRichEdit(QWidget* control) {
    // The data-aware test has to come first, because such a control may also pass the QTextEdit
    // cast. A null control falls through both casts and gives null.
    if (qobject_cast<TwwDBRichEdit*>(control)) return nullptr;
    return qobject_cast<QTextEdit*>(control);
}

void SetLabelColor(QLabel& label, const QColor& color) {
    // Changes a copy of the label's palette, so its other colors stay. The color lasts until
    // another call sets one: writing plain, bold or normal text later does not reset it.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

void SetLabelStyle(QLabel& label, TFontStyles style) {
    QFont font = label.font();
    qor::SetFontStyles(font, style);
    label.setFont(font);
}

// Adds bold to the label's present font and keeps its other styles, where SetLabelStyle applies a
// given style set.
void AddLabelBold(QLabel& label) {
    QFont font = label.font();
    font.setBold(true);
    label.setFont(font);
}

void Repaint(QWidget* control) {
    // repaint() draws at once, whereas update() would wait for the event loop; the text is thus on
    // screen before the pause and during long work in the caller.
    if (control) control->repaint();
}

void Sleep(int milliseconds) { qor::ui().Pause(milliseconds); }

void MoveCaretToEnd(QTextEdit& edit) {
    QTextCursor caret = edit.textCursor();
    caret.setPosition(qor::RichTextLength(edit));
    edit.setTextCursor(caret);
}

// Appends a line to a plain rich edit and gives only the appended text the format.
int RtfAddFormatted(QTextEdit* edit, const QString& text, const QTextCharFormat& format) {
    if (!PlainRichEdit(edit)) return -1;
    // The caret goes to the end before the line is added, and again after formatting, which also
    // drops the selection so that the new text isn't left marked.
    MoveCaretToEnd(*edit);
    const int index = RtfAdd(edit, text);
    // The appended text starts at its own line, also after text that ended without a break.
    const int start = qor::RichLineStart(*edit, index);
    QTextCursor selection = edit->textCursor();
    selection.setPosition(start);
    // The first setPosition moves anchor and caret together, the second extends from there. A
    // 5-character text starting at 20 selects 20 to 25, and the merge below changes just that
    // stretch, touching only the properties set in the format.
    selection.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    edit->setTextCursor(selection);
    edit->mergeCurrentCharFormat(format);
    MoveCaretToEnd(*edit);
    return index;
}

}  // namespace

void ShowLogMessage(const QString& message) {
    // The message is written without a line feed of its own, unlike in LogNote, so the caller
    // decides where the line ends.
    const bool logged = AppendToFile(qor::TrevalinLogPath(), message);
    // The note and the message box come whether or not the log could be written, so that
    // no failure goes unseen.
    DebugNote(message);
    if (logged)
        qor::ui().ShowMessage(message);
    else
        qor::ui().ShowMessage(message + QStringLiteral("\n\nUnable to open Trevalin Log"));
}

void LogNote(const QString& message) {
    // The result is dropped: a note that can't be written passes silently.
    AppendToFile(qor::TrevalinLogPath(), message + QLatin1Char('\n'));
}

void DebugNote(const QString& text) {
    const QString path = qor::DebugFilePath();
    // The size is checked before writing, so the file can pass the limit by the length of one
    // note. A missing file skips the block and is created by the append.
    if (const QFileInfo file(path); file.isFile() && file.size() >= qor::DebugFileLimit) {
        const QString old = path + QStringLiteral(".old");
        // QFile::rename does not overwrite an existing file, so the older copy must go first. If
        // the rename fails, the note is still appended to the present file.
        QFile::remove(old);
        QFile::rename(path, old);
    }
    AppendToFile(path, text + QLatin1Char('\n'));
}

void DebugMessage(const QString& text) {
    if (qor::ui().DebuggerAttached()) qor::ui().ShowMessage(text);
}

void ShowPause(QWidget* control, int milliseconds) {
    // A null control means no pause at all, unlike in the functions that call Sleep directly,
    // which wait even without a control.
    if (!control || milliseconds == 0) return;
    control->repaint();
    qor::ui().Pause(milliseconds);
}

int ShowText(QWidget* control, const QString& text, int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control))
        SetLabelCaption(*label, text);
    else if (auto* log = qobject_cast<QORDBRichEdit*>(control))
        result = log->Add(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(control))
        result = RtfAdd(edit, text);
    else if (auto* bar = qobject_cast<QStatusBar*>(control))
        bar->showMessage(WithoutLeadingTab(text));
    Repaint(control);
    ShowPause(control, pause);
    return result;
}

// Color reaches labels and the log control; a status bar shows just the text, with a leading tab
// kept. A plain rich edit gets no line here: the RtfAdd overload with a color serves that kind.
int ShowText(QWidget* control, const QColor& color, const QString& text, int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        SetLabelColor(*label, color);
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        result = log->Add(color, text);
    } else if (auto* bar = qobject_cast<QStatusBar*>(control)) {
        bar->showMessage(text);
    }
    Repaint(control);
    Sleep(pause);
    return result;
}

int ShowText(QWidget* control, const QColor& color, TFontStyles style, const QString& text,
             int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        SetLabelStyle(*label, style);
        SetLabelColor(*label, color);
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        result = log->Add(color, style, text);
    } else if (auto* bar = qobject_cast<QStatusBar*>(control)) {
        bar->showMessage(text);
    }
    Repaint(control);
    ShowPause(control, pause);
    return result;
}

int ShowTextBold(QWidget* control, const QString& text, int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        AddLabelBold(*label);
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        result = log->AddBold(text);
    } else if (auto* bar = qobject_cast<QStatusBar*>(control)) {
        bar->showMessage(text);
    }
    Repaint(control);
    ShowPause(control, pause);
    return result;
}

int ShowTextNormal(QWidget* control, const QString& text, int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        // The empty style set is meant to undo styles left by an earlier bold or styled call on
        // the same label.
        SetLabelStyle(*label, {});
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        result = log->AddNormal(text);
    } else if (auto* bar = qobject_cast<QStatusBar*>(control)) {
        bar->showMessage(text);
    }
    Repaint(control);
    Sleep(pause);
    return result;
}

// The controls are served one after the other and each waits its own pause: 500 ms with two
// controls takes 1000 ms, with one of them null 500 ms.
void ShowText(QWidget* first, QWidget* second, const QString& text, int pause) {
    ShowText(first, text, pause);
    ShowText(second, text, pause);
}

void ShowTextBold(QWidget* first, QWidget* second, const QString& text, int pause) {
    ShowTextBold(first, text, pause);
    ShowTextBold(second, text, pause);
}

// For a label this is the same as writing anew, since it holds one text; the log control has its
// last line replaced and returns the result of that. Other kinds, status bars included, are left
// alone, but the pause still runs.
int ChangeLast(QWidget* control, const QString& text, int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        label->repaint();
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        result = log->ReplaceLast(text);
        log->repaint();
    }
    Sleep(pause);
    return result;
}

int ChangeLast(QWidget* control, const QColor& color, const QString& text, int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        SetLabelColor(*label, color);
        label->repaint();
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        result = log->ReplaceLast(color, text);
        log->repaint();
    }
    Sleep(pause);
    return result;
}

int ChangeLast(QWidget* control, const QColor& color, TFontStyles style, const QString& text,
               int pause) {
    int result = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        SetLabelStyle(*label, style);
        SetLabelColor(*label, color);
        label->repaint();
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        result = log->ReplaceLast(color, style, text);
        log->repaint();
    }
    Sleep(pause);
    return result;
}

int ChangeLastBold(QWidget* control, const QString& text, int pause) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        AddLabelBold(*label);
        label->repaint();
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        log->AddBold(text);
        log->repaint();
    }
    Sleep(pause);
    return 0;
}

// The index matters for the log control alone; a label's whole text is replaced whatever the
// index.
void ChangeLine(QWidget* control, int index, const QString& text, int pause) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        SetLabelCaption(*label, text);
        label->repaint();
    } else if (auto* log = qobject_cast<QORDBRichEdit*>(control)) {
        log->ReplaceLine(index, text);
        log->repaint();
    }
    Sleep(pause);
}

int RtfAdd(QTextEdit* edit, const QString& text) {
    if (!PlainRichEdit(edit)) return -1;
    QTextCursor caret = edit->textCursor();
    // Drops the selection but leaves the caret where it is; RtfAddFormatted, by contrast, moves it
    // to the end before calling this.
    caret.clearSelection();
    edit->setTextCursor(caret);
    return qor::RichAddLine(*edit, text);
}

// Sets nothing but the color in the format, so the merge leaves the weight and other styles of the
// added text alone.
int RtfAdd(QTextEdit* edit, const QColor& color, const QString& text) {
    QTextCharFormat format;
    format.setForeground(color);
    return RtfAddFormatted(edit, text, format);
}

int RtfAdd(QTextEdit* edit, const QColor& color, TFontStyles style, const QString& text) {
    QTextCharFormat format;
    format.setForeground(color);
    qor::SetFontStyles(format, style);
    return RtfAddFormatted(edit, text, format);
}

int RtfAddBold(QTextEdit* edit, const QString& text) {
    QTextCharFormat format;
    qor::SetFontStyles(format, {fsBold});
    return RtfAddFormatted(edit, text, format);
}

int RtfAddNormal(QTextEdit* edit, const QString& text) { return RtfAdd(edit, text); }

// The pause comes once, after the last line, and also when the log is null. The result is 0
// whatever was added, not a line index.
int RtfAddStrings(QORDBRichEdit* log, const TStringList& lines, int pause) {
    if (log) {
        for (int i = 0; i < lines.Count(); ++i) log->AddLine(lines[i]);
    }
    Sleep(pause);
    return 0;
}

int MemoLines(QORDBRichEdit* log, TStringList* list, int pause) {
    // Counted before the pause, so lines that arrive while it waits are not included.
    const int count = log ? log->LineCount() : 0;
    Sleep(pause);
    return count;
}
