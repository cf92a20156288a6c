#pragma once
// Formatting and parsing of numbers and dates with the pinned format settings.
#include "platform/rtl/TDateTime.h"
#include <QString>
#include <cstdint>

// Mask languages.
QString FormatDateTime(const QString& format, TDateTime value);  // empty mask: the default form
QString FormatFloat(const QString& format, double value);

// Numbers.
QString IntToStr(int64_t value);
QString FloatToStr(double value);                 // 15 significant digits, no exponent where it fits
// Integers: blanks around the number are ignored; "$1F" and "0x1F" are hexadecimal.
int StrToInt(const QString& text);                // raises EConvertError
int StrToIntDef(const QString& text, int fallback);
bool TryStrToInt(const QString& text, int& value);
int64_t StrToInt64(const QString& text);          // raises EConvertError
int64_t StrToInt64Def(const QString& text, int64_t fallback);
bool TryStrToInt64(const QString& text, int64_t& value);
double StrToFloat(const QString& text);           // raises EConvertError
double StrToFloatDef(const QString& text, double fallback);
bool TryStrToFloat(const QString& text, double& value);
// An amount as money shows it or as a person types it: "1,295.50", "$1,295.50", "-250",
// "-$249.50", "($249.50)". Thousands separators must stand between groups of three digits.
double StrToMoney(const QString& text);           // raises EConvertError
bool TryStrToMoney(const QString& text, double& value);

// Dates and times in the short forms (m/d/yyyy and h:nn:ss with an optional AM/PM). A year of
// one or two digits falls in the window of TwoDigitYearCenturyWindow years before the clock's
// year; a date without a year is in the clock's year. Errors read "'x' is not a valid date".
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);           // time alone below 1, date alone at midnight
TDateTime StrToDate(const QString& text);         // raises EConvertError
TDateTime StrToDateDef(const QString& text, TDateTime fallback);
bool TryStrToDate(const QString& text, TDateTime& value);
TDateTime StrToTime(const QString& text);
bool TryStrToTime(const QString& text, TDateTime& value);
TDateTime StrToDateTime(const QString& text);
bool TryStrToDateTime(const QString& text, TDateTime& value);
