// The card's diagnostic messages.
#include "CardFixture.h"
#include "support/ScriptedUi.h"
#include <gtest/gtest.h>

namespace {

using qor::test::CardFixture;

TEST_F(CardFixture, AttribStrNamesTheStyleElements) {
    // The words come in a fixed order and not in the order given: wsUserDefined is listed before
    // wsSub, but "Sub" is printed first. Each word is followed by a blank. A style with nothing to
    // name, such as wsMarker alone, reads "Normal".
    const struct {
        TWrtStyle style;
        const char* words;
    } cases[] = {
        {{wsBold, wsHidden}, "Bold Hidden "},
        {{}, "Normal"},
        {{wsItalic, wsUnderline, wsStrikeOut, wsSuper}, "Italic Underline Strikeout Super "},
        {{wsUserDefined, wsSub}, "Sub Userdefined "},
        {{wsMarker}, "Normal"},
    };
    for (const auto& c : cases) {
        // SetStyle replaces the whole style, so no case inherits elements from the one before.
        card.CurrAttr.SetStyle(c.style);
        EXPECT_EQ(AttribStr(card.CurrAttr), c.words);
    }
}

TEST(CardDiagnostics, CardSizeWithoutADataSource) {
    QORDBWPRichText card;
    card.InputString("Line one");
    card.AdjustSizes();
    // The expectation gives the opening part of the message; the rest is checked on the last
    // message shown.
    qor::test::Script().ExpectMessage("Check: DataSource = null\nDataField = \nField = no field name, State = ");
    card.ShowCardSize("Check: ");
    const QString text = qor::test::Script().Shown().back().text;
    // The page figures follow from the sheet: 8.5 - 2 x 0.33 = 7.84 inches, times 1440 and
    // rounded, is 11290 twips, and 11 - 0.66 = 10.34 inches gives 14890.
    for (const char* line : {"\nFont: None\nData: None\nLayout: None\n", "\nScreen->Pixels = 96\n",
                             "\nFrom GetDeviceCaps X = 96, Y = 96\n", "\nRtfTop = 0.33 RtfBottom = 0.33\n",
                             "\nCurrent Line = \"Line one\n", "\nPanel #0 @ \nSheet  = 8.5 x 11\n",
                             "\nCards  = 1 x 1\n", "--- Header ------------\nPageWidth/PageHeight  = 11290 x 14890\n",
                             "\nPicHeightInches = 0"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
}

TEST_F(CardFixture, CardSizeNamesTheBindingAndTheCurrentAttributes) {
    // The message names the data source by its object name, so it needs one.
    cardSource.setObjectName("CardSource");
    card.CurrAttr.SetStyle({wsBold});
    qor::test::Script().ExpectMessage("DataSource = CardSource\nDataField = Card\nField = Card, State = ");
    card.DebugCardSize("");
    EXPECT_TRUE(qor::test::Script().Shown().back().text.contains(", Bold \nSpace Before: 0\n"));
    qor::test::Script().ExpectMessage("Attributes\nPanel  = 11290 x 14890\nPanel  = 7.84");
    card.ShowCurrAttr("Attributes");
    EXPECT_TRUE(qor::test::Script().Shown().back().text.contains("\nPallette Color: #000000"));
}

}  // namespace
