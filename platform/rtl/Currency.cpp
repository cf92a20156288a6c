// Currency arithmetic. Doubles are taken by their shortest decimal text (the text that reads
// back as the same double, "2.675" for 2.675), so that rounding half away from zero follows
// the number the user wrote and not the binary value just below or above it. Products and
// quotients are computed exactly on that text in 128 bits and rounded once.
#include "platform/rtl/Currency.h"

#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <cmath>
#include <limits>

namespace {

using Wide = __int128;
// numeric_limits knows no __int128 in strict standard mode.
constexpr Wide WideMax = static_cast<Wide>((static_cast<unsigned __int128>(1) << 127) - 1);

constexpr int CurrencyDecimals = 4;
constexpr int MaxWidePower = 36;  // 10^36 and a 64-bit factor of ten still fit in 127 bits

[[noreturn]] void ThrowOverflow() { throw EOverflow(QStringLiteral("Currency value out of range")); }

Wide PowerOfTen(int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

// value * 10^exponent, or an overflow when that leaves 127 bits (the result then exceeds any
// Currency anyway).
Wide ScaledUp(Wide value, int exponent) {
    if (value == 0) return 0;
    if (exponent > MaxWidePower) ThrowOverflow();
    const Wide factor = PowerOfTen(exponent);
    const Wide magnitude = value < 0 ? -value : value;
    if (magnitude > WideMax / factor) ThrowOverflow();
    return value * factor;
}

int64_t Narrow(Wide value) {
    if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min()) ThrowOverflow();
    return static_cast<int64_t>(value);
}

// numerator / denominator rounded half away from zero.
Wide RoundedQuotient(Wide numerator, Wide denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    const Wide twiceRemainder = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twiceRemainder >= denominator) quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// A double as an exact decimal: significand * 10^scale.
struct ExactDecimal {
    Wide significand = 0;
    int scale = 0;
};

ExactDecimal ExactFromDouble(double value) {
    if (!std::isfinite(value)) ThrowOverflow();
    const qor::DecimalDigits digits = qor::DecimalFromDouble(value, 0);
    ExactDecimal exact;
    for (char d : digits.digits) exact.significand = exact.significand * 10 + (d - '0');
    if (digits.negative) exact.significand = -exact.significand;
    exact.scale = digits.exponent - static_cast<int>(digits.digits.size());
    return exact;
}

// raw * factor, with factor = significand * 10^scale.
int64_t MultiplyRaw(int64_t raw, const ExactDecimal& factor) {
    const Wide product = static_cast<Wide>(raw) * factor.significand;  // below 10^37
    if (product == 0) return 0;
    if (factor.scale >= 0) return Narrow(ScaledUp(product, factor.scale));
    if (-factor.scale > MaxWidePower) return 0;
    return Narrow(RoundedQuotient(product, PowerOfTen(-factor.scale)));
}

// raw / divisor, with divisor = significand * 10^scale.
int64_t DivideRaw(int64_t raw, const ExactDecimal& divisor) {
    if (divisor.significand == 0) throw EZeroDivide(QStringLiteral("Division by zero"));
    if (raw == 0) return 0;
    if (divisor.scale > 0) {
        if (divisor.scale > 20) return 0;  // the divisor exceeds 10^20: below half a unit
        return Narrow(RoundedQuotient(raw, divisor.significand * PowerOfTen(divisor.scale)));
    }
    return Narrow(RoundedQuotient(ScaledUp(raw, -divisor.scale), divisor.significand));
}

}  // namespace

Currency::Currency(double value) {
    ExactDecimal exact = ExactFromDouble(value);
    exact.scale += CurrencyDecimals;
    raw_ = MultiplyRaw(1, exact);
}

double Currency::ToDouble() const { return static_cast<double>(raw_) / 10000.0; }

// Rounded on the remainder: adding half a cent first would overflow near the type's limits.
int64_t Currency::Cents() const {
    const int64_t whole = raw_ / 100;
    const int64_t rest = raw_ % 100;
    if (rest >= 50) return whole + 1;
    if (rest <= -50) return whole - 1;
    return whole;
}

Currency Currency::RoundedToCents() const { return FromCents(Cents()); }

Currency Currency::operator*(double factor) const { return FromRaw(MultiplyRaw(raw_, ExactFromDouble(factor))); }

Currency Currency::operator/(double divisor) const { return FromRaw(DivideRaw(raw_, ExactFromDouble(divisor))); }

QString CurrToStr(Currency value) {
    const qor::DecimalDigits digits = qor::DecimalFromTenThousandths(value.Raw());
    if (digits.IsZero()) return QStringLiteral("0");
    QString text = digits.negative ? QStringLiteral("-") : QString();
    const int integers = digits.IntegerDigitCount();
    for (int place = integers; place >= 1; --place) text += QChar(digits.DigitAtPlace(place));
    if (integers == 0) text += '0';
    const int decimals = digits.FractionDigitCount();
    if (decimals > 0) {
        text += FormatSettings().DecimalSeparator;
        for (int place = 0; place > -decimals; --place) text += QChar(digits.DigitAtPlace(place));
    }
    return text;
}
