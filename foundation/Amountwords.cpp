#include "foundation/Amountwords.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

const std::array<const char*, 20> kUnits = {
    "", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
    "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen",
    "Nineteen"};
const std::array<const char*, 10> kTens = {
    "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
// Group 1 is the thousands; the groups past "Billion" cover the whole range of the currency type.
const std::array<const char*, 6> kGroups = {
    "", "Thousand", "Million", "Billion", "Trillion", "Quadrillion"};

int Digit(QChar c) { return c.digitValue() < 0 ? 0 : c.digitValue(); }

QString ThreeDigitsInWords(const QString& digits) {
    const QString hundreds =
        Digit(digits[0]) == 0 ? QString() : QString(kUnits[Digit(digits[0])]) + " Hundred";
    const QString rest = NumberInWords(digits.right(2)).trimmed();
    if (!rest.isEmpty() && rest != "No") return hundreds + " and " + rest;
    return hundreds;
}

QString GroupedInWords(const QString& digits) {
    const QString head = digits.left(digits.size() - 3);
    QString result;
    int group = 1;
    for (int end = head.size(); end > 0; end -= 3, ++group) {
        const int start = std::max(0, end - 3);
        const QString words = NumberInWords(head.mid(start, end - start)).trimmed();
        if (!words.isEmpty())
            result = words + " " + kGroups[std::min<size_t>(group, kGroups.size() - 1)] + " " + result;
    }
    return (result.trimmed() + " " + NumberInWords(digits.right(3)).trimmed()).trimmed();
}

QString CentsInWords(int64_t totalCents) {
    const QString whole = NumberInWords(QString::number(totalCents / 100));
    const QString cents = NumberInWords(QString::number(totalCents % 100).rightJustified(2, '0'));
    return whole + (whole == "One" ? " Dollar and " : " Dollars and ") + cents +
           (cents == "One" ? " Cent" : " Cents");
}

}  // namespace

QString NumberInWords(const QString& digits) {
    if (digits.isEmpty() || digits == "0" || digits == "00") return "No";
    const long long n = digits.toLongLong();
    if (n < 20) return kUnits[n];
    if (digits.size() == 2) return (QString(kTens[Digit(digits[0])]) + " " + kUnits[Digit(digits[1])]).trimmed();
    if (digits.size() == 3) return ThreeDigitsInWords(digits);
    return GroupedInWords(digits);
}

QString AmountInWords(Currency amount) {
    return CentsInWords(std::llabs(amount.Cents()));
}

QString AmountInWords(double amount) {
    // Beyond the currency range (and for NaN or infinity) there are no words to give.
    constexpr double kLimit = 9.0e14;
    if (!std::isfinite(amount) || std::fabs(amount) >= kLimit) return QString();
    // Rounded once, to cents, on the amount's decimal text: going through the four decimals of
    // the currency type first would round twice and turn 1.00495 into a cent more.
    QString cents = FormatFloat(QStringLiteral("0.00"), std::fabs(amount));
    cents.remove(FormatSettings().DecimalSeparator);
    return CentsInWords(cents.toLongLong());
}
