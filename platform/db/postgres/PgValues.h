#pragma once
// Values between the data-set layer's stored form and the server's text form. The stored form
// is the one the SQLite engine gives: whole numbers and logicals as integers (1/0), doubles and
// money as doubles, dates and times as ISO text ("yyyy-mm-dd", "hh:mm:ss",
// "yyyy-mm-dd hh:mm:ss"), texts as text, bytes as a Latin-1 text of one character per byte.
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <optional>

namespace qor::db::postgres {

// Type numbers of the server's built-in types that the engine tells apart.
namespace pgtype {
constexpr unsigned Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Oid = 26, Float4 = 700,
                   Float8 = 701, Varchar = 1043, Date = 1082, Time = 1083, Timestamp = 1114, TimestampTz = 1184,
                   Numeric = 1700;
}

struct ParameterValue {
    std::optional<QByteArray> text;  // nullopt: NULL
    bool binary = false;             // the bytes of a bytea parameter, sent as they are
};

// The value as a parameter of the given type (0: the server infers it from the statement).
// trimText leaves trailing blanks of texts out.
ParameterValue ParameterFor(const Variant& value, unsigned type, bool trimText);

// Whether the value goes in as the text it takes for a parameter of the type when the server is
// left to choose the type (0): then it needs no description before it is sent. A logical column
// reads 1 and 0 as true and false.
bool SentAlikeAs(const Variant& value, unsigned type, bool trimText);

// A result value (text format) in the stored form.
Variant StoredValue(const char* text, int length, unsigned type);

// A date-time (days since 30 December 1899) as the stored text: a date, a time or both.
QByteArray DateTimeText(double value);

}  // namespace qor::db::postgres
