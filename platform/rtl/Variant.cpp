/*
 * Holds one value in a std::variant and converts it to the other kinds and to and from QVariant.
 * kind() is simply the index of the stored alternative, so the Kind enumerators and the types in
 * value_ must stay in the same order. The conversions switch on it, with text going through the
 * parsing functions. AsInteger narrows the result of AsInt64, while AsBool, AsCurrency and
 * AsDateTime fall back on AsFloat for kinds they do not treat themselves.
 */
#include "platform/rtl/Variant.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Lets QVariant::toDouble() and toString() read a Money value.
[[maybe_unused]] const bool currencyConvertersRegistered = [] {
    // The flag exists for its initialiser, which registers the converters during static
    // initialisation.
    QMetaType::registerConverter<Currency, double>(&Currency::ToDouble);
    QMetaType::registerConverter<Currency, QString>([](const Currency& value) { return CurrToStr(value); });
    return true;
}();

[[noreturn]] void ThrowNotValid(const QString& text, const char* what) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

// Half away from zero, as everywhere in this library.
int64_t RoundToInt64(double value) {
    const double rounded = std::round(value);
    // The upper bound is 2^63, one more than the largest int64_t, and is refused; the lower bound
    // is exactly the smallest and is allowed. The test comes first because casting a value out of
    // range is undefined.
    if (!std::isfinite(rounded) || rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18)
        ThrowNotValid(FloatToStr(value), "integer value");
    return static_cast<int64_t>(rounded);
}

// Bool and DateTime are left out, so operator== never finds them equal to a number.
bool IsNumericKind(Variant::Kind kind) {
    return kind == Variant::Integer || kind == Variant::Int64 || kind == Variant::Double || kind == Variant::Money;
}

}  // namespace

Variant Variant::FromDateTime(TDateTime v) {
    Variant result;
    // The wrapper gives a date an alternative of its own, so kind() reports DateTime.
    result.value_ = DateTimeValue{v};
    return result;
}

bool Variant::AsBool() const {
    switch (kind()) {
    case Null: return false;
    case Bool: return std::get<bool>(value_);
    case Text: {
        // The words count in any case and with blanks around them, then any number: "2.5" is true
        // and "0" is false. The error shows the text untrimmed.
        const QString text = std::get<QString>(value_).trimmed();
        if (text.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0) return false;
        double number = 0;
        if (TryStrToFloat(text, number)) return number != 0;
        ThrowNotValid(std::get<QString>(value_), "boolean value");
    }
    // Testing the raw integer avoids a detour through double.
    case Money: return std::get<Currency>(value_).Raw() != 0;
    default: return AsFloat() != 0;
    }
}

int Variant::AsInteger() const {
    const int64_t value = AsInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ThrowNotValid(IntToStr(value), "integer value");
    return static_cast<int>(value);
}

int64_t Variant::AsInt64() const {
    switch (kind()) {
    case Null: return 0;
    case Bool: return std::get<bool>(value_) ? 1 : 0;
    case Integer: return std::get<int>(value_);
    case Int64: return std::get<int64_t>(value_);
    case Double: return RoundToInt64(std::get<double>(value_));
    case Money: {
        const int64_t raw = std::get<Currency>(value_).Raw();
        // Raw counts ten-thousandths, and adding half a unit before the truncating division rounds
        // half away from zero: 2.5 is 25000, plus 5000 gives 3; -2.5 gives -3; 2.4 gives 29000 /
        // 10000, which is 2.
        return (raw + (raw < 0 ? -5000 : 5000)) / 10000;
    }
    // The time of day takes part in the rounding: 10.75 becomes 11.
    case DateTime: return RoundToInt64(std::get<DateTimeValue>(value_).v);
    case Text: {
        const QString& text = std::get<QString>(value_);
        int64_t integer = 0;
        // Whole numbers are tried first because a double cannot hold every integer above 2^53.
        // Text such as "2.5" then goes through the double and gives 3.
        if (TryStrToInt64(text, integer)) return integer;
        double number = 0;
        if (TryStrToFloat(text, number)) return RoundToInt64(number);
        ThrowNotValid(text, "integer value");
    }
    }
    return 0;
}

double Variant::AsFloat() const {
    switch (kind()) {
    case Null: return 0;
    case Bool: return std::get<bool>(value_) ? 1 : 0;
    case Integer: return std::get<int>(value_);
    case Int64: return static_cast<double>(std::get<int64_t>(value_));
    case Double: return std::get<double>(value_);
    case Money: return std::get<Currency>(value_).ToDouble();
    case DateTime: return std::get<DateTimeValue>(value_).v;
    case Text: return StrToFloat(std::get<QString>(value_));
    }
    return 0;
}

Currency Variant::AsCurrency() const {
    switch (kind()) {
    case Money: return std::get<Currency>(value_);
    // Scaled exactly in integers: 12 becomes raw 120000. Widening comes before multiplying, as an
    // int would overflow from 214749 on.
    case Integer: return Currency::FromRaw(static_cast<int64_t>(std::get<int>(value_)) * 10000);
    default: return Currency(AsFloat());
    }
}

TDateTime Variant::AsDateTime() const {
    switch (kind()) {
    case DateTime: return std::get<DateTimeValue>(value_).v;
    case Text: return StrToDateTime(std::get<QString>(value_));
    // A number is taken as the date value itself, so Null gives 0.
    default: return AsFloat();
    }
}

QString Variant::AsString() const {
    switch (kind()) {
    case Null: return {};
    // AsBool reads these two words back.
    case Bool: return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case Integer: return IntToStr(std::get<int>(value_));
    case Int64: return IntToStr(std::get<int64_t>(value_));
    case Double: return FloatToStr(std::get<double>(value_));
    case Money: return CurrToStr(std::get<Currency>(value_));
    case DateTime: return DateTimeToStr(std::get<DateTimeValue>(value_).v);
    case Text: return std::get<QString>(value_);
    }
    return {};
}

QVariant Variant::ToQVariant() const {
    switch (kind()) {
    case Null: return {};
    case Bool: return QVariant(std::get<bool>(value_));
    case Integer: return QVariant(std::get<int>(value_));
    case Int64: return QVariant(static_cast<qlonglong>(std::get<int64_t>(value_)));
    case Double: return QVariant(std::get<double>(value_));
    case Money: return QVariant::fromValue(std::get<Currency>(value_));
    case DateTime: return QVariant(ToQDateTime(std::get<DateTimeValue>(value_).v));
    case Text: return QVariant(std::get<QString>(value_));
    }
    return {};
}

Variant Variant::FromQVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.typeId();
    // Currency gets its type id at run time, so it cannot be a case label below.
    if (type == qMetaTypeId<Currency>()) return Variant(value.value<Currency>());
    switch (type) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: return Variant(value.toInt());
    // Unsigned values above 2147483647 do not fit an int, hence Int64.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return Variant(static_cast<int64_t>(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // Too large for int64_t: a Double keeps the size, though not every digit, where a cast
        // would turn it negative.
        if (number > static_cast<qulonglong>(std::numeric_limits<int64_t>::max())) return Variant(static_cast<double>(number));
        return Variant(static_cast<int64_t>(number));
    }
    case QMetaType::Double:
    case QMetaType::Float: return Variant(value.toDouble());
    case QMetaType::QDateTime: return FromDateTime(FromQDateTime(value.toDateTime()));
    case QMetaType::QDate: return FromDateTime(FromQDate(value.toDate()));
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        // A time becomes a fraction of a day: 06:00 is 21600000 ms, divided by 86400000 gives
        // 0.25.
        return FromDateTime(time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0);
    }
    case QMetaType::QByteArray: return Variant(QString::fromUtf8(value.toByteArray()));
    default: return Variant(value.toString());
    }
}

bool operator==(const Variant& a, const Variant& b) {
    const Variant::Kind ka = a.kind();
    const Variant::Kind kb = b.kind();
    if (ka != kb && IsNumericKind(ka) && IsNumericKind(kb)) {
        // Double is tested first so that fractions count: comparing 2 with 1.5 through AsInt64
        // would round 1.5 to 2 and call them equal.
        if (ka == Variant::Double || kb == Variant::Double) return a.AsFloat() == b.AsFloat();
        if (ka == Variant::Money || kb == Variant::Money) return a.AsCurrency() == b.AsCurrency();
        return a.AsInt64() == b.AsInt64();
    }
    // Different kinds that get here are unequal, so Text "1" is not Integer 1; two Nulls are
    // equal.
    return a.value_ == b.value_;
}
