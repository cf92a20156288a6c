/*
 * Appends, replaces and searches lines of a rich edit and rewrites one line in place as a running
 * count. Formatted appends add the text, select it and apply attributes to the selection, while
 * formatted replacements edit the document through a cursor of their own. SetRunningCountFormat
 * starts a counter on a new line, and each later SetRunningCountTotal overwrites that line with
 * the text FormatRunningCount builds.
 */
#include "foundation/QORDBRichEdit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/UiServices.h"
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

QORDBRichEdit::QORDBRichEdit(QWidget* parent) : TwwDBRichEdit(parent) {
    setToolTip(QStringLiteral("Right Click For Formatting Options"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int QORDBRichEdit::Add(const QString& text) {
    SetSelLength(0);
    return AddLine(text);
}

int QORDBRichEdit::AddWithAttributes(const QString& text,
                                     const std::function<void()>& applyToSelection) {
    SetSelStart(TextLength());
    const int index = Add(text);
    // Text that ended without a line break gets one before the new line, so the appended
    // text starts at its own line, not where the old text ended.
    SetSelStart(LineStart(index));
    // The callback works on the selection, so it has to run after exactly the new text is selected
    // and before the caret goes back to the end.
    SetSelLength(int(text.size()));
    applyToSelection();
    SetSelStart(TextLength());
    return index;
}

int QORDBRichEdit::Add(const QColor& color, const QString& text) {
    return AddWithAttributes(text, [&] { SetSelColor(color); });
}

int QORDBRichEdit::Add(const QColor& color, TFontStyles style, const QString& text) {
    return AddWithAttributes(text, [&] { SelAttribs(color, style); });
}

int QORDBRichEdit::AddBold(const QString& text) {
    return AddWithAttributes(text, [&] { SetSelStyle({fsBold}); });
}

int QORDBRichEdit::AddNormal(const QString& text) {
    return AddWithAttributes(text, [&] { SetSelStyle({}); });
}

void QORDBRichEdit::SelAttribs(const QColor& color, TFontStyles style) {
    SetSelColor(color);
    SetSelStyle(style);
}

void QORDBRichEdit::ReplaceLine(int index, const QString& text) {
    if (index < LineCount()) SetLine(index, text);
}

// The new text takes the given attributes over the line's own font; the selection and the
// insertion attributes of the control are left as they were.
void QORDBRichEdit::ReplaceLineFormatted(
    int index, const QString& text, const std::function<void(QTextCharFormat&)>& setAttributes) {
    if (index < 0 || index >= LineCount()) return;
    // The line index is used as a paragraph number. Selecting from the block's start to its end
    // leaves out the paragraph break, so text without line breaks replaces the line and the number
    // of lines stays the same.
    QTextCursor cursor(document()->findBlockByNumber(index));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The line's present format is the starting point, so whatever setAttributes does not touch,
    // such as the font family, survives the replacement.
    QTextCharFormat format = cursor.charFormat();
    setAttributes(format);
    cursor.insertText(text, format);
}

void QORDBRichEdit::ReplaceLine(int index, const QColor& color, TFontStyles style,
                                const QString& text) {
    ReplaceLineFormatted(index, text, [&](QTextCharFormat& format) {
        format.setForeground(color);
        qor::SetFontStyles(format, style);
    });
}

int QORDBRichEdit::ReplaceLast(const QString& text) {
    if (LineCount() == 0) return Add(text);
    const int last = LineCount() - 1;
    SetLine(last, text);
    return last;
}

int QORDBRichEdit::ReplaceLast(const QColor& color, const QString& text) {
    if (LineCount() == 0) return Add(color, text);
    const int last = LineCount() - 1;
    ReplaceLineFormatted(last, text, [&](QTextCharFormat& format) { format.setForeground(color); });
    return last;
}

int QORDBRichEdit::ReplaceLast(const QColor& color, TFontStyles style, const QString& text) {
    if (LineCount() == 0) return Add(color, style, text);
    const int last = LineCount() - 1;
    ReplaceLine(last, color, style, text);
    return last;
}

QString QORDBRichEdit::LastLine() const { return Line(LineCount() - 1); }

int QORDBRichEdit::Find(const QString& text, TSearchTypes options) const {
    return FindText(text, 0, TextLength(), options);
}

int QORDBRichEdit::FindFrom(const QString& search, int from) const {
    return FindText(search, from, TextLength() - from, {});
}

bool QORDBRichEdit::Replace(const QString& search, const QString& replacement) {
    const int found = FindFrom(search, 0);
    if (found < 0) return false;
    SetSelStart(found);
    SetSelLength(int(search.size()));
    SetSelText(replacement);
    return true;
}

// Replacing "a" with "aa" in "aba" gives "aaba" first, goes on from position 2, finds the other
// "a" at 3 and ends with "aabaa". Starting again at the match itself would never finish.
bool QORDBRichEdit::ReplaceAll(const QString& search, const QString& replacement) {
    bool replaced = false;
    for (int found = FindFrom(search, 0); found >= 0;
         found = FindFrom(search, found + int(replacement.size()))) {
        SetSelStart(found);
        SetSelLength(int(search.size()));
        SetSelText(replacement);
        replaced = true;
    }
    return replaced;
}

void QORDBRichEdit::End() {
    SetSelStart(std::max(LineStart(LineCount() - 1), 0));
    setFocus();
}

void QORDBRichEdit::ParentUpdate() {
    if (QWidget* parent = parentWidget()) parent->repaint();
}

// The caller asked for the printer already (ShowPrinterDialog); asking again here would show a
// second dialog and lose the first answer.
void QORDBRichEdit::PrintDialog(const QString& title) {
    QString error;
    if (!Print(title, error)) qor::ui().ShowMessage(QStringLiteral("The text was not printed - ") + error);
}

void QORDBRichEdit::SetRunningCountFormat(const QString& format) {
    runningCountFormat_ = format;
    // Forgetting the line must come before the call below, or count 0 would overwrite the previous
    // counter's line instead of starting a new one.
    runningLine_ = -1;
    SetRunningCountTotal(0);
}

void QORDBRichEdit::SetRunningCountTotal(int count) {
    runningCountTotal_ = count;
    const QString text = qor::FormatRunningCount(runningCountFormat_, count);
    // The line is remembered by index, so appending below it does no harm, but adding or removing
    // lines above it would make later counts hit another line.
    if (runningLine_ == -1)
        runningLine_ = Add(text);
    else
        ReplaceLine(runningLine_, text);
    // A rate of 0 switches the step off and also keeps the remainder from dividing by zero. With a
    // rate of 10, totals that grow by 7 reach it only at 0, 70, 140 and so on.
    if (runningUpdateRate_ != 0 && count % runningUpdateRate_ == 0) ParentUpdate();
    if (runningProcessMessageRate_ != 0 && count % runningProcessMessageRate_ == 0)
        qor::ui().ProcessMessages();
}

namespace qor {

namespace {

// Keeps a width or precision from asking for an absurd amount of padding.
QString ClampedNumber(const QString& digits) {
    // Empty digits stay empty, so no width is made up where none was given. "500" becomes "64",
    // and a number too large for an int reads as 0.
    return digits.isEmpty() ? digits : QString::number(std::min(digits.toInt(), 64));
}

// One integer conversion, formatted from a conversion rebuilt of checked pieces only.
QString FormatConversion(const QRegularExpressionMatch& match, int count) {
    QString conversion = QLatin1Char('%') + match.captured(1) + ClampedNumber(match.captured(2));
    // The start position, not the text, tells "%.d", which has an empty precision, from "%d",
    // which has none.
    if (match.capturedStart(3) >= 0)
        conversion += QLatin1Char('.') + ClampedNumber(match.captured(3));
    // Length modifiers are dropped and "i" becomes "d", because the argument passed is a plain int
    // or unsigned and the conversion must match it.
    const bool isUnsigned = match.captured(4) == QLatin1String("u");
    conversion += isUnsigned ? QLatin1Char('u') : QLatin1Char('d');
    const QByteArray latin = conversion.toLatin1();
    return isUnsigned ? QString::asprintf(latin.constData(), unsigned(count))
                      : QString::asprintf(latin.constData(), count);
}

}  // namespace

QString FormatRunningCount(const QString& format, int count) {
    // "\G" ties the match to the offset it is tried at. Without it, the "%" in "5%x %d" would
    // match the later "%d", and the text between them would be lost.
    static const QRegularExpression integerConversion(
        QStringLiteral("\\G%([-+ 0#]*)(\\d*)(?:\\.(\\d*))?(?:hh|h|ll|l|j|z|t)?([diu])"));
    QString result;
    bool formatted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const bool percent = format[i] == QLatin1Char('%');
        // Tested before the conversion, and both characters are consumed, so "%%d" comes out as
        // "%d" and not as a number.
        if (percent && format.mid(i + 1, 1) == QLatin1String("%")) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        // After the first conversion nothing is matched again: "%d of %d" with 3 gives "3 of %d".
        const QRegularExpressionMatch match =
            percent && !formatted ? integerConversion.match(format, i) : QRegularExpressionMatch();
        if (!match.hasMatch()) {
            result += format[i];
            continue;
        }
        result += FormatConversion(match, count);
        formatted = true;
        // One less than the end, since the loop's own step adds it back.
        i = match.capturedEnd() - 1;
    }
    return result;
}

}  // namespace qor

namespace QORDBRichEditUnit {
void Register() { qor::RegisterComponents<QORDBRichEdit>(QStringLiteral("QOR")); }
}  // namespace QORDBRichEditUnit
QOR_REGISTER_UNIT(QORDBRichEditUnit::Register);
