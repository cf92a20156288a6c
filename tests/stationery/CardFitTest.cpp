// Fitting a card's text to its panel. Sizes depend on the layout's metrics, so each test first
// measures its text and then sets the panel's height around what it measured.
#include "CardFixture.h"
#include "platform/graphics/TBitmap.h"
#include "platform/wordproc/WPUnits.h"
#include <gtest/gtest.h>

namespace {

class CardFit : public qor::test::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        // Without margins the text area is as large as the panel, so a sheet height can be used
        // directly as the height of the text.
        card.RtfMargins = 0.0f;
        card.resize(400, 400);
        // The card must be visible, because respacing does nothing on a hidden control.
        card.show();
        font = Font("Liberation Serif", 12);
    }
    // The panel's text area becomes the given height; the page follows.
    void SetTextAreaHeight(int twips) {
        card.SheetHeight = float(twips / 1440.0);
        // The height above is a plain field; this setter recomputes the page and so has to come
        // second.
        card.SetSheetWidth(4.0f);
    }
    // Paragraphs of text with a spacer after each but the last.
    void TypeSections(int sections, int size = 12, int lines = 1) {
        font->SetSize(size);
        for (int section = 0; section < sections; ++section) {
            // Spacers stand between sections, so n sections give n - 1 spacers. The line end puts
            // each spacer in a paragraph of its own, where SpacerGaps can find it.
            if (section > 0) card.InsertSpacer("\r");
            for (int line = 0; line < lines; ++line) card.InputParagraph(QString("Section %1 line %2").arg(section).arg(line), font.get());
        }
    }
    // Gives the size of the first match's first character. The text has to be in the card, since a
    // failed search would read the start of the document instead.
    float SizeAt(const QString& text) { return float(FormatAt(int(card.Document().toPlainText().indexOf(text))).fontPointSize()); }
    // A spacer's gap is the top margin of its paragraph. Only paragraphs whose whole text is the
    // tag are listed, in document order.
    QList<int> SpacerGaps() {
        QList<int> gaps;
        for (QTextBlock block = card.Document().begin(); block.isValid(); block = block.next())
            if (block.text() == "[space]") gaps << qor::DocumentLengthToTwips(block.blockFormat().topMargin());
        return gaps;
    }
    std::unique_ptr<TFont> font;
};

TEST_F(CardFit, ATextThatFitsIsLeftAsItIs) {
    TypeSections(3);
    // The spare 2000 twips must outlast what is added below: a top margin of 300 and two gaps of
    // 100, or 500 in all.
    SetTextAreaHeight(card.GetTextHeightTwips() + 2000);
    card.SetTopMargin(300);
    card.SetSpacerTwips(100);
    const QString before = card.AsString();
    card.ShrinkToFit();
    EXPECT_EQ(card.AsString(), before);
    EXPECT_EQ(card.GetTopMargin(), 300);
    EXPECT_GT(card.TwipsRemaining(), 0);
    EXPECT_NEAR(card.InchesRemaining(), card.TwipsRemaining() / 1440.0, 0.001);
}

TEST_F(CardFit, ASmallGapStaysAndTheCharactersShrink) {
    TypeSections(4, 14, 3);
    // The height is measured without gaps or margin, so the text is 400 twips too tall even when
    // those are zero. Only smaller characters can make it fit.
    SetTextAreaHeight(card.GetTextHeightTwips() - 400);
    card.SetSpacerTwips(30);
    card.SetTopMargin(200);
    card.ShrinkToFit();
    EXPECT_EQ(card.GetSpacerTwips(), 30);
    // The top margin is given up, while the gap of 30 twips is kept.
    EXPECT_EQ(card.GetTopMargin(), 0);
    EXPECT_LT(SizeAt("Section 0"), 14.0f);
    EXPECT_EQ(card.CountPages(), 1);
}

// Fits at a gap of 120 but not at 140: the gap goes down a point at a time and stops there.
TEST_F(CardFit, TheGapShrinksAPointAtATimeUntilTheTextFits) {
    TypeSections(5);
    card.SetSpacerTwips(120);
    SetTextAreaHeight(card.GetTextHeightTwips() + 30);  // 4 spacers: 80 twips more at 140
    // The two assertions prove the premise before the real run: one page at a gap of 120, two
    // pages at 140.
    ASSERT_EQ(card.CountPages(), 1);
    card.SetSpacerTwips(140);
    ASSERT_EQ(card.CountPages(), 2);
    // From 200 the gap falls by 20 twips, one point, at a time: 180, 160, 140 and then 120, where
    // the text fits.
    card.SetSpacerTwips(200);
    card.ShrinkToFit();
    EXPECT_EQ(SpacerGaps(), (QList<int>{120, 120, 120, 120}));
    EXPECT_EQ(SizeAt("Section 0"), 12.0f);  // no size step was needed
}

TEST_F(CardFit, SizeStepsStopAfterFifteenPasses) {
    TypeSections(2, 40, 12);
    // One inch cannot hold 24 lines even at the smallest size reached, so the passes run out
    // before the text fits.
    SetTextAreaHeight(1440);
    card.ShrinkToFit();
    // Fifteen steps of one point: 40 - 15 = 25.
    EXPECT_EQ(SizeAt("Section 1 line 11"), 25.0f);
    EXPECT_GE(card.CountPages(), 2);
    EXPECT_LT(card.TwipsRemaining(), 0);
}

TEST_F(CardFit, OnlyVisiblePrintableCharactersChangeSize) {
    font->SetSize(12);
    card.InputTextFont("A\tB é", font.get());
    card.InsertHidden(1, "[verse]");
    // At 1 point, a step of minus one would give size 0, so this character has to keep its size.
    font->SetSize(1);
    card.InputTextFont("x\r", font.get());
    const QString text = card.Document().toPlainText();
    // The hidden tag's size is read before the change, to compare with afterwards.
    const float hidden = SizeAt("[verse]");
    card.ChangeAllFontSizes(-1);
    EXPECT_EQ(SizeAt("A"), 11.0f);
    EXPECT_EQ(SizeAt(" "), 11.0f);   // a blank resizes
    EXPECT_EQ(SizeAt("é"), 11.0f);   // so does an accented letter
    EXPECT_EQ(SizeAt("\t"), 12.0f);  // a tab does not
    EXPECT_EQ(SizeAt("[verse]"), hidden);
    EXPECT_EQ(SizeAt("x"), 1.0f);    // 0 points is no size
    const QTextBlock first = card.Document().firstBlock();
    EXPECT_EQ(FormatAt(first.position() + first.length() - 1).fontPointSize(), 1.0);  // the paragraph end
    card.ChangeAllFontSizes(0);
    EXPECT_EQ(SizeAt("A"), 11.0f);
}

TEST_F(CardFit, SpreadSharesTheFreeHeightAmongTheSpacerLines) {
    TypeSections(4);
    SetTextAreaHeight(card.GetTextHeightTwips() + 1000);
    card.SpreadSpacers();
    // 1000 twips over three spacers is 333 each; the odd twip is left unused.
    EXPECT_EQ(SpacerGaps(), (QList<int>{333, 333, 333}));
    EXPECT_EQ(card.GetSpacerTwips(), 333);
}

TEST_F(CardFit, SpreadLeavesGapsAtZeroWhenThereIsNothingToShare) {
    TypeSections(1, 12, 3);
    SetTextAreaHeight(card.GetTextHeightTwips() + 5000);
    card.SpreadSpacers();  // no spacer lines
    EXPECT_EQ(card.GetSpacerTwips(), 0);

    card.Clear();
    TypeSections(4);
    // Two twips over three spacers come to zero in whole numbers, so the gaps stay closed.
    SetTextAreaHeight(card.GetTextHeightTwips() + 2);
    card.SpreadSpacers();
    EXPECT_EQ(SpacerGaps(), (QList<int>{0, 0, 0}));

    SetTextAreaHeight(card.GetTextHeightTwips() - 300);
    // The gaps are opened first, to show that spreading an overflowing text closes them and does
    // not just leave them alone.
    card.SetSpacerTwips(100);
    card.SpreadSpacers();  // overflowing
    EXPECT_EQ(SpacerGaps(), (QList<int>{0, 0, 0}));
}

TEST_F(CardFit, ASpacerOnTheLastLineIsNotCounted) {
    TypeSections(3);
    // Typing ends in an empty paragraph, so the tag inserted here becomes the last line.
    card.MovePosition(qor::wpmEndOfText);
    card.InsertHidden(1, "[space]");
    card.SetSpacerTwips(0);  // every spacer in its 1-point size, as spreading measures them
    SetTextAreaHeight(card.GetTextHeightTwips() + 1000);
    card.SpreadSpacers();
    // The third gap belongs to the last line: it is given the same 500 although it was not counted
    // in the division.
    EXPECT_EQ(SpacerGaps(), (QList<int>{500, 500, 500}));  // 1000 over the two spacer lines counted
}

TEST_F(CardFit, CentringPutsFortyPercentOfTheFreeHeightAbove) {
    TypeSections(3);
    SetTextAreaHeight(card.GetTextHeightTwips() + 1000);
    // The free height is read before Respace changes the top margin, since the expected value is
    // computed from it.
    const int free = card.TwipsRemaining();
    EXPECT_NEAR(free, 1000, 2);
    card.Respace(0, -1, -1.0f, QorCenterText);
    EXPECT_EQ(card.GetTopMargin(), int(free * 0.4f));

    // The text is now 300 twips too tall, and 40 percent of that would be a margin of -120; the
    // margin stays at zero instead.
    card.AutoShrink = false;
    card.SetTopMargin(0);
    SetTextAreaHeight(card.GetTextHeightTwips() - 300);
    card.Respace(0, -1, -1.0f, QorCenterText);
    EXPECT_EQ(card.GetTopMargin(), 0);
}

TEST_F(CardFit, RespaceGapOfMinusOneKeepsTheGapsAndZeroClearsThem) {
    TypeSections(3);
    SetTextAreaHeight(card.GetTextHeightTwips() + 3000);
    card.SetSpacerTwips(200);
    // The first argument is the top margin in inches, 0.5 x 1440 = 720 twips, and the second is
    // the gap in points.
    card.Respace(0.5f, -1, -1.0f, QorManualTop);
    EXPECT_EQ(SpacerGaps(), (QList<int>{200, 200}));
    EXPECT_EQ(card.GetTopMargin(), 720);
    card.Respace(0.25f, 0, -1.0f, QorManualTop);
    EXPECT_EQ(SpacerGaps(), (QList<int>{0, 0}));
    EXPECT_EQ(card.GetTopMargin(), 360);
    // Three points are 60 twips. The method value is none of the known placements, so the gaps
    // change but the top margin stays at 360 despite the zero passed.
    card.Respace(0, 3, -1.0f, QorSpacingMethod(7));  // no placement step
    EXPECT_EQ(SpacerGaps(), (QList<int>{60, 60}));
    EXPECT_EQ(card.GetTopMargin(), 360);
}

TEST_F(CardFit, AHiddenControlIsNotRespaced) {
    TypeSections(3);
    SetTextAreaHeight(card.GetTextHeightTwips() + 3000);
    // Cancelling puts the table back to browsing, so that an edit started by one of the calls
    // below would show in its state.
    cards->Cancel();
    card.hide();
    const QString before = card.AsString();
    card.Respace(0.5f, 10, 1.5f, QorManualTop);
    card.SpreadSpacers();
    card.SetLineSpacingMultiple(2.0f);
    EXPECT_EQ(card.AsString(), before);
    EXPECT_EQ(cards->State(), dsBrowse);
}

TEST_F(CardFit, SpacerGaps) {
    TypeSections(3);
    card.SetSpacerTwips(100);
    // A negative gap is ignored, and the earlier 100 remains.
    card.SetSpacerTwips(-20);
    EXPECT_EQ(SpacerGaps(), (QList<int>{100, 100}));
    card.SetSpacerTwips(0);
    EXPECT_EQ(SpacerGaps(), (QList<int>{0, 0}));
    EXPECT_EQ(SizeAt("[space]"), 1.0f);
    card.Clear();
    EXPECT_EQ(card.GetSpacerTwips(), 0);
}

TEST_F(CardFit, LineSpacingFollowsTheFontSize) {
    // The tag has no line end, so it shares paragraph 0 with the first section's text. The spacer
    // is then 1, the second section 2, the picture 3 and the empty end 4.
    card.InsertHidden(1, "[verse]");
    TypeSections(2);
    const TBitmap picture(QImage(20, 10, QImage::Format_RGB32));
    card.InsertPic(&picture, 300, qaNone);
    card.SetLineSpacingMultiple(1.5f);
    // Gives the line height in twips, or 0 when the paragraph has none set.
    const auto spaceBetween = [&](int paragraph) {
        const QTextBlockFormat format = Block(paragraph).blockFormat();
        return format.hasProperty(QTextFormat::LineHeight) ? qor::DocumentLengthToTwips(format.lineHeight()) : 0;
    };
    EXPECT_EQ(spaceBetween(0), 0);    // a tag paragraph keeps its spacing
    // 1.5 x 12 points x 20 twips = 360.
    EXPECT_EQ(spaceBetween(2), 360);  // 12 points
    EXPECT_EQ(spaceBetween(1), 0);    // the spacer is a tag paragraph
    EXPECT_EQ(spaceBetween(3), 0);    // the picture's
    EXPECT_EQ(spaceBetween(4), 360);  // an empty paragraph takes it too
    EXPECT_FLOAT_EQ(card.GetLineSpacingMultiple(), 1.5f);
    card.SetLineSpacingMultiple(-1.0f);
    EXPECT_EQ(spaceBetween(2), 360);

    card.Clear();
    card.InsertSpacer("\r");
    // With nothing but a spacer there is no paragraph to read a multiple from, so the answer is
    // zero.
    EXPECT_EQ(card.GetLineSpacingMultiple(), 0.0f);
}

TEST_F(CardFit, VerseSizeChangesOnlyTheVerse) {
    font->SetSize(12);
    card.InputParagraph("In Memory", font.get());
    card.InsertHidden(1, "[verse]");
    card.InputParagraph("The Lord is my shepherd", font.get());
    card.InsertHidden(1, "[end verse]\r");
    card.ChangeVerseSize(2);
    EXPECT_EQ(SizeAt("The Lord"), 14.0f);
    // Both ends of the verse are checked, to show that the selection reaches from tag to tag.
    EXPECT_EQ(SizeAt("shepherd"), 14.0f);
    EXPECT_EQ(SizeAt("In Memory"), 12.0f);
    card.ChangeNonVerseSize(5);
    EXPECT_EQ(SizeAt("In Memory"), 12.0f);
    // Both tags must be found; when one is missing, the selection reports false.
    EXPECT_FALSE(card.SelectBetweenTags("[verse]", "[missing]"));
    EXPECT_FALSE(card.SelectBetweenTags("[missing]", "[end verse]"));
    EXPECT_TRUE(card.SelectVerse());
}

TEST_F(CardFit, WithoutAVerseItsSizeChangesNothing) {
    TypeSections(2);
    const QString before = card.AsString();
    // With no tags in the text there is no verse to select, and the document must come out
    // identical.
    card.ChangeVerseSize(3);
    EXPECT_EQ(card.AsString(), before);
}

}  // namespace
