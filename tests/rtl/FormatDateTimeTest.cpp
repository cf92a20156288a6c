/*
 * Checks how a date and time are written through a format mask. Most masks run as parameterised
 * cases against one fixed moment whose day, month, hour, minute, second and millisecond all
 * differ, so a token that picks the wrong field shows up. Separators, names and the default forms
 * come from shared settings, which the fixtures reset first. Plain tests add the twelve-hour
 * clock, midnight and dates before 1899.
 */
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Thursday 29 February 2024, 13:05:09.007.
const TDateTime LeapAfternoon = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 7);

struct MaskCase {
    const char* mask;
    const char* expected;
};

class FormatDateTimeMask : public ::testing::TestWithParam<MaskCase> {
protected:
    void SetUp() override { ResetFormatSettings(); }
};

TEST_P(FormatDateTimeMask, FormatsTheLeapDayAfternoon) {
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(GetParam().mask), LeapAfternoon), QString::fromUtf8(GetParam().expected))
        << "mask " << GetParam().mask;
}

// For d and m the length of the token picks the form: one letter gives the bare number, two pad
// it, three give the short name and four the long one. An empty mask gives the same text as c, and
// capital letters work like small ones.
INSTANTIATE_TEST_SUITE_P(Tokens, FormatDateTimeMask, ::testing::Values(
    MaskCase{"d", "29"}, MaskCase{"dd", "29"}, MaskCase{"ddd", "Thu"}, MaskCase{"dddd", "Thursday"},
    MaskCase{"ddddd", "2/29/2024"}, MaskCase{"dddddd", "Thursday, February 29, 2024"},
    MaskCase{"m", "2"}, MaskCase{"mm", "02"}, MaskCase{"mmm", "Feb"}, MaskCase{"mmmm", "February"},
    MaskCase{"yy", "24"}, MaskCase{"yyyy", "2024"}, MaskCase{"y", "24"},
    MaskCase{"h", "13"}, MaskCase{"hh", "13"}, MaskCase{"n", "5"}, MaskCase{"nn", "05"},
    MaskCase{"s", "9"}, MaskCase{"ss", "09"}, MaskCase{"z", "7"}, MaskCase{"zzz", "007"},
    MaskCase{"t", "1:05 PM"}, MaskCase{"tt", "1:05:09 PM"}, MaskCase{"c", "2/29/2024 1:05:09 PM"},
    MaskCase{"", "2/29/2024 1:05:09 PM"}, MaskCase{"DD/MM/YYYY", "29/02/2024"}));

// m means minutes when it follows the hour: hh:mm gives 13:05, and a quoted literal between them
// does not break the link. A bare x does, so "h x mm" ends in the month, 02. The am/pm marker
// stands after h yet turns 13 into 1, so the hour depends on what comes later in the mask.
INSTANTIATE_TEST_SUITE_P(ClockAndMinutes, FormatDateTimeMask, ::testing::Values(
    MaskCase{"h:nn am/pm", "1:05 pm"}, MaskCase{"h:nn AM/PM", "1:05 PM"}, MaskCase{"h:nn Am/pM", "1:05 pM"},
    MaskCase{"h:nn a/p", "1:05 p"}, MaskCase{"h:nn A/P", "1:05 P"}, MaskCase{"h:nn ampm", "1:05 PM"},
    MaskCase{"hh:nn AM/PM", "01:05 PM"}, MaskCase{"hh:mm", "13:05"}, MaskCase{"h:mm:ss", "13:05:09"},
    MaskCase{"hh:nn, mm/dd/yyyy", "13:05, 02/29/2024"}, MaskCase{"h 'h' mm", "13 h 05"},
    MaskCase{"h x mm", "13 x 02"}, MaskCase{"mm hh", "02 13"}, MaskCase{"h:m", "13:5"},
    MaskCase{"yyyy-mm-dd hh:nn:ss", "2024-02-29 13:05:09"}, MaskCase{" yyyy-mm-dd-hhnn", " 2024-02-29-1305"}));

// A quote without its partner runs to the end of the mask, so the d in the unclosed case stays a
// letter. A quoted a/p is mere text and leaves h on the 24-hour clock.
INSTANTIATE_TEST_SUITE_P(Literals, FormatDateTimeMask, ::testing::Values(
    MaskCase{"\"day\" d", "day 29"}, MaskCase{"'m' m", "m 2"}, MaskCase{"mmmm d, yyyy", "February 29, 2024"},
    MaskCase{"dddd, mmm d, yyyy", "Thursday, Feb 29, 2024"}, MaskCase{"\"unclosed d", "unclosed d"},
    MaskCase{"[d]", "[29]"}, MaskCase{"'a/p' h", "a/p 13"}));

TEST(FormatDateTime, HoursOnTheTwelveHourClock) {
    // Hours 0 and 12 both print as 12, and only the marker tells them apart.
    struct Case {
        int hour, min;
        const char* expected;
    } cases[] = {{0, 0, "12:00 AM"}, {0, 30, "12:30 AM"}, {11, 59, "11:59 AM"}, {12, 0, "12:00 PM"}, {23, 5, "11:05 PM"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime("h:nn AM/PM", EncodeTime(c.hour, c.min, 0, 0)), c.expected);
}

TEST(FormatDateTime, DefaultFormLeavesOutAMidnightTime) {
    EXPECT_EQ(FormatDateTime("", EncodeDate(2024, 2, 29)), "2/29/2024");
    EXPECT_EQ(FormatDateTime("", 0), "12/30/1899");
    // Unlike DateTimeToStr, which prints 0.5 as a time alone, the empty mask keeps the date.
    EXPECT_EQ(FormatDateTime("", 0.5), "12/30/1899 12:00:00 PM");
}

TEST(FormatDateTime, DatesBeforeTheEpoch) {
    // The whole part is cut toward zero, to -1. Rounding down to -2 would print 28 December.
    EXPECT_EQ(FormatDateTime("mm/dd/yyyy hh:nn", -1.25), "12/29/1899 06:00");
    EXPECT_EQ(FormatDateTime("dddd", -1.25), "Friday");
    EXPECT_EQ(FormatDateTime("mm/dd/yyyy", EncodeDate(1776, 7, 4)), "07/04/1776");
    EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(5, 1, 1)), "0005");
}

class FormatDateTimeSettings : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

TEST_F(FormatDateTimeSettings, SeparatorsComeFromTheSettings) {
    FormatSettings().DateSeparator = '-';
    FormatSettings().TimeSeparator = '.';
    // Outside quotes, / and : stand for the separators in the settings, so the same mask now
    // prints - and a point.
    EXPECT_EQ(FormatDateTime("m/d/yyyy h:nn", LeapAfternoon), "2-29-2024 13.05");
    EXPECT_EQ(FormatDateTime("'m/d' m", LeapAfternoon), "m/d 2") << "a quoted separator stays as written";
}

TEST_F(FormatDateTimeSettings, NamesCanBeSwitchedAndRestored) {
    // The name lists count from 0: months start at January, so 1 is February, and days start at
    // Sunday, so 4 is Thursday.
    FormatSettings().LongMonthNames[1] = QString::fromUtf8("Febrero");
    FormatSettings().LongDayNames[4] = QString::fromUtf8("Jueves");
    FormatSettings().ShortDayNames[4] = QString::fromUtf8("Jue");
    EXPECT_EQ(FormatDateTime("dddd, mmmm d", LeapAfternoon), "Jueves, Febrero 29");
    EXPECT_EQ(FormatDateTime("ddd", LeapAfternoon), "Jue");
    ResetFormatSettings();
    EXPECT_EQ(FormatDateTime("dddd, mmmm d", LeapAfternoon), "Thursday, February 29");
}

TEST_F(FormatDateTimeSettings, ANestedFormCannotRecurseForever) {
    // ddddd stands for ShortDateFormat, which here contains ddddd again, so expanding it freely
    // would not end. The inner ddddd yields nothing, which leaves the slash and the day.
    FormatSettings().ShortDateFormat = "ddddd/d";
    EXPECT_EQ(FormatDateTime("ddddd", LeapAfternoon), "/29");
}

}  // namespace
