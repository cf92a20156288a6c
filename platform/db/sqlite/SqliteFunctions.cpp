/*
 * Gives a connection SQL functions that add to the engine's own or, as upper, lower and substr,
 * take their place. RegisterFunctions ties each callback to a name and an argument count; the
 * engine calls it when a statement evaluates the function, and the callback answers through the
 * context. Most convert their argument to a QString and back, while Substr walks the stored bytes.
 * No callback keeps state between calls, as the deterministic flag demands.
 */
#include "platform/db/sqlite/SqliteFunctions.h"

#include "platform/db/SqlDialect.h"

#include <QString>
#include <algorithm>
#include <sqlite3.h>

namespace qor::db::sqlite {
namespace {

QString TextArg(sqlite3_value* value)
{
    // The explicit byte count keeps text that follows an embedded NUL.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

void ResultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which are gone once this function returns.
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void Glob(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_NULL))
        return sqlite3_result_null(context);
    // Stays the null character when no escape is given. The size counts UTF-16 units, so an escape
    // outside the basic plane has size 2 and is refused.
    QChar escape;
    if (argc == 2) {
        const QString e = TextArg(argv[1]);
        if (e.size() != 1)
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    ResultText(context, LikePatternAsGlob(TextArg(argv[0]), escape));
}

// Unlike the engine's built-in, this also maps letters beyond ASCII, so ä becomes Ä; the text can
// grow, as ß becomes SS.
void Upper(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    ResultText(context, TextArg(argv[0]).toUpper());
}

void SqlLower(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    ResultText(context, TextArg(argv[0]).toLower());
}

// Bytes travel through Variant as Latin-1 text (one character per byte); this turns such a
// text back into the bytes it stands for, for a BLOB column.
void LatinBlob(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    // Bytes that are a BLOB already must not go through the UTF-8 decoding below, which would
    // alter them.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_value(context, argv[0]);
    const QByteArray bytes = TextArg(argv[0]).toLatin1();
    sqlite3_result_blob(context, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// One UTF-8 character on from at, never past end.
const unsigned char* NextUtf8(const unsigned char* at, const unsigned char* end)
{
    // A lead byte takes its continuation bytes (10xxxxxx) along. The caller must ensure at is
    // before end, since the first byte is read unchecked.
    if (*at++ >= 0xc0)
        while (at < end && (*at & 0xc0) == 0x80)
            ++at;
    return at;
}

// The engine's substr(X, Y[, Z]) with the same rules for positions and lengths, except that a
// text is measured to its stored length: the engine's own stops at a NUL inside the text, so a
// copy of a value holding one lost everything after it.
void Substr(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // Returning without setting a result yields NULL.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL))
        return;
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    const bool blob = type == SQLITE_BLOB;
    const auto* z = static_cast<const unsigned char*>(blob ? sqlite3_value_blob(argv[0])
                                                              : static_cast<const void*>(sqlite3_value_text(argv[0])));
    const int bytes = sqlite3_value_bytes(argv[0]);
    if (!z)
        return;
    const unsigned char* const end = z + bytes;
    sqlite3_int64 p1 = sqlite3_value_int(argv[1]);
    sqlite3_int64 p2 = 0;
    sqlite3_int64 len = 0;
    // A text's characters are counted just for a negative position, which is measured from the
    // end; otherwise len stays 0 and is not used for text.
    if (blob)
        len = bytes;
    else if (p1 < 0)
        for (const unsigned char* at = z; at < end; at = NextUtf8(at, end))
            ++len;
    bool negative = false;
    if (argc == 3) {
        p2 = sqlite3_value_int(argv[2]);
        if (p2 < 0) {
            p2 = -p2;
            negative = true;
        }
    } else {
        // Without a length, the connection's largest value size stands for the rest of the value.
        p2 = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
    }
    // Characters before the start use up length: for substr('hello', -7, 4), p1 becomes -2, p2
    // drops to 2 and the result is 'he'.
    if (p1 < 0) {
        p1 += len;
        if (p1 < 0) {
            p2 += p1;
            if (p2 < 0)
                p2 = 0;
            p1 = 0;
        }
    } else if (p1 > 0) {
        // SQL positions count from 1. Position 0 lies before the first character and costs one of
        // the length, so substr('hello', 0, 3) gives 'he'.
        --p1;
    } else if (p2 > 0) {
        --p2;
    }
    // A negative length takes the characters before the position: substr('hello', 4, -2) moves p1
    // from 3 to 1 and gives 'el'.
    if (negative) {
        p1 -= p2;
        if (p1 < 0) {
            p2 += p1;
            p1 = 0;
        }
    }
    // Both values are cut to the blob's size, so a start past the end gives an empty blob.
    if (blob) {
        if (p1 + p2 > len)
            p2 = std::max<sqlite3_int64>(len - p1, 0);
        if (p1 > len)
            p1 = len;
        return sqlite3_result_blob64(context, z + p1, static_cast<sqlite3_uint64>(p2), SQLITE_TRANSIENT);
    }
    for (; z < end && p1 > 0; --p1)
        z = NextUtf8(z, end);
    const unsigned char* stop = z;
    for (; stop < end && p2 > 0; --p2)
        stop = NextUtf8(stop, end);
    sqlite3_result_text64(context, reinterpret_cast<const char*>(z), static_cast<sqlite3_uint64>(stop - z),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

// Functions belong to one connection, so each handle needs this call. The deterministic flag is
// what lets an index expression use them.
void RegisterFunctions(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "qor_glob", 1, flags, nullptr, Glob, nullptr, nullptr);
    sqlite3_create_function(db, "qor_glob", 2, flags, nullptr, Glob, nullptr, nullptr);
    sqlite3_create_function(db, "upper", 1, flags, nullptr, Upper, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, SqlLower, nullptr, nullptr);
    sqlite3_create_function(db, "qor_blob", 1, flags, nullptr, LatinBlob, nullptr, nullptr);
    sqlite3_create_function(db, "substr", 2, flags, nullptr, Substr, nullptr, nullptr);
    sqlite3_create_function(db, "substr", 3, flags, nullptr, Substr, nullptr, nullptr);
}

}  // namespace qor::db::sqlite
