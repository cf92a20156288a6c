// The up-down: range, position, arrow clicks and the edit it is tied to.
#include "platform/component/TUpDown.h"
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(UpDown, ClicksStepInsideTheRangeAndShowInTheEdit) {
    TUpDown upDown;
    upDown.SetMin(1);
    upDown.SetMax(3);
    QLineEdit edit;
    upDown.SetAssociate(&edit);
    EXPECT_EQ(upDown.Position(), 1);  // 0 lay below the new minimum
    EXPECT_EQ(edit.text(), "1");
    std::vector<TUDBtnType> clicks;
    upDown.OnClick = [&](QObject* sender, TUDBtnType button) {
        EXPECT_EQ(sender, &upDown);
        clicks.push_back(button);
    };
    upDown.UpButton->click();
    upDown.UpButton->click();
    upDown.UpButton->click();  // stops at the maximum, still reported
    EXPECT_EQ(upDown.Position(), 3);
    EXPECT_EQ(edit.text(), "3");
    upDown.DownButton->click();
    EXPECT_EQ(upDown.Position(), 2);
    EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev}));

    upDown.SetPosition(-50);
    EXPECT_EQ(upDown.Position(), 1);
    upDown.SetAssociate(nullptr);
    upDown.SetPosition(2);
    EXPECT_EQ(edit.text(), "1");  // untied
}

TEST(UpDown, NegativeRangeAndIncrement) {
    TUpDown upDown;
    upDown.SetMin(-1000);
    upDown.SetMax(1000);
    upDown.SetIncrement(5);
    upDown.Click(btPrev);
    EXPECT_EQ(upDown.Position(), -5);
    upDown.SetPosition(5000);
    EXPECT_EQ(upDown.Position(), 1000);
}

}  // namespace
