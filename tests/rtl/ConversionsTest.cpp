/*
 * Checks the conversions between text and numbers, money, dates and times. The fixture resets the
 * shared format settings and fixes the clock around each test, because the parsers depend on both.
 * Most tests walk a table: accepted texts are compared with the expected value, while refused ones
 * go through a Try form that must report failure and, for most types, leave its target alone. The
 * fallback and throwing forms are then held to the same verdict.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Every test here reads the clock as Sunday 15 June 2025, 14:30.
class Conversions : public ::testing::Test {
protected:
    // Settings and clock outlive the fixture object, so each test has to start from the defaults
    // whatever ran before it. The clock matters for dates typed without a full year: in 2025,
    // "3/15" becomes 15 March 2025.
    void SetUp() override {
        ResetFormatSettings();
        qor::SetClock([] { return EncodeDate(2025, 6, 15) + EncodeTime(14, 30, 0, 0); });
    }
    // An empty function puts the system clock back, so later suites in the same process inherit
    // neither the fixed date nor a separator that a test has changed.
    void TearDown() override {
        qor::SetClock({});
        ResetFormatSettings();
    }
};

TEST_F(Conversions, FloatToStrUsesFifteenDigitsAndExponentsOnlyWhenNeeded) {
    // The table holds the edges of the plain form. 999999999999999 has fifteen digits and stays
    // plain, while 1e15 would need sixteen and turns into 1E15. On the small side 0.0001 stays
    // plain and 0.00001 becomes 1E-5. 0.33f is widened to double first, so its float error already
    // shows within fifteen digits.
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-1.5, "-1.5"}, {0.1, "0.1"}, {0.1 + 0.2, "0.3"}, {100, "100"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"}, {1e14, "100000000000000"},
        {999999999999999, "999999999999999"}, {1e15, "1E15"}, {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {-1.5e-7, "-1.5E-7"}, {8.5f, "8.5"}, {0.33f, "0.330000013113022"},
        {12345.678, "12345.678"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
    // The value does not fit in 32 bits, so a narrowing on the way to text would show here.
    EXPECT_EQ(IntToStr(-9000000000LL), "-9000000000");
}

TEST_F(Conversions, StrToIntAcceptsBlanksSignsAndHex) {
    // Hex digits fill the 32-bit pattern, so $FFFFFFFF gives -1, while the decimal 2147483648 is
    // refused as one above the maximum. The minimum is written as -2147483647 - 1 because
    // 2147483648 is no int literal, even with a minus in front.
    struct Case {
        const char* text;
        int value;
    } valid[] = {{"123", 123}, {" 42 ", 42}, {"-7", -7}, {"+7", 7}, {"$1F", 31}, {"0x1f", 31}, {"-$10", -16},
                 {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"$FFFFFFFF", -1}, {"007", 7}};
    for (const Case& c : valid) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        // No text in the table means -99, so a parse that failed and fell back would be noticed.
        EXPECT_EQ(StrToIntDef(c.text, -99), c.value) << c.text;
    }
    const char* invalid[] = {"", " ", "abc", "12a", "1.5", "2147483648", "1 2", "--1", "$", "0x", "$G"};
    for (const char* text : invalid) {
        int value = 5;
        EXPECT_FALSE(TryStrToInt(text, value)) << text;
        // 5 is a sentinel: a failed call must leave the caller's variable as it was.
        EXPECT_EQ(value, 5);
        EXPECT_EQ(StrToIntDef(text, -99), -99) << text;
    }
    EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
    // Catching by hand gives access to the message, which EXPECT_THROW would not. FAIL covers the
    // case where the call returns normally.
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid integer value");
    }
}

TEST_F(Conversions, StrToFloatReadsThePinnedDecimalPoint) {
    struct Case {
        const char* text;
        double value;
    } valid[] = {{"1.5", 1.5}, {" -2.25 ", -2.25}, {"1e3", 1000}, {"1E-2", 0.01}, {".5", 0.5}, {"5.", 5},
                 {"+3", 3}, {"0.1", 0.1}, {"-0", 0}};
    for (const Case& c : valid) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
    // 1e999 lies beyond the range of a double and is refused instead of becoming infinity. The
    // words inf and nan, which C's strtod would take, are refused too.
    const char* invalid[] = {"", "abc", "1,5", "1.2.3", "e5", "1e", "$5", "1 000", "inf", "nan", "1e999", "+-1"};
    for (const char* text : invalid) {
        double value = 7;
        EXPECT_FALSE(TryStrToFloat(text, value)) << text;
        EXPECT_EQ(value, 7);
        EXPECT_EQ(StrToFloatDef(text, -1), -1) << text;
    }
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
    // Changing the separator swaps the verdicts: "1,5" was refused above and now parses, while
    // "1.5" no longer does.
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(StrToFloat("1,5"), 1.5);
    // The temporary pointer lives until the end of the full expression, so the target is still
    // valid while the call runs.
    EXPECT_FALSE(TryStrToFloat("1.5", *std::make_unique<double>()));
}

// An amount reads as money shows it and as people type it; separators out of their places are
// no amount.
TEST_F(Conversions, StrToMoneyReadsAmountsAsShownAndAsTyped) {
    // Commas must split the whole part into groups of three counted from the decimal point, so
    // 1,234,567.8 passes while 12,34 and 1,2345 fail. The minus may stand on either side of the
    // dollar sign, and parentheses mean a negative amount: ($1,000.00) is -1000.
    struct Case {
        const char* text;
        double value;
    } valid[] = {{"1,295.50", 1295.5},  {"$1,295.50", 1295.5}, {"-250", -250},     {"-$249.50", -249.5},
                 {"$-249.50", -249.5},  {"($1,000.00)", -1000}, {" 2500 ", 2500},   {"1,234,567.8", 1234567.8},
                 {"$.75", 0.75},        {"0", 0}};
    for (const Case& c : valid) EXPECT_EQ(StrToMoney(c.text), c.value) << c.text;
    // One sign is the limit: "-$-5" has one on each side of the dollar and is refused, as is an
    // opening parenthesis without its partner.
    const char* invalid[] = {"", "$", "abc", "1,29.50", "12,34", ",123", "1,2345", "1.295,50", "--5",
                             "-$-5", "$$5", "5$", "(5", "1,295.50.1"};
    for (const char* text : invalid) {
        double value = 7;
        EXPECT_FALSE(TryStrToMoney(text, value)) << text;
        EXPECT_EQ(value, 7) << text;
    }
    try {
        StrToMoney("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid amount of money");
    }
}

TEST_F(Conversions, DateAndTimeToText) {
    const TDateTime date = EncodeDate(2024, 2, 29);
    const TDateTime time = EncodeTime(13, 5, 9, 0);
    EXPECT_EQ(DateToStr(date), "2/29/2024");
    EXPECT_EQ(TimeToStr(time), "1:05:09 PM");
    EXPECT_EQ(DateTimeToStr(date + time), "2/29/2024 1:05:09 PM");
    // DateTimeToStr leaves out a part that is zero: a whole number prints as a date and 0.5 as a
    // time. When both parts are zero the date remains, as the 0 below shows.
    EXPECT_EQ(DateTimeToStr(date), "2/29/2024") << "date alone at midnight";
    EXPECT_EQ(DateTimeToStr(0.5), "12:00:00 PM") << "time alone without a date";
    EXPECT_EQ(DateTimeToStr(0), "12/30/1899");
}

struct DateText {
    const char* text;
    // Year 0 is free to act as the marker because EncodeDate refuses it.
    int year, month, day;  // year 0: not a valid date
};

TEST_F(Conversions, StrToDateReadsMonthDayYear) {
    // Two-digit years fall into the hundred years that start 50 years before the clock's year. In
    // 2025 that is 1975 to 2074, so 75 gives 1975 and 74 gives 2074. "0024" has four digits and is
    // taken literally as the year 24. "2/30" gets the clock's year and still fails, since February
    // has no such day.
    const DateText cases[] = {
        {"2/29/2024", 2024, 2, 29}, {"02/29/2024", 2024, 2, 29}, {" 3/15/2024 ", 2024, 3, 15},
        {"3 / 15 / 2024", 2024, 3, 15}, {"3/15", 2025, 3, 15},  // without a year: the clock's year
        {"1/2/24", 2024, 1, 2}, {"1/2/75", 1975, 1, 2}, {"1/2/74", 2074, 1, 2}, {"1/2/00", 2000, 1, 2},
        {"1/2/5", 2005, 1, 2}, {"12/31/9999", 9999, 12, 31}, {"1/1/0024", 24, 1, 1},
        {"2/29/2023", 0, 0, 0}, {"13/1/2024", 0, 0, 0}, {"0/1/2024", 0, 0, 0}, {"4/31/2024", 0, 0, 0},
        {"3-15-2024", 0, 0, 0}, {"abc", 0, 0, 0}, {"", 0, 0, 0}, {"3/15/2024 10:00", 0, 0, 0},
        {"3/15/", 0, 0, 0}, {"3", 0, 0, 0}, {"3/15/2024/1", 0, 0, 0}, {"2/30", 0, 0, 0},
    };
    for (const DateText& c : cases) {
        TDateTime value = -7;
        const bool ok = TryStrToDate(c.text, value);
        if (c.year == 0) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_EQ(value, -7) << c.text;
            EXPECT_EQ(StrToDateDef(c.text, 1), 1) << c.text;
        } else {
            // ASSERT ends the test here, because after a refusal the comparison below would only
            // read the sentinel.
            ASSERT_TRUE(ok) << c.text;
            EXPECT_EQ(value, EncodeDate(c.year, c.month, c.day)) << c.text;
        }
    }
    try {
        StrToDate("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid date");
    }
}

TEST_F(Conversions, TheTwoDigitYearWindowFollowsTheClock) {
    // The window now starts at 2060 - 50 = 2010. So 10 gives 2010, and 09, one year below the
    // start, moves on to 2109.
    qor::SetClock([] { return EncodeDate(2060, 1, 1); });
    EXPECT_EQ(StrToDate("1/2/10"), EncodeDate(2010, 1, 2));
    EXPECT_EQ(StrToDate("1/2/09"), EncodeDate(2109, 1, 2));
    // With no window the two digits join the century of the clock's year: 2000 + 9 = 2009,
    // although that lies 51 years back.
    FormatSettings().TwoDigitYearCenturyWindow = 0;
    EXPECT_EQ(StrToDate("1/2/09"), EncodeDate(2009, 1, 2)) << "no window: the current century";
}

TEST_F(Conversions, StrToDateFollowsTheSettingsSeparatorAndOrder) {
    FormatSettings().DateSeparator = '.';
    // The mask gives the field order, here day first, but does not demand its digit counts: a
    // single "2" is accepted for mm.
    FormatSettings().ShortDateFormat = "dd.mm.yyyy";
    EXPECT_EQ(StrToDate("29.2.2024"), EncodeDate(2024, 2, 29));
    EXPECT_THROW(StrToDate("2/29/2024"), EConvertError);
}

struct TimeText {
    const char* text;
    // Hour 0 is a real hour, so this marker has to be negative, unlike the year in DateText.
    int hour, min, sec, msec;  // hour -1: not a valid time
};

TEST_F(Conversions, StrToTimeReadsHoursMinutesSecondsAndMarkers) {
    // With a marker the hour must lie between 1 and 12, so 13:00 PM and 0:30 AM fail. 12 AM
    // becomes hour 0, 12 PM stays 12, and other PM hours gain 12. A bare "10" is a full hour, but
    // "10:" promises minutes and is refused.
    const TimeText cases[] = {
        {"10:30", 10, 30, 0, 0},     {"10:30:15", 10, 30, 15, 0}, {"1:05 PM", 13, 5, 0, 0},
        {"12:00 AM", 0, 0, 0, 0},    {"12:00 PM", 12, 0, 0, 0},   {"10:30 pm", 22, 30, 0, 0},
        {"PM 3:00", 15, 0, 0, 0},    {"10:30:15.250", 10, 30, 15, 250}, {" 7:05 ", 7, 5, 0, 0},
        {"10", 10, 0, 0, 0},         {"23:59:59", 23, 59, 59, 0},
        {"25:00", -1, 0, 0, 0},      {"13:00 PM", -1, 0, 0, 0},   {"0:30 AM", -1, 0, 0, 0},
        {"10:60", -1, 0, 0, 0},      {"abc", -1, 0, 0, 0},        {"", -1, 0, 0, 0},
        {"10:", -1, 0, 0, 0},        {"10:30 XM", -1, 0, 0, 0},
    };
    for (const TimeText& c : cases) {
        TDateTime value = -7;
        const bool ok = TryStrToTime(c.text, value);
        if (c.hour < 0) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_THROW(StrToTime(c.text), EConvertError) << c.text;
        } else {
            ASSERT_TRUE(ok) << c.text;
            EXPECT_EQ(value, EncodeTime(c.hour, c.min, c.sec, c.msec)) << c.text;
        }
    }
}

TEST_F(Conversions, StrToDateTimeTakesADateATimeOrBoth) {
    EXPECT_EQ(StrToDateTime("2/29/2024 1:05 PM"), EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0));
    EXPECT_EQ(StrToDateTime("2/29/2024"), EncodeDate(2024, 2, 29));
    EXPECT_EQ(StrToDateTime("10:30"), EncodeTime(10, 30, 0, 0));
    // Serial -1 is 29 December 1899, and 6:00 makes it -1 - 0.25. Adding the quarter day would
    // give -0.75, which means 18:00 on the 30th.
    EXPECT_EQ(StrToDateTime("12/29/1899 6:00"), -1.25) << "before 1899 the time is subtracted";
    // The milliseconds are 0 because the text form stops at seconds. With any other value the
    // round trip would not compare equal.
    const TDateTime now = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 0);
    EXPECT_EQ(StrToDateTime(DateTimeToStr(now)), now) << "the text form reads back";
    TDateTime value = 0;
    // A valid date in front does not rescue the text: what follows must be a complete time. Nor
    // does a valid time rescue 30 February.
    EXPECT_FALSE(TryStrToDateTime("2/29/2024 junk", value));
    EXPECT_FALSE(TryStrToDateTime("2/29/2024 10:30 junk", value));
    EXPECT_FALSE(TryStrToDateTime("2/30/2024 10:30", value));
    try {
        StrToDateTime("not a date");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'not a date' is not a valid date and time");
    }
}

}  // namespace
