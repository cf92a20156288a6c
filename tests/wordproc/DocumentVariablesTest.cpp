// Document variables of the control travel with its RTF.
#include "WordProcSupport.h"
#include <gtest/gtest.h>

namespace qor::test {
namespace {

// Stores named variables in one control, passes its RTF string to a second one and checks that the
// text and the variables both arrive.
TEST(RtfVariables, StoreReplaceFindAndTravelWithTheRtf) {
    auto card = MakeWordProc();
    card->InputString(QStringLiteral("In Loving Memory"));
    WPRtfVariables& variables = card->GetRTFVariables();
    variables.AddString(QStringLiteral("SheetWidth"), QStringLiteral("8.5"));
    variables.AddString(QStringLiteral("PanelNumber"), QStringLiteral("1"));
    // Adding a name that exists replaces its value, so Find gives "2".
    variables.AddString(QStringLiteral("PanelNumber"), QStringLiteral("2"));
    EXPECT_EQ(variables.Find(QStringLiteral("PanelNumber")), QStringLiteral("2"));
    // An unknown name gives no value at all, which differs from an empty one.
    EXPECT_EQ(variables.Find(QStringLiteral("CardsWide")), std::nullopt);

    auto copy = MakeWordProc();
    copy->SetAsString(card->AsString());
    EXPECT_EQ(copy->Text(), QStringLiteral("In Loving Memory"));
    EXPECT_EQ(copy->GetRTFVariables().Find(QStringLiteral("SheetWidth")), QStringLiteral("8.5"));
    EXPECT_EQ(copy->GetRTFVariables().Find(QStringLiteral("PanelNumber")), QStringLiteral("2"));
}

}  // namespace
}  // namespace qor::test
