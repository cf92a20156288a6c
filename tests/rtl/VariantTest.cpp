/*
 * Covers Variant as a tagged value: which kind a constructor gives, how a value converts to text,
 * bool, number, currency or date, and how it passes through QVariant and compares with others.
 * Null converts to an empty, false or zero value, while text that does not parse and numbers out
 * of range raise EConvertError. The text forms depend on the shared format settings, which the
 * fixture resets before each test.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

namespace {

const TDateTime LeapDay = EncodeDate(2024, 2, 29);
const TDateTime LeapAfternoonWhole = LeapDay + EncodeTime(13, 5, 9, 0);

class VariantTest : public ::testing::Test {
protected:
    // The expected texts, such as 2/29/2024 and 1:05:09 PM, hold only under the default settings,
    // so a change left behind by another test must not reach this one.
    void SetUp() override { ResetFormatSettings(); }
};

TEST_F(VariantTest, KindsAndTexts) {
    // A double is shown with at most 15 significant digits, which cuts 1/3 to fifteen threes, and
    // 1e15 already switches to the exponent form. A date at midnight is written without its time.
    struct Case {
        Variant value;
        Variant::Kind kind;
        const char* text;
    } cases[] = {
        {Variant(), Variant::Null, ""},
        {Variant(true), Variant::Bool, "True"},
        {Variant(false), Variant::Bool, "False"},
        {Variant(42), Variant::Integer, "42"},
        {Variant(int64_t{9000000000}), Variant::Int64, "9000000000"},
        {Variant(1.0 / 3), Variant::Double, "0.333333333333333"},
        {Variant(1e15), Variant::Double, "1E15"},
        {Variant(Currency(2.5)), Variant::Money, "2.5"},
        {Variant::FromDateTime(LeapDay), Variant::DateTime, "2/29/2024"},
        {Variant::FromDateTime(LeapAfternoonWhole), Variant::DateTime, "2/29/2024 1:05:09 PM"},
        {Variant("abc"), Variant::Text, "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.text;
        EXPECT_EQ(c.value.AsString(), c.text);
    }
    EXPECT_TRUE(Variant().IsNull());
    // The kind follows the C++ type and not the size of the number: a 64-bit 5 stays Int64.
    EXPECT_EQ(Variant(qint64{5}).kind(), Variant::Int64);
}

TEST_F(VariantTest, BoolsFromTextAndNumbers) {
    EXPECT_TRUE(Variant("True").AsBool());
    EXPECT_TRUE(Variant(" TRUE ").AsBool());
    EXPECT_FALSE(Variant("false").AsBool());
    EXPECT_TRUE(Variant("1").AsBool());
    EXPECT_FALSE(Variant("0").AsBool());
    EXPECT_THROW(Variant("maybe").AsBool(), EConvertError);
    EXPECT_THROW(Variant("").AsBool(), EConvertError);
    EXPECT_FALSE(Variant().AsBool());
    EXPECT_FALSE(Variant(0).AsBool());
    EXPECT_TRUE(Variant(-3).AsBool());
    EXPECT_TRUE(Variant(0.5).AsBool());
    // A raw currency unit is one ten-thousandth, so this value is 0.0001, and even that counts as
    // true.
    EXPECT_TRUE(Variant(Currency::FromRaw(1)).AsBool());
}

TEST_F(VariantTest, IntegersRoundHalfAwayFromZero) {
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    EXPECT_EQ(Variant(" 42 ").AsInteger(), 42);
    EXPECT_EQ(Variant("2.5").AsInteger(), 3);
    EXPECT_EQ(Variant(2.5).AsInteger(), 3);
    // Halves move away from zero in both directions, so -2.5 gives -3, while -2.4999 lies short of
    // the half and gives -2. Text with a fraction is rounded the same way.
    EXPECT_EQ(Variant(-2.5).AsInteger(), -3);
    EXPECT_EQ(Variant(Currency(2.5)).AsInteger(), 3);
    EXPECT_EQ(Variant(Currency(-2.4999)).AsInteger(), -2);
    EXPECT_EQ(Variant(true).AsInteger(), 1);
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant("9000000000").AsInt64(), 9000000000LL);
    EXPECT_THROW(Variant("abc").AsInteger(), EConvertError);
    // 9000000000 is beyond the 32-bit maximum of 2147483647. The conversion raises and does not
    // wrap to some other number.
    EXPECT_THROW(Variant(int64_t{9000000000}).AsInteger(), EConvertError);
    EXPECT_THROW(Variant(1e300).AsInt64(), EConvertError);
}

TEST_F(VariantTest, FloatsCurrencyAndDates) {
    EXPECT_EQ(Variant("1.5").AsFloat(), 1.5);
    EXPECT_EQ(Variant().AsFloat(), 0);
    EXPECT_EQ(Variant(Currency(0.1)).AsFloat(), 0.1);
    EXPECT_THROW(Variant("1,5").AsFloat(), EConvertError);
    // Currency is held as the value times 10000, so 1.005 has to arrive as exactly 10050.
    EXPECT_EQ(Variant(1.005).AsCurrency().Raw(), 10050);
    EXPECT_EQ(Variant("2.675").AsCurrency().Raw(), 26750);
    EXPECT_EQ(Variant(7).AsCurrency().Raw(), 70000);
    EXPECT_EQ(Variant("2/29/2024").AsDateTime(), LeapDay);
    EXPECT_EQ(Variant("2/29/2024 1:05:09 PM").AsDateTime(), LeapAfternoonWhole);
    EXPECT_EQ(Variant(45351.5).AsDateTime(), 45351.5);
    EXPECT_EQ(Variant().AsDateTime(), 0);
    EXPECT_THROW(Variant("garbage").AsDateTime(), EConvertError);
}

TEST_F(VariantTest, QVariantRoundTripKeepsKindAndValue) {
    const Variant values[] = {
        Variant(), Variant(true), Variant(-5), Variant(int64_t{-9000000000}), Variant(2.25),
        Variant(Currency::FromRaw(123456789)), Variant::FromDateTime(LeapAfternoonWhole), Variant::FromDateTime(0),
        Variant::FromDateTime(-1.25), Variant::FromDateTime(0.75), Variant("text"), Variant(""),
        // Wall-clock times that daylight saving skips in America and in Europe.
        Variant::FromDateTime(EncodeDate(2024, 3, 10) + EncodeTime(2, 30, 0, 0)),
        Variant::FromDateTime(EncodeDate(2024, 3, 31) + EncodeTime(2, 30, 0, 0)),
    };
    for (const Variant& v : values) {
        const Variant back = Variant::FromQVariant(v.ToQVariant());
        // The kind is checked separately because equality alone would accept a number that came
        // back as another numeric kind, such as an Integer turned Int64.
        EXPECT_EQ(back.kind(), v.kind()) << v.AsString().toStdString();
        EXPECT_TRUE(back == v) << v.AsString().toStdString();
    }
}

TEST_F(VariantTest, QtValuesComeInAsTheirKinds) {
    EXPECT_EQ(Variant::FromQVariant(QVariant()).kind(), Variant::Null);
    EXPECT_EQ(Variant::FromQVariant(QVariant(QDate(2024, 2, 29))).AsDateTime(), LeapDay);
    // A time alone becomes a fraction of a day: 6 of 24 hours is 0.25.
    EXPECT_EQ(Variant::FromQVariant(QVariant(QTime(6, 0))).AsDateTime(), 0.25);
    EXPECT_EQ(Variant::FromQVariant(QVariant(qulonglong(7))).kind(), Variant::Int64);
    // Byte arrays are decoded as UTF-8, so C3 A4 becomes one letter.
    EXPECT_EQ(Variant::FromQVariant(QVariant(QByteArray("b\xc3\xa4r"))).AsString(), QString::fromUtf8("b\xc3\xa4r"));
    const QVariant money = Variant(Currency(2.5)).ToQVariant();
    EXPECT_EQ(money.toDouble(), 2.5) << "a Money QVariant still reads as a number";
    EXPECT_EQ(money.toString(), "2.5");
}

TEST_F(VariantTest, EqualityComparesNumbersByValue) {
    EXPECT_TRUE(Variant(1) == Variant(int64_t{1}));
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant(Currency(1.5)) == Variant(1.5));
    EXPECT_FALSE(Variant(1) == Variant(2));
    // Equality by value reaches across Integer, Int64, Double and Money, but no further: text,
    // null, bool and date-time differ from a number even when they would convert to the same one.
    EXPECT_FALSE(Variant("1") == Variant(1));
    EXPECT_FALSE(Variant() == Variant(0));
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_FALSE(Variant(true) == Variant(1));
    EXPECT_FALSE(Variant::FromDateTime(1) == Variant(1.0));
}

}  // namespace
