// Caret moves, line and paragraph walks, selections, replacing and undo.
#include "WordProcSupport.h"
#include <gtest/gtest.h>

namespace qor::test {
namespace {

// Checks caret moves, line and paragraph walks, selection, replacement with undo and the finder,
// each test on a control of its own. Positions count document characters, where a paragraph end is
// one position, while Text() and GetSelText() write it as two characters; many expected numbers
// rest on that difference. The parameterised cases share one short text and vary only the starting
// caret and the mode. The walk tests share WrappedText, where a wrapped paragraph makes line
// numbers and paragraph numbers differ.
struct MoveCase {
    const char* name;
    int from;
    int mode;
    int position;
    int selectionLength;
};

class MoveMode : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveMode, MovesTheCaretByMode) {
    const MoveCase& c = GetParam();
    auto control = MakeWordProc();
    // The letters of "abc" stand at 0 to 2, the paragraph end at 3 and "defg" at 4 to 7, so 8 is
    // the last caret position.
    control->InputString(QStringLiteral("abc\rdefg"));
    control->SetCPPosition(c.from);
    control->MovePosition(c.mode);
    EXPECT_EQ(control->GetCPPosition(), c.position);
    EXPECT_EQ(control->SelLength(), c.selectionLength);
}

// A move to the next line keeps the column: 1 in "abc" becomes 4 + 1 = 5. On the last line, and at
// the end of the text, the caret stays put and nothing is selected.
INSTANTIATE_TEST_SUITE_P(
    Modes, MoveMode,
    ::testing::Values(MoveCase{"startOfText", 6, wpmStartOfText, 0, 0},
                      MoveCase{"endOfText", 1, wpmEndOfText, 8, 0},
                      MoveCase{"charForwardSelects", 1, wpmCharForwardSelect, 2, 1},
                      MoveCase{"charForwardOverParagraphEnd", 3, wpmCharForwardSelect, 4, 1},
                      MoveCase{"charForwardAtEnd", 8, wpmCharForwardSelect, 8, 0},
                      MoveCase{"nextLine", 1, wpmNextLine, 5, 0},
                      MoveCase{"nextLineOnLastLine", 6, wpmNextLine, 6, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(Move, CharForwardExtendsAnExistingSelection) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("abcdef"));
    control->SetCPPosition(1);
    control->MovePosition(wpmCharForwardSelect);
    // The second step must keep the start at 1 and move only the far end, from 2 to 3.
    control->MovePosition(wpmCharForwardSelect);
    EXPECT_EQ(control->SelStart(), 1);
    EXPECT_EQ(control->GetSelText(), QStringLiteral("bc"));
}

// Three paragraphs on a page narrow enough that the middle one wraps.
std::unique_ptr<WPRichText> WrappedText() {
    auto control = MakeWordProc(2000, 20000);
    control->InputString(QStringLiteral("Beloved\rmother grandmother sister and friend to all\r[end]"));
    return control;
}

TEST(LineWalk, VisitsEveryLineToTheEnd) {
    auto control = WrappedText();
    const int lines = control->CountLines();
    // Three paragraphs give at least three lines, so only a fourth proves that one wrapped and
    // that the walk crosses a soft line end.
    ASSERT_GT(lines, 3);
    control->SetCPLineNr(0);
    QString joined;
    for (int expected = 0; expected < lines; ++expected) {
        EXPECT_EQ(control->GetCPLineNr(), expected);
        joined += control->GetCPLine() + QLatin1Char('|');
        // The last pass calls this on the last line, where the caret must stay; hence the expected
        // number afterwards is lines - 1.
        control->MovePosition(wpmNextLine);
    }
    EXPECT_EQ(control->GetCPLineNr(), lines - 1);
    QString paragraphs = control->Text();
    paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    // A bar was added after wrapped lines too, so bars go from both sides. A space dropped at a
    // wrap would still make the texts differ.
    joined.remove(QLatin1Char('|'));
    EXPECT_EQ(joined, paragraphs.remove(QLatin1Char('|')));
}

TEST(LineWalk, SetLineNumberPutsTheCaretAtTheLineStart) {
    auto control = WrappedText();
    const int last = control->CountLines() - 1;
    control->SetCPLineNr(last);
    EXPECT_EQ(control->GetCPLine(), QStringLiteral("[end]"));
    // A paragraph end is one position, though the text writes it as two characters.
    EXPECT_EQ(control->GetCPPosition(), 7 + 1 + 43 + 1);
    // A number past the end is held to the last line.
    control->SetCPLineNr(last + 10);
    EXPECT_EQ(control->GetCPLineNr(), last);
}

TEST(ParagraphWalk, EndsWhenMovingDownNoLongerChangesTheParagraph) {
    auto control = WrappedText();
    control->MovePosition(wpmStartOfText);
    QStringList visited;
    QTextBlock previous;
    // A default QTextBlock equals no block of the document, so the loop is entered at least once.
    // It ends when CPMoveDownPar leaves the caret in the last paragraph.
    while (control->GetActiveParagraph() != previous) {
        previous = control->GetActiveParagraph();
        control->SelectParagraph();
        visited << control->GetSelText();
        control->CPMoveDownPar();
    }
    EXPECT_EQ(visited, QStringList({QStringLiteral("Beloved"),
                                    QStringLiteral("mother grandmother sister and friend to all"),
                                    QStringLiteral("[end]")}));
    EXPECT_EQ(control->GetCPParNr(), 2);
}

TEST(Selection, SelectTextThenSetSelTextReplacesAndUndoRestores) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("In loving memory of our mother\rand loving wife"));
    WPFinder& finder = control->Finder();
    finder.ToStart();
    ASSERT_TRUE(finder.Next(QStringLiteral("loving")));
    control->SelectText(finder.FoundPosition(), 6);
    EXPECT_EQ(control->GetSelText(), QStringLiteral("loving"));
    control->SetSelText(QStringLiteral("fond"));
    EXPECT_EQ(control->Text(), QStringLiteral("In fond memory of our mother\r\nand loving wife"));

    // One Undo takes back the whole replacement, the removal and the insertion together.
    control->Undo();
    EXPECT_EQ(control->Text(), QStringLiteral("In loving memory of our mother\r\nand loving wife"));
}

TEST(Selection, SelectionAcrossParagraphsAndTyping) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("one\rtwo"));
    // Three positions from 2 cover "e", the paragraph end and "t", which come back as four
    // characters.
    control->SelectText(2, 3);
    EXPECT_EQ(control->GetSelText(), QStringLiteral("e\r\nt"));
    // The input replaces the selection, and its "\r\n" becomes a single paragraph end, so the new
    // text is 3 + 1 + 3 = 7 positions long.
    control->InputString(QStringLiteral("X\r\nY"));
    EXPECT_EQ(control->Text(), QStringLiteral("onX\r\nYwo"));
    control->SelectAll();
    EXPECT_EQ(control->SelLength(), 7);
    control->HideSelection();
    EXPECT_EQ(control->SelLength(), 0);
    EXPECT_EQ(control->GetCPPosition(), 7);
}

TEST(Finder, SearchesOnFromItsPositionAndByCase) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("Rest in peace. rest in PEACE."));
    WPFinder& finder = control->Finder();
    finder.ToStart();
    // Without the second argument case counts, so "Rest" at 0 is passed over for the match at 15.
    ASSERT_TRUE(finder.Next(QStringLiteral("rest")));
    EXPECT_EQ(finder.FoundPosition(), 15);
    finder.SetPosition(0);
    ASSERT_TRUE(finder.Next(QStringLiteral("rest"), false));
    EXPECT_EQ(finder.FoundPosition(), 0);
    ASSERT_TRUE(finder.Next(QStringLiteral("rest"), false));
    EXPECT_EQ(finder.FoundPosition(), 15);
    // The search goes on from the last match and does not wrap round to the start.
    EXPECT_FALSE(finder.Next(QStringLiteral("rest"), false));
}

}  // namespace
}  // namespace qor::test
