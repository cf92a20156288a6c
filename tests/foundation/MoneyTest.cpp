/*
 * Checks the money helpers through the text and numbers they return: currency, percent and decimal
 * text, phone, SSN and ZIP layouts, rounding, conversion to whole pennies, and reading packed
 * money bytes as a double. The tests stand on their own except for the format settings, which
 * belong to the whole process and have to be put back by the test that changes them.
 */
#include "foundation/Qormoney.h"
#include "platform/rtl/FormatSettings.h"
#include "support/ScriptedUi.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

// The minus sign goes before the dollar sign, and the optional second argument replaces the text
// for zero alone: 0 gives N/A, while 7 is still formatted.
TEST(FormatCurrency, MaskAndZeroText) {
    EXPECT_EQ(FormatCurrency(Currency(1234.5)), "$1,234.50");
    EXPECT_EQ(FormatCurrency(Currency(-3)), "-$3.00");
    EXPECT_EQ(FormatCurrency(Currency(0)), "$0.00");
    EXPECT_EQ(FormatCurrency(Currency(0), "N/A"), "N/A");
    EXPECT_EQ(FormatCurrency(Currency(7), "N/A"), "$7.00");
    EXPECT_EQ(FormatCurrency(Currency(1234567.891)), "$1,234,567.89");
}

TEST(FormatCurrency, Average) {
    // A count of zero gives N/A instead of dividing.
    EXPECT_EQ(FormatCurrencyAverage(Currency(100), 0), "N/A");
    EXPECT_EQ(FormatCurrencyAverage(Currency(100), 3), "$33.33");
    EXPECT_EQ(FormatCurrencyAverage(Currency(-100), 3), "-$33.33");
}

TEST(FormatNumbers, PercentAndDecimal) {
    EXPECT_EQ(FormatPct(Currency(12.5)), "12.50%");
    EXPECT_EQ(FormatPct(Currency(0)), "0.00%");
    EXPECT_EQ(FormatDecimal(3.14159, 3), "3.142");
    EXPECT_EQ(FormatDecimal(-2.5, 0), "-3");
    // Six significant digits are kept first, which rounds 123456.789 to 123457, and the two
    // decimals are then filled with zeros.
    EXPECT_EQ(FormatDecimal(123456.789, 2), "123457.00");
    // More whole digits than the precision of six: the scientific form.
    EXPECT_EQ(FormatDecimal(1234567.891, 2), "1.23457E+06");
    EXPECT_EQ(FormatDecimal(-1000000, 0), "-1.00000E+6");
    EXPECT_EQ(FormatPct(Currency(1234567.5)), "1.23457E+06%");
}

TEST(FormatNumbers, FixedNotationUsesTheDecimalSeparator) {
    // Both texts are made and the settings reset before anything is compared, so a comma cannot
    // leak into tests that expect a point.
    FormatSettings().DecimalSeparator = ',';
    const QString pct = FormatPct(Currency(12.5));
    const QString decimal = FormatDecimal(0, 2);
    ResetFormatSettings();
    EXPECT_EQ(pct, "12,50%");
    EXPECT_EQ(decimal, "0,00");
}

TEST(FormatNumbers, IdentificationNumbers) {
    const std::tuple<QString (*)(const QString&), const char*, const char*> cases[] = {
        {FormatPhone, "(502) 555-1234", "502-555-1234"},
        {FormatPhone, "555 1234", "555-1234"},
        {FormatPhone, "5551", "5551"},
        {FormatSSN, "123 45 6789", "123-45-6789"},
        {FormatZipCode, "12345", "12345"},
        {FormatZipCode, "12345 6789", "12345-6789"},
        {FormatZipCode, "k1a 0b1", "K1A0B1"},
    };
    for (const auto& [format, input, expected] : cases)
        EXPECT_EQ(format(input).toStdString(), expected) << input;
}

TEST(Rounding, RoundToDecimals) {
    // Halves go away from zero, also for values such as 1.005 whose binary form lies slightly
    // below the half. A digit count of 7 gives the two-decimal result, 1.23.
    const std::tuple<double, int, double> cases[] = {
        {2.345, 2, 2.35}, {-2.345, 2, -2.35}, {1.2345, 7, 1.23}, {0, 3, 0}, {1.005, 2, 1.01},
        {1.05, 1, 1.1}, {1.0005, 3, 1.001}, {2.344, 2, 2.34},
        // Far beyond what a 32-bit intermediate could hold.
        {98765432109.125, 2, 98765432109.13}};
    for (const auto& [value, digits, expected] : cases)
        EXPECT_DOUBLE_EQ(round(value, digits), expected) << value << " " << digits;
}

TEST(Rounding, Pennies) {
    EXPECT_EQ(Pennies(12.34), 1234);
    // Fractions of a penny are cut, not rounded: 0.019 is 1.9 pennies and gives 1.
    EXPECT_EQ(Pennies(0.019), 1);
    EXPECT_EQ(Pennies(-12.34), -1234);
    EXPECT_EQ(Pennies(131072.01), 13107201);
    EXPECT_EQ(Pennies(50000000.01), 5000000001LL);
    EXPECT_EQ(Pennies(Currency(12.34)), 1234);
    EXPECT_EQ(Pennies(Currency::FromRaw(190)), 1);
}

TEST(Rounding, PenniesReportsArithmeticFailure) {
    // The expectation has to stand before the call: Pennies reports the infinite value in a
    // message and then returns 0.
    qor::test::Script().ExpectMessage("Rounding exception: ");
    EXPECT_EQ(Pennies(std::numeric_limits<double>::infinity()), 0);
}

TEST(PackedMoney, Nibbles) {
    money negative;
    // Read as hex digits, the first seven are 0123456, with the last two of them as cents, and the
    // closing D goes with the minus sign. The positive value below ends in C.
    const uint8_t negativeBytes[4] = {0x01, 0x23, 0x45, 0x6D};
    std::copy(std::begin(negativeBytes), std::end(negativeBytes), negative.bytes);
    EXPECT_DOUBLE_EQ(static_cast<double>(negative), -1234.56);

    money one;
    const uint8_t oneBytes[4] = {0x00, 0x00, 0x10, 0x0C};
    std::copy(std::begin(oneBytes), std::end(oneBytes), one.bytes);
    EXPECT_DOUBLE_EQ(static_cast<double>(one), 1.0);

    EXPECT_DOUBLE_EQ(static_cast<double>(money()), 0.0);
}

}  // namespace
