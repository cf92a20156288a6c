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
// Group 1 is the thousands; the groups past "Billion" cover the currency type and more.
const std::array<const char*, 12> kGroups = {
    "", "Thousand", "Million", "Billion", "Trillion", "Quadrillion", "Quintillion", "Sextillion",
    "Septillion", "Octillion", "Nonillion", "Decillion"};
constexpr qsizetype kMaxDigits = 3 * qsizetype(kGroups.size());

int Digit(QChar c) { return c.unicode() - '0'; }

bool AllDigits(const QString& digits) {
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The value of the digits when it is below 20, else -1; leading zeros do not count.
int SmallValue(const QString& digits) {
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0')) ++first;
    if (digits.size() - first > 2) return -1;
    int value = 0;
    for (qsizetype i = first; i < digits.size(); ++i) value = value * 10 + Digit(digits[i]);
    return value < 20 ? value : -1;
}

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
            result = words + " " + kGroups[group] + " " + result;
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

// Only plain decimal digits have words: a sign, a point or any other character, and numbers of
// more digits than the group words reach, give an empty text.
QString NumberInWords(const QString& digits) {
    if (digits.isEmpty() || digits == "0" || digits == "00") return "No";
    if (!AllDigits(digits) || digits.size() > kMaxDigits) return QString();
    if (const int n = SmallValue(digits); n >= 0) return kUnits[n];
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
