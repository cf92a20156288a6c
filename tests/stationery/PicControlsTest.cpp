// The picture and position controls: items, method rules, fallbacks before they are placed,
// placement in an area and the comma settings string.
#include "controls/Qordbcombobox.h"
#include "controls/Qorpiccombo.h"
#include "platform/component/ClassRegistry.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "stationery/QorAlignmentCombo.h"
#include "stationery/QorJustificationCombo.h"
#include "stationery/QorPicPositionGroup.h"
#include "stationery/QorPositionCluster.h"
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Without a parent the group has not built its combos and edits, so its getters answer fixed
// fallbacks and a setter whose control is missing has no effect. Giving it a parent builds the
// controls, and the getters then read those.
TEST(PicControls, UnplacedGroupsGiveTheirFallbacks) {
    // Locals are destroyed in reverse order, so the group leaves the host's child list first.
    // Declared after the group, the host would delete a child that lives on the stack.
    QWidget host;  // outlives the group it parents later
    QorPicPositionGroup group;
    EXPECT_EQ(group.MethodCombo, nullptr);
    EXPECT_FLOAT_EQ(group.XInches(), 0.5f);
    EXPECT_FLOAT_EQ(group.YInches(), 0.5f);
    EXPECT_EQ(group.PicMethod(), QorPicXYHeight);
    EXPECT_EQ(group.PicHorizontal(), haNone);
    group.SetXInches(2);  // nothing to hold it yet
    EXPECT_FLOAT_EQ(group.XInches(), 0.5f);
    group.SetPicHeightInches(1.5f);
    EXPECT_FLOAT_EQ(group.PicWidthInches(), 0.0f);  // empty bitmap
    // The picture height is kept even before placement, and the width follows from the bitmap's
    // shape: 1.5 inches high at 200 by 100 pixels gives 1.5 * 200 / 100 = 3 inches.
    group.PicBitmap = TBitmap(QImage(200, 100, QImage::Format_RGB32));
    EXPECT_FLOAT_EQ(group.PicWidthInches(), 3.0f);
    EXPECT_EQ(group.title(), " Picture ");
    EXPECT_EQ(group.PicNumber(), 1);

    QorPositionCluster cluster;
    EXPECT_EQ(cluster.ComboWidth(), 0);
    EXPECT_FLOAT_EQ(cluster.XInches(), 0.0f);

    group.setParent(&host);
    ASSERT_NE(group.MethodCombo, nullptr);
    // The earlier SetXInches(2) was dropped, not saved up: the new edit starts at 0, which also
    // replaces the 0.5 fallback.
    EXPECT_FLOAT_EQ(group.XInches(), 0.0f);
    EXPECT_EQ(group.MethodCombo->ItemTexts(),
              (QStringList{"Image Height & Position", "Best Fit Image", "Stretch Image", "Tile Image"}));
    EXPECT_EQ(group.MethodCombo->ItemIndex(), 0);
}

TEST(PicControls, AlignmentComboItemsFollowTheType) {
    QorAlignmentCombo combo;
    combo.SetAlignmentType(QorVerticalAlignmentCombo);
    EXPECT_EQ(combo.ItemTexts(),
              (QStringList{"Manual Vertically", "Top Justified", "Center Vertically", "Bottom Justified"}));
    // Bottom is item 3 of the vertical list; changing the type below must not carry that index
    // over, or the combo would answer right justified.
    combo.SetVerticalAlignment(vaBottom);
    EXPECT_EQ(combo.VerticalAlignment(), vaBottom);
    combo.SetAlignmentType(QorHorizontalAlignmentCombo);
    EXPECT_EQ(combo.ItemTexts(),
              (QStringList{"Manual Horizontally", "Left Justified", "Center Horizontally", "Right Justified"}));
    EXPECT_EQ(combo.ItemIndex(), 0);  // the earlier selection is gone, the manual item chosen
    EXPECT_EQ(combo.HorizontalAlignment(), haNone);

    QWidget host;
    QorJustificationCombo justification;
    EXPECT_EQ(justification.Justification(), paralLeft);  // no items yet
    justification.setParent(&host);
    EXPECT_EQ(justification.ItemTexts(), (QStringList{"Left Justified", "Centered", "Right Justified"}));
    justification.SetJustification(paralRight);
    EXPECT_EQ(justification.Justification(), paralRight);
}

// One row of the table below: placementEnabled covers four controls at once, both alignment combos
// and both distance edits.
struct MethodRule {
    QorPicMethod method;
    bool heightEnabled;
    bool placementEnabled;
};

TEST(PicControls, MethodRulesOpenTheControlsTheMethodUses) {
    QWidget host;
    QorPicPositionGroup group(&host);
    // The placement column holds for the edits too because a new group's alignment combos stand at
    // their manual item.
    const MethodRule rules[] = {{QorPicXYHeight, true, true},
                                {QorPicMaximize, false, true},
                                {QorPicStretchFill, false, false},
                                {QorPicTile, true, false}};
    for (const MethodRule& rule : rules) {
        SCOPED_TRACE(int(rule.method));
        // The method's number doubles as the item index, so the order of the enum and the order of
        // the combo's items must stay the same.
        group.MethodCombo->SetItemIndex(int(rule.method));  // as the user chooses it
        EXPECT_EQ(group.PicMethod(), rule.method);
        EXPECT_EQ(group.HeightEdit->isEnabled(), rule.heightEnabled);
        EXPECT_EQ(group.Cluster->HorizontalCombo->isEnabled(), rule.placementEnabled);
        EXPECT_EQ(group.Cluster->VerticalCombo->isEnabled(), rule.placementEnabled);
        EXPECT_EQ(group.Cluster->XEdit->isEnabled(), rule.placementEnabled);
        EXPECT_EQ(group.Cluster->YEdit->isEnabled(), rule.placementEnabled);
    }
    // An edit opens only while its combo shows the manual item.
    group.SetPicMethod(QorPicXYHeight);
    group.SetPicHorizontal(haCenter);
    EXPECT_FALSE(group.Cluster->XEdit->isEnabled());
    EXPECT_TRUE(group.Cluster->YEdit->isEnabled());
    group.Cluster->HorizontalCombo->SetItemIndex(0);
    EXPECT_TRUE(group.Cluster->XEdit->isEnabled());
}

TEST(PicControls, PlacementInAnArea) {
    QWidget host;
    QorPicPositionGroup group(&host);
    group.PicBitmap = TBitmap(QImage(100, 200, QImage::Format_RGB32));
    group.SetPicHeightInches(2);  // 1 inch wide
    group.SetXInches(0.25f);
    group.SetYInches(-0.5f);
    const RectFloat area(1, 2, 4, 5);  // left 1, top 2, 4 wide, 5 high
    // Manual placement adds the offsets to the area's corner: 1 + 0.25 = 1.25 and 2 - 0.5 = 1.5,
    // so a negative offset may put the picture above the area.
    EXPECT_FLOAT_EQ(group.ComputeLeftInches(area), 1.25f);
    EXPECT_FLOAT_EQ(group.ComputeTopInches(area), 1.5f);
    group.SetPicHorizontal(haRight);
    group.SetPicVertical(vaCenter);
    // Aligned placement leaves the offsets out: right is 1 + 4 - 1 = 4, and the vertical center is
    // 2 + (5 - 2) / 2 = 3.5.
    EXPECT_FLOAT_EQ(group.ComputeLeftInches(area), 4.0f);
    EXPECT_FLOAT_EQ(group.ComputeTopInches(area), 3.5f);
}

TEST(PicControls, SettingsStringAndCopy) {
    QWidget host;
    QorPicPositionGroup group(&host);
    group.SetPicName("Dove.bmp");
    group.SetPicSubdirectory("Doves");
    group.SetPicMethod(QorPicTile);
    group.SetPicHorizontal(haCenter);
    group.SetPicVertical(vaCenter);
    group.SetPicHeightInches(1.5f);
    group.SetXInches(0);
    group.SetYInches(0);
    // The order is name, subdirectory, method, horizontal, vertical, height, X and Y. Each part is
    // followed by a comma and a space, the last one too, and inches have three decimals.
    EXPECT_EQ(group.MakeSettingsString(), "Dove.bmp, Doves, 3, 2, 2, 1.500, 0.000, 0.000, ");
    group.SetYInches(-0.25f);
    EXPECT_EQ(group.MakeSettingsString(), "Dove.bmp, Doves, 3, 2, 2, 1.500, 0.000, -0.250, ");

    group.SetPicNumber(4);
    group.SetShowPicMethod(true);
    QorPicPositionGroup copy(&host);
    copy.CopyFrom(group);
    EXPECT_EQ(copy.MakeSettingsString(), group.MakeSettingsString());
    // The number and the show flag are not part of the string, so the copy is checked for them
    // separately.
    EXPECT_EQ(copy.PicNumber(), 4);
    EXPECT_TRUE(copy.ShowPicMethod());
}

TEST(PicControls, Layouts) {
    QWidget host;
    QorPicPositionGroup group(&host);
    QorPositionCluster& cluster = *group.Cluster;
    // Widths are fixed numbers, but heights are read from the controls, since the platform style
    // and font decide them.
    EXPECT_EQ(cluster.ComboWidth(), 121);
    EXPECT_EQ(cluster.XEdit->x(), 121 + 4);
    EXPECT_EQ(cluster.VerticalCombo->y(), cluster.HorizontalCombo->height() + 8);
    EXPECT_EQ(cluster.width(), 121 + 4 + 90 + 2);
    cluster.SetComboWidth(150);
    EXPECT_EQ(cluster.VerticalCombo->width(), 150);
    EXPECT_EQ(cluster.XEdit->x(), 154);

    EXPECT_EQ(group.PicCombo->geometry().topLeft(), QPoint(8, 20));
    EXPECT_EQ(group.HeightEdit->x(), 8 + 121 + 4);
    EXPECT_EQ(group.MethodCombo->y(), 20 + group.PicCombo->height() + 8);
    EXPECT_EQ(group.MethodCombo->x() + group.MethodCombo->width(), group.HeightEdit->x() + group.HeightEdit->width());
    EXPECT_EQ(group.Cluster->y(), group.MethodCombo->y() + group.MethodCombo->height() + 8);
    // Hiding the method combo closes its gap: the cluster moves up to where the combo stood, and
    // the group's height shrinks with it.
    group.SetShowPicMethod(false);
    EXPECT_EQ(group.Cluster->y(), 20 + group.PicCombo->height() + 8);
    EXPECT_EQ(group.height(), group.Cluster->y() + group.Cluster->height() + 8);
}

TEST(PicControls, RegisteredOnTheirPages) {
    const auto& registry = qor::ClassRegistry::Instance();
    EXPECT_EQ(registry.Find("QorAlignmentCombo")->page, "QOR Combos");
    EXPECT_EQ(registry.Find("QorJustificationCombo")->page, "QOR Combos");
    EXPECT_EQ(registry.Find("QorPositionCluster")->page, "QOR Vespra");
    EXPECT_EQ(registry.Find("QorPicGroup")->page, "QOR Vespra");
    EXPECT_EQ(registry.Find("QorPicPositionGroup")->page, "QOR Vespra");
}

}  // namespace
