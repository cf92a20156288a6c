#pragma once
// A small variant with the kinds the system stores in fields and settings.
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include <QString>
#include <QMetaType>
#include <QVariant>
#include <cstdint>
#include <type_traits>
#include <variant>

class Variant {
public:
    enum Kind { Null, Bool, Integer, Int64, Double, Money, DateTime, Text };

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(int v) : value_(v) {}
    Variant(int64_t v) : value_(v) {}
    // qint64 is long long, a type of its own where int64_t is long.
    template <typename T>
        requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
    Variant(T v) : value_(static_cast<int64_t>(v)) {}
    Variant(double v) : value_(v) {}
    Variant(Currency v) : value_(v) {}
    Variant(const QString& v) : value_(v) {}
    Variant(const char* v) : value_(QString::fromUtf8(v)) {}
    static Variant FromDateTime(TDateTime v);

    // Inline: every field read asks it, often several times.
    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return kind() == Null; }

    // Conversions; text is parsed with the pinned format settings and raises EConvertError
    // when it is not a valid value. Null converts to false, 0 and the empty text.
    bool AsBool() const;
    int AsInteger() const;
    int64_t AsInt64() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    QString AsString() const;

    QVariant ToQVariant() const;
    static Variant FromQVariant(const QVariant& value);

    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct DateTimeValue { TDateTime v; bool operator==(const DateTimeValue&) const = default; };
    std::variant<std::monostate, bool, int, int64_t, double, Currency, DateTimeValue, QString> value_;
};

// A Money variant travels through QVariant as a Currency; it converts to double and QString.
Q_DECLARE_METATYPE(Currency)
