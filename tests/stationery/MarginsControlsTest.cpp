// The panel margins: the button and its dialog, the group, and the card taking the button's
// margins.
#include "controls/Qorgroupbox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORDBWPRichText.h"
#include "stationery/QORMarginsButton.h"
#include "stationery/QorMarginsGroup.h"
#include "stationery/TCardMarginsForm.h"
#include "support/KeyEvents.h"
#include "support/ScriptedUi.h"
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The arguments run top, left, bottom, right. The four are plain floats, so a swapped pair
// compiles and shows up only as a failed comparison.
RectFloat MarginsRect(float top, float left, float bottom, float right) {
    RectFloat rect;
    rect.Top = top;
    rect.Left = left;
    rect.Bottom = bottom;
    rect.Right = right;
    return rect;
}

TEST(MarginsControls, DialogOkTakesTheValuesCancelKeepsThem) {
    QORMarginsButton button;
    EXPECT_EQ(button.MakeRectFloat(), MarginsRect(0.25f, 0.25f, 0.25f, 0.25f));
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    // The script is queued first because Click opens the dialog and returns only after it closes;
    // the function runs in between and has to close it. The cast relies on this title belonging to
    // a TCardMarginsForm.
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TCardMarginsForm&>(dialog);
            // The button keeps inches and the dialog's edits hold twips, 1440 to the inch: 0.25 *
            // 1440 = 360.
            EXPECT_EQ(form.MarginTop->Value(), 360);
            EXPECT_FALSE(form.MarginLeft->SetValue(-10));  // refused
            EXPECT_EQ(form.MarginLeft->Value(), 360);
            // In inches these become 720 / 1440 = 0.5, 1 / 1440 and 2160 / 1440 = 1.5. The right
            // margin is not touched and must come back as 0.25.
            form.MarginTop->SetValue(720);
            form.MarginLeft->SetValue(1);
            form.MarginBottom->SetValue(2160);
            form.OkButton->click();
        },
        "Panel Margins");
    button.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.MakeRectFloat(), MarginsRect(0.5f, 1 / 1440.0f, 1.5f, 0.25f));

    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TCardMarginsForm&>(dialog);
            // A zero that got through the cancel would show as a top margin of 0 instead of the
            // 0.5 taken before.
            form.MarginTop->SetValue(0);
            form.CancelButton->click();
        },
        "Panel Margins");
    button.Click();
    EXPECT_EQ(clicks, 2);  // OnClick runs after a cancel too
    EXPECT_FLOAT_EQ(button.MarginTop, 0.5f);

    QORDBWPRichText card;
    card.SetMargins(&button);
    EXPECT_EQ(card.RtfMargins, button.MakeRectFloat());
}

// Margins typed into the dialog's edits are the margins OK takes, in the edit that has the
// focus too, whose value is not yet entered.
TEST(MarginsControls, TypedMarginsAreTakenByOk) {
    QORMarginsButton button;
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TCardMarginsForm&>(dialog);
            // Qt gives a widget the keyboard focus only in the active window, so without this
            // setFocus would not make the edit the focused one.
            dialog.activateWindow();
            // The order matters: moving to MarginTop takes the focus from MarginLeft, while
            // MarginTop still has it when OK is clicked. click() does not move the focus, so the
            // top margin is the one whose typing is still pending.
            for (TWPValueEdit* edit : {form.MarginLeft, form.MarginTop}) {
                edit->setFocus();
                // Selecting the old text makes the keys replace it; otherwise they would be added
                // to it.
                edit->selectAll();
                qor::test::TypeKeys(*edit, edit == form.MarginTop ? "0.75" : "1.5");
            }
            form.OkButton->click();
        },
        "Panel Margins");
    button.Click();
    EXPECT_EQ(button.MakeRectFloat(), MarginsRect(0.75f, 1.5f, 0.25f, 0.25f));
}

TEST(MarginsControls, InchesToTwipsAndBackKeepATwip) {
    QorMarginsGroup group;
    // The edit holds whole twips, so a value can move by up to half a twip: 0.33 inch is 475.2
    // twips, is kept as 475 and returns as about 0.32986.
    for (float inches : {0.0f, 0.33f, 0.25f, 1.0f / 1440.0f, 2.71828f}) {
        SCOPED_TRACE(inches);
        group.SetMarginRight(inches);
        EXPECT_NEAR(group.MarginRight(), inches, 0.5 / 1440.0);
        EXPECT_EQ(group.RightEdit->Value(), WPInchToTwips(inches));
    }
    group.SetMarginTop(0.5f);
    group.SetMarginLeft(0.75f);
    group.SetMarginBottom(1);
    // The right margin still holds 2.71828 from the last pass of the loop, as 3914 whole twips, so
    // the expected value has to go through the same rounding.
    EXPECT_EQ(group.MakeRectFloat(), MarginsRect(0.5f, 0.75f, 1, WPTwipsToInch(WPInchToTwips(2.71828f))));
}

TEST(MarginsControls, GroupLayout) {
    QorMarginsGroup group;
    EXPECT_EQ(group.title(), " Margins ");
    EXPECT_EQ(group.LeftLabel->geometry().topLeft(), QPoint(12, 16));
    for (QLabel* label : {group.TopLabel, group.RightLabel, group.BottomLabel}) {
        EXPECT_EQ(label->width(), 48);
        EXPECT_EQ(label->height(), group.LeftLabel->height());
    }
    // Rows are placed from real label and edit heights with 4 pixels between them, so the checks
    // add up measured heights and hold for different fonts.
    EXPECT_EQ(group.TopLabel->y(), 16 + group.LeftLabel->height() + 4);
    EXPECT_EQ(group.BottomLabel->text(), "Botm: ");
    EXPECT_EQ(group.LeftEdit->x(), 12 + 48 + 4);
    EXPECT_EQ(group.LeftEdit->width(), 80);
    EXPECT_EQ(group.TopEdit->y(), group.LeftEdit->y() + group.LeftEdit->height() + 4);
    // The sum is 148: a 12 pixel edge, the 48 pixel label, a gap of 4, the 80 pixel edit and 4
    // more on the right.
    EXPECT_EQ(group.width(), 12 + 48 + 4 + 80 + 4);
    EXPECT_EQ(group.height(), group.BottomEdit->y() + group.BottomEdit->height() + 12);
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QORMarginsButton")->page, "QOR Vespra");
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QorMarginsGroup")->page, "QOR Vespra");
}

}  // namespace
