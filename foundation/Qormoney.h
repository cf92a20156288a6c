#pragma once
// Display texts of amounts, percentages, ZIP codes, phone and social-security numbers, the
// system's rounding to cents, and the packed four-byte money record.
#include "platform/rtl/Currency.h"
#include <QString>
#include <cstdint>

// The system's money format, "$#,##0.00;-$#,##0.00": a credit reads "-$1,000.00". A print mask
// that shows amounts gives it, so that a document writes money as FormatCurrency does.
const QString& CurrencyMask();
QString FormatCurrency(Currency value, const QString& zeroText = QString());
// "N/A" for a count of 0; the quotient is truncated toward zero in ten-thousandths.
QString FormatCurrencyAverage(Currency total, float count, const QString& zeroText = QString());
QString FormatPct(Currency value);
QString FormatDecimal(double value, int digits);

QString FormatZipCode(const QString& text);
QString FormatPhone(const QString& text);
QString FormatSSN(const QString& text);

// Rounds to 1, 2 or 3 decimals (any other count means 2), moving values whose scaled fraction
// is 0.499999 or more away from zero.
double round(double value, int digits);
// Whole cents, truncated toward zero.
int64_t Pennies(double amount);
int64_t Pennies(Currency amount);

// A packed-decimal amount: eight nibbles, five digits before the point, two after, and a sign
// nibble (0xD negative).
struct money {
    money() = default;
    operator double() const;
    uint8_t bytes[4] = {0, 0, 0, 0};
};
