#include "platform/db/sqlite/SqliteFunctions.h"

#include "platform/db/SqlDialect.h"

#include <QString>
#include <sqlite3.h>

namespace qor::db::sqlite {
namespace {

QString TextArg(sqlite3_value* value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

void ResultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void Glob(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_NULL))
        return sqlite3_result_null(context);
    QChar escape;
    if (argc == 2) {
        const QString e = TextArg(argv[1]);
        if (e.size() != 1)
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    ResultText(context, LikePatternAsGlob(TextArg(argv[0]), escape));
}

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
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_value(context, argv[0]);
    const QByteArray bytes = TextArg(argv[0]).toLatin1();
    sqlite3_result_blob(context, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterFunctions(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "qor_glob", 1, flags, nullptr, Glob, nullptr, nullptr);
    sqlite3_create_function(db, "qor_glob", 2, flags, nullptr, Glob, nullptr, nullptr);
    sqlite3_create_function(db, "upper", 1, flags, nullptr, Upper, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, SqlLower, nullptr, nullptr);
    sqlite3_create_function(db, "qor_blob", 1, flags, nullptr, LatinBlob, nullptr, nullptr);
}

}  // namespace qor::db::sqlite
