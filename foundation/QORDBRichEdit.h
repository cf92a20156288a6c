#pragma once
// The log control: a rich edit that long operations write their progress and status lines
// into, line by line, with colours and styles, and that shows a running count rewritten in
// place while a job runs. It also serves as the letter body that placeholders are merged into.
#include "platform/dbcontrols/TwwDBRichEdit.h"
#include "platform/graphics/TFontStyles.h"
#include <QColor>
#include <QString>
#include <functional>

class QORDBRichEdit : public TwwDBRichEdit {
    Q_OBJECT
    Q_PROPERTY(int RunningUpdateRate READ RunningUpdateRate WRITE SetRunningUpdateRate)
    Q_PROPERTY(int RunningProcessMessageRate READ RunningProcessMessageRate
                   WRITE SetRunningProcessMessageRate)
public:
    explicit QORDBRichEdit(QWidget* parent = nullptr);

    // Appending a line; each returns the index of the new line. Only the appended text
    // takes the attributes; the caret is left at the end of the text.
    int Add(const QString& text);
    int Add(const QColor& color, const QString& text);
    int Add(const QColor& color, TFontStyles style, const QString& text);
    int AddBold(const QString& text);
    int AddNormal(const QString& text);

    // Colour of the selection, and its style set to exactly the given one.
    void SelAttribs(const QColor& color, TFontStyles style);

    // An index at or past the line count changes nothing.
    void ReplaceLine(int index, const QString& text);
    void ReplaceLine(int index, const QColor& color, TFontStyles style, const QString& text);
    // Replace the last line and return its index. A control without lines gets the text as
    // its first line instead, so that a status line is never lost.
    int ReplaceLast(const QString& text);
    int ReplaceLast(const QColor& color, const QString& text);
    int ReplaceLast(const QColor& color, TFontStyles style, const QString& text);
    QString LastLine() const;

    // Position of the first match in the whole text, or -1.
    int Find(const QString& text, TSearchTypes options = {}) const;
    // Replaces the first match from the start, ignoring case, also inside words.
    bool Replace(const QString& search, const QString& replacement);
    // Replaces every match in one pass; the search goes on after each inserted text, so a
    // replacement that contains the search text is not replaced again.
    bool ReplaceAll(const QString& search, const QString& replacement);

    // Caret to the first character of the last line; the control takes the focus.
    void End();
    // Repaints the parent control at once, when there is one.
    void ParentUpdate();
    // Prints the whole text on the current printer (the one chosen in the last print dialog),
    // without a dialog of its own; the title names the print job. A failure is shown.
    virtual void PrintDialog(const QString& title);

    // The running counter: the format holds one integer conversion (%d, %i or %u with
    // optional flags and width); SetRunningCountFormat shows count 0 on a new line, and each
    // SetRunningCountTotal rewrites that line.
    void SetRunningCountFormat(const QString& format);
    void SetRunningCountTotal(int count);
    void RunningCountErrorMsg(const QString& text) {}
    int RunningCountTotal() const { return runningCountTotal_; }

    int RunningUpdateRate() const { return runningUpdateRate_; }
    void SetRunningUpdateRate(int rate) { runningUpdateRate_ = rate; }
    int RunningProcessMessageRate() const { return runningProcessMessageRate_; }
    void SetRunningProcessMessageRate(int rate) { runningProcessMessageRate_ = rate; }

private:
    int AddWithAttributes(const QString& text, const std::function<void()>& applyToSelection);
    void ReplaceLineFormatted(int index, const QString& text,
                              const std::function<void(QTextCharFormat&)>& setAttributes);
    int FindFrom(const QString& search, int from) const;

    QString runningCountFormat_;
    int runningCountTotal_ = 0;
    int runningUpdateRate_ = 0;
    int runningProcessMessageRate_ = 10;
    int runningLine_ = -1;
};

namespace qor {
// The running-count format applied to one count. Only the first integer conversion is
// formatted and "%%" gives "%"; any other "%" stays as it is, so no text can act as a format.
QString FormatRunningCount(const QString& format, int count);
}  // namespace qor
