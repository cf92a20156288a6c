/*
 * Turns doubles and ten-thousandths into decimal digits with an exponent, and rounds on those
 * digits. Both conversions leave no zeros at either end and show zero as an empty string with
 * exponent 0, which the rounding and digit lookups rely on. Both public rounding functions only
 * work out how many leading digits to keep and leave the rest to one shared helper.
 */
#include "platform/rtl/DecimalDigits.h"

#include <charconv>
#include <cstdlib>

namespace qor {

int DecimalDigits::FractionDigitCount() const {
    const int count = static_cast<int>(digits.size()) - exponent;
    return count > 0 ? count : 0;
}

// Example: 12.5 is digits "125" with exponent 2, so place 1 reads index 1 ('2') and place 0 reads
// index 2 ('5').
char DecimalDigits::DigitAtPlace(int place) const {
    const int index = exponent - place;
    if (index < 0 || index >= static_cast<int>(digits.size())) return '0';
    return digits[static_cast<size_t>(index)];
}

namespace {

void TrimTrailingZeros(DecimalDigits& value) {
    while (!value.digits.empty() && value.digits.back() == '0') value.digits.pop_back();
    if (value.digits.empty()) value.exponent = 0;
}

// Reads "d.ddde[+-]xx" as written by to_chars in scientific form.
DecimalDigits FromScientificText(const char* first, const char* last) {
    DecimalDigits result;
    const char* p = first;
    if (p != last && *p == '-') {
        result.negative = true;
        ++p;
    }
    for (; p != last && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') result.digits.push_back(*p);
    int exponent10 = 0;
    if (p != last) exponent10 = std::atoi(std::string(p + 1, last).c_str());
    // Scientific text has one digit before the point, the 0.<digits> form none, hence the extra
    // one: 1.25e+01 becomes "125" with exponent 2.
    result.exponent = exponent10 + 1;
    TrimTrailingZeros(result);
    if (result.IsZero()) result.negative = false;
    return result;
}

}  // namespace

DecimalDigits DecimalFromDouble(double value, int significantDigits) {
    char buffer[64];
    const auto converted = significantDigits > 0
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                        significantDigits - 1)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return FromScientificText(buffer, converted.ptr);
}

DecimalDigits DecimalFromTenThousandths(int64_t raw) {
    DecimalDigits result;
    result.negative = raw < 0;
    // Through unsigned so that the most negative value keeps its magnitude.
    uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    result.digits = std::to_string(magnitude);
    // The last four digits are decimals: 15000 gives exponent 1 and, once trimmed, "15", which is
    // 1.5.
    result.exponent = static_cast<int>(result.digits.size()) - 4;
    size_t leading = result.digits.find_first_not_of('0');
    if (leading == std::string::npos) return {};
    result.digits.erase(0, leading);
    TrimTrailingZeros(result);
    return result;
}

namespace {

// Keeps the first `keep` digits and rounds half away from zero on the next one.
void RoundKeeping(DecimalDigits& value, int keep) {
    if (value.IsZero() || keep >= static_cast<int>(value.digits.size())) return;
    // The first digit lies at least one place below the rounding digit, so the value cannot round
    // up: 0.04 to no decimals is zero.
    if (keep < 0) {
        value.digits.clear();
        TrimTrailingZeros(value);
        return;
    }
    const bool roundUp = value.digits[static_cast<size_t>(keep)] >= '5';
    value.digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && value.digits[static_cast<size_t>(i)] == '9') value.digits[static_cast<size_t>(i--)] = '0';
        // The carry ran past the front: 9.996 to two decimals keeps "999", which turns to "000",
        // then "1000" with exponent 2, trimmed to "1", so 10.
        if (i < 0) {
            value.digits.insert(value.digits.begin(), '1');
            ++value.exponent;
        } else {
            ++value.digits[static_cast<size_t>(i)];
        }
    }
    TrimTrailingZeros(value);
}

}  // namespace

void RoundToDecimals(DecimalDigits& value, int decimals) { RoundKeeping(value, value.exponent + decimals); }

void RoundToSignificant(DecimalDigits& value, int digits) { RoundKeeping(value, digits); }

}  // namespace qor
