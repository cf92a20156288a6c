// The resizing controls on a printing card bound to a Cards memo, offscreen, with messages
// answered by the script.
#include "CardFixture.h"
#include "controls/BusyButton.h"
#include "platform/db/TMemoField.h"
#include "platform/graphics/TBitmap.h"
#include "platform/wordproc/TWPTextObj.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORMemoButton.h"
#include "stationery/QorRtfResizer.h"
#include "tests/support/ScriptedUi.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Twice as wide as high, so a picture's width on the card can be told from its height. The fill is
// needed because a new QImage holds uninitialized pixels.
TBitmap ResizerBitmap() {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return TBitmap(image);
}

// Base of the tests here: a shown card and a resizer on a form that is left hidden. Tests bind the
// two themselves with SetPanel, so they can set the card up first or act with no card bound.
class RtfResizer : public qor::test::CardFixtureOf<QORCard> {
protected:
    void SetUp() override {
        CardFixtureOf::SetUp();
        card.RtfMargins = 0.0f;
        card.resize(400, 400);
        // A hidden card is skipped when the edits are refreshed, so the card has to be showing.
        card.show();
        resizer.setParent(&form);
    }
    // Two sections with a spacer between them and a picture of the given height after them.
    void TypeCardWithPicture(int pictureTwips) {
        auto font = Font("Liberation Serif", 12);
        card.InputParagraph("In loving memory", font.get());
        card.InsertSpacer("\r");
        card.InputParagraph("Forever in our hearts", font.get());
        const TBitmap bitmap = ResizerBitmap();
        card.InsertPic(&bitmap, pictureTwips, qaNone);
    }
    bool CardInEditState() const { return cards->State() == dsEdit; }

    // Declared before the resizer, so it is destroyed after it; otherwise the form would delete a
    // child that is a member here.
    QWidget form;
    QorRtfResizer resizer;
};

TEST_F(RtfResizer, BindingRefreshesTheControlsWithoutActingOnTheCard) {
    TypeCardWithPicture(720);
    card.SetSpacerTwips(240);
    card.SetTopMargin(360);
    card.AutoShrink = false;
    // Building the card may leave the record in edit state. Posting it first makes a later edit
    // state the doing of SetPanel alone.
    if (cards->State() == dsEdit) cards->Post();
    const QString text = card.Text();
    resizer.SetPanel(&card);
    EXPECT_EQ(resizer.PictureEdit->Value(), 720);
    EXPECT_EQ(resizer.SpacerEdit->Value(), 240);
    EXPECT_EQ(resizer.TopEdit->Value(), 360);
    EXPECT_FALSE(resizer.AutoShrinkCheckBox->isChecked());
    // Filling the edits could set off their own change handling, so the text, the record state and
    // the picture are all checked for a write back.
    EXPECT_EQ(card.Text(), text);
    EXPECT_FALSE(CardInEditState());
    EXPECT_EQ(card.FindFirstPic()->Height(), 720);
}

TEST_F(RtfResizer, RefreshingAHiddenCardDoesNothing) {
    card.AutoShrink = false;
    card.hide();
    resizer.SetPanel(&card);
    EXPECT_FALSE(resizer.AutoShrinkCheckBox->isChecked());
    EXPECT_EQ(resizer.TopEdit->Value(), 0);
    // The box now disagrees with the card's flag, so a refresh that did happen would clear it.
    resizer.AutoShrinkCheckBox->setChecked(true);
    resizer.InitializeEdits();
    EXPECT_TRUE(resizer.AutoShrinkCheckBox->isChecked());
}

TEST_F(RtfResizer, BindingNoneKeepsTheCard) {
    resizer.SetPanel(&card);
    resizer.SetPanel(nullptr);
    EXPECT_EQ(resizer.Panel(), &card);
}

TEST_F(RtfResizer, PictureHeightOfZeroOrLessBecomesTheDefault) {
    for (int typed : {0, -200}) {
        SCOPED_TRACE(typed);
        card.Clear();
        TypeCardWithPicture(720);
        resizer.SetPanel(&card);
        // Lets -200 through the edit, so that the resizer's own rule is tried.
        resizer.PictureEdit->SetAllowNegative(true);
        resizer.PictureEdit->SetValue(typed);
        // The default of 144 twips is a tenth of an inch, at 1440 twips to the inch, and it is
        // written back into the edit too.
        EXPECT_EQ(resizer.PictureEdit->Value(), 144);
        EXPECT_EQ(card.FindFirstPic()->Height(), 144);
    }
}

TEST_F(RtfResizer, PictureEditResizesThePicture) {
    TypeCardWithPicture(720);
    resizer.SetPanel(&card);
    resizer.PictureEdit->SetValue(1000);
    EXPECT_EQ(card.FindFirstPic()->Height(), 1000);
    EXPECT_TRUE(CardInEditState());
}

// The card is one page: a gap above the text, a space between its sections or a picture
// height that would push the text onto a further page, which the card never shows, is held at
// the largest value that keeps it on the card, with a word; a smaller value is taken as typed.
TEST_F(RtfResizer, AValuePastTheCardIsHeldWithinItWithAWord) {
    // Each reader asks the card afresh, because clearing and retyping the card replaces its
    // picture and an earlier pointer would no longer hold.
    const struct {
        const char* label;
        TWPValueEdit* edit;
        std::function<int()> onCard;
    } edits[] = {
        {"Shift Up/Down", resizer.TopEdit, [this] { return int(card.GetTopMargin()); }},
        {"Section Spread", resizer.SpacerEdit, [this] { return card.GetSpacerTwips(); }},
        {"Picture Size", resizer.PictureEdit, [this] { return card.FindFirstPic()->Height(); }},
    };
    // This is 31680 twips; it has to exceed what the card can take, or nothing would be held.
    const int pastTheCard = 22 * 1440;
    for (const auto& value : edits) {
        SCOPED_TRACE(value.label);
        card.Clear();
        TypeCardWithPicture(720);
        card.AutoShrink = false;
        resizer.SetPanel(&card);
        const int before = value.onCard();
        const int page = WPInchToTwips(card.GetPageHeightInches());
        // The card must start on one page, or there would be no room in which to grow to a larger
        // held value.
        ASSERT_LE(card.GetTextHeightTwips(), page);
        qor::test::Script().ExpectMessage(QString(value.label) + " is held at ");
        value.edit->SetValue(pastTheCard);
        const int held = value.onCard();
        EXPECT_LE(card.GetTextHeightTwips(), page);
        EXPECT_EQ(card.CountPages(), 1);
        EXPECT_GT(held, before);
        EXPECT_LT(held, pastTheCard);
        EXPECT_EQ(value.edit->Value(), held);
        const QString word = qor::test::Script().Shown().back().text;
        EXPECT_TRUE(word.contains(value.edit->text())) << word.toStdString();
        // The bitmap is twice as wide as high, so the page may run out of width before height.
        EXPECT_LE(card.FindFirstPic()->Width(), WPInchToTwips(card.GetPageWidthInches())) << "within the width too";
        // Half the held value fits, and no message is scripted, so taking it must be silent.
        value.edit->SetValue(held / 2);
        EXPECT_EQ(value.onCard(), held / 2);
        EXPECT_EQ(value.edit->Value(), held / 2);
    }
}

TEST_F(RtfResizer, ClickOnAPictureFillsTheEditWithoutResizing) {
    TypeCardWithPicture(500);
    resizer.SetPanel(&card);
    resizer.PictureEdit->SetValue(900);
    TWPTextObj* picture = card.FindFirstPic();
    ASSERT_EQ(picture->Height(), 900);
    // Resized without going through the resizer: the edit still says 900, and a click that acted
    // on the card would put 900 back.
    picture->SetHeight(300);
    card.OnClickTextObject(card, picture);
    EXPECT_EQ(resizer.PictureEdit->Value(), 300);
    EXPECT_EQ(picture->Height(), 300);
    card.OnClickTextObject(card, nullptr);
    EXPECT_EQ(resizer.PictureEdit->Value(), 0);
}

TEST_F(RtfResizer, AutoSpreadClearsTheTopGapAndAutoCenterKeepsTheSpacer) {
    TypeCardWithPicture(300);
    resizer.SetPanel(&card);
    card.SetTopMargin(720);
    resizer.SpreadButton->Click();
    EXPECT_EQ(card.GetTopMargin(), 0);
    EXPECT_EQ(resizer.TopEdit->Value(), 0);
    card.SetSpacerTwips(200);
    resizer.CenterButton->Click();
    EXPECT_EQ(card.GetSpacerTwips(), 200);
    // The spacer was set on the card directly, so the edit can agree with it only if the button
    // also refreshes the edits.
    EXPECT_EQ(resizer.SpacerEdit->Value(), 200);
}

TEST_F(RtfResizer, ShrinkingSetsTheCardsFlag) {
    resizer.SetPanel(&card);
    card.AutoShrink = true;
    // click() sends the clicked signal as a user's click does; setChecked() would change the box
    // without it.
    resizer.AutoShrinkCheckBox->click();
    EXPECT_FALSE(card.AutoShrink);
}

TEST_F(RtfResizer, DebugHandlerReplacesTheSizes) {
    resizer.SetPanel(&card);
    QObject* sender = nullptr;
    resizer.OnDebug = [&](QObject* s) { sender = s; };
    resizer.DebugButton->Click();  // any message box would fail as unscripted
    EXPECT_EQ(sender, resizer.DebugButton);
}

TEST_F(RtfResizer, SwapsFireWithTheCardWithOrWithoutOne) {
    // Starts as some other object, so a null from the handler differs from a handler that was not
    // called.
    QObject* swapped = &form;
    resizer.OnSwapArt = [&](QObject* s) { swapped = s; };
    resizer.SwapArtButton->Click();
    EXPECT_EQ(swapped, nullptr);
    resizer.SetPanel(&card);
    resizer.SwapArtButton->Click();
    EXPECT_EQ(swapped, &card);
}

TEST_F(RtfResizer, MessagesWithoutACardOrAPicture) {
    const std::vector<std::function<void()>> actions = {
        [&] { resizer.SpreadButton->Click(); }, [&] { resizer.CenterButton->Click(); },
        [&] { resizer.DebugButton->Click(); }, [&] { resizer.AutoShrinkCheckBox->click(); }};
    for (const auto& action : actions) {
        qor::test::Script().ExpectMessage("No rtf component specified");
        action();
    }
    resizer.SetPanel(&card);
    qor::test::Script().ExpectMessage("No pictures found");
    resizer.PictureEditEnter();
    EXPECT_EQ(resizer.PictureEdit->Value(), 0);
}

// The form shown and active with a field beside the resizer, so that the focus moves as the
// user moves it.
class RtfResizerFocus : public RtfResizer {
protected:
    void SetUp() override {
        RtfResizer::SetUp();
        ActivateWindow(form);
        outside.setFocus();
        ASSERT_TRUE(outside.hasFocus());
    }
    // Keyboard focus needs an active window, and activation arrives through the event loop, hence
    // processEvents. A failed ASSERT leaves this function but does not stop its caller.
    static void ActivateWindow(QWidget& window) {
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }
    // As a member of the derived class it is destroyed before the form that is its parent.
    QLineEdit outside{&form};
};

TEST_F(RtfResizerFocus, EnteringRefreshesTheControlsOnceAndBindsTheEditor) {
    resizer.SetPanel(&card);
    // SetPanel leaves the editor button unbound; its field is set on entering the resizer.
    ASSERT_EQ(resizer.EditorButton->DataField(), nullptr);
    card.AutoShrink = true;
    resizer.TopEdit->setFocus();
    EXPECT_TRUE(resizer.AutoShrinkCheckBox->isChecked());
    EXPECT_EQ(resizer.EditorButton->DataField(), cards->FieldByName("Card"));
    card.AutoShrink = false;
    resizer.SpacerEdit->setFocus();  // among its own controls: not entering again
    EXPECT_TRUE(resizer.AutoShrinkCheckBox->isChecked());
    outside.setFocus();
    resizer.SpacerEdit->setFocus();
    EXPECT_FALSE(resizer.AutoShrinkCheckBox->isChecked());
}

TEST_F(RtfResizerFocus, EnteringThePictureEditShowsThePicturesHeight) {
    TypeCardWithPicture(720);
    resizer.SetPanel(&card);
    // Enters the resizer by another edit first, so that moving on to the picture edit is an inner
    // move and not a fresh entry that refreshes everything.
    resizer.TopEdit->setFocus();
    card.OnClickTextObject(card, nullptr);
    ASSERT_EQ(resizer.PictureEdit->Value(), 0);
    resizer.PictureEdit->setFocus();
    EXPECT_EQ(resizer.PictureEdit->Value(), 720);
    EXPECT_EQ(card.FindFirstPic()->Height(), 720);
    EXPECT_TRUE(resizer.PictureEdit->hasFocus());
}

// Every way into the picture edit of a card without pictures says so once and leaves the focus
// in the edit; the window going away and coming back does not enter it again.
TEST_F(RtfResizerFocus, PictureEditOfACardWithoutPicturesSaysSoOnce) {
    resizer.SetPanel(&card);
    const std::vector<std::pair<const char*, std::function<void()>>> entries = {
        {"from outside the resizer", [&] { resizer.PictureEdit->setFocus(); }},
        {"from a control of the resizer", [&] {
             resizer.TopEdit->setFocus();
             resizer.PictureEdit->setFocus();
         }},
        {"called with the focus elsewhere", [&] { resizer.PictureEditEnter(); }},
    };
    for (const auto& [name, enter] : entries) {
        SCOPED_TRACE(name);
        outside.setFocus();
        // A single expectation per way in: an extra message would fail as unscripted, and a
        // missing one shows in the pending list.
        qor::test::Script().ExpectMessage("No pictures found");
        enter();
        EXPECT_TRUE(qor::test::Script().PendingExpectations().empty());
        EXPECT_TRUE(resizer.PictureEdit->hasFocus());
    }
    QWidget other;
    QLineEdit otherField(&other);
    // Switching windows takes the focus from the edit and gives it back; no message is scripted
    // here, so that return must stay silent.
    ActivateWindow(other);
    ActivateWindow(form);
    EXPECT_TRUE(resizer.PictureEdit->hasFocus());
}

TEST_F(RtfResizer, LaidOutOnceAtTheFirstParenting) {
    EXPECT_EQ(resizer.width(), 350);
    EXPECT_EQ(resizer.AutoShrinkCheckBox->pos(), QPoint(200, 20));
    // Moved by hand after the first layout, so that a second layout would show by putting it back.
    resizer.SpreadButton->move(5, 5);
    QWidget other;
    resizer.setParent(&other);
    EXPECT_EQ(resizer.SpreadButton->pos(), QPoint(5, 5));
    EXPECT_EQ(resizer.CenterButton->width(), resizer.SpreadButton->width());
    // Goes back to the form before the local widget is destroyed, which would otherwise delete the
    // member resizer as its child.
    resizer.setParent(&form);
}

}  // namespace

namespace {

// A resizer made with its owner as parent sees no parent change, and is laid out all the same.
TEST(RtfResizerMadeWithAnOwner, IsLaidOutAtOnce) {
    QWidget host;
    auto* resizer = new QorRtfResizer(&host);
    EXPECT_EQ(resizer->width(), 350);
    EXPECT_EQ(resizer->AutoShrinkCheckBox->pos(), QPoint(200, 20));
}

}  // namespace
