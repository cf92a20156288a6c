// Building a card's text: memo fields, verses, combo lines, lists and columns between
// BeginBuild and EndBuild, checked as the card's paragraphs with their hidden texts.
#include "CardFixture.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/rtl/TStringList.h"
#include "platform/wordproc/WPUnits.h"
#include "support/ScriptedUi.h"
#include <gtest/gtest.h>

namespace {

using qor::test::CardFixture;
using qor::test::MemoRtf;

class CardBuild : public CardFixture {
protected:
    // Reads the size of the paragraph's first character, cut to whole points. The paragraph needs
    // at least one character, because FormatAt steps over it to read its format.
    int SizeOfParagraph(int number) {
        return int(FormatAt(Block(number).position()).fontPointSize());
    }
    QList<QTextOption::Tab> TabsOf(int number) { return Block(number).blockFormat().tabPositions(); }
};

TEST_F(CardBuild, LeadingSpacerOnlyAfterTheFirstPiece) {
    card.BeginBuild();
    // Both calls ask for a spacer above, but the first piece has nothing before it to be kept
    // apart from, so one spacer results from two calls.
    card.AppendRtfField(&cardSource, "Notes", nullptr, qaAbove);
    card.AppendRtfField(&cardSource, "Notes", nullptr, qaAbove);
    card.EndBuild();
    // The empty last entry is the paragraph opened by the line end of the memo's text.
    EXPECT_EQ(Paragraphs(), (QStringList{"In loving memory", "{[space]}", "In loving memory", ""}));
    EXPECT_EQ(SizeOfParagraph(1), 1);
    EXPECT_EQ(Block(1).blockFormat().topMargin(), 0.0);
    EXPECT_EQ(cards->State(), dsEdit);  // posting is the host's
    cards->Post();
    // The field is read after Post. The spacer is stored as hidden RTF text with its own marker
    // word, so the memo itself carries the tag.
    EXPECT_TRUE(cards->FieldByName("Card")->AsString().contains("\\v\\qormarker [space]"));
}

TEST_F(CardBuild, PieceBelowEndsWithASpacerAndTakesTheCardAlignment) {
    // The alignment is set before the build because the spacer paragraph takes it when it is
    // inserted.
    card.CardAlignment = paralRight;
    card.BeginBuild();
    card.AppendRtfField(&cardSource, "Notes", nullptr, qaBelow);
    card.EndBuild();
    // Unlike a spacer above, the spacer below is added even when the piece is the first one.
    EXPECT_EQ(Paragraphs(), (QStringList{"In loving memory", "{[space]}", ""}));
    EXPECT_EQ(Block(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(CardBuild, BlankMemosAppendNothing) {
    // Two kinds of blank memo are tried: one of blanks and line ends, and one with no text at all.
    for (const QString& notes : {QString(" \r\n \r\n"), QString()}) {
        SetNotes(notes);
        card.BeginBuild();
        // This paragraph must come first. A spacer above is left out at the start of a card, so
        // without earlier text a stray spacer could not show up here.
        card.InputParagraph("Before", nullptr);
        card.AppendRtfField(&cardSource, "Notes", nullptr, qaAbove);
        card.FastAppend(&cardSource, "Notes", nullptr);
        card.AppendRtfField(&cardSource, "Name", nullptr, qaAbove);  // not a memo
        card.AppendRtfField(nullptr, "Notes", nullptr, qaAbove);
        card.EndBuild();
        EXPECT_EQ(Paragraphs(), (QStringList{"Before", ""})) << notes.toStdString();
    }
}

TEST_F(CardBuild, FontGivenToAPieceAppliesToAllOfIt) {
    const auto script = Font("Liberation Serif", 20, {fsItalic});
    card.BeginBuild();
    // The memo's own RTF says \fs24, which is 12 points; the font passed in has to win over it,
    // giving 20 points and italic.
    card.AppendRtfField(&cardSource, "Notes", script.get(), qaNone);
    card.EndBuild();
    const QTextCharFormat format = FormatAt(3);
    EXPECT_EQ(format.fontPointSize(), 20.0);
    EXPECT_TRUE(format.fontItalic());
}

TEST_F(CardBuild, FastAppendWarnsOfAMissingLineEndAndAppendsAnyway) {
    SetNotes(MemoRtf("No line end"));
    // The expectation is set before the append that shows the message.
    qor::test::Script().ExpectMessage("Missing carriage return (the enter key) at end of Notes. \n");
    card.BeginBuild();
    card.FastAppend(&cardSource, "Notes", nullptr);
    card.EndBuild();
    // There is no empty last paragraph here, because the memo's text has no line end to open one.
    EXPECT_EQ(Paragraphs(), (QStringList{"No line end"}));
}

TEST_F(CardBuild, VerseIsTaggedAroundItsTitle) {
    // With no title, the opening tag goes directly before the first line of the verse.
    AddVerse("", MemoRtf("The Lord is my shepherd\\par I shall not want\\par"));
    card.BeginBuild();
    card.InputParagraph("In Memory", nullptr);
    card.AppendRtfVerse(&verseSource, nullptr, nullptr, qaAbove);
    card.EndBuild();
    // The tags share the paragraphs of the verse's first and last lines, so they add no lines of
    // their own. The spacer stands before the opening tag and thus outside the verse.
    EXPECT_EQ(Paragraphs(), (QStringList{"In Memory", "{[space]}", "{[verse]}The Lord is my shepherd",
                                         "I shall not want{[end verse]}", ""}));

    // AddVerse moves the table to its last record, so the next append reads this verse and not the
    // earlier one. BeginBuild starts the card afresh: nothing of the first build is in the second
    // result.
    AddVerse(MemoRtf("Psalm 23\\par"), MemoRtf("The Lord is my shepherd\\par"));
    card.BeginBuild();
    card.AppendRtfVerse(&verseSource, nullptr, nullptr, qaBelow);
    card.EndBuild();
    EXPECT_EQ(Paragraphs(), (QStringList{"{[verse]}Psalm 23", "The Lord is my shepherd{[end verse]}", "{[space]}", ""}));
}

TEST_F(CardBuild, EmptyVerseAddsNothingNotEvenItsTitle) {
    // The verse holds only a blank and a line end, while the title has text. The verse alone
    // decides whether the pair is added, and the spacer and tags stay out with it.
    AddVerse(MemoRtf("Psalm 23\\par"), " \r\n");
    card.BeginBuild();
    card.AppendRtfVerse(&verseSource, nullptr, nullptr, qaAbove);
    card.EndBuild();
    EXPECT_EQ(Paragraphs(), (QStringList{""}));
}

TEST_F(CardBuild, UntaggedVerse) {
    AddVerse(MemoRtf("Psalm 23\\par"), MemoRtf("The Lord is my shepherd\\par"));
    // With TagVerses off, the title and verse are appended as plain paragraphs without hidden
    // text.
    card.TagVerses = false;
    card.BeginBuild();
    card.AppendRtfVerse(&verseSource, nullptr, nullptr, qaNone);
    card.EndBuild();
    EXPECT_EQ(Paragraphs(), (QStringList{"Psalm 23", "The Lord is my shepherd", ""}));
}

TEST_F(CardBuild, ComboParagraphsInTheirFonts) {
    TwwDBComboDlg combo;
    combo.SetText("Beloved Mother");
    combo.setFont(QFont("Liberation Sans", 16));
    TwwDBComboDlg blank;
    // Text made of blanks adds no paragraph, whether it comes from a combo or is passed as a
    // string.
    blank.SetText("   ");
    card.BeginBuild();
    card.InputParagraph(&combo);
    card.InputParagraph(&blank);
    card.InputParagraph("   ", nullptr);
    card.EndBuild();
    EXPECT_EQ(Paragraphs(), (QStringList{"Beloved Mother", ""}));
    EXPECT_EQ(SizeOfParagraph(0), 16);
}

TEST_F(CardBuild, ListsOfRecords) {
    TwwDBComboDlg title;
    title.SetText("Pallbearers");
    TwwDBComboDlg style;
    style.setFont(QFont("Liberation Serif", 11));
    // The record is added before the table is opened, so the table sees it. The fixture's own
    // record, Smith, has the lower ID and comes first.
    db->ExecuteNative("INSERT INTO Cards (Card, Name) VALUES ('', 'Jones')", {});
    const std::unique_ptr<TAdsTable> people = OpenTable("Cards");
    card.BeginBuild();
    // The title combo gives the heading and the style combo gives the font of the names. The
    // closing 3 is the alignment, seen below as right alignment on the heading.
    card.InputList(&title, people.get(), people->FieldByName("Name"), nullptr, &style, 3);
    card.EndBuild();
    EXPECT_EQ(Paragraphs(), (QStringList{"Pallbearers", "Smith", "Jones", ""}));
    EXPECT_EQ(SizeOfParagraph(1), 11);
    EXPECT_EQ(Block(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const std::unique_ptr<TStringList> names = card.MakeInputList(people.get(), people->FieldByName("Name"));
    EXPECT_EQ(names->Count(), 2);
    EXPECT_EQ((*names)[1], "Jones");
    // Without a table the result is an empty list and not a null pointer, so its count can be read
    // directly.
    EXPECT_EQ(card.MakeInputList(nullptr, nullptr)->Count(), 0);
}

TEST_F(CardBuild, TwoColumnsWithTheLastItemCentred) {
    TStringList items;
    for (const char* name : {"Ann", "Bob", "Cy", "Dee", "Eve"}) items.Add(name);
    // A page of 10000 twips gives round numbers: the middles of its two halves are at 2500 and
    // 7500.
    card.Header().PageWidth = 10000;
    card.BeginBuild();
    card.PrintColumns(nullptr, &items, 4, nullptr);
    card.EndBuild();
    // Each item follows a tab, so the tab stops alone decide where it stands. Five items make two
    // pairs and a single one.
    EXPECT_EQ(Paragraphs(), (QStringList{"\tAnn\tBob", "\tCy\tDee", "\tEve", ""}));
    const auto pair = TabsOf(0);
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(qor::DocumentLengthToTwips(pair[0].position), 2500);
    EXPECT_EQ(qor::DocumentLengthToTwips(pair[1].position), 7500);
    // The odd item gets a tab stop of its own at half of 10000, in place of the two column stops.
    const auto last = TabsOf(2);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0].type, QTextOption::CenterTab);
    EXPECT_EQ(qor::DocumentLengthToTwips(last[0].position), 5000);
}

TEST_F(CardBuild, ColumnTabStopsOfEachLayout) {
    // Layouts 5 and 6 put stops at the quarter points, centred or right-aligned. Layout 7 meets at
    // the middle with 144 twips to either side: 5000 - 144 = 4856 and 5000 + 144 = 5144. Layout 8
    // uses the outer edges, 144 and 10000 - 144 = 9856. Layout 9 sets no stops, yet its text still
    // has the tabs.
    const struct {
        int alignment;
        QList<std::pair<int, QTextOption::TabType>> tabs;
    } layouts[] = {
        {5, {{2500, QTextOption::CenterTab}, {7500, QTextOption::CenterTab}}},
        {6, {{2500, QTextOption::RightTab}, {7500, QTextOption::RightTab}}},
        {7, {{4856, QTextOption::RightTab}, {5144, QTextOption::LeftTab}}},
        {8, {{144, QTextOption::LeftTab}, {9856, QTextOption::RightTab}}},
        {9, {}},
    };
    TStringList items;
    items.Add("Ann");
    items.Add("Bob");
    for (const auto& layout : layouts) {
        card.Header().PageWidth = 10000;
        card.BeginBuild();
        card.PrintColumns(nullptr, &items, layout.alignment, nullptr);
        card.EndBuild();
        QList<std::pair<int, QTextOption::TabType>> tabs;
        // Positions are turned back into whole twips so that they can be compared exactly.
        for (const QTextOption::Tab& tab : TabsOf(0)) tabs.append({qor::DocumentLengthToTwips(tab.position), tab.type});
        EXPECT_EQ(tabs, layout.tabs) << layout.alignment;
        EXPECT_EQ(Paragraphs().first(), "\tAnn\tBob");
    }
}

TEST_F(CardBuild, OneItemPerParagraphAndAnEmptyListAddsNoTitle) {
    TwwDBComboDlg title;
    title.SetText("Survived by");
    TStringList items;
    card.BeginBuild();
    card.PrintColumns(&title, &items, 2, nullptr);
    card.PrintColumns(&title, nullptr, 2, nullptr);
    // Checked in the middle of the build: neither the empty list nor the null one has left its
    // title behind.
    EXPECT_EQ(Paragraphs(), (QStringList{""}));
    items.Add("Ann");
    items.Add("Bob");
    // Layout 1 puts each item in a paragraph of its own, without the leading tab of the column
    // layouts.
    card.PrintColumns(&title, &items, 1, nullptr);
    card.EndBuild();
    EXPECT_EQ(Paragraphs(), (QStringList{"Survived by", "Ann", "Bob", ""}));
}

TEST_F(CardBuild, QueriesAndEditsOfTheText) {
    // Case and surrounding blanks do not matter, but the tag must be the whole text.
    EXPECT_TRUE(QORDBWPRichText::IsSpacer(" [SPACE] "));
    EXPECT_FALSE(QORDBWPRichText::IsSpacer("[space] x"));
    card.InputString("Dear John\rDear Mary");
    // One call replaces the first match and leaves the second "Dear" alone.
    EXPECT_TRUE(card.Replace("Dear", "Beloved"));
    EXPECT_EQ(Paragraphs(), (QStringList{"Beloved John", "Dear Mary"}));
    EXPECT_FALSE(card.Replace("Missing", "x"));
    // From the start there is one paragraph to step to; the second step finds none and returns
    // false.
    card.SetCPPosition(0);
    EXPECT_TRUE(card.GotoNextParagraph());
    EXPECT_FALSE(card.GotoNextParagraph());
    card.ClearTabs();
}

TEST_F(CardBuild, DebugSwitchPrintsTheMarkers) {
    AddVerse("", MemoRtf("The Lord is my shepherd\\par"));
    for (const bool shown : {false, true}) {
        // The switch is static, so it is set before each build and put back to false after the
        // loop for the tests that follow.
        QORDBWPRichText::DebugCardShowSpacers = shown;
        card.BeginBuild();
        card.InputParagraph("In Memory", nullptr);
        card.AppendRtfVerse(&verseSource, nullptr, nullptr, qaAbove);
        card.EndBuild();
        // The page's text pieces are joined with blanks between them, so the markers can be
        // searched for in what would be printed.
        QString printed;
        for (const qor::ReportOp& op : card.PageDisplayList(0).ops) printed += op.text + " ";
        for (const char* marker : {"[space]", "[verse]", "[end verse]"})
            EXPECT_EQ(printed.contains(marker), shown) << marker << " " << printed.toStdString();
    }
    QORDBWPRichText::DebugCardShowSpacers = false;
}

}  // namespace
