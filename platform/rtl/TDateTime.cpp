#include "platform/rtl/TDateTime.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t JulianDayOfZero = 2415019;  // 30 December 1899
// Far beyond 31 December 9999; keeps the millisecond count inside 64 bits.
constexpr double LargestDayCount = 1.0e9;

// A value split into its day and its time of day, rounded to the millisecond. The time of
// day of a value before 1899 is its fraction's magnitude: -1.25 is 29 December 1899, 6:00.
struct DayAndTime {
    int64_t day = 0;
    int64_t msec = 0;
};

DayAndTime Split(TDateTime value) {
    if (!std::isfinite(value) || std::fabs(value) > LargestDayCount) return {};
    const auto total = static_cast<int64_t>(std::llround(std::fabs(static_cast<long double>(value)) * MSecsPerDay));
    const int64_t day = total / MSecsPerDay;
    return {value < 0 ? -day : day, total % MSecsPerDay};
}

std::function<TDateTime()>& Clock() {
    static std::function<TDateTime()> clock;
    return clock;
}

}  // namespace

namespace qor {

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
    return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

void SetClock(std::function<TDateTime()> clock) { Clock() = std::move(clock); }

}  // namespace qor

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInAMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    result = static_cast<TDateTime>(QDate(year, month, day).toJulianDay() - JulianDayOfZero);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) throw EConvertError("Invalid argument to date encode");
    return result;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    const int64_t total = ((static_cast<int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
    result = static_cast<double>(total) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result)) throw EConvertError("Invalid argument to time encode");
    return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    QDate::fromJulianDay(Split(value).day + JulianDayOfZero).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    int64_t rest = Split(value).msec;
    msec = static_cast<int>(rest % 1000);
    rest /= 1000;
    sec = static_cast<int>(rest % 60);
    rest /= 60;
    min = static_cast<int>(rest % 60);
    hour = static_cast<int>(rest / 60);
}

int DayOfWeek(TDateTime value) {
    // Day 1, 31 December 1899, was a Sunday.
    const int64_t fromSunday = ((Split(value).day - 1) % 7 + 7) % 7;
    return static_cast<int>(fromSunday) + 1;
}

TDateTime DateOf(TDateTime value) { return static_cast<TDateTime>(Split(value).day); }

TDateTime TimeOf(TDateTime value) { return static_cast<double>(Split(value).msec) / MSecsPerDay; }

TDateTime IncMonth(TDateTime value, int months) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const int monthIndex = year * 12 + (month - 1) + months;
    year = monthIndex / 12;
    month = monthIndex % 12 + 1;
    day = std::min(day, DaysInAMonth(year, month));
    return qor::CombineDateTime(EncodeDate(year, month, day), TimeOf(value));
}

TDateTime FromQDate(const QDate& date) {
    return date.isValid() ? static_cast<TDateTime>(date.toJulianDay() - JulianDayOfZero) : 0;
}

TDateTime FromQDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return 0;
    const TDateTime time = static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / MSecsPerDay;
    return qor::CombineDateTime(FromQDate(dateTime.date()), time);
}

QDate ToQDate(TDateTime value) {
    if (value == 0) return {};
    return QDate::fromJulianDay(Split(value).day + JulianDayOfZero);
}

QTime ToQTime(TDateTime value) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(Split(value).msec)); }

QDateTime ToQDateTime(TDateTime value) {
    if (value == 0) return {};
    const QDate date = ToQDate(value);
    const QTime time = ToQTime(value);
    QDateTime local(date, time);
    if (local.isValid() && local.time() == time) return local;
    // A wall-clock time that local time skips (a daylight-saving gap) is kept in UTC, so that
    // it reads back unchanged instead of being moved or lost.
    return QDateTime(date, time, Qt::UTC);
}

TDateTime Now() {
    if (const auto& clock = Clock()) return clock();
    return FromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }
