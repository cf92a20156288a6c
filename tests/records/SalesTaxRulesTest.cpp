// The sales-tax rules apart from the tables: the state rules, the bases, and rounding to cents.
#include "records/Salestax.h"
#include <gtest/gtest.h>

using qor::ComputeSalesTax;
using qor::SalesTaxSettings;
using qor::TaxableLine;
using qor::TaxOn;

namespace {

// Checks ComputeSalesTax and TaxOn with plain values and no database. The small builders below
// make lines that count towards the first tax base, the second, both or neither, and Settings
// supplies rates of 5, 2 and 3 percent unless a case gives others. Each TaxCase goes through one
// parameterised test that compares both taxes to the cent.
Currency Amount(double value) { return Currency(value); }

TaxableLine Both(double amount) { return {Amount(amount), true, true}; }
TaxableLine First(double amount) { return {Amount(amount), true, false}; }
TaxableLine Second(double amount) { return {Amount(amount), false, true}; }
TaxableLine Untaxed(double amount) { return {Amount(amount), false, false}; }

SalesTaxSettings Settings(const char* state, double exempt, double cap, double rate1 = 5, double rate2 = 2,
                          double rate3 = 3)
{
    // The values are placed by position: three rates, the exempt amount, the cap, the state. In
    // the TN cases the exempt amount acts as the threshold and the cap as the top of the band.
    return {Amount(rate1), Amount(rate2), Amount(rate3), Amount(exempt), Amount(cap), QString::fromLatin1(state)};
}

// The text in what is printed on failure, because the generated test names carry only a number.
struct TaxCase {
    const char* what;
    SalesTaxSettings settings;
    std::vector<TaxableLine> lines;
    double tax1;
    double tax2;
};

class SalesTaxRules : public ::testing::TestWithParam<TaxCase> {};

TEST_P(SalesTaxRules, GiveTheTaxOfEachCode)
{
    const TaxCase& c = GetParam();
    const qor::SalesTax tax = ComputeSalesTax(c.settings, c.lines);
    EXPECT_EQ(tax.tax1, Amount(c.tax1)) << c.what;
    EXPECT_EQ(tax.tax2, Amount(c.tax2)) << c.what;
}

// The first TN case adds up as 3000 at 5% = 150, plus the band from 1000 to 2000 at 3% = 30, so
// 180; the second tax is 1000 at 2% = 20. Where rounding happens shows with two lines of 0.10 at
// 5%: TN rounds 0.005 to 0.01 twice and gets 0.02, the general rule taxes 0.20 once and gets 0.01.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalesTaxRules,
    ::testing::Values(
        TaxCase{"TN: rate 1 on the line plus rate 3 on the band, rate 2 up to the threshold",
                Settings("TN", 1000, 2000), {Both(3000)}, 180.00, 20.00},
        TaxCase{"general rule, nothing exempt", Settings("GA", 0, 0), {Both(3000)}, 150.00, 60.00},
        TaxCase{"no taxable lines", Settings("GA", 0, 0), {Untaxed(3000), Untaxed(25)}, 0, 0},
        TaxCase{"half a cent rounds up", Settings("GA", 0, 0), {First(0.10)}, 0.01, 0},
        TaxCase{"under half a cent rounds to nothing", Settings("GA", 0, 0), {First(0.09)}, 0, 0},
        TaxCase{"general rule: exempt above the base", Settings("GA", 5000, 0), {First(3000)}, 0, 0},
        TaxCase{"general rule: exempt comes off the first base only", Settings("GA", 1000, 0), {Both(3000)},
                100.00, 60.00},
        TaxCase{"NC: cap 0 leaves no second tax, the first base keeps its exempt", Settings("NC", 1000, 0),
                {Both(500)}, 25.00, 0},
        TaxCase{"NC: the second base is capped", Settings("NC", 0, 2000), {Second(3000)}, 0, 40.00},
        TaxCase{"TN: a line of exactly the threshold has no band part", Settings("TN", 1000, 2000), {Both(1000)},
                50.00, 20.00},
        TaxCase{"lower-case tn follows the general rule", Settings("tn", 1000, 2000), {Both(3000)}, 100.00,
                60.00},
        TaxCase{"TN rounds each line, others only the totals", Settings("TN", 5000, 5000),
                {First(0.10), First(0.10)}, 0.02, 0},
        TaxCase{"general rule rounds the total", Settings("GA", 0, 0), {First(0.10), First(0.10)}, 0.01, 0},
        TaxCase{"TN: a band top below the threshold adds nothing", Settings("TN", 1000, 0), {First(3000)}, 150.00,
                0},
        TaxCase{"a credit line lowers the base", Settings("GA", 0, 0), {First(1000), First(-200)}, 40.00, 0},
        TaxCase{"fractional rates", Settings("GA", 0, 0, 7.25, 0.125), {Both(199.99)}, 14.50, 0.25}));

TEST(TaxOnAmount, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(TaxOn(Amount(0.10), Amount(5)), Amount(0.01));
    // A credit mirrors the charge: -0.005 goes to -0.01, so a line and its reversal cancel out.
    EXPECT_EQ(TaxOn(Amount(-0.10), Amount(5)), Amount(-0.01));
    EXPECT_EQ(TaxOn(Amount(0.30), Amount(1.5)), Amount(0.00));   // 0.0045
    EXPECT_EQ(TaxOn(Amount(1000000), Amount(9.9999)), Amount(99999.00));
}

}  // namespace
