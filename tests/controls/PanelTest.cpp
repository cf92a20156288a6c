/*
 * Checks the layout, selection and registration of the small container and list controls, mostly
 * without showing a window. Positions and sizes are compared with numbers worked out from fixed
 * parent and child sizes. The last tests read the class registry and Qt's property data instead of
 * a control's behaviour.
 */
#include "controls/Alignedpanel.h"
#include "controls/Qordbcheckbox.h"
#include "controls/Qorgroupbox.h"
#include "controls/Qorlistbox.h"
#include "controls/Qorradiogroup.h"
#include "platform/component/ClassRegistry.h"
#include "tests/support/ScriptedUi.h"
#include <QMetaProperty>
#include <QRadioButton>
#include <gtest/gtest.h>

using qor::test::Script;

TEST(AlignedPanel, PlacesItselfAtOnceInsideItsParent) {
    QWidget parent;
    parent.resize(400, 300);
    TAlignedPanel panel(&parent);
    panel.setGeometry(5, 5, 100, 50);
    struct Case { QorHorizontalAlignment h; QorVerticalAlignment v; QPoint at; };
    // The panel is 100 by 50 in a parent of 400 by 300. Centred, x is (400-100)/2 = 150; at the
    // right it is 300. At the bottom, y is 248, two short of 300-50. The cases build on each
    // other, as a "none" direction keeps the last value: y is still 5 in the first, and x is still
    // 0 in the last.
    const Case cases[] = {{haCenter, vaNone, {150, 5}}, {haRight, vaBottom, {300, 248}},
                          {haLeft, vaTop, {0, 0}}, {haNone, vaCenter, {0, 125}}};
    for (const Case& c : cases) {
        panel.SetAlignHorz(c.h);
        panel.SetAlignVert(c.v);
        EXPECT_EQ(panel.pos(), c.at) << int(c.h) << "," << int(c.v);
    }
    // A docked panel stays where its docking puts it.
    panel.move(7, 9);
    panel.setProperty("Align", 1);
    panel.SetAlignHorz(haRight);
    // Without docking, haRight would have moved the panel to x 300.
    EXPECT_EQ(panel.pos(), QPoint(7, 9));
}

TEST(GroupBox, AlignsAndFitsAroundVisibleChildren) {
    QWidget parent;
    parent.resize(400, 300);
    QORGroupBox box(&parent);
    box.resize(100, 100);
    box.SetAlignHorz(haCenter);
    // (400-100)/2 = 150; the vertical position is not asked for.
    EXPECT_EQ(box.x(), 150);
    auto* a = new QWidget(&box);
    a->setGeometry(10, 10, 190, 110);  // reaches 200, 120
    auto* hidden = new QWidget(&box);
    hidden->setGeometry(0, 0, 500, 500);
    // The parent is never shown, so isVisible() is false for both children. Only isHidden() tells
    // this one from the other.
    hidden->hide();
    box.ResizeBox();
    // The visible child reaches 200, 120, and 8 is added each way. The hidden one would have
    // forced the box past 500.
    EXPECT_EQ(box.size(), QSize(208, 128));
    EXPECT_FALSE(box.ParentTypeface());
}

TEST(RadioGroup, BoldMarksOnlyTheChosenButtonWhenTheGroupIsBold) {
    QORRadioGroup group;
    group.SetItems({"One", "Two", "Three"});
    QFont bold = group.font();
    bold.setBold(true);
    // Italic is set as well, to show that marking a button changes its weight and keeps the rest
    // of the group's font.
    bold.setItalic(true);
    group.setFont(bold);
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    group.Button(1)->click();
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(group.Button(i)->font().bold(), i == 1) << i;
        EXPECT_TRUE(group.Button(i)->font().italic());
    }
    group.SetItemIndex(-1);
    // With no button chosen, refreshing the marks must leave none of them bold.
    group.HighlightButton();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(group.Button(i)->font().bold());

    QORRadioGroup plain;
    plain.SetItems({"One", "Two"});
    // This group's font is not bold, so a click must leave the buttons' own fonts alone: the bold
    // one stays bold and the chosen one stays plain.
    plain.Button(0)->setFont(QFont("Arial", 9, QFont::Bold));
    plain.Button(1)->click();
    EXPECT_TRUE(plain.Button(0)->font().bold());
    EXPECT_FALSE(plain.Button(1)->font().bold());
}

TEST(RadioGroup, StepsWrapAndTestOnlyHidesWithoutDebugger) {
    QWidget form;
    QORRadioGroup group(&form);
    group.SetItems({"a", "b", "c"});
    group.SetItemIndex(2);
    // From the last index, 2, the step wraps to 0, and Prior wraps back to 2.
    group.Next();
    EXPECT_EQ(group.ItemIndex(), 0);
    group.Prior();
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(group.GetItemString(), "c");
    group.SetItemIndex(-1);
    EXPECT_EQ(group.GetItemString(), "");

    group.Loaded();
    EXPECT_FALSE(group.isHidden());
    group.TestOnly = true;
    group.Loaded();
    // isHidden() is used because the form is never shown, which would make isVisible() false in
    // either case.
    EXPECT_TRUE(group.isHidden());
}

TEST(ListBox, SelectedBlockMovesAndDeletes) {
    QORListBox list;
    QObject w, x, y, z;
    list.AddItem("W", &w);
    list.AddItem("X", &x);
    list.AddItem("Y", &y);
    list.AddItem("Z", &z);
    // Marks selected items with a star, so one comparison covers both the order and the selection.
    auto texts = [&] {
        QStringList items;
        for (int i = 0; i < list.ItemCount(); ++i)
            items << list.Item(i) + (list.Selected(i) ? "*" : "");
        return items;
    };
    list.SetSelected(1, true);
    list.SetSelected(2, true);
    list.MoveSelectedUp();
    EXPECT_EQ(texts(), QStringList({"X*", "Y*", "W", "Z"}));
    EXPECT_EQ(list.ItemObject(0), &x);
    // The block is already at the top. It has to stay whole; moving its second item alone would
    // swap X and Y.
    list.MoveSelectedUp();
    EXPECT_EQ(texts(), QStringList({"X*", "Y*", "W", "Z"}));
    list.MoveSelectedDown();
    EXPECT_EQ(texts(), QStringList({"W", "X*", "Y*", "Z"}));
    list.MoveSelectedDown();
    // One step more than there is room for; the block stops at the bottom in its order.
    list.MoveSelectedDown();
    EXPECT_EQ(texts(), QStringList({"W", "Z", "X*", "Y*"}));
    // The attached object moves with its text.
    EXPECT_EQ(list.ItemObject(3), &y);
    list.DeleteSelectedComponents();
    EXPECT_EQ(texts(), QStringList({"W", "Z"}));
    list.SetItemIndex(-1);
    EXPECT_EQ(list.GetSelection(), "");
    list.SetItemIndex(1);
    EXPECT_EQ(list.GetSelection(), "Z");
}

TEST(ControlRegistry, ControlsSitOnTheirPalettePages) {
    const auto& registry = qor::ClassRegistry::Instance();
    // An unregistered class gives "missing", so it fails the comparison by name instead of
    // dereferencing a null pointer.
    for (const char* name : {"BusyButton", "QorPasswordEdit", "TAlignedPanel", "QORGroupBox", "QORRadioGroup",
                             "QORListBox", "QorPageControl", "QorNodeEdit", "QORDBCheckBox"})
        EXPECT_EQ(registry.Find(name) ? registry.Find(name)->page : "missing", "QOR") << name;
    for (const char* name : {"QORDBComboBox", "QORDBComboDlg", "QORFileCombo", "QORFileComboDlg",
                             "QORDirComboDlg", "QorColorCombo"})
        EXPECT_EQ(registry.Find(name) ? registry.Find(name)->page : "missing", "QOR Combos") << name;
    EXPECT_EQ(registry.Find("QorPermissionComponent")->page, "QOR");
    QORDBCheckBox box;
    EXPECT_EQ(box.HelpContext(), 10);
}

TEST(AlignedControls, AlignmentPropertiesStreamByName) {
    for (const QMetaObject* meta : {&TAlignedPanel::staticMetaObject, &QORGroupBox::staticMetaObject}) {
        for (const char* name : {"AlignHorz", "AlignVert"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            // An enum property can be written by value name, such as haRight. A property that does
            // not exist also fails here, since index -1 gives an invalid QMetaProperty that is not
            // an enum.
            EXPECT_TRUE(property.isEnumType()) << meta->className() << "." << name;
        }
    }
}
