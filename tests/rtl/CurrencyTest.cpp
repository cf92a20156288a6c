/*
 * Checks a money type that holds its amount as a whole number of ten-thousandths, so raw 10050
 * stands for 1.005. The tests run from building a value out of a double, through sums, cents,
 * products and quotients, to the text forms. What does not fit four decimals is rounded half away
 * from zero, and a result beyond the range raises an error.
 */
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(Currency, FromDoubleRoundsHalfAwayFromZeroOnTheDecimalText) {
    // The decimal text decides, not the binary value behind it: 1.23445 is 12344.5 units as
    // written and gives 12345, whichever side of the half the stored double falls on.
    struct Case {
        double value;
        int64_t raw;
    } cases[] = {
        {0, 0}, {1.005, 10050}, {0.00005, 1}, {-0.00005, -1}, {0.00004999, 0}, {1.23445, 12345},
        {1.23455, 12346}, {-1.23455, -12346}, {2.67495, 26750}, {0.1 + 0.2, 3000}, {-2.5, -25000},
        {1e10, 100000000000000LL}, {922337203685477.0, 9223372036854770000LL}, {1e-300, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Currency(c.value).Raw(), c.raw) << c.value;
    EXPECT_THROW(Currency(1e20), EOverflow);
    EXPECT_THROW(Currency{std::numeric_limits<double>::quiet_NaN()}, EOverflow);
}

TEST(Currency, SumsAreExact) {
    Currency sum;
    // 0.1 becomes exactly 1000 units, so ten additions give 10000. The same loop on doubles ends
    // just below 1.
    for (int i = 0; i < 10; ++i) sum += Currency(0.1);
    EXPECT_EQ(sum, Currency(1.0));
    EXPECT_EQ(Currency(0.1) * int64_t{3}, Currency(0.3));
    EXPECT_EQ(Currency(0.1) * 3, Currency(0.3));
    EXPECT_EQ(Currency(5) - Currency(7.25), Currency(-2.25));
    EXPECT_EQ(Currency(1.5).ToDouble(), 1.5);
    EXPECT_EQ(Currency(0.1).ToDouble(), 0.1);
}

TEST(Currency, CentsRoundHalfAwayFromZero) {
    struct Case {
        int64_t raw;
        int64_t cents;
    } cases[] = {{12345, 123}, {12349, 123}, {12350, 124}, {-12349, -123}, {-12350, -124}, {0, 0}, {49, 0}, {50, 1}, {-50, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Currency::FromRaw(c.raw).Cents(), c.cents) << c.raw;
        EXPECT_EQ(Currency::FromRaw(c.raw).RoundedToCents().Raw(), c.cents * 100) << c.raw;
    }
}

TEST(Currency, MultiplicationAndDivisionRoundOnce) {
    EXPECT_EQ((Currency(10) * 1.15).Raw(), 115000);
    EXPECT_EQ((Currency::FromRaw(1) * 0.5).Raw(), 1);
    EXPECT_EQ((Currency::FromRaw(-1) * 0.5).Raw(), -1);
    EXPECT_EQ((Currency::FromRaw(3) * 0.5).Raw(), 2);
    // As written the product is 10001.5 units, which rounds up to 10002. The stored factor would
    // give 10001.
    EXPECT_EQ((Currency(1) * 1.00015).Raw(), 10002) << "1.00015 is stored as 1.000149999...";
    EXPECT_EQ((Currency(19.99) * 0.0825).Raw(), 16492);  // 1.6491750 -> 1.6492
    EXPECT_EQ((Currency(100) / 3).Raw(), 333333);
    EXPECT_EQ((Currency(200) / 3).Raw(), 666667);
    EXPECT_EQ((Currency(-200) / 3).Raw(), -666667);
    EXPECT_EQ((Currency::FromRaw(1) / 2).Raw(), 1);
    EXPECT_EQ((Currency::FromRaw(-1) / 2).Raw(), -1);
    EXPECT_EQ((Currency(1) / 0.1).Raw(), 100000);
    // A result smaller than half a unit becomes 0 without an error, whereas one that is too large
    // raises EOverflow.
    EXPECT_EQ((Currency(1) / 1e30).Raw(), 0);
    EXPECT_EQ((Currency(1) * 1e-30).Raw(), 0);
    EXPECT_THROW(Currency(1) / 0.0, EZeroDivide);
    EXPECT_THROW(Currency(1e14) * 1000.0, EOverflow);
    EXPECT_THROW(Currency(1) / 1e-30, EOverflow);
}

TEST(Currency, Texts) {
    // There is no fixture here, so the test itself makes sure of the default separators.
    ResetFormatSettings();
    EXPECT_EQ(CurrToStr(Currency(1234.5)), "1234.5");
    EXPECT_EQ(CurrToStr(Currency(0)), "0");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(-1)), "-0.0001");
    EXPECT_EQ(CurrToStr(Currency(100)), "100");
    EXPECT_EQ(CurrToStr(Currency(-0.5)), "-0.5");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(INT64_MAX)), "922337203685477.5807");

    const QString money = "$#,##0.00;-$#,##0.00";
    EXPECT_EQ(FormatCurr(money, Currency(1234.5)), "$1,234.50");
    EXPECT_EQ(FormatCurr(money, Currency(-3)), "-$3.00");
    EXPECT_EQ(FormatCurr(money, Currency(0)), "$0.00");
    EXPECT_EQ(FormatCurr(money + ";N/A", Currency(0)), "N/A");
    // The section is chosen after rounding: at two decimals -0.004 is zero, so the third section
    // applies and not the negative one.
    EXPECT_EQ(FormatCurr(money + ";N/A", Currency(-0.004)), "N/A") << "rounds to zero";
    EXPECT_EQ(FormatCurr(money, Currency(0.005)), "$0.01");
    EXPECT_EQ(FormatCurr(money, Currency(-0.005)), "-$0.01");
    EXPECT_EQ(FormatCurr(money, Currency(9999999999.0)), "$9,999,999,999.00");
    EXPECT_EQ(FormatCurr(money, Currency::FromRaw(INT64_MAX)), "$922,337,203,685,477.58");
    // A mask without digit placeholders prints its literal text and drops the amount.
    EXPECT_EQ(FormatCurr("N/A", Currency(12)), "N/A");
    EXPECT_EQ(FormatCurr("", Currency(2.5)), "2.5");
}

}  // namespace
