// Status lines per target control, the log file, debug notes and the debug timer.
#include "foundation/QORDBRichEdit.h"
#include "foundation/QORDebugTimer.h"
#include "foundation/Qorstatus.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TStringList.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

using qor::test::Script;
using qor::test::TempFolder;

namespace {

// Both files are read from the test's temporary folder, so that folder has to be created before
// the first message. Bytes are compared, not lines, because the line ends are part of what is
// checked.
QByteArray LogBytes(const TempFolder& folder) { return folder.Read("Trevalin.log"); }
QByteArray DebugBytes(const TempFolder& folder) { return folder.Read("debug.txt"); }

// The character format of the first character of a line of a rich edit.
QTextCharFormat LineFormat(const QTextEdit& edit, int line) {
    const QTextBlock block = edit.document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    // A text cursor reports the format of the character before it, so it has to step past the
    // first one.
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

TEST(LogMessage, WritesMessagesUnchangedAndNotesEachOnALine) {
    TempFolder folder;
    // The expected text may be just a part of the message, as here, where the beginning and end
    // are left out.
    Script().ExpectMessage("5% of %s").ExpectMessage("B");
    ShowLogMessage("Posting 5% of %s failed %d");
    ShowLogMessage("B");
    // The log gets the messages with nothing between them, so B follows directly. The debug file
    // ends every note with its own line break.
    EXPECT_EQ(LogBytes(folder), QByteArray("Posting 5% of %s failed %dB"));
    EXPECT_EQ(DebugBytes(folder), QByteArray("Posting 5% of %s failed %d\r\nB\r\n"));
}

TEST(LogMessage, LineEndsReachTheFilesAsCrLf) {
    TempFolder folder;
    Script().ExpectMessage("first");
    // Both kinds of line end are mixed on purpose: a lone LF gains a CR, and an existing CR LF
    // must not get a second one.
    ShowLogMessage("first\nsecond\r\nthird\n");
    EXPECT_EQ(LogBytes(folder), QByteArray("first\r\nsecond\r\nthird\r\n"));
    // The message already ends in a line break and the note adds another, which leaves the empty
    // line.
    EXPECT_EQ(DebugBytes(folder), QByteArray("first\r\nsecond\r\nthird\r\n\r\n"));
}

TEST(LogMessage, UnwritableLogStillNotesAndShowsTheMessage) {
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.Path()).mkdir("Trevalin.log"));  // a folder cannot be opened as a file
    Script().ExpectMessage("Unable to open Trevalin Log");
    ShowLogMessage("Error Posting Person");
    // One message carries both the original text and the note that the log could not be opened, so
    // the user has a single box to close.
    ASSERT_EQ(Script().Shown().size(), 1u);
    EXPECT_TRUE(Script().Shown()[0].text.startsWith("Error Posting Person"));
    EXPECT_EQ(DebugBytes(folder), QByteArray("Error Posting Person\r\n"));
}

TEST(DebugNotes, TextIsNeverAFormatAndThePrintfFormFormats) {
    TempFolder folder;
    // Text passed as a QString is written as it stands. The printf form fills in its arguments,
    // and without arguments, as in the third call, it leaves the %d alone.
    DebugNote(QString("100% done %s"));
    DebugNote("%d records in %s", 12, "books");
    DebugNote("plain %d");
    EXPECT_EQ(DebugBytes(folder), QByteArray("100% done %s\r\n12 records in books\r\nplain %d\r\n"));
}

// A full debug file is set aside whole, replacing the one set aside before, and the note that
// found it full begins a new one.
TEST(DebugNotes, AFullDebugFileIsSetAsideAndANewOneBegun) {
    TempFolder folder;
    // With the two bytes of the line end the file is exactly at the limit, and that already counts
    // as full.
    const QByteArray full = QByteArray(qor::DebugFileLimit - 2, 'x') + "\r\n";
    folder.Write("debug.txt.old", "older notes\r\n");
    DebugNote("almost full");  // below the limit: appended
    EXPECT_TRUE(DebugBytes(folder).endsWith("almost full\r\n"));
    folder.Write("debug.txt", full);
    // The size is looked at before the note is written, so the full file moves away complete and
    // this note becomes the first line of the new one.
    DebugNote("first of the new file");
    EXPECT_EQ(DebugBytes(folder), QByteArray("first of the new file\r\n"));
    EXPECT_EQ(folder.Read("debug.txt.old"), full);
}

TEST(DebugNotes, UnwritableDebugFileDropsTheNoteSilently) {
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.Path()).mkdir("debug.txt"));
    // A note that cannot be written is dropped without a message, unlike a log message, which
    // reports the trouble.
    DebugNote("lost");
    EXPECT_TRUE(Script().Shown().empty());
}

TEST(DebugNotes, DebugMessageShowsOnlyUnderADebugger) {
    DebugMessage("hidden");
    EXPECT_TRUE(Script().Shown().empty());
    Script().SetDebuggerAttached(true);
    Script().ExpectMessage("visible");
    DebugMessage("visible");
}

TEST(DebugTimer, NotesStartElapsedSecondsAndHeadings) {
    TempFolder folder;
    const TDateTime start = EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0);
    // The clock is scripted, so the elapsed times and the clock times in the file are exact.
    Script().SetNow(start);
    {
        // With an empty label the start line uses the default text. The heading is written before
        // the first line and again after the last.
        QORDebugTimer timer(QString(), QString(), "== load ==");
        Script().SetNow(start + EncodeTime(0, 0, 1, 500));
        // Time is held as a fraction of a day in a double, so seconds come back with a tiny error.
        EXPECT_NEAR(timer.SecondsElapsed(), 1.5, 1e-6);
        // Reset writes the time so far and starts counting again from this moment. The end line,
        // written when the timer is destroyed at second 4, therefore shows 4 - 1.5 = 2.5.
        timer.Reset("half");
        Script().SetNow(start + EncodeTime(0, 0, 4, 0));
    }
    EXPECT_EQ(DebugBytes(folder), QByteArray("== load ==\r\n"
                                             "0000.000 timer start\r\n"
                                             "0001.500 half 10:00:01 AM\r\n"
                                             "0002.500  - done 10:00:04 AM\r\n"
                                             "== load ==\r\n"));
}

// The end line is the label with " - done" added, unless a second text is given, which then
// replaces it entirely.
TEST(DebugTimer, LabelNamesTheStartAndTheEnd) {
    TempFolder folder;
    Script().SetNow(EncodeDate(2024, 3, 1) + EncodeTime(13, 5, 0, 0));
    { QORDebugTimer timer("Pack"); }
    { QORDebugTimer timer("Copy", "Copy finished"); }
    EXPECT_EQ(DebugBytes(folder), QByteArray("0000.000 Pack\r\n0000.000 Pack - done 1:05:00 PM\r\n"
                                             "0000.000 Copy\r\n0000.000 Copy finished 1:05:00 PM\r\n"));
}

// The controls a status line can be written into.
struct Targets {
    QLabel label;
    QORDBRichEdit log;
    QTextEdit plain;
    QStatusBar bar;
    // A kind of control that the status calls do not write to.
    QPushButton other;
};

TEST(ShowTextDispatch, PlainFormWritesEachKindOfControl) {
    Targets t;
    // One leading tab is removed for a label, and a second tab stays. The rich edit log keeps its
    // tab as an indent, and the status bar loses it in this form.
    EXPECT_EQ(ShowText(&t.label, "\tone tab"), 0);
    EXPECT_EQ(t.label.text(), "one tab");
    ShowText(&t.label, "\t\ttwo tabs");
    EXPECT_EQ(t.label.text(), "\ttwo tabs");
    ShowText(&t.label, "<b>Smith</b> merged");
    // Plain text format makes the label show <b> as characters instead of reading it as markup.
    EXPECT_EQ(t.label.textFormat(), Qt::PlainText);

    EXPECT_EQ(ShowText(&t.log, "first"), 0);
    // For the rich edits the result is the index of the line just written; for the other controls
    // it is 0.
    EXPECT_EQ(ShowText(&t.log, "\tindented"), 1);
    EXPECT_EQ(t.log.Line(1), "\tindented");

    EXPECT_EQ(ShowText(&t.plain, "a"), 0);
    EXPECT_EQ(ShowText(&t.plain, "b"), 1);
    EXPECT_EQ(t.plain.toPlainText(), "a\nb\n");

    EXPECT_EQ(ShowText(&t.bar, "\tready"), 0);
    EXPECT_EQ(t.bar.currentMessage(), "ready");

    t.other.setText("unchanged");
    EXPECT_EQ(ShowText(&t.other, "ignored"), 0);
    EXPECT_EQ(t.other.text(), "unchanged");
    EXPECT_EQ(Script().PausedMilliseconds(), 0);
}

TEST(ShowTextDispatch, ADataAwareRichEditOfAnotherKindIsRefused) {
    TwwDBRichEdit edit;
    EXPECT_EQ(ShowText(&edit, "x"), -1);
    EXPECT_EQ(edit.LineCount(), 0);
}

TEST(ShowTextDispatch, ColourFormColoursLabelAndLogAndKeepsTheTabOnTheStatusBar) {
    Targets t;
    ShowText(&t.label, Qt::red, "\tStopped");
    EXPECT_EQ(t.label.text(), "Stopped");
    EXPECT_EQ(t.label.palette().color(QPalette::WindowText), QColor(Qt::red));

    t.log.Add("before");
    EXPECT_EQ(ShowText(&t.log, Qt::red, "failed"), 1);
    EXPECT_EQ(LineFormat(t.log, 1).foreground().color(), QColor(Qt::red));
    // The colour must stay on the new line and not spread to the one before.
    EXPECT_NE(LineFormat(t.log, 0).foreground().color(), QColor(Qt::red));

    // The colour form writes nothing to a plain rich edit; the Rtf functions do that.
    EXPECT_EQ(ShowText(&t.plain, Qt::red, "nothing"), 0);
    EXPECT_TRUE(t.plain.toPlainText().isEmpty());

    // Here the status bar keeps the leading tab that the plain form removes.
    ShowText(&t.bar, Qt::red, "\tkept");
    EXPECT_EQ(t.bar.currentMessage(), "\tkept");
}

TEST(ShowTextDispatch, StyleFormsSetLabelFontsAndLogLineStyles) {
    Targets t;
    QFont italic = t.label.font();
    italic.setItalic(true);
    t.label.setFont(italic);
    // Bold is added to the font the label already has, so italic stays. The form with a style set
    // replaces the styles instead, and the normal form clears them.
    ShowTextBold(&t.label, "bold added");
    EXPECT_TRUE(t.label.font().bold());
    EXPECT_TRUE(t.label.font().italic());
    ShowText(&t.label, Qt::blue, TFontStyles{fsUnderline}, "exactly");
    EXPECT_FALSE(t.label.font().bold());
    EXPECT_FALSE(t.label.font().italic());
    EXPECT_TRUE(t.label.font().underline());
    EXPECT_EQ(t.label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    ShowTextNormal(&t.label, "normal");
    EXPECT_FALSE(t.label.font().underline());

    EXPECT_EQ(ShowTextBold(&t.log, "bold"), 0);
    EXPECT_EQ(ShowText(&t.log, Qt::blue, TFontStyles{fsItalic}, "blue italic"), 1);
    EXPECT_EQ(ShowTextNormal(&t.log, "normal"), 2);
    EXPECT_EQ(LineFormat(t.log, 0).fontWeight(), QFont::Bold);
    EXPECT_TRUE(LineFormat(t.log, 1).fontItalic());
    EXPECT_EQ(LineFormat(t.log, 1).foreground().color(), QColor(Qt::blue));
    // The third line follows a blue italic one, so this shows that a line's style does not carry
    // over to the next.
    EXPECT_EQ(LineFormat(t.log, 2).fontWeight(), QFont::Normal);
    EXPECT_FALSE(LineFormat(t.log, 2).fontItalic());

    ShowTextBold(&t.bar, "\tas given");
    EXPECT_EQ(t.bar.currentMessage(), "\tas given");
}

TEST(ShowTextDispatch, NullControlPausesOnlyWhereTheRowSleeps) {
    // Without a control these two forms return at once, while the normal, colour and ChangeLast
    // forms still wait: 500 + 250 + 250 = 1000. Code that relies on the pause for its timing has
    // to know which form it calls.
    EXPECT_EQ(ShowText(nullptr, "x", 500), 0);
    EXPECT_EQ(ShowTextBold(nullptr, "x", 500), 0);
    EXPECT_EQ(Script().PausedMilliseconds(), 0);
    EXPECT_EQ(ShowTextNormal(nullptr, "x", 500), 0);
    EXPECT_EQ(Script().PausedMilliseconds(), 500);
    ShowText(nullptr, Qt::red, "x", 250);
    ChangeLast(nullptr, "x", 250);
    EXPECT_EQ(Script().PausedMilliseconds(), 1000);
}

TEST(ShowTextDispatch, PauseFollowsAWrittenControl) {
    QLabel label;
    ShowText(&label, "x", 300);
    EXPECT_EQ(Script().PausedMilliseconds(), 300);
}

TEST(ShowTextDispatch, TwoControlsGetTheSameLine) {
    Targets t;
    // Both controls get the same text, but each applies its own tab rule: the label drops the tab
    // and the log keeps it.
    ShowText(&t.label, &t.log, "\tboth");
    EXPECT_EQ(t.label.text(), "both");
    EXPECT_EQ(t.log.LastLine(), "\tboth");
    ShowTextBold(&t.log, &t.bar, "bold both");
    EXPECT_EQ(t.log.LineCount(), 2);
    EXPECT_EQ(t.bar.currentMessage(), "bold both");
}

TEST(ChangeLastDispatch, ReplacesTheLastLineOfTheLogAndTheLabelCaption) {
    Targets t;
    // A log without lines gets the line instead of losing it.
    EXPECT_EQ(ChangeLast(&t.log, "Checking alias"), 0);
    EXPECT_EQ(t.log.LineCount(), 1);
    ShowText(&t.log, "Copying files");
    EXPECT_EQ(ChangeLast(&t.log, "Copying files - done"), 1);
    // The count stays at 2 because the last line is replaced; this lets a progress line become its
    // own result.
    EXPECT_EQ(t.log.LineCount(), 2);
    EXPECT_EQ(t.log.LastLine(), "Copying files - done");

    EXPECT_EQ(ChangeLast(&t.log, Qt::red, "Copying files - Failed"), 1);
    EXPECT_EQ(LineFormat(t.log, 1).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(ChangeLast(&t.log, Qt::darkGreen, TFontStyles{fsBold}, "passed"), 1);
    EXPECT_EQ(LineFormat(t.log, 1).foreground().color(), QColor(Qt::darkGreen));
    EXPECT_EQ(LineFormat(t.log, 1).fontWeight(), QFont::Bold);
    EXPECT_EQ(t.log.LineCount(), 2);

    ChangeLast(&t.label, Qt::red, "\tcaption");
    EXPECT_EQ(t.label.text(), "caption");
    EXPECT_EQ(t.label.palette().color(QPalette::WindowText), QColor(Qt::red));

    t.bar.showMessage("kept");
    // A status bar and a plain rich edit are left untouched, and the result is 0 just as for a
    // label.
    EXPECT_EQ(ChangeLast(&t.bar, "not for status bars"), 0);
    EXPECT_EQ(t.bar.currentMessage(), "kept");
    t.plain.setPlainText("plain");
    ChangeLast(&t.plain, "not for plain rich edits");
    EXPECT_EQ(t.plain.toPlainText(), "plain");
}

TEST(ChangeLastDispatch, BoldFormAppendsToTheLogAndReplacesTheLabel) {
    Targets t;
    t.log.Add("previous");
    EXPECT_EQ(ChangeLastBold(&t.log, "appended"), 0);
    // On the log the bold form adds a line instead of replacing the last one, so "previous" is
    // still there.
    EXPECT_EQ(t.log.LineCount(), 2);
    EXPECT_EQ(t.log.Line(0), "previous");
    EXPECT_EQ(LineFormat(t.log, 1).fontWeight(), QFont::Bold);
    ChangeLastBold(&t.label, "\tcaption");
    EXPECT_EQ(t.label.text(), "caption");
    EXPECT_TRUE(t.label.font().bold());
}

TEST(ChangeLastDispatch, ChangeLineReplacesOneLogLine) {
    Targets t;
    t.log.Add("a");
    t.log.Add("b");
    ChangeLine(&t.log, 0, "A");
    ChangeLine(&t.log, 2, "past the end");
    EXPECT_EQ(t.log.toPlainText(), "A\nb\n");
    // A label has a single caption, so the line index has no effect.
    ChangeLine(&t.label, 7, "\tcaption");
    EXPECT_EQ(t.label.text(), "caption");
}

TEST(RtfHelpers, AppendToPlainRichEditsOnly) {
    QTextEdit plain;
    QORDBRichEdit log;
    // These functions write to plain rich edits; a null pointer and the log control are refused
    // with -1 and nothing is written.
    EXPECT_EQ(RtfAdd(nullptr, "x"), -1);
    EXPECT_EQ(RtfAdd(&log, "x"), -1);
    EXPECT_EQ(RtfAddBold(&log, "x"), -1);
    EXPECT_EQ(log.LineCount(), 0);

    EXPECT_EQ(RtfAdd(&plain, "plain"), 0);
    EXPECT_EQ(RtfAdd(&plain, Qt::red, "red"), 1);
    EXPECT_EQ(RtfAddBold(&plain, "bold"), 2);
    EXPECT_EQ(RtfAdd(&plain, Qt::blue, TFontStyles{fsItalic}, "blue italic"), 3);
    EXPECT_EQ(RtfAddNormal(&plain, "normal"), 4);
    EXPECT_EQ(LineFormat(plain, 1).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(LineFormat(plain, 2).fontWeight(), QFont::Bold);
    EXPECT_NE(LineFormat(plain, 2).foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(LineFormat(plain, 3).fontItalic());
    EXPECT_EQ(LineFormat(plain, 4).fontWeight(), QFont::Normal);
    // The character count includes the final paragraph mark, so the last cursor position is one
    // less. The cursor has to end there after an append.
    EXPECT_EQ(plain.textCursor().position(), plain.document()->characterCount() - 1);

    plain.setPlainText("typed");  // no final line break
    // Text without a final line break must not be extended: the new line starts below it, at index
    // 1.
    EXPECT_EQ(RtfAdd(&plain, Qt::red, "red"), 1);
    EXPECT_EQ(LineFormat(plain, 1).foreground().color(), QColor(Qt::red));
    QTextCursor last(plain.document()->findBlockByNumber(1));
    last.movePosition(QTextCursor::EndOfBlock);
    // The end of the line is checked as well as its first character, to show that the colour
    // covers the whole text.
    EXPECT_EQ(last.charFormat().foreground().color(), QColor(Qt::red));
}

TEST(RtfHelpers, StringsAndLineCountOfTheLog) {
    QORDBRichEdit log;
    TStringList lines;
    lines.Add("one");
    lines.Add("two");
    EXPECT_EQ(RtfAddStrings(&log, lines, 20), 0);
    EXPECT_EQ(RtfAddStrings(nullptr, lines, 20), 0);
    EXPECT_EQ(log.toPlainText(), "one\ntwo\n");
    // The count comes from the log and not from the list: with a null log the result is 0 although
    // the list still holds two strings.
    EXPECT_EQ(MemoLines(&log, &lines, 10), 2);
    EXPECT_EQ(MemoLines(nullptr, &lines, 10), 0);
    EXPECT_EQ(lines.Count(), 2);
    // The pauses of the four calls above add up to this total.
    EXPECT_EQ(Script().PausedMilliseconds(), 60);
}

}  // namespace
