/*
 * Checks that rounding an amount to cents holds at both ends of its 64-bit raw value, where adding
 * half a cent first would overflow. A cent is 100 raw units, and halves go away from zero on
 * either side.
 */
#include "platform/rtl/Currency.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();  // ...5807
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();  // ...5808

TEST(CurrencyLimits, CentsNextToTheTypesLimitsRoundWithoutOverflow) {
    struct Case { int64_t raw; int64_t cents; };
    const Case cases[] = {
        {kMax, 92233720368547758},
        {kMax - 47, 92233720368547758},         // ...5760: 60 hundredths round up
        {kMax - 57, 92233720368547758},         // ...5750 rounds up too
        {kMax - 58, 92233720368547757},         // ...5749 rounds down
        {kMin, -92233720368547758},
        {kMin + 48, -92233720368547758},        // ...5760 below zero
        {kMin + 58, -92233720368547758},        // ...5750
        {kMin + 59, -92233720368547757},        // ...5749
        {150, 2},
        {-150, -2},
        {149, 1},
        {-149, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Currency::FromRaw(c.raw).Cents(), c.cents) << c.raw;
    // ...5760 rounds up to ...5800, which is 7 below kMax and so still fits.
    EXPECT_EQ(Currency::FromRaw(kMax - 47).RoundedToCents().Raw(), 9223372036854775800);
}

}  // namespace
