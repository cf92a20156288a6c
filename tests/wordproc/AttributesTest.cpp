// The current attribute: colour numbers, styles at the caret and on a selection, paragraph
// attributes on the paragraphs a selection touches, and tab stops.
#include "WordProcSupport.h"
#include "platform/wordproc/WPColorTable.h"
#include <gtest/gtest.h>

namespace qor::test {
namespace {

TEST(ColorTable, SameColourSameNumberAndANewColourGrowsTheTableByOne) {
    auto control = MakeWordProc();
    QTextDocument& document = control->Document();
    const int before = WPColorTable::Count(document);
    const QColor plum(0x8e, 0x45, 0x85);

    // With false this is a pure look-up: an unknown colour gives -1 and is not added. With true it
    // is added if missing, and its number returned.
    EXPECT_EQ(control->CurrAttr.ColorToNr(plum, false), -1);
    const int number = control->CurrAttr.ColorToNr(plum, true);
    EXPECT_EQ(control->CurrAttr.ColorToNr(plum, true), number);
    EXPECT_EQ(control->CurrAttr.ColorToNr(plum, false), number);
    // Four calls with the same colour have added one entry, so a repeated request must find the
    // first one.
    EXPECT_EQ(WPColorTable::Count(document), before + 1);
    EXPECT_EQ(control->CurrAttr.GetTextColor(number), plum);

    // A standard colour has its number from the start.
    EXPECT_EQ(control->CurrAttr.GetTextColor(control->CurrAttr.ColorToNr(Qt::red, false)), QColor(Qt::red));
    EXPECT_EQ(WPColorTable::Count(document), before + 1);
}

TEST(ColorTable, TypedTextTakesTheColourOfItsNumber) {
    auto control = MakeWordProc();
    const int number = control->CurrAttr.ColorToNr(QColor(0, 0, 128), true);
    control->CurrAttr.SetColor(number);
    control->InputString(QStringLiteral("navy"));
    // Selects "av" inside "navy", so that the colour is read from the typed characters and not
    // from the setting left at the caret.
    control->SelectText(1, 2);
    EXPECT_EQ(control->CurrAttr.GetColor(), number);
}

TEST(Style, ApplyToTypingAtTheCaretAndToASelection) {
    auto control = MakeWordProc();
    // With nothing selected the style belongs to the caret and goes to the text typed next. The
    // text becomes "boldmore", with positions 0 to 3 bold and italic and 4 to 7 bold.
    control->CurrAttr.AddStyle({wsBold, wsItalic});
    control->InputString(QStringLiteral("bold"));
    control->CurrAttr.DeleteStyle({wsItalic});
    control->InputString(QStringLiteral("more"));
    control->SelectText(0, 1);
    EXPECT_EQ(control->CurrAttr.GetStyle(), TWrtStyle({wsBold, wsItalic}));
    control->SelectText(4, 1);
    EXPECT_EQ(control->CurrAttr.GetStyle(), TWrtStyle({wsBold}));

    // Adding to a selection of mixed styles keeps what each character had.
    control->SelectAll();
    // The style is merged into each character's own set. Spreading the first character's set over
    // the selection would make position 4 italic as well.
    control->CurrAttr.AddStyle({wsUnderline});
    control->SelectText(0, 1);
    EXPECT_EQ(control->CurrAttr.GetStyle(), TWrtStyle({wsBold, wsItalic, wsUnderline}));
    control->SelectText(4, 1);
    EXPECT_EQ(control->CurrAttr.GetStyle(), TWrtStyle({wsBold, wsUnderline}));

    control->SelectAll();
    // SetStyle replaces the whole set where AddStyle merges, so an empty set clears bold, italic
    // and underline together.
    control->CurrAttr.SetStyle({});
    control->SelectText(2, 1);
    EXPECT_TRUE(control->CurrAttr.GetStyle().IsEmpty());
}

TEST(Style, SizeAndFontOfASelectionLeaveTheRestAlone) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("abcdef"));
    // The arguments are start and length: this takes "cd", so position 1 below lies outside the
    // change and position 3 inside it. The half point in 20.5 must survive being stored.
    control->SelectText(2, 2);
    control->CurrAttr.SetSize(20.5f);
    control->CurrAttr.SetFontName(QStringLiteral("Liberation Sans"));
    control->HideSelection();
    control->SelectText(1, 1);
    EXPECT_FLOAT_EQ(control->CurrAttr.GetSize(), 12.0f);
    EXPECT_EQ(control->CurrAttr.GetFontName(), QStringLiteral("Liberation Serif"));
    control->SelectText(3, 1);
    EXPECT_FLOAT_EQ(control->CurrAttr.GetSize(), 20.5f);
    EXPECT_EQ(control->CurrAttr.GetFontName(), QStringLiteral("Liberation Sans"));
}

TEST(Paragraph, AttributesActOnEveryParagraphTheSelectionTouches) {
    auto control = MakeWordProc();
    // Each \r takes one position, so "one" is at 0 to 2, "two" at 4 to 6 and "three" at 8 to 12.
    control->InputString(QStringLiteral("one\rtwo\rthree"));
    control->SelectText(5, 4);  // from "two" into "three"
    control->CurrAttr.SetAlignment(paralRight);
    control->CurrAttr.SetSpaceAfter(120);
    // Position 4 is the "t" of "two", which the selection did not include; it moves because
    // alignment belongs to the whole paragraph. Position 10 below tests the same for "three".
    const double right = CharacterX(*control, 4);
    control->SetCPPosition(0);
    EXPECT_EQ(control->CurrAttr.GetAlignment(), paralLeft);
    EXPECT_EQ(control->CurrAttr.GetSpaceAfter(), 0);
    control->SetCPPosition(10);
    EXPECT_EQ(control->CurrAttr.GetAlignment(), paralRight);
    EXPECT_EQ(control->CurrAttr.GetSpaceAfter(), 120);
    EXPECT_GT(right, CharacterX(*control, 0));

    control->SetCPPosition(0);
    control->CurrAttr.SetIndentLeft(720);
    // CharacterX reports in units of 15 twips, so an indent of 720 twips puts the first character
    // at 48.
    EXPECT_NEAR(CharacterX(*control, 0), 720 / 15.0, 0.01);
}

struct TabCase {
    const char* name;
    TTabKind kind;
    int twips;
    double stopOffset;  // where the stop falls within the tabbed word: 0 start, 0.5 middle, 1 end
};

class TabStopKind : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabStopKind, PlacesTheTextAtTheStop) {
    const TabCase& c = GetParam();
    auto control = MakeWordProc(10000, 10000);
    // Leaves the stop set next as the one the tab can go to.
    control->CurrAttr.ClearAllTabs();
    control->CurrAttr.SetTabPos(c.twips, c.kind);
    control->InputString(QStringLiteral("\tWXYZ"));
    const double start = CharacterX(*control, 1);
    // Position 0 is the tab, 1 to 4 are the letters, and 5 is the edge behind the last one.
    const double end = CharacterX(*control, 5);
    // For the centre case the start plus half the word's width must fall on 5000 / 15, about
    // 333.3.
    EXPECT_NEAR(start + (end - start) * c.stopOffset, c.twips / 15.0, 0.6);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TabStopKind,
                         ::testing::Values(TabCase{"left", tkLeft, 2000, 0.0},
                                           TabCase{"centre", tkCenter, 5000, 0.5},
                                           TabCase{"right", tkRight, 8000, 1.0}),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                             // This becomes part of the test's name, so the names must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(TabStop, TwoStopsOnOneLineAndClearing) {
    auto control = MakeWordProc(10000, 10000);
    control->CurrAttr.SetTabPos(4856, tkRight);
    control->CurrAttr.SetTabPos(5144, tkLeft);
    control->InputString(QStringLiteral("\tMother\tFather"));
    // Position 7 is the second tab, whose left edge is where "Mother" ends; a right stop holds the
    // end of the word. Position 8 is the "F", which starts at the left stop.
    EXPECT_NEAR(CharacterX(*control, 7), 4856 / 15.0, 0.6);
    EXPECT_NEAR(CharacterX(*control, 8), 5144 / 15.0, 0.6);

    control->CurrAttr.ClearAllTabs();
    // Clearing must also move text that is already laid out, so "Father" may no longer stand at
    // the old stop.
    EXPECT_GT(std::abs(CharacterX(*control, 8) - 5144 / 15.0), 1.0);
}

}  // namespace
}  // namespace qor::test

namespace qor::test {
namespace {

// The fitting walk: every visible character one point larger, one character at a time, inside
// an update; what the walk reads back on its way is what it has set.
TEST(SizeWalk, EveryVisibleCharacterChangesAndReadsBackOnTheWay) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("Rest "));
    control->CurrAttr.SetSize(20);
    control->InputString(QStringLiteral("in\rpeace"));
    TypeMarker(*control, QStringLiteral("[end verse]"));
    control->MovePosition(wpmEndOfText);
    // The end stays valid through the walk, because changing sizes does not alter the number of
    // characters.
    const int end = control->GetCPPosition();

    control->BeginUpdate();
    control->SetCPPosition(0);
    while (control->GetCPPosition() != end) {
        // Drops the last step's selection, so that the next move selects one character from the
        // caret instead of extending it.
        control->HideSelection();
        control->MovePosition(wpmCharForwardSelect);
        // Skipping is harmless here: the caret has already moved, so the loop still advances.
        if (control->SelLength() == 0 || control->CurrAttr.GetStyle().Contains(wsHidden)) continue;
        if (control->GetSelText().size() != 1) continue;
        control->CurrAttr.SetSize(control->CurrAttr.GetSize() + 1);
        // Reached once "Rest" has been walked up to its "s". Position 1 must already read 12 + 1 =
        // 13, although the update is still open.
        if (control->GetCPPosition() == 3) {
            const int caret = control->GetCPPosition();
            control->SelectText(1, 1);
            EXPECT_FLOAT_EQ(control->CurrAttr.GetSize(), 13.0f);
            // Puts the selection back over position 2 and the caret at 3. Left at 2, the walk
            // would enlarge the "s" again, arrive at 3 again and not come to an end.
            control->SelectText(caret - 1, 1);
        }
    }
    control->HideSelection();
    control->EndUpdate();

    // Text typed at 12 points reads 13 and text typed at 20 reads 21. Position 13, just behind
    // "peace", begins the hidden marker, which the walk skips, so it stays at 20.
    const std::vector<std::pair<int, float>> sizes{{0, 13}, {4, 13}, {5, 21}, {6, 21}, {8, 21}, {13, 20}};
    for (const auto& [position, size] : sizes) {
        control->SelectText(position, 1);
        EXPECT_FLOAT_EQ(control->CurrAttr.GetSize(), size) << "position " << position;
    }
}

}  // namespace
}  // namespace qor::test
