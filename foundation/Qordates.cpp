/*
 * Formats, shifts, parses and compares dates. A TDateTime counts days, with the time of day as the
 * fraction; zero stands for "no date" in the range texts and in ToDate's result. The calendar
 * functions decode a value into year, month and day, adjust these and encode them again, with
 * MonthLength supplying the last day. Fixed-layout text takes a separate path: ParseDateString
 * fills a bDate, and DateDifference turns two of them into years, months and days.
 */
#include "foundation/Qordates.h"

#include "foundation/Hebrewdate.h"
#include "foundation/Qorstrings.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <algorithm>

namespace {

constexpr double kSecondsPerDay = 24.0 * 60 * 60;

struct YearMonthDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

YearMonthDay Decode(TDateTime value) {
    YearMonthDay date;
    DecodeDate(value, date.year, date.month, date.day);
    return date;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsGregorianLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly.
int MonthLength(int year, int month) {
    static constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30,
                                                    31, 31, 30, 31, 30, 31};
    return month == 2 && IsGregorianLeapYear(year) ? 29 : lengths[month - 1];
}

// Digit value of the character at a 0-based index, unchecked as the fixed layout is trusted;
// a position beyond the end of the text counts as 0 rather than being read.
int DigitAt(const QString& text, qsizetype index) {
    return index < text.size() ? text.at(index).unicode() - '0' : 0;
}

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The digits 0 to 9 only: other scripts' digits have codes far from '0'. Nine digits at most
// keep the year clear of overflow, also when 1900 is added.
int LeadingNumber(const QString& text, qsizetype from) {
    int number = 0;
    for (qsizetype i = from; i < text.size() && i < from + 9 && IsAsciiDigit(text.at(i)); ++i) {
        number = number * 10 + (text.at(i).unicode() - '0');
    }
    return number;
}

// The day is cut to the length of the target month: 29 February 2024 plus one year gives 28
// February 2025. The time of day is lost, because only the date is encoded again.
TDateTime AddYears(TDateTime value, int years) {
    const YearMonthDay date = Decode(value);
    const int year = date.year + years;
    return EncodeDate(year, date.month, std::min(date.day, MonthLength(year, date.month)));
}

// Length of the month before month m (1 = January: December's 31), February by the given year.
int LengthOfMonthBefore(int month, int year) {
    static constexpr std::array<int, 13> lengths = {31, 31, 31, 28, 31, 30, 31,
                                                    30, 31, 31, 30, 31, 30};
    // Only March needs the year, since February comes before it. Entry 0 of the table serves a
    // month of 0, which the remainder in DateDifference can yield.
    if (month == 3) return IsGregorianLeapYear(year) ? 29 : 28;
    return lengths[month];
}

// Trades one year for twelve months. A year count that drops below zero is raised by 100, so -1
// becomes 99.
void BorrowYear(qor::DateSpan& span) {
    --span.years;
    if (span.years < 0) span.years += 100;
    span.months += 12;
}

}  // namespace

// ---- Formatting ----------------------------------------------------------------------------

QString FormatDate(TDateTime value, const QString& format) {
    // Keywords match in any case, but the original format goes to FormatDateTime. "hebrew" and "12
    // hour" are handled before the zero test, so they also apply to a value of 0, which as a time
    // is midnight.
    const QString keyword = format.toLower();
    if (keyword == QLatin1String("hebrew")) return toHebrew(value, false);
    if (keyword == QLatin1String("12 hour")) {
        return GetFirstWord(FormatDateTime(QStringLiteral("h:nn ampm"), value));
    }
    if (value == 0 || keyword == QLatin1String("omit")) return QString();
    return FormatDateTime(format, value);
}

QString FormatToday(const QString& format) {
    return FormatDateTime(format, Date());
}

QString FormatDateRange(TDateTime from, TDateTime to, const QString& format) {
    // Zero marks an open end; a range with one end names just that end, and one with neither gives
    // an empty text.
    if (from != 0 && to != 0) {
        return FormatDateTime(format, from) + " to " + FormatDateTime(format, to);
    }
    if (from != 0) return "From: " + FormatDateTime(format, from);
    if (to != 0) return "To: " + FormatDateTime(format, to);
    return QString();
}

// ---- Ages and periods ------------------------------------------------------------------------

QString AgeVerbalFull(int years, int months, int days, int hours, int minutes) {
    // Hours and minutes are used only when years, months and days are all zero, that is for an age
    // under one day.
    if (years != 0 || months != 0 || days != 0) {
        return CommaSplice(CommaSplice(Pluralize(years, "year", "years"),
                                       Pluralize(months, "month", "months")),
                           Pluralize(days, "day", "days"));
    }
    return CommaSplice(Pluralize(hours, "hour", "hours"), Pluralize(minutes, "minute", "minutes"));
}

// Names only the largest unit that is not zero: 0 years, 3 months and 12 days gives the months
// alone. When all are zero the minutes are used.
QString AgeVerbal(int years, int months, int days, int hours, int minutes) {
    if (years != 0) return Pluralize(years, "year", "years");
    if (months != 0) return Pluralize(months, "month", "months");
    if (days != 0) return Pluralize(days, "day", "days");
    if (hours != 0) return Pluralize(hours, "hour", "hours");
    return Pluralize(minutes, "minute", "minutes");
}

// ---- Seconds -----------------------------------------------------------------------------------

double Seconds(TDateTime value) {
    return value * kSecondsPerDay;
}

double SecondsSince(TDateTime value) {
    return (Now() - value) * kSecondsPerDay;
}

// The argument is compared with Time(), so it must hold a time of day without a date. It is then
// set to the present time, ready for the next call.
double SecondsResetTime(TDateTime& timeOfDay) {
    const double elapsed = (Time() - timeOfDay) * kSecondsPerDay;
    timeOfDay = Time();
    return elapsed;
}

// ---- Calendar arithmetic -------------------------------------------------------------------------

TDateTime WeekStart(TDateTime value) {
    // DayOfWeek runs from 1 for Sunday to 7 for Saturday, so a Wednesday (4) moves back three days
    // to Sunday. Being plain addition, this keeps the time of day.
    return value + (1 - DayOfWeek(value));
}

TDateTime WeekEnd(TDateTime value) {
    return value + (7 - DayOfWeek(value));
}

TDateTime MonthStart(TDateTime value) {
    const YearMonthDay date = Decode(value);
    return EncodeDate(date.year, date.month, 1);
}

TDateTime MonthEnd(TDateTime value) {
    const YearMonthDay date = Decode(value);
    return EncodeDate(date.year, date.month, MonthLength(date.year, date.month));
}

TDateTime QuarterEnd(TDateTime value) {
    const YearMonthDay date = Decode(value);
    // Integer division rounds the month up to the quarter's last: May gives (5 + 2) / 3 = 2, times
    // 3 is 6, June.
    const int month = (date.month + 2) / 3 * 3;
    return EncodeDate(date.year, month, MonthLength(date.year, month));
}

TDateTime QuarterStart(TDateTime value) {
    // A quarter has 90 to 92 days, so 70 days before its last day falls on the 20th to 22nd of its
    // first month: 30 June leads to 21 April, and MonthStart gives 1 April.
    return MonthStart(QuarterEnd(value) - 70);
}

int Year(TDateTime value) {
    return Decode(value).year;
}

TDateTime YearStart(TDateTime value) {
    return EncodeDate(Year(value), 1, 1);
}

TDateTime YearEnd(TDateTime value) {
    return EncodeDate(Year(value), 12, 31);
}

TDateTime IncYear(TDateTime value, int years) {
    return AddYears(value, years);
}

TDateTime DecYear(TDateTime value, int years) {
    return AddYears(value, -years);
}

// ---- Parsing -----------------------------------------------------------------------------------

TDateTime ToDate(const QString& text) {
    if (qor::Trim(text).isEmpty()) return 0;
    try {
        TDateTime value = 0;
        return TryStrToDateTime(text, value) ? value : 0;
    } catch (...) {
        return 0;
    }
}

void ParseDateString(bDate& date, const QString& text) {
    date = bDate{};
    // The date was reset just above, so these texts leave it empty.
    if (text.isEmpty() || text.startsWith(' ') || text == QLatin1String("00")) return;
    // Fixed positions: month at 0 and 1, day at 3 and 4, year from 6. The separators in between
    // are not looked at.
    date.month = static_cast<uint8_t>(DigitAt(text, 0) * 10 + DigitAt(text, 1));
    date.day = static_cast<int8_t>(DigitAt(text, 3) * 10 + DigitAt(text, 4));
    date.year = LeadingNumber(text, 6);
    // Eight characters mean a two-digit year: "07/04/76" gives 1976, while "07/04/1976" has ten
    // and keeps its year.
    if (text.size() == 8) date.year += 1900;
}

// Subtracts the parts and borrows where one is negative. From 15 November 1950 to 10 March 2000
// the raw result is 50 years and -8 months, borrowed to 49 years and 4 months. As day 15 is after
// day 10, one month is given up for February's 29 days: 29 - 15 + 10 = 24, so 49 years, 3 months,
// 24 days. An empty date gives a zero span.
qor::DateSpan DateDifference(bDate earlier, bDate later) {
    qor::DateSpan span;
    if (earlier.IsEmpty() || later.IsEmpty()) return span;
    // The remainder keeps the month within 0 to 12, the valid indexes of LengthOfMonthBefore's
    // table.
    const int earlierMonth = earlier.month % 13, laterMonth = later.month % 13;
    const int earlierDay = earlier.day % 32, laterDay = later.day % 32;
    const int laterYear = later.year % 10000;
    span.years = laterYear - earlier.year % 10000;
    span.months = laterMonth - earlierMonth;
    if (span.months < 0) BorrowYear(span);
    if (earlierDay > laterDay) {
        // Giving up a month can make a second borrow necessary: 20 March 2000 to 10 March 2001
        // starts as 1 year and 0 months and ends as 0 years, 11 months and 28 - 20 + 10 = 18 days.
        --span.months;
        if (span.months < 0) BorrowYear(span);
        span.days = LengthOfMonthBefore(laterMonth, laterYear) - earlierDay + laterDay;
        // 31 January to 1 March would come out as 1 month and -2 days: an earlier day that the
        // borrowed month does not reach counts from that month's end instead.
        if (span.days < 0) span.days = laterDay;
    } else {
        span.days = laterDay - earlierDay;
    }
    return span;
}
