// Hidden markers stay in the text (positions, the finder and line texts see them) but take no
// room and never show on a painted page.
#include "WordProcSupport.h"
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace qor::test {
namespace {

// Checks that markers in hidden style stay part of the control's text yet take no room in layout
// or painting, and that user keys cannot alter them. TitleCard builds the same card with and
// without markers, so the tests compare two results and need no fixed sizes or pixels. The key
// tests send events through PressKey because the protection applies to user keys, while
// SetCPPosition may put the caret inside a marker. SetShowHiddenText(true) lifts both the hiding
// and the protection.
QImage PaintedFirstPage(WPRichText& control) {
    // Fifteen twips to a pixel is 96 pixels to the inch.
    const QSize size(int(control.Header().PageWidth / 15), int(control.Header().PageHeight / 15));
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined content; without the fill, places the page leaves unpainted could
    // differ between two equal pages.
    image.fill(Qt::gray);
    QPainter painter(&image);
    control.PaintPage(painter, 0);
    return image;
}

// A centred title, with or without a verse marker in front of it (in a larger size than the
// title, so that it would show in both width and height if it took room).
std::unique_ptr<WPRichText> TitleCard(bool withMarker) {
    auto control = MakeWordProc();
    // Centring makes a marker's width visible: any room it took would shift the title.
    control->CurrAttr.SetAlignment(paralCenter);
    if (withMarker) {
        control->CurrAttr.SetSize(28);
        TypeMarker(*control, QStringLiteral("[verse]"));
        // Back to 12, so that the title has the same size in both cards.
        control->CurrAttr.SetSize(12);
    }
    control->InputString(QStringLiteral("In Loving Memory\r"));
    control->InputString(QStringLiteral("Forever in our hearts"));
    // The marker includes a paragraph end, which gives this card one more paragraph than the plain
    // one; only paragraphs 0 and 1 can be compared.
    if (withMarker) TypeMarker(*control, QStringLiteral("[end verse]\r"));
    return control;
}

TEST(HiddenMarker, TakesNoWidthAndNoHeightBesideVisibleText) {
    auto marked = TitleCard(true);
    auto plain = TitleCard(false);
    const int shift = QStringLiteral("[verse]").size();
    const QString title = QStringLiteral("In Loving Memory");
    // The bound is inclusive, so the place after the last letter is compared as well. Character i
    // of the plain title is 7 + i in the marked one.
    for (int i = 0; i <= title.size(); ++i)
        EXPECT_DOUBLE_EQ(CharacterX(*marked, shift + i), CharacterX(*plain, i)) << "character " << i;
    EXPECT_DOUBLE_EQ(ParagraphHeight(*marked, 0), ParagraphHeight(*plain, 0));
    EXPECT_DOUBLE_EQ(ParagraphHeight(*marked, 1), ParagraphHeight(*plain, 1));
}

TEST(HiddenMarker, SpacerParagraphIsNoHigherThanAOnePointLine) {
    // Builds the same three paragraphs each time; only the middle one differs, a hidden marker or
    // a visible "x", both in size 1.
    auto onePointLine = [](bool hidden) {
        auto control = MakeWordProc();
        control->InputString(QStringLiteral("Above\r"));
        control->CurrAttr.SetSize(1);
        if (hidden) TypeMarker(*control, QStringLiteral("[space]\r"));
        else control->InputString(QStringLiteral("x\r"));
        control->CurrAttr.SetSize(12);
        control->InputString(QStringLiteral("Below"));
        return ParagraphHeight(*control, 1);
    };
    const double spacer = onePointLine(true);
    EXPECT_LE(spacer, onePointLine(false));
    EXPECT_GT(spacer, 0.0);  // the spacer still stands as a line of its own
}

TEST(HiddenMarker, StaysInTheTextForPositionsFinderAndLines) {
    auto card = TitleCard(true);
    WPFinder& finder = card->Finder();
    finder.ToStart();
    ASSERT_TRUE(finder.Next(QStringLiteral("[verse]")));
    EXPECT_EQ(finder.FoundPosition(), 0);
    ASSERT_TRUE(finder.Next(QStringLiteral("[end verse]")));
    // 7 + 16 characters and one paragraph end make 24; the second line adds 21, so the closing
    // marker is found at 45.
    const int titleAndBreak = QStringLiteral("[verse]In Loving Memory").size() + 1;
    EXPECT_EQ(finder.FoundPosition(), titleAndBreak + QStringLiteral("Forever in our hearts").size());
    EXPECT_FALSE(finder.Next(QStringLiteral("[verse]")));

    // Position 3 is inside the marker, and the line's text still includes it.
    card->SetCPPosition(3);
    EXPECT_EQ(card->GetCPLine(), QStringLiteral("[verse]In Loving Memory"));
    card->SetCPPosition(titleAndBreak);
    EXPECT_EQ(card->GetCPLine(), QStringLiteral("Forever in our hearts[end verse]"));
}

TEST(HiddenMarker, AbsentFromThePaintedPageUnlessShownForDebugging) {
    auto marked = TitleCard(true);
    auto plain = TitleCard(false);
    const QImage withoutMarkers = PaintedFirstPage(*plain);
    EXPECT_EQ(PaintedFirstPage(*marked), withoutMarkers);

    marked->SetShowHiddenText(true);
    // Proves that the equality above means something: shown, the marker does change the picture.
    EXPECT_NE(PaintedFirstPage(*marked), withoutMarkers);
    marked->SetShowHiddenText(false);
    EXPECT_EQ(PaintedFirstPage(*marked), withoutMarkers);
}

TEST(HiddenMarker, TravelsThroughRtfAsHiddenText) {
    auto source = TitleCard(true);
    auto target = MakeWordProc();
    target->InputString(QStringLiteral("Before\r"));
    target->LoadFromString(source->GetSelectionAsString());  // no selection: the whole text

    EXPECT_TRUE(target->Text().startsWith(QStringLiteral("Before\r\n[verse]In Loving Memory")));
    // Position 9 is two characters into the marker, so CurrAttr reports the marker's own style.
    target->SetCPPosition(QStringLiteral("Before\r[v").size());
    EXPECT_TRUE(target->CurrAttr.GetStyle().Contains(wsHidden));
    auto plain = TitleCard(false);
    auto plainTarget = MakeWordProc();
    plainTarget->InputString(QStringLiteral("Before\r"));
    plainTarget->LoadFromString(plain->GetSelectionAsString());
    // Both targets were filled the same way, "Before" included, so only a marker that shows could
    // make the pages differ.
    EXPECT_EQ(PaintedFirstPage(*target), PaintedFirstPage(*plainTarget));
}

}  // namespace
}  // namespace qor::test

namespace qor::test {
namespace {

void PressKey(WPRichText& control, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // The event is handled before sendEvent returns, so callers can check the result at once.
    QCoreApplication::sendEvent(&control, &press);
}

struct KeyCase {
    const char* name;
    int caret;
    int key;
    // Text carried by the key event, empty for keys that type nothing.
    const char* typed;
    const char* text;  // the text afterwards, hidden markers included
};

class MarkerKey : public ::testing::TestWithParam<KeyCase> {};

// "ab[verse]cd": the user can neither change the marker nor stand inside it.
TEST_P(MarkerKey, NeverEditsAMarker) {
    const KeyCase& c = GetParam();
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("ab"));
    // The marker covers 2 to 8, so "cd" starts at 9.
    TypeMarker(*control, QStringLiteral("[verse]"));
    control->InputString(QStringLiteral("cd"));
    control->SetCPPosition(c.caret);
    PressKey(*control, c.key, QString::fromLatin1(c.typed));
    EXPECT_EQ(control->Text(), QString::fromLatin1(c.text));
}

// Backspace at 9 passes over the marker and takes "b"; Delete at 2 passes over it and takes "c". A
// letter typed at 9 goes in behind the marker.
INSTANTIATE_TEST_SUITE_P(
    Keys, MarkerKey,
    ::testing::Values(KeyCase{"backspaceAfterMarker", 9, Qt::Key_Backspace, "", "a[verse]cd"},
                      KeyCase{"deleteBeforeMarker", 2, Qt::Key_Delete, "", "ab[verse]d"},
                      KeyCase{"typingAfterMarkerIsVisible", 9, Qt::Key_X, "x", "ab[verse]xcd"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(UserKey, TypedTextAfterAMarkerShows) {
    auto control = MakeWordProc();
    TypeMarker(*control, QStringLiteral("[space]"));
    // The character before this position is hidden, and typed text would normally take over its
    // format.
    control->SetCPPosition(7);
    PressKey(*control, Qt::Key_X, QStringLiteral("x"));
    control->SelectText(7, 1);
    EXPECT_FALSE(control->CurrAttr.GetStyle().Contains(wsHidden));
}

TEST(UserKey, CaretStepsOverAMarker) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("ab"));
    TypeMarker(*control, QStringLiteral("[verse]"));
    control->InputString(QStringLiteral("cd"));
    control->SetCPPosition(2);
    // One step passes the whole marker and "c", from 2 to 10. On the way back the caret stops at
    // 9, then passes the marker and "b" to reach 1.
    PressKey(*control, Qt::Key_Right);
    EXPECT_EQ(control->GetCPPosition(), 10);
    PressKey(*control, Qt::Key_Left);
    EXPECT_EQ(control->GetCPPosition(), 9);
    PressKey(*control, Qt::Key_Left);
    EXPECT_EQ(control->GetCPPosition(), 1);

    control->SetShowHiddenText(true);  // shown for debugging, the marker is text like any other
    control->SetCPPosition(9);
    // Only the closing bracket goes, as with ordinary text.
    PressKey(*control, Qt::Key_Backspace);
    EXPECT_EQ(control->Text(), QStringLiteral("ab[versecd"));
}

}  // namespace
}  // namespace qor::test
