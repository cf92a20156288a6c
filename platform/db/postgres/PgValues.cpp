#include "platform/db/postgres/PgValues.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/StoredDates.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace qor::db::postgres {
namespace {

bool IsWholeType(unsigned type)
{
    return type == pgtype::Int2 || type == pgtype::Int4 || type == pgtype::Int8 || type == pgtype::Oid;
}

bool IsTemporalType(unsigned type)
{
    return type == pgtype::Date || type == pgtype::Time || type == pgtype::Timestamp || type == pgtype::TimestampTz;
}

// The shortest text that reads back as the same double.
QByteArray DoubleText(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Ten-thousandths exactly, as the money column keeps them.
QByteArray CurrencyText(const Currency& value)
{
    const int64_t raw = value.Raw();
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    QByteArray text = QByteArray::number(magnitude / 10000) + '.'
                    + QByteArray::number(magnitude % 10000).rightJustified(4, '0');
    return raw < 0 ? '-' + text : text;
}

QByteArray TextOf(const QString& text, bool trim)
{
    // The server's text holds no NUL, and libpq would end the value at one: refused, never
    // stored cut short.
    if (text.contains(QChar(u'\0')))
        throw EADSDatabaseError(QStringLiteral("A text holding a NUL character cannot be stored on the database server."),
                                EADSDatabaseError::Other);
    qsizetype length = text.size();
    while (trim && length > 0 && text[length - 1] == u' ')
        --length;
    return QStringView(text.constData(), length).toUtf8();
}

// A number for a whole-number column: a double without fraction goes in as the whole number it
// is, so that the server's strict reading of integers takes it.
QByteArray WholeText(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Double: {
        const double v = value.AsFloat();
        return v == std::trunc(v) && std::abs(v) < 9.2e18 ? QByteArray::number(static_cast<qint64>(v)) : DoubleText(v);
    }
    case Variant::Money: {
        const Currency c = value.AsCurrency();
        return c.Raw() % 10000 == 0 ? QByteArray::number(static_cast<qint64>(c.Raw() / 10000)) : CurrencyText(c);
    }
    default: return QByteArray::number(static_cast<qint64>(value.AsInt64()));
    }
}

QByteArray BytesOf(const Variant& value)
{
    return value.AsString().toLatin1();
}

char HexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<char>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<char>(c - 'A' + 10);
    return 0;
}

// bytea's text form "\x0a1b..." as a text of one Latin-1 character per byte.
Variant BytesFromHex(const char* text, int length)
{
    if (length < 2 || text[0] != '\\' || text[1] != 'x')
        return Variant(QString::fromLatin1(text, length));
    QString bytes;
    bytes.resize((length - 2) / 2);
    for (int i = 2, n = 0; i + 1 < length; i += 2, ++n)
        bytes[n] = QChar(static_cast<char16_t>(static_cast<unsigned char>(HexDigit(text[i]) << 4 | HexDigit(text[i + 1]))));
    return Variant(bytes);
}

// The server writes whole numbers as plain digits after an optional minus; anything else is
// left to the general reading.
Variant WholeValue(const char* text, int length)
{
    const bool negative = length > 0 && text[0] == '-';
    constexpr int kSafeDigits = 18;  // no overflow below 19 digits
    const int digits = length - (negative ? 1 : 0);
    if (digits > 0 && digits <= kSafeDigits) {
        int64_t v = 0;
        const char* end = text + length;
        const char* p = text + (negative ? 1 : 0);
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            v = v * 10 + (*p - '0');
        if (p == end) {
            v = negative ? -v : v;
            if (v >= INT32_MIN && v <= INT32_MAX)
                return Variant(static_cast<int>(v));
            return Variant(v);
        }
    }
    bool ok = false;
    const qint64 v = QByteArray::fromRawData(text, length).toLongLong(&ok);
    if (v >= INT32_MIN && v <= INT32_MAX)
        return Variant(static_cast<int>(v));
    return Variant(static_cast<int64_t>(v));
}

double DoubleValue(const char* text, int length)
{
    double v = 0;
    const std::from_chars_result read = std::from_chars(text, text + length, v);
    if (read.ec == std::errc() && read.ptr == text + length)
        return v;
    return QByteArray::fromRawData(text, length).toDouble();
}

}  // namespace

ParameterValue ParameterFor(const Variant& value, unsigned type, bool trimText)
{
    if (value.IsNull())
        return {};
    if (type == pgtype::Bytea)
        return {BytesOf(value), true};
    const Variant::Kind kind = value.kind();
    if (kind == Variant::Text) {
        QByteArray text = TextOf(value.AsString(), trimText);
        // An empty text stands for no value in a column that holds no texts.
        if (text.isEmpty() && (IsWholeType(type) || IsTemporalType(type) || type == pgtype::Numeric
                               || type == pgtype::Float8 || type == pgtype::Float4 || type == pgtype::Bool))
            return {};
        return {text, false};
    }
    if (kind == Variant::DateTime) {
        const double v = value.AsDateTime();
        if (v == 0)
            return {};  // 0 is "no date"
        return {StoredDateTimeText(v), false};
    }
    if (type == pgtype::Bool)
        return {value.AsBool() ? QByteArray("true") : QByteArray("false"), false};
    if (IsWholeType(type))
        return {WholeText(value), false};
    switch (kind) {
    case Variant::Bool: return {value.AsBool() ? QByteArray("1") : QByteArray("0"), false};
    case Variant::Integer:
    case Variant::Int64: return {QByteArray::number(static_cast<qint64>(value.AsInt64())), false};
    case Variant::Double: return {DoubleText(value.AsFloat()), false};
    case Variant::Money:
        return {type == pgtype::Numeric ? CurrencyText(value.AsCurrency()) : DoubleText(value.AsCurrency().ToDouble()),
                false};
    default: return {value.AsString().toUtf8(), false};
    }
}

bool SentAlikeAs(const Variant& value, unsigned type, bool trimText)
{
    // Bytes go as they are, which no value left to the server's choice does.
    if (type == pgtype::Bytea)
        return value.IsNull();
    ParameterValue typed;
    ParameterValue untyped;
    try {
        typed = ParameterFor(value, type, trimText);
        untyped = ParameterFor(value, 0, trimText);
    } catch (const EADSDatabaseError&) {
        return false;  // refused when it is sent, as a described statement's value is
    }
    if (typed.text.has_value() != untyped.text.has_value())
        return false;
    if (!typed.text || *typed.text == *untyped.text)
        return true;
    return type == pgtype::Bool
        && ((*typed.text == "true" && *untyped.text == "1") || (*typed.text == "false" && *untyped.text == "0"));
}

Variant StoredValue(const char* text, int length, unsigned type)
{
    switch (type) {
    case pgtype::Bool: return Variant(length > 0 && text[0] == 't' ? 1 : 0);
    case pgtype::Int2:
    case pgtype::Int4:
    case pgtype::Int8:
    case pgtype::Oid: return WholeValue(text, length);
    case pgtype::Float4:
    case pgtype::Float8:
    case pgtype::Numeric: return Variant(DoubleValue(text, length));
    case pgtype::Bytea: return BytesFromHex(text, length);
    default: return Variant(QString::fromUtf8(text, length));
    }
}

}  // namespace qor::db::postgres
