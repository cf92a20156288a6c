// Flags as text: the first character decides.
#include "foundation/Flagtext.h"

#include <gtest/gtest.h>

namespace {

// Rows such as "yikes" and "1" pin the rule: a leading y or t in either case gives true whatever
// follows, and the other rows, empty text included, give false.
TEST(FlagText, ParseBoolLooksAtTheFirstCharacterOnly) {
    struct Case { QString text; bool expected; };
    const Case cases[] = {
        {"Yes", true}, {"y", true}, {"TRUE", true}, {"t", true}, {"True", true}, {"yikes", true},
        {"No", false}, {"1", false}, {"0", false}, {"false", false}, {"", false},
        {" yes", false},   // nothing is trimmed
        {"on", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseBool(c.text), c.expected) << c.text.toStdString();
}

TEST(FlagText, TextsForTheTwoStates) {
    EXPECT_EQ(ParseBool("T", "on", "off"), "on");
    EXPECT_EQ(ParseBool("", "on", "off"), "off");
    EXPECT_EQ(FormatBool(false, "Exists", "Failed"), "Failed");
    EXPECT_EQ(FormatBool(true, "Active", "Inactive"), "Active");
    // The default words must survive a round trip: "True" starts with T, "False" does not.
    EXPECT_TRUE(ParseBool(FormatBool(true, "True", "False")));
    EXPECT_FALSE(ParseBool(FormatBool(false, "True", "False")));
}

}  // namespace
