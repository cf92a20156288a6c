// The list box whose items carry check boxes.
#include "platform/component/ClassRegistry.h"
#include "platform/component/TCheckListBox.h"
#include "platform/component/TComponent.h"
#include <gtest/gtest.h>

namespace {

// AddItem answers the index of the new item, 0 and then 1, and that index is what the other calls
// take. Item 1 is checked and unchecked again to show that both directions hold.
TEST(CheckListBox, ItemsStartUncheckedAndKeepTheirChecks) {
    TCheckListBox list;
    EXPECT_EQ(list.AddItem("Person.adt"), 0);
    EXPECT_EQ(list.AddItem("Places.adt"), 1);
    EXPECT_EQ(list.ItemCount(), 2);
    EXPECT_FALSE(list.Checked(0));
    list.SetChecked(1, true);
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(list.Item(1), "Places.adt");
    list.SetChecked(1, false);
    EXPECT_FALSE(list.Checked(1));
}

// With one item only index 0 is valid: checking item 5 must neither fail nor add anything, and
// reading 5 or -1 gives the empty answer.
TEST(CheckListBox, IndexesOutOfRangeAnswerNothing) {
    TCheckListBox list;
    list.AddItem("Person.adt");
    list.SetChecked(5, true);
    EXPECT_FALSE(list.Checked(5));
    EXPECT_FALSE(list.Checked(-1));
    EXPECT_EQ(list.Item(5), QString());
    list.Clear();
    EXPECT_EQ(list.ItemCount(), 0);
}

// A plain QObject cannot be a parent widget, so ownership has to be recorded apart from the widget
// tree.
TEST(CheckListBox, AnOwnerThatIsNoWidgetOwnsIt) {
    QObject form;
    auto* list = new TCheckListBox(&form);
    EXPECT_TRUE(qor::OwnedComponents(&form).contains(list));
    EXPECT_EQ(list->parentWidget(), nullptr);
    delete list;
}

}  // namespace
