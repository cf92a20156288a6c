/*
 * Converts between Hebrew and civil dates through a shared day number, where day 1 is both 1
 * Tishri 5549 and 2 October 1788. The Hebrew side finds the weekday of each New Year from its
 * molad, a year's length from two neighbouring New Years, and the month lengths from the year's
 * length. The civil side does plain day arithmetic on years that begin in March. Dates outside the
 * supported range become the empty date.
 */
#include "foundation/Hebrewdate.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

#include <array>

namespace {

// ---- Molad arithmetic: a molad is a point within the week, counted in parts -----------------
// (weekday 1 = Sunday, hours from the evening that begins the day, 1080 parts an hour).

constexpr int64_t kPartsPerHour = 1080;
constexpr int64_t kPartsPerDay = 24 * kPartsPerHour;
constexpr int64_t kPartsPerWeek = 7 * kPartsPerDay;

constexpr int64_t Parts(int64_t days, int64_t hours, int64_t parts) {
    return (days * 24 + hours) * kPartsPerHour + parts;
}

// Each increment keeps only what is left after whole weeks: 12 months run 354 days 8 hours 876
// parts, and 354 days are 50 weeks and 4 days.
constexpr int64_t kCycleIncrement = Parts(2, 16, 595);    // 19 years
constexpr int64_t kCommonIncrement = Parts(4, 8, 876);    // 12 months
constexpr int64_t kLeapIncrement = Parts(5, 21, 589);     // 13 months

constexpr int kBaseYear = 5549;                  // the first year of a cycle
constexpr int64_t kBaseMolad = Parts(3 - 1, 14, 64);  // Tuesday, 14 hours 64 parts
constexpr int kCyclesBeforeBase = 292;
// Far enough past the last civil date a date-time value can hold; bounds every walk over years.
constexpr int kLastHebrewYear = 14000;

struct Molad {
    int weekday;
    int hours;
    int parts;
};

Molad ToMolad(int64_t partsInWeek) {
    return {static_cast<int>(partsInWeek / kPartsPerDay) + 1,
            static_cast<int>(partsInWeek % kPartsPerDay / kPartsPerHour),
            static_cast<int>(partsInWeek % kPartsPerHour)};
}

bool IsHebrewLeapYear(int year) {
    switch (year % 19) {
    case 0: case 3: case 6: case 8: case 11: case 14: case 17: return true;
    default: return false;
    }
}

int CycleYear(int year) {
    const int c = year % 19;
    return c == 0 ? 19 : c;
}

int64_t MoladOfTishri(int year) {
    const int cycleYear = CycleYear(year);
    // For a cycle's 19th year the division already counts that cycle as finished: 5567 / 19 is
    // 293, so 1 is taken off and 5567 stays in the same cycle as 5549.
    const int64_t cycles = year / 19 - (cycleYear == 19 ? 1 : 0) - kCyclesBeforeBase;
    int64_t molad = (kBaseMolad + cycles * kCycleIncrement) % kPartsPerWeek;
    for (int c = 1; c < cycleYear; ++c) {
        molad += IsHebrewLeapYear(c) ? kLeapIncrement : kCommonIncrement;
    }
    return molad % kPartsPerWeek;
}

bool AtOrAfter(const Molad& m, int hours, int parts) {
    return m.hours > hours || (m.hours == hours && m.parts >= parts);
}

// Weekday (1 = Sunday) of 1 Tishri of the year, after the postponements.
int NewYearWeekday(int year) {
    const Molad molad = ToMolad(MoladOfTishri(year));
    const bool leap = IsHebrewLeapYear(year);
    int weekday = molad.weekday;
    // The branches exclude one another, so the molad moves the day by at most one; the weekday
    // test below may add a second. In 5549, a common year, Tuesday 14 hours 64 parts is past 9
    // hours 204 parts, which gives Wednesday, and Wednesday is moved on to Thursday.
    if (!leap && IsHebrewLeapYear(year - 1) && molad.weekday == 2 && AtOrAfter(molad, 15, 589)) {
        ++weekday;
    } else if (!leap && molad.weekday == 3 && AtOrAfter(molad, 9, 204)) {
        ++weekday;
    } else if (molad.hours >= 18) {
        ++weekday;
    }
    // Saturday moved on becomes Sunday and must be wrapped before the next test, which sends
    // Sunday on to Monday.
    if (weekday == 8) weekday = 1;
    if (weekday == 1 || weekday == 4 || weekday == 6) ++weekday;
    return weekday;
}

// 350 and 378 are 50 and 54 whole weeks; the step between the two weekdays supplies the rest. From
// Thursday (5) in 5549 to Monday (2) in 5550 is -3, so 4, and the year has 354 days. Equal
// weekdays mean 7 days, not 0, as in a leap year of 385.
int YearLength(int year, int weekday, int nextWeekday) {
    int d = nextWeekday - weekday;
    if (d < 1) d += 7;
    return (IsHebrewLeapYear(year) ? 378 : 350) + d;
}

// Walks the years from the base year on, each new year computed once.
class YearWalk {
public:
    int Year() const { return year_; }
    int Length() const { return YearLength(year_, weekday_, nextWeekday_); }
    void Next() {
        ++year_;
        weekday_ = nextWeekday_;
        nextWeekday_ = NewYearWeekday(year_ + 1);
    }

private:
    int year_ = kBaseYear;
    int weekday_ = NewYearWeekday(kBaseYear);
    int nextWeekday_ = NewYearWeekday(kBaseYear + 1);
};

int HebrewYearLength(int year) {
    return YearLength(year, NewYearWeekday(year), NewYearWeekday(year + 1));
}

int MonthsInYear(int year) {
    return IsHebrewLeapYear(year) ? 13 : 12;
}

// Month lengths from Tishri on, by the year's kind and type (deficient, regular, complete).
int MonthLength(int year, int yearLength, int month) {
    static constexpr std::array<std::array<int, 13>, 3> common = {{
        {30, 29, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29},
        {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29},
        {30, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29},
    }};
    static constexpr std::array<std::array<int, 13>, 3> leap = {{
        {30, 29, 29, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
        {30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
        {30, 30, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    }};
    // Lengths 353 to 355 and 383 to 385 both map to rows 0 to 2: for 384 the difference is 31, and
    // taking off 30 leaves 1.
    int type = yearLength - 353;
    if (type > 2) type -= 30;
    return (IsHebrewLeapYear(year) ? leap : common)[type][month - 1];
}

bool IsValidHebrew(int day, int month, int year) {
    return year >= kBaseYear && year <= kLastHebrewYear && month >= 1 &&
           month <= MonthsInYear(year) && day >= 1 && day <= 30;
}

// Day 1 is 1 Tishri 5549.
int64_t HebrewToDayNumber(int day, int month, int year) {
    int64_t number = 0;
    YearWalk walk;
    for (; walk.Year() < year; walk.Next()) number += walk.Length();
    const int length = walk.Length();
    for (int m = 1; m < month; ++m) number += MonthLength(year, length, m);
    return number + day;
}

hbDate DayNumberToHebrew(int64_t number) {
    if (number < 1) return {};
    YearWalk walk;
    // The comparison is strict so that a year's last day stays in that year: day 354 is 29 Ellul
    // 5549, day 355 is 1 Tishri 5550.
    while (number > walk.Length()) {
        number -= walk.Length();
        walk.Next();
        if (walk.Year() > kLastHebrewYear) return {};
    }
    const int year = walk.Year();
    const int length = walk.Length();
    int month = 1;
    while (number > MonthLength(year, length, month)) number -= MonthLength(year, length, month++);
    return hbDate(static_cast<int>(number), month, year);
}

// ---- Civil side: day numbers from the same day 1 (2 October 1788) --------------------------

constexpr int kFirstCivilYear = 1788;
constexpr int kLastCivilYear = 10200;

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // January and February count as the end of the year before, so a leap day comes last and
    // shifts no other month.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = year / 400;
    const int64_t yearOfEra = year - era * 400;
    // The fraction gives the days before the month, counted from March: October is month 7, (153 *
    // 7 + 2) / 5 = 214, so 2 October is day 215 with 1 March as day 0.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

const int64_t kCivilDayOne = DaysFromCivil(1788, 10, 2);

bool IsCivilLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CivilMonthLength(int year, int month) {
    static constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30,
                                                    31, 31, 30, 31, 30, 31};
    return month == 2 && IsCivilLeapYear(year) ? 29 : lengths[month - 1];
}

bool IsValidCivil(const bDate& date) {
    return date.year >= kFirstCivilYear && date.year <= kLastCivilYear && date.month >= 1 &&
           date.month <= 12 && date.day >= 1 && date.day <= CivilMonthLength(date.year, date.month);
}

int64_t CivilToDayNumber(const bDate& date) {
    return DaysFromCivil(date.year, date.month, date.day) - kCivilDayOne + 1;
}

bDate DayNumberToCivil(int64_t number) {
    // Inverse of DaysFromCivil.
    const int64_t z = number - 1 + kCivilDayOne;
    const int64_t era = z / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365. The last term keeps day
    // 146096, the end of the 400 years, in year 399 instead of 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    bDate date;
    date.day = static_cast<int8_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<uint8_t>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int32_t>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

bDate CivilOf(TDateTime value) {
    int year = 0, month = 0, day = 0;
    try {
        DecodeDate(value, year, month, day);
    } catch (const Exception&) {
        return {};
    }
    bDate date;
    date.day = static_cast<int8_t>(day);
    date.month = static_cast<uint8_t>(month);
    date.year = year;
    return date;
}

// The earlier days of 1788 pass the year check but get a day number below 1, which
// DayNumberToHebrew turns into the empty date.
hbDate HebrewOfCivil(const bDate& civil, int daysLater) {
    if (!IsValidCivil(civil)) return {};
    return DayNumberToHebrew(CivilToDayNumber(civil) + daysLater);
}

bool IsShortYear(int length) { return length == 353 || length == 383; }
bool IsLongYear(int length) { return length == 355 || length == 385; }

}  // namespace

hbDate::hbDate(TDateTime value, bool nextDay) {
    *this = HebrewOfCivil(CivilOf(value), nextDay ? 1 : 0);
}

hbDate::hbDate(const bDate& civil) {
    *this = civil;
}

hbDate::hbDate(int day_, int month_, int year_)
    : day(static_cast<int8_t>(day_)), month(static_cast<uint8_t>(month_)), year(year_) {}

hbDate& hbDate::operator=(TDateTime value) {
    return *this = HebrewOfCivil(CivilOf(value), 0);
}

// HebrewOfCivil returns an hbDate, so the inner assignment is the default copy and not this
// operator again.
hbDate& hbDate::operator=(const bDate& civil) {
    return *this = HebrewOfCivil(civil, 0);
}

hbDate::operator bDate() const {
    if (!IsValidHebrew(day, month, year)) return {};
    return DayNumberToCivil(HebrewToDayNumber(day, month, year));
}

QString hbDate::AsString() const {
    static const std::array<const char*, 12> common = {
        "Tishri", "Heshvan", "Kislev", "Tebeth", "Shebat", "Adar",
        "Nisan", "Iyar", "Sivan", "Tammuz", "Ab", "Ellul"};
    static const std::array<const char*, 13> leap = {
        "Tishri", "Heshvan", "Kislev", "Tebeth", "Shebat", "Adar", "Adar II",
        "Nisan", "Iyar", "Sivan", "Tammuz", "Ab", "Ellul"};
    if (!IsValidHebrew(day, month, year)) return QString();
    const char* name = IsHebrewLeapYear(year) ? leap[month - 1] : common[month - 1];
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(int(day)).arg(year)
        .leftJustified(14, ' ');
}

hbDate hbDate::YahrzeitDate(int civilYear) const {
    const bDate civilOfDeath = *this;
    if (civilOfDeath.IsEmpty()) return {};
    // The Hebrew year keeps the distance from the civil year that it had at death: 1 Tishri 5549,
    // in 1788, gives 5561 for 1800.
    const int target = year + (civilYear - civilOfDeath.year);
    if (target < kBaseYear || target > kLastHebrewYear) return {};
    const int lengthAfterDeath = HebrewYearLength(year + 1);
    const int targetLength = HebrewYearLength(target);
    const bool targetLeap = IsHebrewLeapYear(target);
    // 30 Heshvan exists only in long years. Counting on from day 29 makes the day after it come
    // out as 30 Heshvan in a long target year and as 1 Kislev in any other.
    if (month == 2 && day == 30) {
        const int64_t day29 = HebrewToDayNumber(29, 2, target);
        const bool after = IsLongYear(lengthAfterDeath) || IsLongYear(targetLength);
        return DayNumberToHebrew(day29 + (after ? 1 : 0));
    }
    // 30 Kislev is missing only in short years. Day 29 is used when the year after death and the
    // target are both short; otherwise the next day is, which in a short target is 1 Tebeth.
    if (month == 3 && day == 30) {
        const int64_t day29 = HebrewToDayNumber(29, 3, target);
        const bool same = IsShortYear(lengthAfterDeath) && IsShortYear(targetLength);
        return DayNumberToHebrew(day29 + (same ? 0 : 1));
    }
    // Only a leap year's first Adar has a day 30; a common year's Adar ends at 29, so the last day
    // of Shebat stands in.
    if (!targetLeap && month == 6 && day == 30) return hbDate(30, 5, target);
    // From month 7 on the numbers differ by one between the two kinds of year: Adar II (7) becomes
    // Adar (6) and Nisan (8) becomes 7. Adar of a common year keeps number 6 and so lands in a
    // leap year's first Adar.
    if (IsHebrewLeapYear(year) && month >= 7 && !targetLeap) return hbDate(day, month - 1, target);
    if (targetLeap && month >= 7 && !IsHebrewLeapYear(year)) return hbDate(day, month + 1, target);
    return hbDate(day, month, target);
}

QString hbDate::AsGregorian(const QString& format) const {
    const bDate civil = *this;
    TDateTime value = 0;
    if (civil.IsEmpty() || !TryEncodeDate(civil.year, civil.month, civil.day, value)) {
        return QString();
    }
    return FormatDateTime(format, value);
}

QString toHebrew(TDateTime value, bool nextDay) {
    return hbDate(value, nextDay).AsString();
}
