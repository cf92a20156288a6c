// The log control: line operations, attributes, find and replace, the running counter, print.
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordialogs.h"
#include "platform/ui/CurrentPrinter.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QEvent>
#include <QFileInfo>
#include <QPrinter>
#include <QTextBlock>
#include <QCoreApplication>
#include <gtest/gtest.h>

using qor::test::Script;

namespace {

QTextCharFormat FormatAt(const QTextEdit& edit, int position) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QTextCharFormat LogLineFormat(const QORDBRichEdit& edit, int line) {
    return FormatAt(edit, edit.LineStart(line));
}

TEST(LogControl, DefaultsAndPalettePage) {
    QORDBRichEdit edit;
    EXPECT_EQ(edit.RunningUpdateRate(), 0);
    EXPECT_EQ(edit.RunningProcessMessageRate(), 10);
    EXPECT_EQ(edit.toolTip(), "Right Click For Formatting Options");
    EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(edit.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find("QORDBRichEdit");
    // Stops the test here when the class is not registered, since the next line dereferences the
    // entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page, "QOR");
}

// Each added line ends with a break, and the empty block behind the final break is not counted as
// a line. Adding an empty string still makes a line: three calls give indexes 0, 1, 2 and a text
// ending in two breaks.
TEST(LogControlLines, AddReturnsIndexesAndLastLineIsTheLastText) {
    QORDBRichEdit edit;
    EXPECT_EQ(edit.LineCount(), 0);
    EXPECT_EQ(edit.LastLine(), "");
    EXPECT_EQ(edit.Add("first"), 0);
    EXPECT_EQ(edit.Add("second"), 1);
    EXPECT_EQ(edit.LastLine(), "second");
    EXPECT_EQ(edit.Add(""), 2);
    EXPECT_EQ(edit.LineCount(), 3);
    EXPECT_EQ(edit.toPlainText(), "first\nsecond\n\n");
}

TEST(LogControlLines, AddAfterTypedTextStartsANewLine) {
    QORDBRichEdit edit;
    edit.setPlainText("typed without a break");
    EXPECT_EQ(edit.LineCount(), 1);
    EXPECT_EQ(edit.Add(Qt::red, "added"), 1);
    EXPECT_EQ(edit.Line(0), "typed without a break");
    // The colour lands on the whole appended line and nowhere else.
    EXPECT_NE(FormatAt(edit, edit.LineStart(1) - 2).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(FormatAt(edit, edit.LineStart(1) + 4).foreground().color(), QColor(Qt::red));
}

// The order of the calls matters: plain lines follow styled ones, so bold, italic or blue leaking
// into the next line would show. The caret must end behind all text with nothing selected.
TEST(LogControlLines, OnlyTheAppendedTextTakesTheAttributes) {
    QORDBRichEdit edit;
    edit.AddBold("bold");
    edit.Add("plain");
    edit.Add(Qt::red, "red");
    edit.Add(Qt::blue, TFontStyles{fsItalic, fsUnderline}, "blue");
    edit.AddNormal("normal");
    EXPECT_EQ(LogLineFormat(edit, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(LogLineFormat(edit, 1).fontWeight(), QFont::Normal);
    EXPECT_EQ(LogLineFormat(edit, 2).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(LogLineFormat(edit, 3).foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(LogLineFormat(edit, 3).fontItalic());
    EXPECT_TRUE(LogLineFormat(edit, 3).fontUnderline());
    EXPECT_FALSE(LogLineFormat(edit, 4).fontItalic());
    EXPECT_EQ(LogLineFormat(edit, 4).fontWeight(), QFont::Normal);
    EXPECT_NE(LogLineFormat(edit, 4).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(edit.SelStart(), edit.TextLength());
    EXPECT_EQ(edit.SelLength(), 0);
}

TEST(LogControlLines, ReplaceLineAndReplaceLast) {
    QORDBRichEdit edit;
    edit.Add("a");
    edit.Add("b");
    edit.ReplaceLine(0, "A");
    // With two lines the valid indexes are 0 and 1. An index equal to the line count is ignored
    // rather than treated as an append, and so is a negative one.
    edit.ReplaceLine(2, "past the end");
    edit.ReplaceLine(-1, "before the start");
    EXPECT_EQ(edit.toPlainText(), "A\nb\n");

    EXPECT_EQ(edit.ReplaceLast("B"), 1);
    EXPECT_EQ(edit.ReplaceLast(Qt::red, "red B"), 1);
    EXPECT_EQ(LogLineFormat(edit, 1).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(edit.ReplaceLast(Qt::green, TFontStyles{fsStrikeOut}, "green B"), 1);
    EXPECT_EQ(LogLineFormat(edit, 1).foreground().color(), QColor(Qt::green));
    EXPECT_TRUE(LogLineFormat(edit, 1).fontStrikeOut());
    edit.ReplaceLine(0, Qt::blue, TFontStyles{fsBold}, "blue A");
    EXPECT_EQ(LogLineFormat(edit, 0).fontWeight(), QFont::Bold);
    edit.ReplaceLine(5, Qt::blue, TFontStyles{fsBold}, "outside");
    EXPECT_EQ(edit.toPlainText(), "blue A\ngreen B\n");
    // The control's own insertion attributes are left as they were.
    EXPECT_NE(edit.SelColor(), QColor(Qt::green));
    EXPECT_FALSE(edit.SelStyle().Contains(fsStrikeOut));
}

TEST(LogControlLines, ReplaceLastOnAnEmptyControlAddsTheLine) {
    QORDBRichEdit edit;
    EXPECT_EQ(edit.ReplaceLast(Qt::red, TFontStyles{fsBold}, "first"), 0);
    EXPECT_EQ(edit.LineCount(), 1);
    EXPECT_EQ(LogLineFormat(edit, 0).foreground().color(), QColor(Qt::red));
}

TEST(LogControlLines, SelAttribsSetsColourAndExactlyTheStyle) {
    QORDBRichEdit edit;
    edit.Add("some text");
    edit.SetSelStart(0);
    edit.SetSelLength(4);
    edit.SelAttribs(Qt::red, TFontStyles{fsBold, fsItalic});
    // The second call must replace the style set, not add to it: bold from the first call has to
    // vanish while italic stays. Position 5 is the "t" of "text", just outside the four selected
    // characters.
    edit.SelAttribs(Qt::blue, TFontStyles{fsItalic});
    EXPECT_EQ(FormatAt(edit, 0).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(edit.SelStyle(), (TFontStyles{fsItalic}));
    EXPECT_NE(FormatAt(edit, 5).foreground().color(), QColor(Qt::blue));
}

TEST(LogControlLines, EndPutsTheCaretAtTheStartOfTheLastLine) {
    QORDBRichEdit edit;
    for (const char* line : {"one", "two", "three", "four", "five"}) edit.Add(line);
    // The last line means the last one with text, "five", not the empty block after its break.
    edit.End();
    EXPECT_EQ(edit.SelStart(), edit.LineStart(4));
    EXPECT_EQ(edit.textCursor().block().text(), "five");
}

TEST(LogControlFind, OptionsAndPositions) {
    QORDBRichEdit edit;
    edit.Add("Dear <Name>,");
    edit.Add("the names of <name>");
    EXPECT_EQ(edit.Find("<NAME>"), 5);
    EXPECT_EQ(edit.Find("<NAME>", stMatchCase), -1);
    // The first line has 12 characters plus a break, so the second starts at 13, and its "<name>"
    // lies 13 characters in, giving 26. Without the case option the search stops at 5, on
    // "<Name>".
    EXPECT_EQ(edit.Find("<name>", stMatchCase), 13 + 13);
    EXPECT_EQ(edit.Find("nam", stWholeWord), -1);
    // "names" starts 4 characters into the second line, 13 + 4 = 17. The shorter "nam" above
    // occurs only inside longer words, so a whole-word search rejects it.
    EXPECT_EQ(edit.Find("NAMES", stWholeWord), 17);
    EXPECT_EQ(edit.Find("absent"), -1);
    EXPECT_EQ(edit.Find(""), -1);
}

TEST(LogControlFind, ReplaceFirstThenAllThenNothing) {
    QORDBRichEdit edit;
    edit.Add("Dear <NAME>, the <name> family and <Name>s");
    EXPECT_TRUE(edit.Replace("<name>", "John"));
    EXPECT_EQ(edit.Line(0), "Dear John, the <name> family and <Name>s");
    EXPECT_TRUE(edit.ReplaceAll("<name>", "Smith"));
    EXPECT_EQ(edit.Line(0), "Dear John, the Smith family and Smiths");
    // The result tells whether anything was replaced, so it turns false once no match remains.
    EXPECT_FALSE(edit.ReplaceAll("<name>", "Smith"));
    EXPECT_FALSE(edit.Replace("<name>", "Smith"));
}

TEST(LogControlFind, ReplaceAllGoesOnAfterTheInsertedText) {
    QORDBRichEdit edit;
    edit.Add("<city>, <CITY>");
    edit.Add("<city>");
    // The replacement itself contains the search text, so a search that resumed inside the
    // inserted text would never finish. Each original match is replaced once, in either case.
    EXPECT_TRUE(edit.ReplaceAll("<city>", "<City> of <city>"));
    EXPECT_EQ(edit.toPlainText(), "<City> of <city>, <City> of <city>\n<City> of <city>\n");
    edit.setPlainText("x x");
    EXPECT_TRUE(edit.ReplaceAll("x", "xx"));
    EXPECT_EQ(edit.toPlainText(), "xx xx");
}

// Counts the pending-event pumps the running counter asks for.
class CountingUi : public qor::ScriptedUiServices {
public:
    // Only counts and handles no events, so a repaint seen while this is installed cannot come
    // from a pump made through these services.
    void ProcessMessages() override { ++pumps; }
    int pumps = 0;
};

class InstalledCountingUi {
public:
    InstalledCountingUi() {
        auto counting = std::make_unique<CountingUi>();
        // The raw pointer is taken before ownership moves to the installed services; it is valid
        // only while this object is installed.
        ui = counting.get();
        previous_ = qor::SetUi(std::move(counting));
    }
    // Puts the earlier services back, so a test that ends early does not leave the counter
    // installed for later tests.
    ~InstalledCountingUi() { qor::SetUi(std::move(previous_)); }
    CountingUi* ui = nullptr;

private:
    std::unique_ptr<qor::UiServices> previous_;
};

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets the event go on to the watched widget, so counting does not
        // suppress painting.
        return false;
    }
    int paints = 0;
};

TEST(LogControlRunningCount, OneLineRewrittenInPlace) {
    InstalledCountingUi counting;
    QORDBRichEdit edit;
    edit.Add("Reindexing");
    // Setting the format appends a line of its own showing 0, and that 0 already counts as an
    // update. Later totals rewrite this line, so the line count stays at 2.
    edit.SetRunningCountFormat("Records: %d");
    EXPECT_EQ(edit.LineCount(), 2);
    EXPECT_EQ(edit.LastLine(), "Records: 0");
    for (int count = 1; count <= 20; ++count) edit.SetRunningCountTotal(count);
    EXPECT_EQ(edit.LineCount(), 2);
    EXPECT_EQ(edit.LastLine(), "Records: 20");
    EXPECT_EQ(edit.RunningCountTotal(), 20);
    EXPECT_EQ(counting.ui->pumps, 3);  // at 0, 10 and 20

    // A new format begins another counter line at 0 and leaves the finished one standing. Width 5
    // pads the zero with four spaces.
    edit.SetRunningCountFormat("%5d copied");
    EXPECT_EQ(edit.LineCount(), 3);
    EXPECT_EQ(edit.LastLine(), "    0 copied");
}

TEST(LogControlRunningCount, ParentRepaintAndPumpFollowTheirRates) {
    InstalledCountingUi counting;
    QWidget parent;
    auto* edit = new QORDBRichEdit(&parent);
    parent.show();
    // Calls Qt directly rather than the installed services, so it does not add to the pump count.
    // Paints caused by showing the window happen here, before the filter is attached.
    QCoreApplication::processEvents();  // the window gets its backing store
    PaintCounter counter;
    parent.installEventFilter(&counter);
    // A rate of 0 switches pumping off. The update rate is 0 by default, so the parent is not
    // repainted either.
    edit->SetRunningProcessMessageRate(0);
    edit->SetRunningCountFormat("%d");
    for (int count = 1; count <= 20; ++count) edit->SetRunningCountTotal(count);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(counting.ui->pumps, 0);

    // The rate is set before the format because the 0 shown by the format call is the first of the
    // five expected paints.
    edit->SetRunningUpdateRate(5);
    edit->SetRunningCountFormat("%d");
    for (int count = 1; count <= 20; ++count) edit->SetRunningCountTotal(count);
    EXPECT_EQ(counter.paints, 5);  // at 0, 5, 10, 15 and 20
}

struct CountFormatCase {
    const char* format;
    int count;
    const char* expected;
};

class RunningCountFormat : public ::testing::TestWithParam<CountFormatCase> {};

// Only the first integer conversion takes the number; a second "%d", "%s" and "%n" stay as text,
// and "%%" becomes one percent sign. Flags and width apply, so "%05d" with 42 gives "00042", but
// an enormous width is cut to a short limit instead of building a huge string.
TEST_P(RunningCountFormat, FormatsOneIntegerAndLeavesOtherPercentsAlone) {
    const CountFormatCase& c = GetParam();
    EXPECT_EQ(qor::FormatRunningCount(c.format, c.count), QString(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningCountFormat, ::testing::Values(
    CountFormatCase{"%d", 7, "7"},
    CountFormatCase{"Records %i of many", -3, "Records -3 of many"},
    CountFormatCase{"%05d", 42, "00042"},
    CountFormatCase{"%-4d|", 42, "42  |"},
    CountFormatCase{"%ld", 9, "9"},
    CountFormatCase{"%u", 9, "9"},
    CountFormatCase{"100%% %d", 7, "100% 7"},
    CountFormatCase{"%s %d %n", 7, "%s 7 %n"},
    CountFormatCase{"%d then %d", 1, "1 then %d"},
    CountFormatCase{"%999999d", 1, "                                                               1"},
    CountFormatCase{"no conversion", 5, "no conversion"},
    CountFormatCase{"trailing %", 5, "trailing %"},
    CountFormatCase{"", 5, ""}));

// The print dialog comes first (ShowPrinterDialog); the control prints on the printer chosen
// there, here a PDF file, without a dialog of its own.
TEST(LogControlPrint, PrintsOnThePrinterChosenInThePrintDialog) {
    qor::test::TempFolder folder;
    const QString pdf = folder.File("letter.pdf");
    QORDBRichEdit edit;
    edit.Add("Dear John,");
    // The handler plays the user's part: it sets up the printer in the request when the dialog is
    // asked for, so it must be registered before the dialog call.
    Script().ExpectPrint([&](qor::PrintDialogRequest& request) {
        request.printer->setOutputFormat(QPrinter::PdfFormat);
        request.printer->setOutputFileName(pdf);
    });
    ASSERT_TRUE(ShowPrinterDialog());
    edit.PrintDialog("Letter to John");
    // A missing file also reports size 0, so this one check covers both a file that was not
    // created and an empty one.
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    qor::SetCurrentPrinter(QString());
}

TEST(LogControlPrint, CancelledDialogChoosesNoPrinter) {
    // A known printer is chosen first so that the cancelled dialog can be seen to keep the earlier
    // choice instead of clearing it.
    qor::SetCurrentPrinter("Front Desk");
    Script().ExpectCancel(qor::DialogKind::Print);
    EXPECT_FALSE(ShowPrinterDialog());
    EXPECT_EQ(qor::CurrentPrinterName(), "Front Desk");
    qor::SetCurrentPrinter(QString());
}

}  // namespace
