#pragma once
// Hebrew calendar dates: conversion from and to civil dates, the date as text, and the
// anniversary of a date of death (yahrzeit) in a given civil year.
//
// Months count from Tishri = 1; a leap year has 13 months, with "Adar II" as month 7.
// The calendar is computed from 1 Tishri 5549 (2 October 1788); earlier dates, and anything
// that is not a date, convert to the empty date (all fields 0), whose text is empty.
#include "foundation/bDate.h"
#include "platform/rtl/TDateTime.h"
#include <QString>
#include <cstdint>

class hbDate {
public:
    int8_t day = 0;
    uint8_t month = 0;
    int32_t year = 0;

    hbDate() = default;
    // The Hebrew date of the civil day of the value (time of day ignored), or of the day
    // after it when nextDay is set: a death after nightfall belongs to the next Hebrew day.
    explicit hbDate(TDateTime value, bool nextDay = false);
    hbDate(const bDate& civil);
    hbDate(int day, int month, int year);

    hbDate& operator=(TDateTime value);
    hbDate& operator=(const bDate& civil);
    hbDate& operator=(const hbDate&) = default;
    hbDate(const hbDate&) = default;

    // The civil date of this Hebrew date; empty when this is not a date of the calendar.
    operator bDate() const;

    bool IsEmpty() const { return day == 0 && month == 0 && year == 0; }
    // "Tishri 1 5785 ", padded with blanks to 14 characters (never cut when longer).
    QString AsString() const;
    // The anniversary of this date of death that falls in the given civil year.
    hbDate YahrzeitDate(int civilYear) const;
    // The civil date formatted with a date-time mask; empty when there is none.
    QString AsGregorian(const QString& format) const;

    friend bool operator==(const hbDate& a, const hbDate& b) {
        return a.day == b.day && a.month == b.month && a.year == b.year;
    }
};

// The AsString text of the Hebrew date of the value's day, or of the next day.
QString toHebrew(TDateTime value, bool nextDay);
