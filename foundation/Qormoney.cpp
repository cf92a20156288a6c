#include "foundation/Qormoney.h"
#include "foundation/Qorstrings.h"
#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include <algorithm>
#include <cmath>

namespace {

const QString kCurrencyMask = "$#,##0.00;-$#,##0.00";

// The scientific form that the classic fixed format falls back to: `precision` significant
// digits as d.ddddd, then "E", the exponent's sign and at least `exponentDigits` (0 to 4) digits.
QString ExponentText(double value, int precision, int exponentDigits) {
    const qor::DecimalDigits decimal = qor::DecimalFromDouble(value, precision);
    const QString digits = QString::fromLatin1(decimal.digits.c_str()).leftJustified(precision, '0');
    const int exponent = decimal.exponent - 1;
    QString text = decimal.negative ? QStringLiteral("-") : QString();
    text += digits.left(1);
    if (precision > 1) text += FormatSettings().DecimalSeparator + digits.mid(1);
    text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    return text + QString::number(std::abs(exponent))
                      .rightJustified(std::clamp(exponentDigits, 0, 4), '0');
}

// Fixed notation as the classic float-to-text conversion gives it: at most `precision`
// significant digits, `digits` decimals, zeros past the precision, the locale's decimal
// separator; the exponent form when the whole part has more digits than the precision.
QString FixedText(double value, int precision, int digits) {
    const QChar point = FormatSettings().DecimalSeparator;
    if (value == 0) return QString::number(0.0, 'f', digits).replace('.', point);
    const int wholeDigits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    if (wholeDigits > precision) return ExponentText(value, precision, digits);
    const int kept = std::max(0, std::min(digits, precision - wholeDigits));
    const double scale = std::pow(10.0, kept);
    const double rounded = std::trunc(value * scale + (value < 0 ? -0.5 : 0.5)) / scale;
    // Rounding 999999.5 carries into a seventh whole digit.
    if (std::fabs(rounded) >= std::pow(10.0, precision)) return ExponentText(value, precision, digits);
    return QString::number(rounded, 'f', digits).replace('.', point);
}

// Inserts a hyphen before each of the given (zero-based) positions, last first.
QString Hyphenate(QString text, std::initializer_list<int> positions) {
    for (auto it = std::rbegin(positions); it != std::rend(positions); ++it) text.insert(*it, '-');
    return text;
}

}  // namespace

const QString& CurrencyMask() { return kCurrencyMask; }

QString FormatCurrency(Currency value, const QString& zeroText) {
    const QString mask = zeroText.isEmpty() ? kCurrencyMask : kCurrencyMask + ";" + zeroText;
    return FormatCurr(mask, value);
}

QString FormatCurrencyAverage(Currency total, float count, const QString& zeroText) {
    if (count == 0) return "N/A";
    const double quotient = std::trunc(static_cast<double>(total.Raw()) / count);
    return FormatCurrency(Currency::FromRaw(static_cast<int64_t>(quotient)), zeroText);
}

QString FormatPct(Currency value) { return FixedText(value.ToDouble(), 6, 2) + "%"; }

QString FormatDecimal(double value, int digits) { return FixedText(value, 6, digits); }

QString FormatZipCode(const QString& text) {
    const QString digits = Scrunch(text);
    return digits.size() == 9 ? Hyphenate(digits, {5}) : digits;
}

QString FormatPhone(const QString& text) {
    const QString digits = Scrunch(text);
    if (digits.size() == 7) return Hyphenate(digits, {3});
    if (digits.size() == 10) return Hyphenate(digits, {3, 6});
    return digits;
}

QString FormatSSN(const QString& text) {
    const QString digits = Scrunch(text);
    return digits.size() == 9 ? Hyphenate(digits, {3, 5}) : digits;
}

double round(double value, int digits) {
    if (std::fabs(value) == 0) return 0;
    const double factor = digits == 1 ? 10 : digits == 3 ? 1000 : 100;
    const double scaled = value * factor;
    // Truncating in floating point keeps large amounts from overflowing an integer.
    const double n = std::trunc(scaled < 0 ? scaled - 0.500001 : scaled + 0.500001);
    return n / factor;
}

int64_t Pennies(double amount) {
    const double cents = round(amount * 100, 2);
    if (!std::isfinite(cents) || std::fabs(cents) >= 9.2e18) {
        qor::ui().ShowMessage("Rounding exception: " + FloatToStr(amount));
        return 0;
    }
    return static_cast<int64_t>(std::trunc(cents));
}

int64_t Pennies(Currency amount) { return amount.Raw() / 100; }

money::operator double() const {
    auto nibble = [this](int i) { return (bytes[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F; };
    const double amount = nibble(0) * 10000.0 + nibble(1) * 1000.0 + nibble(2) * 100.0 +
                          nibble(3) * 10.0 + nibble(4) + nibble(5) * 0.1 + nibble(6) * 0.01;
    return ::round(nibble(7) == 0xD ? -amount : amount, 2);
}
