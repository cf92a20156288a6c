#include "platform/db/sqlite/SqliteFunctions.h"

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

bool MatchFrom(const QString& p, qsizetype pi, const QString& t, qsizetype ti, QChar escape)
{
    while (pi < p.size()) {
        const QChar c = p[pi];
        if (c == u'%') {
            while (pi < p.size() && p[pi] == u'%')
                ++pi;
            if (pi == p.size())
                return true;
            for (qsizetype k = ti; k <= t.size(); ++k) {
                if (MatchFrom(p, pi, t, k, escape))
                    return true;
            }
            return false;
        }
        if (ti >= t.size())
            return false;
        if (c == u'_') {
            ++pi;
            ++ti;
            continue;
        }
        QChar literal = c;
        if (!escape.isNull() && c == escape && pi + 1 < p.size())
            literal = p[++pi];
        if (t[ti] != literal)
            return false;
        ++pi;
        ++ti;
    }
    return ti == t.size();
}

void Like(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    QChar escape;
    if (argc == 3) {
        const QString e = TextArg(argv[2]);
        if (e.size() != 1)
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    sqlite3_result_int(context, LikeMatches(TextArg(argv[0]), TextArg(argv[1]), escape) ? 1 : 0);
}

void Upper(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    ResultText(context, TextArg(argv[0]).toUpper());
}

void Lower(sqlite3_context* context, int, sqlite3_value** argv)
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

bool LikeMatches(const QString& pattern, const QString& text, QChar escape)
{
    return MatchFrom(pattern, 0, text, 0, escape);
}

void RegisterFunctions(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, flags, nullptr, Like, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, Like, nullptr, nullptr);
    sqlite3_create_function(db, "upper", 1, flags, nullptr, Upper, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, Lower, nullptr, nullptr);
    sqlite3_create_function(db, "qor_blob", 1, flags, nullptr, LatinBlob, nullptr, nullptr);
}

}  // namespace qor::db::sqlite
