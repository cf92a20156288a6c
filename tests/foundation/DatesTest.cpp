// Date, time and age formatting, calendar arithmetic and fixed-layout date parsing.
#include "foundation/DateLanguage.h"
#include "foundation/Qordates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// EncodeDate gives the whole days and EncodeTime a fraction of a day, so the sum is one moment:
// noon on 3 October 2024 is 45568 + 0.5. Left-out hours and minutes mean midnight.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, 0, 0);
}

// Fills the fields directly with no range check, so a case can also describe a date that no
// calendar has, such as month 30 with day 0.
bDate Civil(int year, int month, int day) {
    bDate date;
    date.year = year;
    date.month = static_cast<uint8_t>(month);
    date.day = static_cast<int8_t>(day);
    return date;
}

// Results are compared as text that includes the time, so a time of day left on a date that should
// be whole fails the comparison, and a failure prints readable dates.
std::string Show(TDateTime value) {
    return FormatDateTime("yyyy-mm-dd hh:nn", value).toStdString();
}

// Every test leaves the process-wide clock and names as it found them.
class DateFormatting : public ::testing::Test {
protected:
    // googletest runs this even after a failed assertion in the body, so a fixed clock or Spanish
    // names cannot leak into the next test.
    void TearDown() override {
        qor::SetClock({});
        ResetFormatSettings();
    }
};

struct FormatCase {
    const char* what;
    TDateTime value;
    QString format;
    QString expected;
};

TEST_F(DateFormatting, FormatDateKeywordGrammar) {
    // An afternoon time and a day that differs from the month show up a swapped mask part or a
    // missed 12-hour conversion: hour 15 becomes 15 - 12 = 3.
    const TDateTime thursday = At(2024, 10, 3, 15, 5);
    // A value of 0 means "no date" to an ordinary mask, which gives empty text. The keywords
    // "HEBREW" and "12 hour" take 0 as a real moment instead, midnight on 30 December 1899, hence
    // "12:00 ". The trailing blank after the 12-hour time is part of the expected text.
    const FormatCase cases[] = {
        {"mask", thursday, "mm/dd/yyyy", "10/03/2024"},
        {"long mask", thursday, "mmmm d, yyyy", "October 3, 2024"},
        {"absent date", 0, "mm/dd/yyyy", ""},
        {"omit", thursday, "omit", ""},
        {"Omit", thursday, "Omit", ""},
        {"OMIT", thursday, "OMIT", ""},
        {"hebrew", thursday, "Hebrew", "Tishri 1 5785 "},
        {"HEBREW of 0 is a day like any other", 0, "HEBREW", "Tebeth 28 5660"},
        {"12 hour", thursday, "12 hour", "3:05 "},
        {"12 Hour before noon", At(2024, 10, 3, 9, 30), "12 Hour", "9:30 "},
        {"12 hour of 0", 0, "12 hour", "12:00 "},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(FormatDate(c.value, c.format), c.expected) << c.what;
}

TEST_F(DateFormatting, FormatDateWithAnEmptyMaskGivesTheDefaultForm) {
    // The check covers just the start of the text, so the way the time of day follows the date is
    // left open.
    EXPECT_TRUE(FormatDate(At(2024, 10, 3, 15, 5), "").startsWith("10/3/2024"));
}

TEST_F(DateFormatting, FormatDateRange) {
    const TDateTime from = At(2024, 3, 1);
    const TDateTime to = At(2024, 3, 5);
    EXPECT_EQ(FormatDateRange(from, to, "m/d/yyyy"), "3/1/2024 to 3/5/2024");
    // A 0 at one end makes the range open: the word "From:" or "To:" then replaces the missing
    // date, and two zeros give empty text.
    EXPECT_EQ(FormatDateRange(from, 0, "m/d/yyyy"), "From: 3/1/2024");
    EXPECT_EQ(FormatDateRange(0, to, "m/d/yyyy"), "To: 3/5/2024");
    EXPECT_EQ(FormatDateRange(0, 0, "m/d/yyyy"), "");
    // The expected text is built with FormatDateTime, because a range hands "omit" on as a plain
    // mask. Going through FormatDate would blank both dates.
    EXPECT_EQ(FormatDateRange(from, to, "omit"), FormatDateTime("omit", from) + " to " +
                                                     FormatDateTime("omit", to));  // no keywords
}

TEST_F(DateFormatting, FormatTodayReadsTheClock) {
    // One minute before midnight on a leap day: a result rounded to the nearest day would show
    // 03/01/2024.
    qor::SetClock([] { return At(2024, 2, 29, 23, 59); });
    EXPECT_EQ(FormatToday("mm/dd/yyyy"), "02/29/2024");
}

TEST_F(DateFormatting, AgesInWords) {
    // The arguments run from years down to minutes. Zero parts are skipped, and hours and minutes
    // appear just when years, months and days are all 0, so the 7 hours 30 minutes vanish here.
    EXPECT_EQ(AgeVerbalFull(45, 3, 0, 7, 30), "45 years, 3 months");
    EXPECT_EQ(AgeVerbalFull(0, 0, 0, 5, 1), "5 hours, 1 minute");
    EXPECT_EQ(AgeVerbalFull(1, 0, 1, 0, 0), "1 year, 1 day");
    EXPECT_EQ(AgeVerbalFull(0, 0, 3, 2, 0), "3 days");
    EXPECT_EQ(AgeVerbalFull(0, 0, 0, 0, 0), "");
    // AgeVerbal stops at the largest part that is not 0, so the 10 days are dropped.
    EXPECT_EQ(AgeVerbal(0, 2, 10, 0, 0), "2 months");
    EXPECT_EQ(AgeVerbal(3, 2, 10, 0, 0), "3 years");
    EXPECT_EQ(AgeVerbal(0, 0, 0, 0, 1), "1 minute");
    EXPECT_EQ(AgeVerbal(0, 0, 0, 0, 0), "");
}

TEST_F(DateFormatting, Seconds) {
    // A day has 86400 seconds, and 1.5 * 86400 = 129600.
    EXPECT_DOUBLE_EQ(Seconds(1.5), 129600);
    qor::SetClock([] { return At(2024, 10, 3, 12, 0); });
    // A double near 45568 days has steps of about 0.6 microseconds, so an hour taken from two such
    // values is compared with a tolerance.
    EXPECT_NEAR(SecondsSince(At(2024, 10, 3, 11, 0)), 3600, 1e-6);
    // The stopwatch holds a time of day without a date. From 06:00 to the clock's 12:00 is 6 *
    // 3600 = 21600 seconds. The call also writes the current time of day back through its
    // argument, so a second call under the same fixed clock gives 0.
    TDateTime stopwatch = EncodeTime(6, 0, 0, 0);
    EXPECT_NEAR(SecondsResetTime(stopwatch), 6 * 3600, 1e-6);
    EXPECT_NEAR(stopwatch, 0.5, 1e-9);  // the time of day only
    EXPECT_NEAR(SecondsResetTime(stopwatch), 0, 1e-6);
}

TEST_F(DateFormatting, WeeksRunSundayToSaturdayKeepingTheTime) {
    struct Case { TDateTime value; TDateTime start, end; };
    // A Sunday is its own week start and a Saturday its own week end. Thursday 3 October 2024 goes
    // back 4 days to 29 September and forward 2 days to 5 October.
    const Case cases[] = {
        {At(2024, 10, 6, 8, 0), At(2024, 10, 6, 8, 0), At(2024, 10, 12, 8, 0)},   // Sunday
        {At(2024, 10, 12, 9, 0), At(2024, 10, 6, 9, 0), At(2024, 10, 12, 9, 0)},  // Saturday
        {At(2024, 10, 3), At(2024, 9, 29), At(2024, 10, 5)},                      // over a month
        {At(2025, 1, 1), At(2024, 12, 29), At(2025, 1, 4)},                       // over a year
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(WeekStart(c.value)), Show(c.start)) << Show(c.value);
        EXPECT_EQ(Show(WeekEnd(c.value)), Show(c.end)) << Show(c.value);
    }
}

TEST_F(DateFormatting, MonthsQuartersAndYearsGiveWholeDates) {
    struct Case { TDateTime value; TDateTime monthStart, monthEnd, quarterStart, quarterEnd; };
    // The February rows cover the leap-year rule: 2008 divides by 4 and has 29 days, 1900 divides
    // by 100 but not by 400 and has 28, and 2000 divides by 400 and has 29. Values with a time of
    // 13:00 or 23:00 check that the results fall back to midnight.
    const Case cases[] = {
        {At(2008, 2, 10, 13, 0), At(2008, 2, 1), At(2008, 2, 29), At(2008, 1, 1), At(2008, 3, 31)},
        {At(2007, 2, 10), At(2007, 2, 1), At(2007, 2, 28), At(2007, 1, 1), At(2007, 3, 31)},
        {At(1900, 2, 1), At(1900, 2, 1), At(1900, 2, 28), At(1900, 1, 1), At(1900, 3, 31)},
        {At(2000, 2, 1), At(2000, 2, 1), At(2000, 2, 29), At(2000, 1, 1), At(2000, 3, 31)},
        {At(2024, 5, 15), At(2024, 5, 1), At(2024, 5, 31), At(2024, 4, 1), At(2024, 6, 30)},
        {At(2024, 9, 30), At(2024, 9, 1), At(2024, 9, 30), At(2024, 7, 1), At(2024, 9, 30)},
        {At(2024, 12, 31, 23, 0), At(2024, 12, 1), At(2024, 12, 31), At(2024, 10, 1),
         At(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(MonthStart(c.value)), Show(c.monthStart)) << Show(c.value);
        EXPECT_EQ(Show(MonthEnd(c.value)), Show(c.monthEnd)) << Show(c.value);
        EXPECT_EQ(Show(QuarterStart(c.value)), Show(c.quarterStart)) << Show(c.value);
        EXPECT_EQ(Show(QuarterEnd(c.value)), Show(c.quarterEnd)) << Show(c.value);
    }
    // An hour before the new year still belongs to 2024, so the time of day must not round the
    // date up.
    EXPECT_EQ(Year(At(2024, 12, 31, 23, 0)), 2024);
    EXPECT_EQ(Show(YearStart(At(2024, 7, 4, 10, 0))), Show(At(2024, 1, 1)));
    EXPECT_EQ(Show(YearEnd(At(2024, 7, 4, 10, 0))), Show(At(2024, 12, 31)));
}

TEST_F(DateFormatting, IncAndDecYear) {
    // The 10:00 is dropped: the result is a whole date.
    EXPECT_EQ(Show(IncYear(At(2020, 3, 15, 10, 0), 5)), Show(At(2025, 3, 15)));
    EXPECT_EQ(Show(DecYear(At(2020, 3, 15), 1)), Show(At(2019, 3, 15)));
    EXPECT_EQ(Show(IncYear(At(2024, 2, 29), 4)), Show(At(2028, 2, 29)));
    EXPECT_EQ(Show(IncYear(At(2024, 2, 29), 1)), Show(At(2025, 2, 28)));  // no 29 February
    // 1924 is a leap year, so 29 February survives. 1900 is not, so the next case falls back to
    // the 28th.
    EXPECT_EQ(Show(DecYear(At(2024, 2, 29), 100)), Show(At(1924, 2, 29)));
    EXPECT_EQ(Show(DecYear(At(2000, 2, 29), 100)), Show(At(1900, 2, 28)));
    // A negative count turns the direction round: 2024 - (-1) = 2025.
    EXPECT_EQ(Show(DecYear(At(2024, 1, 1), -1)), Show(At(2025, 1, 1)));
}

TEST_F(DateFormatting, ToDate) {
    // Text that gives no date yields 0, the same value that stands for an absent date, so a caller
    // cannot tell empty input from wrong input by the result.
    EXPECT_EQ(ToDate(""), 0);
    EXPECT_EQ(ToDate("   "), 0);
    EXPECT_EQ(ToDate("not a date"), 0);
    // An impossible day is refused, not carried over to 1 March.
    EXPECT_EQ(ToDate("2/30/2024"), 0);
    EXPECT_EQ(ToDate("3/15/2007"), At(2007, 3, 15));
    EXPECT_EQ(Show(ToDate("3/15/2007 3:30 PM")), Show(At(2007, 3, 15, 15, 30)));
}

TEST_F(DateFormatting, ParseDateStringFixedLayout) {
    struct Case { QString text; bDate expected; };
    // Characters are taken by position and the result is not range-checked. "3" supplies the tens
    // digit of the month and the absent units digit counts as 0, so the month is 3 * 10 + 0 = 30.
    // A leading blank shifts the layout and gives an empty date.
    const Case cases[] = {
        {"03/15/07", Civil(1907, 3, 15)},     // a two-digit year is in the 1900s
        {"03/15/2007", Civil(2007, 3, 15)},
        {"12/31/1899", Civil(1899, 12, 31)},
        {"03/15/2007 10:30", Civil(2007, 3, 15)},
        {"03/15/", Civil(0, 3, 15)},
        {"00", bDate{}},
        {"", bDate{}},
        {" 03/15/2007", bDate{}},
        {"3", Civil(0, 30, 0)},               // what is missing counts as 0, never read
    };
    for (const Case& c : cases) {
        // Starting from 1/1/1 shows that the parser overwrites the old value even when the text is
        // empty.
        bDate date = Civil(1, 1, 1);
        ParseDateString(date, c.text);
        EXPECT_EQ(date, c.expected) << c.text.toStdString();
    }
}

struct Span { bDate earlier, later; int years, months, days; const char* what; };

// As a parameterised suite, each Span below runs and reports as a test of its own.
class DateDifferenceCases : public ::testing::TestWithParam<Span> {};

TEST_P(DateDifferenceCases, YearsMonthsDays) {
    const Span& c = GetParam();
    const qor::DateSpan span = DateDifference(c.earlier, c.later);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(span, (qor::DateSpan{c.years, c.months, c.days})) << c.what;
}

// Missing days are borrowed from the month before the later date. From 20 January 1950 to 10 March
// 2007, 10 - 20 + 28 = 18 days, and the borrowed month leaves 3 - 1 - 1 = 1 month. For 31 January
// to 1 March 2007 that sum would be 1 - 31 + 28 = -2, yet the expected count is 1 day. An empty
// date on either side gives a span of zeros.
INSTANTIATE_TEST_SUITE_P(Cases, DateDifferenceCases, ::testing::Values(
    Span{Civil(1950, 1, 20), Civil(2007, 3, 10), 57, 1, 18, "February 2007 has 28 days"},
    Span{Civil(1950, 1, 20), Civil(2008, 3, 10), 58, 1, 19, "February 2008 has 29 days"},
    Span{Civil(2007, 3, 15), Civil(2007, 3, 15), 0, 0, 0, "same day"},
    Span{Civil(2000, 3, 15), Civil(2007, 3, 15), 7, 0, 0, "birthday"},
    Span{Civil(2006, 12, 31), Civil(2007, 1, 1), 0, 0, 1, "over the year end"},
    Span{Civil(2006, 12, 15), Civil(2007, 1, 10), 0, 0, 26, "over the year end, borrowing"},
    Span{Civil(2006, 3, 10), Civil(2007, 3, 5), 0, 11, 23, "day before the birthday"},
    Span{Civil(2007, 4, 30), Civil(2007, 5, 1), 0, 0, 1, "over a month end"},
    Span{Civil(2007, 1, 31), Civil(2007, 3, 1), 0, 1, 1, "earlier day past the borrowed month"},
    Span{Civil(2008, 1, 30), Civil(2008, 3, 1), 0, 1, 0, "30 January to 1 March, leap year"},
    Span{Civil(2008, 2, 29), Civil(2009, 2, 28), 0, 11, 30, "29 February, non-leap year"},
    Span{Civil(2008, 2, 29), Civil(2009, 3, 1), 1, 0, 0, "29 February to 1 March"},
    Span{Civil(2008, 2, 29), Civil(2012, 2, 29), 4, 0, 0, "29 February to 29 February"},
    Span{bDate{}, Civil(2007, 3, 10), 0, 0, 0, "earlier empty"},
    Span{Civil(1950, 1, 20), bDate{}, 0, 0, 0, "later empty"}));

TEST_F(DateFormatting, DateDifferenceOfParsedTexts) {
    bDate born, died;
    ParseDateString(born, "01/20/1950");
    ParseDateString(died, "03/10/2007");
    const qor::DateSpan age = DateDifference(born, died);
    EXPECT_EQ(AgeVerbalFull(age.years, age.months, age.days, 0, 0), "57 years, 1 month, 18 days");
}

TEST_F(DateFormatting, DateLanguageSwitchesToSpanishAndRestores) {
    const TDateTime date = At(2024, 10, 3);
    {
        // The inner block matters: the names go back when this object is destroyed at the closing
        // brace, and the checks after it rely on that.
        DateLanguage language;
        language.SetSpanish();
        EXPECT_EQ(FormatDate(date, "dddd, mmmm d, yyyy"), "Jueves, Octubre 3, 2024");
        EXPECT_EQ(FormatDate(date, "ddd mmm"), "Jue Oct");
        EXPECT_EQ(FormatDate(At(2024, 12, 1), "mmm"), "Dec");
        EXPECT_EQ(FormatDate(At(2024, 10, 2), "dddd"), QString::fromUtf8("Miércoles"));
        EXPECT_EQ(FormatDate(At(2024, 10, 5), "ddd"), QString::fromUtf8("Sáb"));
    }
    EXPECT_EQ(FormatDate(date, "dddd, mmmm d, yyyy"), "Thursday, October 3, 2024");
    EXPECT_EQ(FormatDate(date, "ddd mmm"), "Thu Oct");
}

TEST_F(DateFormatting, NestedDateLanguagesRestoreInReverseOrder) {
    const TDateTime date = At(2024, 1, 7);
    {
        // The outer object holds the English names and the inner one the Spanish. Block scope
        // destroys the inner first. In the opposite order the inner would put Spanish back last
        // and leave it in force.
        DateLanguage outer;
        outer.SetSpanish();
        {
            DateLanguage inner;  // saves the Spanish names
            inner.SetSpanish();
        }
        EXPECT_EQ(FormatDate(date, "mmmm dddd"), "Enero Domingo");
    }
    EXPECT_EQ(FormatDate(date, "mmmm dddd"), "January Sunday");
}

}  // namespace
