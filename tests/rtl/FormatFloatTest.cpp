/*
 * Checks how a number is written through a mask of digit placeholders, literal text, sections and
 * exponents. Each case pairs a mask and a value with the expected text, and one parameterised test
 * runs them all with default settings. Separate tests cover the empty mask and changed separators.
 */
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

struct FloatCase {
    const char* mask;
    double value;
    const char* expected;
};

// GoogleTest finds this function through the namespace of FloatCase and uses it when it describes
// a case. Without it a failure would show the struct as raw bytes.
void PrintTo(const FloatCase& c, std::ostream* os) { *os << "FormatFloat(\"" << c.mask << "\", " << c.value << ")"; }

class FormatFloatMask : public ::testing::TestWithParam<FloatCase> {
protected:
    void SetUp() override { ResetFormatSettings(); }
};

TEST_P(FormatFloatMask, Formats) {
    EXPECT_EQ(FormatFloat(QString::fromUtf8(GetParam().mask), GetParam().value), QString::fromUtf8(GetParam().expected));
}

// Halves round away from zero, judged on the number's 15-digit decimal text, so 2.675
// (stored as 2.67499999...) still rounds up as written.
INSTANTIATE_TEST_SUITE_P(RoundingAtHalf, FormatFloatMask, ::testing::Values(
    FloatCase{"0", 0.5, "1"}, FloatCase{"0", 1.5, "2"}, FloatCase{"0", 2.5, "3"}, FloatCase{"0", -0.5, "-1"},
    FloatCase{"0", -2.5, "-3"}, FloatCase{"0", 0.49999, "0"}, FloatCase{"0.00", 2.675, "2.68"},
    FloatCase{"0.00", 1.005, "1.01"}, FloatCase{"0.00", -2.675, "-2.68"}, FloatCase{"0.00", 0.125, "0.13"},
    FloatCase{"0.0", 0.05, "0.1"}, FloatCase{"#,##0", 999.5, "1,000"}, FloatCase{"0.000", 9.9995, "10.000"},
    FloatCase{"0.00", 1.0 / 3, "0.33"}));

// A 0 prints a digit even where the number has none, while # leaves it out, so 0.5 gives ".5" with
// #.## and "0.50" with #,##0.00. Literals between placeholders stay when the digits run out: 12345
// becomes "-1-2345". Digits past the fifteenth print as zeros, and values as large as 1e19 drop
// the mask for the exponent form.
INSTANTIATE_TEST_SUITE_P(Placeholders, FormatFloatMask, ::testing::Values(
    FloatCase{"#,##0.00", 1234567.891, "1,234,567.89"}, FloatCase{"#,##0.00", 0.5, "0.50"},
    FloatCase{"#,##0", 0, "0"}, FloatCase{"#", 0, ""}, FloatCase{"#.##", 5, "5"}, FloatCase{"#.##", 0.5, ".5"},
    FloatCase{"0.##", 5.1, "5.1"}, FloatCase{"0.0#", 5, "5.0"}, FloatCase{"00000", 42, "00042"},
    FloatCase{"000.0", 3.14159, "003.1"}, FloatCase{"0", 123456, "123456"}, FloatCase{"0.00", 1e15, "1000000000000000.00"},
    FloatCase{".00", 12.5, "12.50"}, FloatCase{"###-##-####", 123456789, "123-45-6789"},
    FloatCase{"###-##-####", 12345, "-1-2345"}, FloatCase{"#,##0", 123456789012345678.0, "123,456,789,012,346,000"},
    FloatCase{"0", 1e20, "1E20"}, FloatCase{"#,##0.00", -1e19, "-1E19"}));

// The sections serve positive, negative and zero values, and the rounded value decides: -0.001 at
// two decimals counts as zero. An empty section falls back on the first, with a minus added for
// negatives. A filled negative section must bring its own sign, so "0;0;0;extra" prints -7 as 7.
INSTANTIATE_TEST_SUITE_P(Sections, FormatFloatMask, ::testing::Values(
    FloatCase{"$#,##0.00;-$#,##0.00", 1234.5, "$1,234.50"}, FloatCase{"$#,##0.00;-$#,##0.00", -3, "-$3.00"},
    FloatCase{"$#,##0.00;($#,##0.00)", -1234.5, "($1,234.50)"}, FloatCase{"$#,##0.00", -5, "-$5.00"},
    FloatCase{"0.00;;Zero", -1.5, "-1.50"}, FloatCase{"0.00;(0.00);Zero", 0, "Zero"},
    FloatCase{"0.00;(0.00);Zero", -0.001, "Zero"}, FloatCase{"0.00;(0.00)", -0.001, "0.00"},
    FloatCase{"0.00", -0.001, "0.00"}, FloatCase{"0.00;(0.00)", 0, "0.00"}, FloatCase{"0.00;(0.00);", 0, "0.00"},
    FloatCase{"0.0;-0.0;zero", 0.04, "zero"}, FloatCase{"0.000;-0.000", 0.0005, "0.001"},
    FloatCase{"$#,##0.00;-$#,##0.00;N/A", 0, "N/A"}, FloatCase{"0;0;0;extra", -7, "7"},
    FloatCase{"\"a;b\"0;(0)", -5, "(5)"}));

// The placeholders before the point set how many digits precede the exponent: ##0.0E+0 writes
// 12345 as 123.5E+2. E+ prints a plus sign, E- only a minus. 9.96 rounds to 10.0 and is shifted to
// 1.0E+1. An E with no sign after it is plain text.
INSTANTIATE_TEST_SUITE_P(LiteralsAndExponents, FormatFloatMask, ::testing::Values(
    FloatCase{"\"Total: \"0.00", 5, "Total: 5.00"}, FloatCase{"'#'0", 7, "#7"}, FloatCase{"0 \"units\"", 3.5, "4 units"},
    FloatCase{"N/A", 5, "N/A"}, FloatCase{"N/A", -5, "N/A"}, FloatCase{"0%", 12, "12%"},
    FloatCase{"0.00E+00", 12345, "1.23E+04"}, FloatCase{"0.00E+00", 0.00012345, "1.23E-04"},
    FloatCase{"0.00E-00", 12345, "1.23E04"}, FloatCase{"0.00e-0", 0.00012345, "1.23e-4"},
    FloatCase{"0.0E+0", 0, "0.0E+0"}, FloatCase{"##0.0E+0", 12345, "123.5E+2"},
    FloatCase{"0.00E+00", -98765, "-9.88E+04"}, FloatCase{"0.0E+0", 9.96, "1.0E+1"}, FloatCase{"0E", 5, "5E"}));

TEST(FormatFloat, EmptyMaskGivesTheGeneralForm) {
    EXPECT_EQ(FormatFloat("", 1.5), "1.5");
    EXPECT_EQ(FormatFloat("", 1.0 / 3), "0.333333333333333");
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
    ResetFormatSettings();
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), "1.234.567,89");
    // A null character switches grouping off, although the mask still contains its comma.
    FormatSettings().ThousandSeparator = QChar();
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), "1234567,89");
    // A failed EXPECT does not end the test, so this reset is reached even after a mismatch.
    ResetFormatSettings();
}

}  // namespace
