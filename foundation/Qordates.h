#pragma once
// Date-time values as display text (a small keyword grammar over the date-time masks), periods
// and ages in words, calendar arithmetic, and fixed-layout date parsing.
// A date-time value of 0 stands for an absent date throughout.
#include "foundation/bDate.h"
#include "platform/rtl/TDateTime.h"
#include <QString>

// ---- Formatting ------------------------------------------------------------------------------
// Keywords (any case): "hebrew" gives the Hebrew date text, "12 hour" the hour and minutes
// without am/pm ("3:05 "), "omit" an empty text. Otherwise 0 gives an empty text and any other
// value is formatted with the format as a mask (an empty mask: the default date-and-time form).
QString FormatDate(TDateTime value, const QString& format);
QString FormatToday(const QString& format);
// "from to to", "From: from", "To: to" or empty, each date formatted with the mask alone.
QString FormatDateRange(TDateTime from, TDateTime to, const QString& format);

// ---- Ages and periods --------------------------------------------------------------------------
// "45 years, 3 months"; hours and minutes only when years, months and days are all 0.
QString AgeVerbalFull(int years, int months, int days, int hours, int minutes);
// Only the first non-zero unit: "2 months".
QString AgeVerbal(int years, int months, int days, int hours, int minutes);

// ---- Seconds -----------------------------------------------------------------------------------
double Seconds(TDateTime value);
double SecondsSince(TDateTime value);
// A stopwatch over the time of day: seconds since the time of day stored in the argument by an
// earlier call; stores the current time of day for the next call.
double SecondsResetTime(TDateTime& timeOfDay);

// ---- Calendar arithmetic -------------------------------------------------------------------------
TDateTime WeekStart(TDateTime value);  // its Sunday, same time of day
TDateTime WeekEnd(TDateTime value);    // its Saturday, same time of day
TDateTime MonthStart(TDateTime value);
TDateTime MonthEnd(TDateTime value);
TDateTime QuarterStart(TDateTime value);
TDateTime QuarterEnd(TDateTime value);
int Year(TDateTime value);
TDateTime YearStart(TDateTime value);
TDateTime YearEnd(TDateTime value);
// 29 February into a year without one gives 28 February.
TDateTime IncYear(TDateTime value, int years);
TDateTime DecYear(TDateTime value, int years);

// ---- Parsing ------------------------------------------------------------------------------------
// 0 for a blank text or one that is not a date (or date and time) in the short date format.
TDateTime ToDate(const QString& text);
// "mm/dd/yyyy" or "mm/dd/yy" (the latter in the 1900s) into a bDate, digits taken unchecked;
// an empty text, "00" or a text beginning with a blank gives the empty date.
void ParseDateString(bDate& date, const QString& text);

namespace qor {
struct DateSpan {
    int32_t years = 0;
    int32_t months = 0;
    int32_t days = 0;
    friend bool operator==(const DateSpan&, const DateSpan&) = default;
};
}  // namespace qor

// Whole years, months and days from the earlier date to the later; 0, 0, 0 when either is empty.
qor::DateSpan DateDifference(bDate earlier, bDate later);
