/*
 * Checks the date value that counts days from 30 December 1899 in its whole part and keeps the
 * time of day in its fraction. Small helpers decode a value into a struct, which the tests compare
 * with calendar facts worked out beforehand. Below zero the fraction still counts forward from
 * midnight although the number is negative, and several cases turn on that. The last tests cover
 * the conversions to and from Qt types and the replaceable clock.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/TDateTime.h"

#include <gtest/gtest.h>

namespace {

struct Ymd {
    int year, month, day;
};

Ymd DecodedDate(TDateTime value) {
    Ymd d{};
    DecodeDate(value, d.year, d.month, d.day);
    return d;
}

struct Hmsz {
    int hour, min, sec, msec;
    // EXPECT_EQ needs this to compare a whole time at once. Ymd has no such operator, so dates are
    // compared field by field.
    bool operator==(const Hmsz&) const = default;
};

Hmsz DecodedTime(TDateTime value) {
    Hmsz t{};
    DecodeTime(value, t.hour, t.min, t.sec, t.msec);
    return t;
}

struct DateCase {
    int year, month, day;
    double serial;
    // Runs from 1 for Sunday to 7 for Saturday: serial 0 was a Saturday and has 7, serial 1 has 1.
    int dayOfWeek;
};

class DateSerialTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateSerialTest, EncodesDecodesAndNamesTheWeekday) {
    const DateCase c = GetParam();
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
    // Decoding starts from the literal serial and not from the encoded result, so equal errors in
    // both directions cannot cancel out.
    const Ymd d = DecodedDate(c.serial);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek);
}

// The cases include both ends of the accepted years, 1 and 9999, and both sides of serial 0. A
// weekday taken as a plain remainder would go wrong below zero, where -1 must give 6, a Friday.
INSTANTIATE_TEST_SUITE_P(Calendar, DateSerialTest,
                         ::testing::Values(DateCase{1899, 12, 30, 0, 7}, DateCase{1899, 12, 31, 1, 1},
                                           DateCase{1900, 1, 1, 2, 2}, DateCase{2000, 1, 1, 36526, 7},
                                           DateCase{2024, 2, 29, 45351, 5}, DateCase{1899, 12, 29, -1, 6},
                                           DateCase{1776, 7, 4, -45103, 5}, DateCase{1, 1, 1, -693593, 2},
                                           DateCase{9999, 12, 31, 2958465, 6}));

TEST(DateTime, RejectsDatesThatDoNotExist) {
    // 1900 is divisible by 100 but not by 400, so it has no 29 February. Years 0 and 10000 lie
    // just outside the range.
    const Ymd invalid[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31},
                           {2024, 1, 0}, {0, 1, 1}, {10000, 1, 1}};
    for (const Ymd& d : invalid) {
        TDateTime value = 123;
        EXPECT_FALSE(TryEncodeDate(d.year, d.month, d.day, value)) << d.year << "-" << d.month << "-" << d.day;
        EXPECT_EQ(value, 123) << "a failed encode leaves the target alone";
        EXPECT_THROW(EncodeDate(d.year, d.month, d.day), EConvertError);
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(10, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(10, 0, 0, 1000), EConvertError);
}

TEST(DateTime, TimesDecodeToTheExactMillisecond) {
    const Hmsz times[] = {{10, 30, 0, 0}, {0, 0, 0, 0}, {23, 59, 59, 999}, {12, 0, 0, 0},
                          {13, 5, 9, 7},  {0, 0, 0, 1}, {6, 0, 0, 0},      {17, 43, 21, 500}};
    // The larger the serial, the fewer bits are left for the time. Near 2958465 a double moves in
    // steps of about 0.04 milliseconds, so decoding has to round to the nearest millisecond, as
    // cutting off could lose one.
    const double dates[] = {0, 45351, 2958465, -1, -45103};
    for (const Hmsz& t : times) {
        const TDateTime time = EncodeTime(t.hour, t.min, t.sec, t.msec);
        for (double date : dates) {
            // Plain addition would fail for the negative dates: -1 with 6:00 must become -1.25 and
            // not -0.75.
            const TDateTime value = qor::CombineDateTime(date, time);
            EXPECT_EQ(DecodedTime(value), t) << "date " << date << " time " << t.hour << ":" << t.min;
            EXPECT_EQ(DateOf(value), date);
        }
    }
}

TEST(DateTime, BeforeTheEpochTheFractionIsTheTimeOfDay) {
    // 29 December 1899 at 6:00 is -1.25: one day back, then a quarter day into that day.
    const TDateTime value = qor::CombineDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(value, -1.25);
    EXPECT_EQ(DecodedDate(value).day, 29);
    EXPECT_EQ(DecodedTime(value), (Hmsz{6, 0, 0, 0}));
    EXPECT_EQ(DateOf(value), -1);
    EXPECT_DOUBLE_EQ(TimeOf(value), 0.25);
    // Between -1 and 0 the date is still 30 December 1899.
    EXPECT_EQ(DecodedDate(-0.5).day, 30);
    // So -0.5 and 0.5 both stand for noon on that day.
    EXPECT_EQ(DecodedTime(-0.5), (Hmsz{12, 0, 0, 0}));
}

TEST(DateTime, AFractionJustShortOfMidnightRoundsIntoTheNextDay) {
    // The value is about 0.009 milliseconds short of midnight, so its time rounds to a full 24
    // hours. That must carry into the date, giving 1 March at 0:00. Without the carry the result
    // would be hour 24 or midnight of the wrong day.
    const TDateTime value = 45351.0 + 0.9999999999;
    EXPECT_EQ(DateOf(value), 45352);
    EXPECT_EQ(TimeOf(value), 0);
    EXPECT_EQ(DecodedDate(value).day, 1);
    EXPECT_EQ(DecodedTime(value), (Hmsz{0, 0, 0, 0}));
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
}

TEST(DateTime, IncMonthClampsTheDayAndKeepsTheTime) {
    // The day is cut to the length of the target month, so 31 January plus one month is 29
    // February in 2024 and 28 February in 2023. Going back 13 months from January 2024 crosses two
    // year ends and lands in December 2022.
    struct Case {
        Ymd from;
        int months;
        Ymd to;
    } cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}},  {{2023, 1, 31}, 1, {2023, 2, 28}},
        {{2024, 3, 31}, -1, {2024, 2, 29}}, {{2024, 12, 15}, 1, {2025, 1, 15}},
        {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 2, 29}, 12, {2025, 2, 28}},
        {{2024, 5, 31}, 0, {2024, 5, 31}},
    };
    for (const Case& c : cases) {
        const TDateTime from = EncodeDate(c.from.year, c.from.month, c.from.day) + EncodeTime(9, 15, 0, 0);
        const TDateTime to = IncMonth(from, c.months);
        const Ymd d = DecodedDate(to);
        EXPECT_EQ(d.year, c.to.year);
        EXPECT_EQ(d.month, c.to.month);
        EXPECT_EQ(d.day, c.to.day);
        EXPECT_EQ(DecodedTime(to), (Hmsz{9, 15, 0, 0}));
    }
}

TEST(DateTime, ZeroAndInvalidQtValuesStandForNoDate) {
    EXPECT_EQ(FromQDate(QDate()), 0);
    EXPECT_EQ(FromQDateTime(QDateTime()), 0);
    EXPECT_FALSE(ToQDate(0).isValid());
    EXPECT_FALSE(ToQDateTime(0).isValid());
    // 0.5 has the same date part as 0 and still converts. Midnight at the start of 30 December
    // 1899 is therefore the one moment that cannot be told from "no date".
    EXPECT_EQ(ToQDate(0.5), QDate(1899, 12, 30)) << "only 0 itself means no date";
}

TEST(DateTime, QtConversionsRoundTrip) {
    const QDate date(2024, 2, 29);
    EXPECT_EQ(FromQDate(date), 45351);
    EXPECT_EQ(ToQDate(45351), date);
    const QDateTime moment(date, QTime(13, 45, 30, 250));
    const TDateTime value = FromQDateTime(moment);
    EXPECT_EQ(DecodedTime(value), (Hmsz{13, 45, 30, 250}));
    EXPECT_EQ(ToQDateTime(value), moment);
    EXPECT_EQ(ToQTime(value), QTime(13, 45, 30, 250));
    EXPECT_EQ(ToQDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(ToQTime(-1.25), QTime(6, 0));
    EXPECT_EQ(FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST(DateTime, TheClockCanBeSetAndRestored) {
    const TDateTime fixed = EncodeDate(2025, 6, 15) + EncodeTime(14, 30, 0, 0);
    // The capture is by value, so the stored clock holds no reference to this test's local
    // variable.
    qor::SetClock([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), EncodeDate(2025, 6, 15));
    EXPECT_EQ(Time(), EncodeTime(14, 30, 0, 0));
    qor::SetClock({});
    // Qt's date is read first, so if midnight passes between the two reads, Date() may be one day
    // ahead. The second alternative below allows for that.
    const QDate today = QDate::currentDate();
    const TDateTime date = Date();
    EXPECT_TRUE(date == FromQDate(today) || date == FromQDate(today.addDays(1))) << "back on the system clock";
}

}  // namespace
