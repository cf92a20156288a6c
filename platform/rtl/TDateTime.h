#pragma once
// Date-time values: days since 30 December 1899 as a double; the fraction is the time of day.
// 0 stands for "no date" throughout the system.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

using TDateTime = double;

// Raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime value);  // 1 = Sunday ... 7 = Saturday
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
TDateTime DateOf(TDateTime value);  // the date part, time removed
TDateTime TimeOf(TDateTime value);  // the time of day, 0 <= t < 1 also before 1899
TDateTime IncMonth(TDateTime value, int months = 1);  // day clamped to the month's last day

// Conversions to and from Qt's types. An invalid QDate/QDateTime maps to 0 and 0 maps to invalid.
// ToQDateTime gives local time, or UTC for a wall-clock time that local time skips (DST gap).
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);
QDate ToQDate(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
QTime ToQTime(TDateTime value);

// The clock: code reads the current date and time only through these, so tests can set it.
TDateTime Now();
TDateTime Date();
TDateTime Time();

namespace qor {
// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);
// A date and a time of day as one value; before 1899 the time is subtracted, so that the
// fraction's magnitude stays the time of day as DecodeTime reads it.
TDateTime CombineDateTime(TDateTime date, TDateTime time);
}  // namespace qor
