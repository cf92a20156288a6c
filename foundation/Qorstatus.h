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

// A line of Trevalin.log that asks for no one's attention now (no message box).
void LogNote(const QString& message);

// Developer notes: one line of debug.txt per note.
void DebugNote(const QString& text);
namespace qor::detail {
template <typename T>
concept PrintfArgument = std::is_arithmetic_v<T> || std::is_same_v<T, const char*> ||
                         std::is_same_v<T, char*>;

// What a printf conversion reads from the argument list.
enum class PrintfKind { Int, Long, LongLong, Double, LongDouble, Text, Missing };

template <typename T>
consteval PrintfKind PrintfKindOf() {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) return PrintfKind::Text;
    else if constexpr (std::is_same_v<T, long double>) return PrintfKind::LongDouble;
    else if constexpr (std::is_floating_point_v<T>) return PrintfKind::Double;
    else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, unsigned long>) return PrintfKind::Long;
    else if constexpr (sizeof(T) == sizeof(long long)) return PrintfKind::LongLong;
    else return PrintfKind::Int;  // promoted to int: bool, char, short, int and their unsigned kin
}

consteval bool IsOneOf(char c, const char* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// Whether the format's conversions take exactly these arguments, in this order: flags, widths
// and precisions (also "*"), the length modifiers hh, h, l, ll, z, j, t, L and the conversions
// d i u o x X c s f F e E g G a A and "%%". Anything else (%n, %p, a stray "%") does not fit.
template <typename... Args>
consteval bool PrintfFormatFits(const char* format) {
    constexpr PrintfKind given[] = {PrintfKindOf<Args>()..., PrintfKind::Missing};
    unsigned next = 0;
    auto take = [&](PrintfKind kind) { return next < sizeof...(Args) && given[next++] == kind; };
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        if (*++p == '%') continue;
        while (IsOneOf(*p, "-+ #0")) ++p;
        for (int part = 0; part < 2; ++part) {  // width, then precision after "."
            if (part == 1) {
                if (*p != '.') break;
                ++p;
            }
            if (*p == '*') {
                if (!take(PrintfKind::Int)) return false;
                ++p;
            }
            while (*p >= '0' && *p <= '9') ++p;
        }
        PrintfKind integer = PrintfKind::Int;
        bool longDouble = false;
        if (p[0] == 'h') p += p[1] == 'h' ? 2 : 1;
        else if (p[0] == 'l' && p[1] == 'l') { integer = PrintfKind::LongLong; p += 2; }
        else if (IsOneOf(*p, "lzjt")) { integer = PrintfKind::Long; ++p; }
        else if (*p == 'L') { longDouble = true; ++p; }
        if (!*p) return false;
        if (IsOneOf(*p, "diuoxX")) {
            if (longDouble || !take(integer)) return false;
        } else if (*p == 'c') {
            if (longDouble || !take(PrintfKind::Int)) return false;
        } else if (*p == 's') {
            if (longDouble || !take(PrintfKind::Text)) return false;
        } else if (IsOneOf(*p, "fFeEgGaA")) {
            if (!take(longDouble ? PrintfKind::LongDouble : PrintfKind::Double)) return false;
        } else {
            return false;
        }
    }
    return next == sizeof...(Args);
}

// A printf format that must be written in the code and fit its arguments: one that does not
// fails to compile.
template <typename... Args>
struct DebugFormat {
    consteval DebugFormat(const char* format) : text(format) {
        if (!PrintfFormatFits<Args...>(format)) throw "DebugNote: the format does not fit its arguments";
    }
    const char* text;
};
}  // namespace qor::detail
// The printf form takes a format written in the code, checked against its arguments when the
// program is built, never a message; a note with no arguments is always written as it is.
template <typename... Args>
    requires(sizeof...(Args) > 0 && (qor::detail::PrintfArgument<Args> && ...))
void DebugNote(qor::detail::DebugFormat<std::type_identity_t<Args>...> format, Args... args) {
    DebugNote(QString::asprintf(format.text, args...));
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
// Notes go on for as long as the program runs and are read only by developers: once debug.txt
// reaches this size it becomes debug.txt.old, replacing the one before, and notes begin a new
// file, so the two never hold much more than twice this.
inline constexpr qint64 DebugFileLimit = 1024 * 1024;
}  // namespace qor
