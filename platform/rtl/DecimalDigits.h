#pragma once
// A number as decimal digits: the form in which the run-time library rounds and formats, so
// that rounding follows the decimal text a user sees rather than the binary value behind it.
#include <cstdint>
#include <QString>
#include <string>

namespace qor {

struct DecimalDigits {
    bool negative = false;
    std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
    int exponent = 0;    // the value is 0.<digits> x 10^exponent

    bool IsZero() const { return digits.empty(); }
    // Digits before the decimal point (0 for a value below 1).
    int IntegerDigitCount() const { return IsZero() || exponent < 0 ? 0 : exponent; }
    // Digits after the decimal point up to the last significant one.
    int FractionDigitCount() const;
    // The digit at a position counted from the decimal point: place 1 is the units,
    // place 0 the tenths, place -1 the hundredths and so on; '0' outside the digits.
    char DigitAtPlace(int place) const;
};

// The double rounded to the given number of significant digits (the classic general
// conversions use 15), or, with 0, the shortest text that reads back as the same double.
DecimalDigits DecimalFromDouble(double value, int significantDigits);
// An exact value of ten-thousandths.
DecimalDigits DecimalFromTenThousandths(int64_t raw);

// Rounding half away from zero on the digits.
void RoundToDecimals(DecimalDigits& value, int decimals);
void RoundToSignificant(DecimalDigits& value, int digits);

// FormatFloat's mask language applied to digits that are not yet rounded. Returns false when
// the integer part is too long for a mask without exponent (over 18 digits); the caller then
// falls back to its general form.
bool FormatDecimal(const QString& format, const DecimalDigits& value, QString& result);

}  // namespace qor
