#pragma once
// The server dialect the system writes its SQL in, turned into the engine's own before it runs.
//
// The adapter works on tokens, so that text inside quotes and comments is never touched:
//  - quoted m/d/yyyy dates compared with, ranged over or assigned to a date or timestamp column
//    of the dictionary become ISO dates (a text that only looks like a date stays as it is);
//  - True/False, Empty(), lcase(), ucase(), two-argument concat(), Substring(), left()/right(),
//    convert(x, SQL_INTEGER / SQL_CHAR / SQL_DOUBLE / SQL_DATE), select top n;
//  - "name.adt" table names; LIKE stays the engine's own (ASCII case ignored) on
//    case-insensitive columns and becomes GLOB, which respects case, everywhere else;
//  - an update whose target table is repeated in the join of its FROM clause is rewritten so
//    that the target stands only once, its join condition moving into the WHERE clause;
//    qualified columns in SET lose the qualifier.
// The work is linear in the statement's length: every token is read a fixed number of times.
// Values from outside belong in bound parameters, or in QuoteSqlText.
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qor::db {

enum class SqlTokenKind { Space, Comment, Word, Number, String, QuotedName, Parameter, Operator, Punct };

struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::Space;
    QString text;
};

// Every character of the text lands in exactly one token, in order.
std::vector<SqlToken> TokenizeSql(const QString& sql);

// A text as an SQL literal: in single quotes, inner quotes doubled; a text holding NUL characters
// as an expression that joins its pieces around them.
QString QuoteSqlText(const QString& text);
// A table or column name as an SQL identifier: in double quotes, inner quotes doubled.
QString QuoteSqlName(const QString& name);

// "Execute Procedure name(arg, ...)": the name and the arguments (quotes removed).
struct ProcedureCall {
    QString name;
    QStringList args;
};
std::optional<ProcedureCall> ParseProcedureCall(const QString& sql);

// m/d/yyyy (with an optional time h:mm[:ss] [AM|PM]) as yyyy-mm-dd, or with the time for a
// timestamp column; nullopt when the text is no valid date.
std::optional<QString> IsoDateOf(const QString& text, bool timestamp);

// A LIKE pattern (% any run, _ one character, escape before a literal character) as the GLOB
// pattern that matches the same texts with case respected. A pattern that ends in its escape
// character matches nothing, as in LIKE.
QString LikePatternAsGlob(const QString& pattern, QChar escape = QChar());

using TableLookup = std::function<std::shared_ptr<const TableDef>(const QString& table)>;

// Text holding a NUL character is refused (EADSDatabaseError) before it reaches an engine: the
// engines read a statement only as far as its first NUL and would run what stands before it.
// `what` names the text in the message ("statement", "filter").
void RefuseNulCharacter(QStringView text, const QString& what = QStringLiteral("statement"));
void RefuseNulCharacter(const QByteArray& text, const QString& what = QStringLiteral("statement"));

// The engine a statement is adapted for. For the database server, besides the rewrites above:
// names are spelt in lower case (the server keeps them so, and matches quoted names by case);
// True/False stay and 0/1 against a logical column become false/true; numbers against a
// character column become text; every LIKE without an escape gets ESCAPE '' (the server's
// default escape is a backslash); string functions take their first argument as text.
enum class SqlEngine { Sqlite, Postgres };

// The statement (or a bare condition) in the engine's dialect. Tables named in the statement,
// and contextTables for a bare condition, are looked up to know the columns' types. A statement
// nested more than 2,000 parentheses deep, which the engine could not run, one holding a NUL
// character, and one whose rewrites would grow without measure raise EADSDatabaseError.
QString AdaptSql(const QString& sql, const TableLookup& lookup, const QStringList& contextTables = {},
                 SqlEngine engine = SqlEngine::Sqlite);

}  // namespace qor::db
