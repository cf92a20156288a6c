// Hebrew calendar dates against the published calendar.
#include "foundation/Hebrewdate.h"
#include "platform/rtl/TDateTime.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Fills the fields without any check, so the tests can also build days that do not exist, such as
// 30 February or month 13.
bDate CivilDate(int year, int month, int day) {
    bDate date;
    date.year = year;
    date.month = static_cast<uint8_t>(month);
    date.day = static_cast<int8_t>(day);
    return date;
}

// The casts make month and day print as numbers, since their byte-sized types could otherwise be
// taken for characters.
std::string ShowDate(const bDate& d) {
    return QString("%1-%2-%3").arg(d.year).arg(int(d.month)).arg(int(d.day)).toStdString();
}

// Prints day, month, year, the order of the hbDate constructor's arguments and the reverse of the
// civil text above.
std::string ShowDate(const hbDate& d) {
    return QString("%1 %2 %3").arg(int(d.day)).arg(int(d.month)).arg(d.year).toStdString();
}

// The same day in both calendars, so each row checks a conversion in each direction.
struct RealDate {
    bDate civil;
    hbDate hebrew;
};

class PublishedCalendar : public ::testing::TestWithParam<RealDate> {};

TEST_P(PublishedCalendar, ConvertsBothWays) {
    const RealDate& c = GetParam();
    EXPECT_EQ(ShowDate(hbDate(c.civil)), ShowDate(c.hebrew));
    EXPECT_EQ(ShowDate(bDate(c.hebrew)), ShowDate(c.civil));
}

INSTANTIATE_TEST_SUITE_P(Cases, PublishedCalendar, ::testing::Values(
    RealDate{CivilDate(1788, 10, 2), hbDate(1, 1, 5549)},     // day 1 of the count
    RealDate{CivilDate(1789, 1, 1), hbDate(3, 4, 5549)},
    RealDate{CivilDate(1899, 12, 30), hbDate(28, 4, 5660)},   // date-time 0
    RealDate{CivilDate(2000, 1, 1), hbDate(23, 4, 5760)},
    RealDate{CivilDate(2024, 3, 10), hbDate(30, 6, 5784)},    // 30 Adar I of a leap year
    RealDate{CivilDate(2024, 3, 11), hbDate(1, 7, 5784)},     // 1 Adar II
    RealDate{CivilDate(2024, 4, 23), hbDate(15, 8, 5784)},    // 15 Nisan of a leap year
    RealDate{CivilDate(2024, 10, 3), hbDate(1, 1, 5785)},
    RealDate{CivilDate(2024, 10, 12), hbDate(10, 1, 5785)},   // Yom Kippur
    RealDate{CivilDate(2024, 12, 31), hbDate(30, 3, 5785)},   // 30 Kislev of a complete year
    RealDate{CivilDate(2025, 4, 13), hbDate(15, 7, 5785)},    // 15 Nisan of a common year
    RealDate{CivilDate(2019, 11, 28), hbDate(30, 2, 5780)},   // 30 Heshvan
    RealDate{CivilDate(2028, 2, 29), hbDate(2, 6, 5788)},     // 29 February
    RealDate{CivilDate(2100, 3, 1), hbDate(20, 6, 5860)}));   // 2100 has no 29 February

TEST(HebrewCalendar, YearLengths) {
    // Converts 1 Tishri to its civil date and hands it to QDate, whose day arithmetic is
    // independent of the code under test.
    const auto newYear = [](int year) {
        const bDate civil = hbDate(1, 1, year);
        return QDate(civil.year, civil.month, civil.day);
    };
    // Entry i is the length of year 5780 + i, measured from one New Year to the next. Common years
    // have 353 to 355 days and leap years 383 to 385. For 5785 the 355 days run from 3 October
    // 2024 to 23 September 2025.
    const int expected[] = {355, 353, 384, 355, 383, 355, 354, 385, 355, 354};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(newYear(5780 + i).daysTo(newYear(5781 + i)), expected[i]) << 5780 + i;
    }
}

TEST(HebrewCalendar, NewYearPostponements) {
    // Each row's molad of Tishri triggers a different rule; 1 Tishri lands on the weekday given.
    struct Case { const char* rule; int year; bDate civil; int weekday; };
    // Several rows need two postponements in turn. For 5789 the Tuesday molad moves the New Year
    // to Wednesday, which is not allowed either, so it lands on Thursday, weekday 4. Applying just
    // one of the rules would miss the date by a day.
    const Case cases[] = {
        {"none (Thursday molad)", 5785, CivilDate(2024, 10, 3), 4},
        {"Tuesday 9h204p of a common year, then not Wednesday", 5789, CivilDate(2028, 9, 21), 4},
        {"Tuesday molad, common year (base year)", 5549, CivilDate(1788, 10, 2), 4},
        {"Monday 15h589p after a leap year", 5766, CivilDate(2005, 10, 4), 2},
        {"molad at or after 18 hours, then not Friday", 5703, CivilDate(1942, 9, 12), 6},
        {"not on Sunday", 5702, CivilDate(1941, 9, 22), 1},
    };
    for (const Case& c : cases) {
        const bDate newYear = hbDate(1, 1, c.year);
        EXPECT_EQ(ShowDate(newYear), ShowDate(c.civil)) << c.rule;
        // QDate counts Monday as 1.
        EXPECT_EQ(QDate(newYear.year, newYear.month, newYear.day).dayOfWeek(), c.weekday) << c.rule;
    }
}

TEST(HebrewCalendar, OutsideTheCountGivesTheEmptyDate) {
    // The day before 1 Tishri 5549, with which the count begins.
    EXPECT_TRUE(hbDate(CivilDate(1788, 10, 1)).IsEmpty());
    EXPECT_TRUE(hbDate(CivilDate(1700, 1, 1)).IsEmpty());
    // Days that do not exist must give the empty date and must not roll over into the next month
    // or year.
    EXPECT_TRUE(hbDate(CivilDate(2024, 2, 30)).IsEmpty());
    EXPECT_TRUE(hbDate(CivilDate(2024, 13, 1)).IsEmpty());
    EXPECT_TRUE(hbDate(bDate{}).IsEmpty());
    EXPECT_TRUE(bDate(hbDate(1, 1, 5548)).IsEmpty());
    EXPECT_TRUE(bDate(hbDate(1, 13, 5785)).IsEmpty());  // a common year has 12 months
    EXPECT_TRUE(bDate(hbDate(0, 1, 5785)).IsEmpty());
    // Some 365 days for each of two thousand million years would far exceed a 32-bit day number,
    // and the answer still has to be the empty date.
    EXPECT_TRUE(bDate(hbDate(1, 1, 2000000000)).IsEmpty());
    // An empty date gives empty text, not fourteen blanks.
    EXPECT_EQ(hbDate().AsString(), "");
    EXPECT_EQ(hbDate(1, 1, 5548).AsString(), "");
}

TEST(HebrewCalendar, AsStringPadsToFourteen) {
    // "Tishri 1 5785" has 13 characters and gets one blank, "Adar II 1 5784" fills the 14 exactly,
    // and "Heshvan 29 5786" runs to 15.
    EXPECT_EQ(hbDate(1, 1, 5785).AsString(), "Tishri 1 5785 ");
    EXPECT_EQ(hbDate(9, 11, 5785).AsString(), "Ab 9 5785     ");
    EXPECT_EQ(hbDate(9, 12, 5784).AsString(), "Ab 9 5784     ");  // Ab is month 12 of a leap year
    // The same month number names Adar II in leap year 5784 and Nisan in common year 5785, so the
    // year has to be known before the name can be chosen.
    EXPECT_EQ(hbDate(1, 7, 5784).AsString(), "Adar II 1 5784");
    EXPECT_EQ(hbDate(1, 7, 5785).AsString(), "Nisan 1 5785  ");
    EXPECT_EQ(hbDate(13, 13, 5784).AsString(), "Ellul 13 5784 ");
    EXPECT_EQ(hbDate(29, 2, 5786).AsString(), "Heshvan 29 5786");  // longer text is not cut
}

TEST(HebrewCalendar, Assignment) {
    hbDate date;
    // Assigning a civil date converts it on the way in.
    date = CivilDate(2024, 10, 3);
    EXPECT_EQ(ShowDate(date), "1 1 5785");
    hbDate copy;
    copy = date;
    EXPECT_EQ(copy, date);
}

TEST(HebrewCalendar, FromDateTimeIgnoresTheTimeOfDay) {
    const TDateTime eve = EncodeDate(2024, 10, 2);
    // The whole part of a date-time is the day and the fraction the time, so 0.9 is 21:36 and
    // still gives the same Hebrew date. Only the second argument moves on to the next day, here
    // from 29 Ellul, the last day of 5784, into the new year.
    EXPECT_EQ(ShowDate(hbDate(eve + 0.9)), "29 13 5784");
    EXPECT_EQ(ShowDate(hbDate(eve, true)), "1 1 5785");  // after nightfall: the next day
    hbDate assigned;
    assigned = eve + 0.5;
    EXPECT_EQ(ShowDate(assigned), "29 13 5784");
    EXPECT_EQ(toHebrew(eve, true), "Tishri 1 5785 ");
    EXPECT_EQ(toHebrew(EncodeDate(2000, 1, 1), false), "Tebeth 23 5760");
}

TEST(HebrewCalendar, AsGregorian) {
    EXPECT_EQ(hbDate(1, 1, 5785).AsGregorian("mm/dd/yyyy"), "10/03/2024");
    // A date before the count has no civil date to format, so the text is empty.
    EXPECT_EQ(hbDate(1, 1, 5548).AsGregorian("mm/dd/yyyy"), "");
}

// A date of death, the civil year asked about, and the anniversary expected in it, written in both
// calendars.
struct YahrzeitCase {
    const char* what;
    hbDate death;
    int civilYear;
    hbDate expected;
    bDate expectedCivil;
};

class Yahrzeit : public ::testing::TestWithParam<YahrzeitCase> {};

TEST_P(Yahrzeit, FallsInTheCivilYear) {
    const YahrzeitCase& c = GetParam();
    // A civil year touches two Hebrew years, and the month decides which one applies. For 2025,
    // Nisan falls in 5785 but Heshvan and Tishri fall in 5786. The civil date is checked as well,
    // which proves that the anniversary really lies in the year asked for.
    const hbDate anniversary = c.death.YahrzeitDate(c.civilYear);
    EXPECT_EQ(ShowDate(anniversary), ShowDate(c.expected)) << c.what;
    EXPECT_EQ(ShowDate(bDate(anniversary)), ShowDate(c.expectedCivil)) << c.what;
}

// Where the target year has a 30th of the month, that day is kept. Where it has none, the year
// after the death decides: if that year lacked the day too, the anniversary is the 29th, otherwise
// the first of the next month. For 30 Heshvan 5780 the following year 5781 has none, giving 29
// Heshvan; for 5779 the following year has one, giving 1 Kislev. The other rows follow months
// whose numbers shift between common and leap years.
INSTANTIATE_TEST_SUITE_P(Cases, Yahrzeit, ::testing::Values(
    YahrzeitCase{"30 Heshvan, neither following nor target year has one",
                 hbDate(30, 2, 5780), 2025, hbDate(29, 2, 5786), CivilDate(2025, 11, 20)},
    YahrzeitCase{"30 Heshvan, target year has one",
                 hbDate(30, 2, 5780), 2022, hbDate(30, 2, 5783), CivilDate(2022, 11, 24)},
    YahrzeitCase{"30 Heshvan, following year has one, target not",
                 hbDate(30, 2, 5779), 2020, hbDate(1, 3, 5781), CivilDate(2020, 11, 17)},
    YahrzeitCase{"30 Kislev, following and target year both short",
                 hbDate(30, 3, 5780), 2023, hbDate(29, 3, 5784), CivilDate(2023, 12, 12)},
    YahrzeitCase{"30 Kislev, following year short, target complete",
                 hbDate(30, 3, 5780), 2022, hbDate(30, 3, 5783), CivilDate(2022, 12, 24)},
    YahrzeitCase{"30 Kislev, following year not short, target short",
                 hbDate(30, 3, 5782), 2023, hbDate(1, 4, 5784), CivilDate(2023, 12, 13)},
    YahrzeitCase{"30 Adar I into a common year",
                 hbDate(30, 6, 5784), 2025, hbDate(30, 5, 5785), CivilDate(2025, 2, 28)},
    YahrzeitCase{"Adar II into a common year", hbDate(1, 7, 5784), 2025, hbDate(1, 6, 5785),
                 CivilDate(2025, 3, 1)},
    YahrzeitCase{"Nisan, leap into common", hbDate(15, 8, 5784), 2025, hbDate(15, 7, 5785),
                 CivilDate(2025, 4, 13)},
    YahrzeitCase{"Nisan, common into leap", hbDate(15, 7, 5785), 2027, hbDate(15, 8, 5787),
                 CivilDate(2027, 4, 22)},
    YahrzeitCase{"Adar of a common year into a leap year stays in month 6",
                 hbDate(10, 6, 5785), 2027, hbDate(10, 6, 5787), CivilDate(2027, 2, 17)},
    YahrzeitCase{"Tishri", hbDate(1, 1, 5785), 2025, hbDate(1, 1, 5786), CivilDate(2025, 9, 23)}));

TEST(HebrewCalendar, YahrzeitOfNoDateIsEmpty) {
    EXPECT_TRUE(hbDate().YahrzeitDate(2025).IsEmpty());
    // A civil year before the count has no Hebrew year to place the anniversary in.
    EXPECT_TRUE(hbDate(1, 1, 5785).YahrzeitDate(1700).IsEmpty());
}

}  // namespace
