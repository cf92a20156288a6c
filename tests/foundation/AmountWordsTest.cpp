/*
 * Checks the English wording of money amounts and of plain digit strings. The parameterised cases
 * pass doubles to AmountInWords, which spells dollars and cents and drops the sign. Separate tests
 * cover Currency values, amounts that yield no words, and digit strings given straight to
 * NumberInWords. Results must match exactly, so spacing and the placing of "and" count too.
 */
#include "foundation/Amountwords.h"
#include <gtest/gtest.h>

namespace {

struct AmountCase {
    double amount;
    const char* words;
};

class AmountInWordsTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountInWordsTest, SpellsDollarsAndCents) {
    EXPECT_EQ(AmountInWords(GetParam().amount).toStdString(), GetParam().words);
}

// An "and" precedes a group's nonzero last two digits when hundreds come before them, or when a
// later group has a tens digit but no hundreds: 105 and 1050 take it, 1005 does not. Halves of a
// cent round away from zero on the decimal value, so 1.005 gives one cent although its double lies
// just below. In single precision 131072.01 would become 131072.015625 and read as two cents.
INSTANTIATE_TEST_SUITE_P(Ranges, AmountInWordsTest, ::testing::Values(
    AmountCase{0, "No Dollars and No Cents"},
    AmountCase{0.01, "No Dollars and One Cent"},
    AmountCase{0.99, "No Dollars and Ninety Nine Cents"},
    AmountCase{1, "One Dollar and No Cents"},
    AmountCase{1.01, "One Dollar and One Cent"},
    AmountCase{1.5, "One Dollar and Fifty Cents"},
    AmountCase{2, "Two Dollars and No Cents"},
    AmountCase{-3.25, "Three Dollars and Twenty Five Cents"},
    AmountCase{15.07, "Fifteen Dollars and Seven Cents"},
    AmountCase{19, "Nineteen Dollars and No Cents"},
    AmountCase{20, "Twenty Dollars and No Cents"},
    AmountCase{45.1, "Forty Five Dollars and Ten Cents"},
    AmountCase{100, "One Hundred Dollars and No Cents"},
    AmountCase{105, "One Hundred and Five Dollars and No Cents"},
    AmountCase{118, "One Hundred and Eighteen Dollars and No Cents"},
    AmountCase{250, "Two Hundred and Fifty Dollars and No Cents"},
    AmountCase{1000.01, "One Thousand Dollars and One Cent"},
    AmountCase{1005, "One Thousand Five Dollars and No Cents"},
    AmountCase{1050, "One Thousand and Fifty Dollars and No Cents"},
    AmountCase{1200, "One Thousand Two Hundred Dollars and No Cents"},
    AmountCase{2500.25, "Two Thousand Five Hundred Dollars and Twenty Five Cents"},
    AmountCase{99999.99, "Ninety Nine Thousand Nine Hundred and Ninety Nine Dollars and Ninety Nine Cents"},
    AmountCase{100001, "One Hundred Thousand One Dollars and No Cents"},
    AmountCase{1000000, "One Million Dollars and No Cents"},
    AmountCase{1002003, "One Million Two Thousand Three Dollars and No Cents"},
    AmountCase{1050000, "One Million and Fifty Thousand Dollars and No Cents"},
    AmountCase{12000000, "Twelve Million Dollars and No Cents"},
    AmountCase{2147483520, "Two Billion One Hundred and Forty Seven Million Four Hundred and Eighty Three "
                           "Thousand Five Hundred and Twenty Dollars and No Cents"},
    // Exact to the cent well past the range of single-precision amounts.
    AmountCase{16777217, "Sixteen Million Seven Hundred and Seventy Seven Thousand Two Hundred and "
                         "Seventeen Dollars and No Cents"},
    AmountCase{131072.01, "One Hundred and Thirty One Thousand and Seventy Two Dollars and One Cent"},
    AmountCase{1.005, "One Dollar and One Cent"},
    AmountCase{1.00495, "One Dollar and No Cents"},   // rounded once, not via four decimals
    AmountCase{0.125, "No Dollars and Thirteen Cents"}));

TEST(AmountInWords, CurrencyAmountsAreExact) {
    // The raw value counts ten-thousandths, so this is 12345678901.2345, whose cents round to 23.
    EXPECT_EQ(AmountInWords(Currency::FromRaw(123456789012345)).toStdString(),
              "Twelve Billion Three Hundred and Forty Five Million Six Hundred and Seventy Eight "
              "Thousand Nine Hundred and One Dollars and Twenty Three Cents");
    EXPECT_EQ(AmountInWords(Currency::FromCents(-5)).toStdString(), "No Dollars and Five Cents");
}

TEST(AmountInWords, OutOfRangeGivesNoWords) {
    EXPECT_TRUE(AmountInWords(1e300).isEmpty());
    // NaN fails every ordered comparison, so a range check that only asks whether the amount is
    // too large would let it through.
    EXPECT_TRUE(AmountInWords(std::numeric_limits<double>::quiet_NaN()).isEmpty());
}

TEST(NumberInWords, DigitTexts) {
    // A full group of "000" adds nothing and "050" brings its own leading " and ", which lets
    // groups be joined as they stand; shorter zeros read "No".
    const std::pair<const char*, const char*> cases[] = {
        {"", "No"}, {"0", "No"}, {"00", "No"}, {"000", ""}, {"05", "Five"},
        {"050", " and Fifty"}, {"25", "Twenty Five"}, {"1000000", "One Million"},
        {"1000001", "One Million One"}, {"2000000000", "Two Billion"}};
    for (const auto& [digits, words] : cases)
        EXPECT_EQ(NumberInWords(digits).toStdString(), words) << digits;
}

}  // namespace
