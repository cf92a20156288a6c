// The card document's layout in inches: rectangles, panels, feed offsets and the page it gives
// the word-processing control.
#include "CardFixture.h"
#include "platform/component/ClassRegistry.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/SavePosition.h"
#include "support/ScriptedUi.h"
#include <gtest/gtest.h>

namespace {

using qor::test::CardFixture;

TEST(CardGeometry, FreshCardTextAreaAndPanelBelowTheSheet) {
    QORDBWPRichText card;
    // Panel 2 does not exist on a card of one panel, so it falls in a row below the first: 11
    // inches of sheet plus the 0.33 margin gives 11.33.
    card.SetPanelNumber(2);
    card.AdjustSizes();
    EXPECT_NEAR(card.GetRtfWidthInches(), 7.84, 1e-5);
    EXPECT_NEAR(card.GetRtfHeightInches(), 10.34, 1e-5);
    EXPECT_EQ(card.Header().PageWidth, WPInchToTwips(7.84));
    EXPECT_EQ(card.Header().PageHeight, WPInchToTwips(10.34));
    // The page handed to the control is the text area alone, so its own margins are zero;
    // otherwise the margins would count twice.
    EXPECT_EQ(card.Header().LeftMargin + card.Header().TopMargin + card.Header().RightMargin +
                  card.Header().BottomMargin, 0);
    EXPECT_NEAR(card.RtfLeft(0), 0.33, 1e-5);
    EXPECT_NEAR(card.RtfTop(0), 11.33, 1e-5);  // panel row 1 of a one-panel card
    // The tolerance is wider because this width comes back from whole twips: 11290 / 1440 =
    // 7.8403.
    EXPECT_NEAR(card.GetPageWidthInches(), 7.84, 1e-3);
}

TEST(CardGeometry, CardsAndPanelsOnASheet) {
    QORDBWPRichText card;
    card.CardsWide = 2;
    card.CardsHigh = 2;
    card.PanelsWide = 2;
    card.PanelsHigh = 1;
    card.SetPanelNumber(2);
    card.HorizontalManualOffset = 0.1f;
    card.VerticalManualOffset = 0.2f;
    // The sheet is 8.5 x 11: two cards across are 4.25 wide, two down are 5.5 high, and two panels
    // across a card are 2.125 each.
    EXPECT_FLOAT_EQ(card.GetCardWidth(), 4.25f);
    EXPECT_FLOAT_EQ(card.GetCardHeight(), 5.5f);
    EXPECT_FLOAT_EQ(card.GetPanelWidthInches(), 2.125f);
    EXPECT_FLOAT_EQ(card.GetPanelHeightInches(), 5.5f);
    // Panel 2 is the right half of its card, so its left edge adds one panel width to that of the
    // card, and then the manual offset.
    EXPECT_FLOAT_EQ(card.PanelLeft(1), 4.25f + 2.125f + 0.1f);
    EXPECT_FLOAT_EQ(card.PanelTop(1), 5.5f + 0.2f);
    EXPECT_FLOAT_EQ(card.RtfLeft(1), 4.25f + 2.125f + 0.1f + 0.33f);
    card.TearOffs.Top = 0.5f;
    card.TearOffs.Left = 0.25f;
    // Tear-off strips are taken from the sheet before it is divided: (8.5 - 0.25) / 2 = 4.125 and
    // (11 - 0.5) / 2 = 5.25, with the strip itself added in front.
    EXPECT_FLOAT_EQ(card.CardLeft(1), 0.25f + 4.125f);
    EXPECT_FLOAT_EQ(card.CardTop(1), 0.5f + 5.25f);
    card.CardsWide = 0;
    EXPECT_FLOAT_EQ(card.GetCardWidth(), 8.25f);  // undivided
    card.PanelsWide = 0;
    EXPECT_FLOAT_EQ(card.PanelLeft(0), 0.25f + 0.1f);  // counts as one column, not a crash
}

// One case: the orientation, the two justifications and the sheet size go in, and x and y are the
// offsets expected.
struct Feed {
    const char* name;
    TOrientation orientation;
    int feed;
    int vertical;
    float width;
    float height;
    float x;
    float y;
};

class CardFeed : public ::testing::TestWithParam<Feed> {};

TEST_P(CardFeed, OffsetsFollowTheFeedJustification) {
    const Feed& f = GetParam();
    QORDBWPRichText card;
    card.CardOrientation = f.orientation;
    card.FeedJustification = f.feed;
    card.VerticalJustification = f.vertical;
    // The manual offsets are set in all cases, so those with a justification other than 0 also
    // show that they are ignored.
    card.HorizontalManualOffset = 0.7f;
    card.VerticalManualOffset = 0.9f;
    card.SheetWidth = f.width;
    card.SheetHeight = f.height;
    EXPECT_FLOAT_EQ(card.GetXOffset(), f.x);
    EXPECT_FLOAT_EQ(card.GetYOffset(), f.y);
}

// Portrait offsets are measured against 8.5 x 11: centred, (8.5 - 6) / 2 = 1.25 and (11 - 10) / 2
// = 0.5. Landscape turns this to 11 x 8.5 and swaps the roles, so the vertical setting drives x
// and the manual offsets trade places. A sheet wider than 11 is measured against 14 instead: (14 -
// 12) / 2 = 1 and (14 - 11.5) / 2 = 1.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardFeed,
    ::testing::Values(Feed{"PortraitCentred", poPortrait, 2, 2, 6.0f, 10.0f, 1.25f, 0.5f},
                      Feed{"PortraitTrailing", poPortrait, 3, 3, 6.0f, 10.0f, 2.5f, 1.0f},
                      Feed{"PortraitLeading", poPortrait, 1, 1, 6.0f, 10.0f, 0.0f, 0.0f},
                      Feed{"PortraitManual", poPortrait, 0, 0, 6.0f, 10.0f, 0.7f, 0.9f},
                      Feed{"LandscapeWideSheet", poLandscape, 1, 2, 12.0f, 8.5f, 1.0f, 0.0f},
                      Feed{"LandscapeElevenInchSheet", poLandscape, 1, 2, 11.0f, 8.5f, 0.0f, 0.0f},
                      Feed{"LandscapeJustPastEleven", poLandscape, 1, 2, 11.5f, 8.5f, 1.25f, 0.0f},
                      Feed{"LandscapeLetterSheet", poLandscape, 2, 2, 10.0f, 5.5f, 0.5f, 1.5f},
                      Feed{"LandscapeTrailing", poLandscape, 3, 3, 10.0f, 5.5f, 1.0f, 3.0f},
                      Feed{"LandscapeManual", poLandscape, 0, 0, 10.0f, 5.5f, 0.9f, 0.7f}),
    [](const ::testing::TestParamInfo<Feed>& info) { return std::string(info.param.name); });

TEST(CardGeometry, FoldAndStreamedOffsets) {
    QORDBWPRichText card;
    // A fold below the valid range becomes 1.
    card.SetCardFold(-3);
    EXPECT_EQ(card.GetCardFold(), 1);
    EXPECT_EQ(card.Header().PageWidth, WPInchToTwips(7.84));  // the fold recomputes the page
    card.FeedJustification = 2;
    card.SheetWidth = 6.0f;
    // Setting the property succeeds but the value is not kept: reading it gives the computed (8.5
    // - 6) / 2 = 1.25. A stored 5.0 therefore has no effect.
    EXPECT_TRUE(card.setProperty("XOffset", 5.0f));
    EXPECT_FLOAT_EQ(card.property("XOffset").toFloat(), 1.25f);
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QORDBWPRichText")->page, "QOR");
}

TEST_F(CardFixture, TotalPagesIgnoresAnOverflowOfAnEmptyParagraph) {
    // A page one inch high makes a few lines enough to reach a second page.
    card.Header().PageHeight = 1440;
    card.InputString("line\rline\rline\rline\rline\r");
    while (card.CountPages() < 2) card.InputString("\r");
    // The last page holds nothing but empty paragraphs, so it is not counted until text follows.
    EXPECT_EQ(card.GetTotalPages(), 1);
    card.InputString("more text");
    EXPECT_EQ(card.GetTotalPages(), card.CountPages());
}

TEST_F(CardFixture, TopMarginIsTheFirstParagraphsSpaceBefore) {
    card.InputString("first\rsecond");
    // Position 8 is inside the second paragraph, away from the one whose margin changes, so a
    // caret left behind there would be noticed.
    card.SetCPPosition(8);
    card.SetTopMargin(300);
    EXPECT_EQ(card.GetTopMargin(), 300);
    EXPECT_EQ(card.GetCPPosition(), 8);  // the caret stays
    card.SetTopMargin(-50);
    EXPECT_EQ(card.GetTopMargin(), 0);
    EXPECT_EQ(cards->State(), dsEdit);
}

// The caret goes back where it was, and only in the document it was saved from: none, or one
// that is gone, moves nothing.
TEST(CardGeometry, SavePositionWithoutADocumentDoesNothing) {
    QORDBWPRichText card;
    card.InputString("In loving memory");
    card.SetCPPosition(3);
    {
        SavePosition saved(&card);
        card.SetCPPosition(9);
        saved.RestorePosition();
        EXPECT_EQ(card.GetCPPosition(), 3);
        // Moved again after the restore by hand, to show that the end of the scope restores once
        // more.
        card.SetCPPosition(12);
    }
    EXPECT_EQ(card.GetCPPosition(), 3) << "restored when the scope ends";

    {
        SavePosition none(nullptr);
        card.SetCPPosition(9);
        none.RestorePosition();
        EXPECT_EQ(card.GetCPPosition(), 9);
    }
    EXPECT_EQ(card.GetCPPosition(), 9);

    auto gone = std::make_unique<QORDBWPRichText>();
    gone->InputString("Psalm");
    // Declared so that it outlives the document: the explicit restore, and the one at the end of
    // the scope, both run after the document is gone.
    SavePosition outlived(gone.get());
    gone.reset();
    outlived.RestorePosition();   // under the sanitizers, a use of the freed document fails here
    EXPECT_EQ(card.GetCPPosition(), 9);
}

TEST_F(CardFixture, LoadedResetsMarginsAndRecordChangesFireAfterChangeData) {
    card.RtfMargins = 1.0f;
    card.BackgroundMargins = 1.0f;
    card.Loaded();
    RectFloat expected;
    // One number assigned to the rectangle sets its sides alike, which gives a value to compare
    // all the margins with.
    expected = 0.33f;
    EXPECT_EQ(card.RtfMargins, expected);
    EXPECT_EQ(card.BackgroundMargins.Left, 0.3f);
    QList<QObject*> senders;
    card.AfterChangeData = [&](QObject* sender) { senders << sender; };
    db->ExecuteNative("INSERT INTO Cards (Card) VALUES ('')", {});
    // The insert goes straight to the database, so the table must be refreshed before it can move
    // to the new record.
    cards->Refresh();
    cards->Last();
    // The list must not be empty before its last entry is read, hence an assertion that ends the
    // test.
    ASSERT_FALSE(senders.isEmpty());
    EXPECT_EQ(senders.back(), &card);
    EXPECT_EQ(card.GetDataTField(), cards->FieldByName("Card"));
}

TEST(CardGeometry, EditWithoutADataSourceSaysSo) {
    QORDBWPRichText card;
    card.setObjectName("Card1");
    // The message starts with the object name, which is why the card is given one.
    qor::test::Script().ExpectMessage("Card1: missing DataSource in Edit()");
    EXPECT_FALSE(card.Edit());
    EXPECT_EQ(card.GetDataTField(), nullptr);
}

}  // namespace
