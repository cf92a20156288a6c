// The value edit: a length held in twips, shown in inches, points or centimetres.
#include "platform/wordproc/TWPValueEdit.h"
#include <gtest/gtest.h>

namespace {

TEST(ValueEdit, OneInchInEveryUnit) {
    const struct {
        TWPUnit unit;
        double shown;
    } units[] = {{euInch, 1.0}, {euPoint, 72.0}, {euCm, 2.54}};
    for (const auto& unit : units) {
        TWPValueEdit edit;
        edit.SetUnitType(unit.unit);
        ASSERT_TRUE(edit.SetValue(1440));
        EXPECT_NEAR(edit.value(), unit.shown, 1e-9) << unit.unit;
        edit.SetValue(0);
        edit.setValue(unit.shown);  // as the user types it
        EXPECT_EQ(edit.Value(), 1440) << unit.unit;
    }
}

TEST(ValueEdit, KeepsATwipsPrecisionWhateverItShows) {
    for (TWPUnit unit : {euInch, euPoint, euCm}) {
        TWPValueEdit edit;
        edit.SetValue(1441);
        edit.SetUnitType(unit);
        EXPECT_EQ(edit.Value(), 1441) << unit;
        edit.setValue(edit.value());  // the shown value typed again changes nothing
        EXPECT_EQ(edit.Value(), 1441) << unit;
    }
    TWPValueEdit edit;
    edit.SetUnitType(euCm);
    edit.setValue(1.0);
    EXPECT_EQ(edit.Value(), 567);  // 1 cm to the nearest twip
}

TEST(ValueEdit, RefusesNegativeValuesUnlessAllowed) {
    TWPValueEdit edit;
    edit.SetValue(720);
    int changes = 0;
    edit.OnChange = [&](TWPValueEdit&) { ++changes; };
    EXPECT_FALSE(edit.SetValue(-1));
    EXPECT_EQ(edit.minimum(), 0.0);  // the user cannot type one either
    EXPECT_EQ(edit.Value(), 720);
    EXPECT_EQ(changes, 0);
    edit.SetAllowNegative(true);
    EXPECT_TRUE(edit.SetValue(-360));
    EXPECT_EQ(edit.Value(), -360);
    EXPECT_EQ(changes, 1);
}

TEST(ValueEdit, ChangeEventOncePerChange) {
    TWPValueEdit edit;
    QList<int> seen;
    edit.OnChange = [&](TWPValueEdit& e) { seen << e.Value(); };
    edit.SetValue(100);
    edit.SetValue(100);
    edit.setValue(0.5);
    edit.SetUnitType(euPoint);  // showing another unit is no change
    EXPECT_EQ(seen, (QList<int>{100, 720}));
}

}  // namespace
