// Fonts, colours and spacing of the card document's current attribute.
#include "CardFixture.h"
#include "platform/wordproc/WPColorTable.h"
#include "support/ScriptedUi.h"
#include <gtest/gtest.h>

namespace {

using qor::test::CardFixture;

// The marker inserted between the two fonts is hidden, so the second SetCurrentFont must clear the
// marker's styles as well as the underline of the first font. Otherwise "Psalm" would be typed as
// invisible text.
TEST_F(CardFixture, CurrentFontAfterAHiddenMarkerIsVisibleAndOnlyItsOwnStyles) {
    const auto underlined = Font("Liberation Serif", 12, {fsUnderline});
    card.SetCurrentFont(underlined.get());
    card.InputString("Name ");
    card.InsertHidden(1, "[verse]");
    const auto boldItalic = Font("Liberation Sans", 14, {fsBold, fsItalic}, QColor(0, 0, 128));
    card.SetCurrentFont(boldItalic.get());
    card.InputString("Psalm");
    // FormatAt puts its cursor one past the position it is given, and a cursor reports the format
    // of the character before it. The index of the match therefore gives the format of the "P".
    const QTextCharFormat psalm = FormatAt(int(card.Document().toPlainText().indexOf("Psalm")));
    const TWrtStyle style = qor::StyleOfFormat(psalm);
    EXPECT_FALSE(style.Contains(wsHidden));
    EXPECT_FALSE(style.Contains(wsMarker));
    EXPECT_TRUE(style.Contains(wsBold));
    EXPECT_TRUE(style.Contains(wsItalic));
    EXPECT_FALSE(style.Contains(wsUnderline));
    EXPECT_EQ(psalm.fontPointSize(), 14.0);
    EXPECT_EQ(card.CurrAttr.GetFontName(), "Liberation Sans");
    EXPECT_EQ(card.CurrAttr.GetTextColor(card.CurrAttr.GetColor()), QColor(0, 0, 128));
    EXPECT_TRUE(qor::StyleOfFormat(FormatAt(int(card.Document().toPlainText().indexOf("[verse]")))).Contains(wsMarker));
    card.SetCurrentFont(nullptr);  // nothing
    EXPECT_EQ(card.CurrAttr.GetFontName(), "Liberation Sans");
}

TEST_F(CardFixture, WpTFontTakesNameWholeSizeAndStyles) {
    card.CurrAttr.SetFontName("Liberation Mono");
    // A half point is set on purpose: TFont holds whole sizes, and 10.5 must come out as 10, cut
    // down and not rounded up.
    card.CurrAttr.SetSize(10.5f);
    card.CurrAttr.AddStyle({wsBold, wsStrikeOut});
    // With no font passed in, WpTFont makes a new one, and the caller owns it.
    std::unique_ptr<TFont> made(WpTFont(card.CurrAttr, nullptr));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name(), "Liberation Mono");
    EXPECT_EQ(made->Size(), 10);
    EXPECT_EQ(made->Style(), (TFontStyles{fsBold, fsStrikeOut}));
    EXPECT_EQ(made->Color(), QColor(Qt::black));

    auto given = Font("Liberation Serif", 20, {fsItalic, fsUnderline}, Qt::red);
    // A font passed in is filled and handed back as the same pointer, so given stays the owner.
    // Its italic and underline are replaced, not merged with the new styles.
    EXPECT_EQ(WpTFont(card.CurrAttr, given.get()), given.get());
    EXPECT_EQ(given->Style(), (TFontStyles{fsBold, fsStrikeOut}));
    EXPECT_EQ(given->Color(), QColor(Qt::red));  // the colour stays
}

TEST_F(CardFixture, ANewColourIsAddedOnce) {
    const QString before = card.PalletteList();
    EXPECT_EQ(before.count('\n'), 16);
    const int count = qor::WPColorTable::Count(card.Document());
    const int first = card.GetPalletteNumber(QColor(12, 34, 56));
    const int second = card.GetPalletteNumber(QColor(12, 34, 56));
    EXPECT_EQ(first, second);
    EXPECT_EQ(qor::WPColorTable::Count(card.Document()), count + 1);
    // The red part comes last in the hex text: 12, 34, 56 is 0C, 22, 38, which reads 0038220C.
    EXPECT_EQ(card.PalletteListItem(first), "0038220C");  // blue, green, red
    EXPECT_EQ(card.PalletteList(), before);                 // the first 16 stay
}

TEST_F(CardFixture, ColourDiagnosticsShowTheLookup) {
    // The switch is static and so shared by the cards of the whole program. It is turned off again
    // at the end so that later tests show no messages.
    QORDBWPRichText::DebugCardColor = true;
    qor::test::Script()
        .ExpectMessage("NewColor = 00FF0000\nCurrAttr->Color = ")
        .ExpectMessage("CurrAttr->ColorToNr(ThisColor, false) = ")
        .ExpectMessage("CurrAttr->ColorToNr(ThisColor, true) = ");
    card.GetPalletteNumber(QColor(0, 0, 255));
    QORDBWPRichText::DebugCardColor = false;
}

TEST_F(CardFixture, SpacingArgumentsOfMinusOneAreLeft) {
    card.CurrAttr.SetSize(12);
    card.CurrAttr.SetSpaceBefore(100);
    card.CurrAttr.SetSpaceBetween(200);
    card.CurrAttr.SetSpaceAfter(300);
    card.SetCurrAttribSpacing(1, -1, -1, -1);
    EXPECT_EQ(card.CurrAttr.GetSize(), 1.0f);
    EXPECT_EQ(card.CurrAttr.GetSpaceBefore(), 100);
    EXPECT_EQ(card.CurrAttr.GetSpaceBetween(), 200);
    EXPECT_EQ(card.CurrAttr.GetSpaceAfter(), 300);
    // Zero is a real value here and clears the space before; minus one alone means "leave it".
    card.SetCurrAttribSpacing(-1, 0, 20, 40);
    EXPECT_EQ(card.CurrAttr.GetSize(), 1.0f);
    EXPECT_EQ(card.CurrAttr.GetSpaceBefore(), 0);
    EXPECT_EQ(card.CurrAttr.GetSpaceBetween(), 20);
    EXPECT_EQ(card.CurrAttr.GetSpaceAfter(), 40);
}

}  // namespace
