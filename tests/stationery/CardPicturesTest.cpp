// Pictures in the card text: inserted in paragraphs of their own, found, replaced and resized.
#include "CardFixture.h"
#include "platform/graphics/TBitmap.h"
#include "platform/wordproc/TWPTextObj.h"
#include <gtest/gtest.h>

namespace {

using qor::test::CardFixture;

// The fill is needed because a new QImage has undefined pixels. The colour parameter lets a
// replaced picture be told from the first one by a single pixel.
TBitmap CardBitmap(int width, int height, QColor color = Qt::darkGreen) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return TBitmap(image);
}

TEST_F(CardFixture, PictureTakesItsOwnParagraphAtTheRequestedHeight) {
    card.CurrAttr.SetSize(14);
    card.CurrAttr.SetSpaceBetween(260);
    const TBitmap bitmap = CardBitmap(200, 100);
    // The bitmap is twice as wide as high, so a height of 1440 gives a width of 2 * 1440 = 2880.
    card.InsertPic(&bitmap, 1440, qaNone);
    EXPECT_EQ(card.CurrAttr.GetSize(), 14.0f);  // as before the call
    EXPECT_EQ(card.CurrAttr.GetSpaceBetween(), 260);
    // This search also moves the caret onto the picture. CurrAttr answers for the caret's
    // paragraph, which is why the same spacing reads 260 above and 0 below.
    TWPTextObj* picture = card.FindFirstPic();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 2880);
    EXPECT_EQ(picture->Height(), 1440);
    EXPECT_EQ(Paragraphs(), (QStringList{QString(QChar::ObjectReplacementCharacter), ""}));
    EXPECT_EQ(card.CurrAttr.GetSpaceBetween(), 0);  // the picture's paragraph is as high as the picture
}

TEST_F(CardFixture, NoHeightOrNoPictureInsertsNothing) {
    const TBitmap bitmap = CardBitmap(200, 100);
    const TBitmap empty;
    card.InsertPic(&bitmap, 0.0, qaAbove);
    card.InsertPic(&bitmap, -1, qaAbove);
    card.InsertPic(&bitmap, -0.5, qaBelow);
    card.InsertPic(&empty, 1440, qaAbove);
    card.InsertPic(nullptr, 1440, qaAbove);
    EXPECT_EQ(card.Text(), "");
    // A fraction such as 0.5 is taken as inches and becomes 0.5 * 1440 = 720 twips, while 1440 in
    // the other tests is used as it stands.
    card.InsertPic(&bitmap, 0.5, qaNone);
    ASSERT_TRUE(card.FindFirstPic());
    EXPECT_EQ(card.FindFirstPic()->Height(), 720);
}

// Unlike a memo's piece, a picture placed above gets its spacer even at the start.
TEST_F(CardFixture, PicturePlacedAboveAtTheStartGetsASpacer) {
    const TBitmap bitmap = CardBitmap(10, 10);
    card.InsertPic(&bitmap, 720, qaAbove);
    const QStringList paragraphs = Paragraphs();
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0], "{[space]}");
    EXPECT_EQ(paragraphs[1], QString(QChar::ObjectReplacementCharacter));
    // The caret is in the empty last paragraph now, so this picture goes there and its spacer
    // follows it. Skipping the first two paragraphs leaves just what this call added.
    card.InsertPic(&bitmap, 720, qaBelow);
    EXPECT_EQ(Paragraphs().mid(2), (QStringList{QString(QChar::ObjectReplacementCharacter), "{[space]}", ""}));
}

TEST_F(CardFixture, ReplacingOffAPictureChangesNothing) {
    card.InputString("Text\r");
    const TBitmap bitmap = CardBitmap(200, 100);
    card.InsertPic(&bitmap, 1440, qaNone);
    const QString before = card.AsString();
    // Position 1 lies inside "Text", away from the picture, so there is nothing to replace.
    card.SetCPPosition(1);
    const TBitmap other = CardBitmap(100, 100, Qt::red);
    card.ReplaceCurrentPic(&other);
    EXPECT_EQ(card.AsString(), before);

    TWPTextObj* picture = card.FindFirstPic();
    ASSERT_TRUE(picture);
    // Selecting the one character at the picture's position makes it the current picture. The
    // object stays the same and only its graphic changes, so the pointer is still good afterwards.
    // A square bitmap at height 1440 is also 1440 wide.
    card.SelectText(picture->Position(), 1);
    card.ReplaceCurrentPic(&other);  // on the picture: the new one, as high, its own proportions
    EXPECT_EQ(picture->Graphic().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picture->Height(), 1440);
    EXPECT_EQ(picture->Width(), 1440);
}

TEST_F(CardFixture, ResizeKeepsTheProportions) {
    const TBitmap bitmap = CardBitmap(200, 100);
    card.InsertPic(&bitmap, 1440, qaNone);
    TWPTextObj* picture = card.FindFirstPic();
    ASSERT_TRUE(picture);
    card.ResizePic(picture, 720);
    EXPECT_EQ(picture->Width(), 1440);
    EXPECT_EQ(picture->Height(), 720);
    // A zero height and a null picture are both ignored, so the 720 set above stays.
    card.ResizePic(picture, 0);
    card.ResizePic(nullptr, 720);
    EXPECT_EQ(picture->Height(), 720);
}

TEST_F(CardFixture, FindingPictures) {
    card.InputString("no pictures here\rnone");
    card.SetCPPosition(5);
    EXPECT_EQ(card.FindFirstPic(), nullptr);
    EXPECT_EQ(card.GetCPPosition(), 0);  // back at the start

    const TBitmap bitmap = CardBitmap(20, 10);
    // The failed search left the caret at 0. Without this move the new paragraphs would land
    // before the existing text.
    card.MovePosition(qor::wpmEndOfText);
    card.InputString("\r");
    card.InsertPic(&bitmap, 300, qaNone);
    card.InputString("between\r");
    card.InsertPic(&bitmap, 600, qaNone);
    TWPTextObj* first = card.FindFirstPic();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Height(), 300);
    EXPECT_EQ(card.FindNextPic(), first);  // from the caret itself
    // FindNextPic starts at the caret and includes it, so the caret has to step past the first
    // picture or the same one is found again.
    card.SetCPPosition(first->Position() + 1);
    TWPTextObj* second = card.FindNextPic();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Height(), 600);
    card.SelectText(second->Position(), 1);
    EXPECT_EQ(card.GetCurrentPic(), second);
}

}  // namespace
