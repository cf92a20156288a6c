#pragma once
// Process-wide format settings, pinned to US English and never taken from the machine's locale.
#include <QChar>
#include <QString>
#include <array>

struct TFormatSettings {
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QString ShortDateFormat = "m/d/yyyy";
    QString LongDateFormat = "dddd, mmmm d, yyyy";
    QString ShortTimeFormat = "h:nn AMPM";
    QString LongTimeFormat = "h:nn:ss AMPM";
    QString TimeAMString = "AM";
    QString TimePMString = "PM";
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;   // Sunday first
    std::array<QString, 7> LongDayNames;
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QString CurrencyString = "$";
    int CurrencyDecimals = 2;
    int TwoDigitYearCenturyWindow = 50;
};

// The settings every formatting and parsing function reads.
TFormatSettings& FormatSettings();
// Back to the US English defaults.
void ResetFormatSettings();
