/*
 * Lets the same test run on either engine: it reads query results as joined text and makes and
 * drops triggers in the SQL of the engine at hand. Whether the database's path parses as a server
 * target picks the dialect, asked again at each call, so no state is kept here. The refusing
 * trigger is built on the general one.
 */
#include "tests/support/EngineSql.h"

#include "platform/db/ServerTarget.h"
#include "platform/db/SqlDialect.h"

#include <QStringList>

namespace qor::test {

bool OnServer(db::Database& db)
{
    return db::ServerTarget::FromText(db.FilePath()).has_value();
}

// With "," and ";" as separators and "-" for null, the rows (1, null) and (2, x) give "1,-;2,x";
// no rows give an empty string.
QString RowsText(db::Database& db, const QString& sql, const QString& columnSeparator, const QString& rowSeparator,
                 const QString& nullText)
{
    QStringList rows;
    for (const auto& row : db.QueryNativeRows(sql)) {
        QStringList values;
        for (const Variant& value : row)
            values << (value.IsNull() ? nullText : value.AsString());
        rows << values.join(columnSeparator);
    }
    return rows.join(rowSeparator);
}

// Reads the first column only and leaves nulls out with their separator: a, null, b joined by ","
// gives "a,b".
QString JoinedColumn(db::Database& db, const QString& select, const QString& separator,
                     const std::vector<Variant>& params)
{
    QStringList values;
    for (const auto& row : db.QueryNative(select, params).rows)
        if (!row.at(0).IsNull()) values << row.at(0).AsString();
    return values.join(separator);
}

QString JoinedRow(db::Database& db, const QString& select, const QString& separator,
                  const std::vector<Variant>& params)
{
    const auto rows = db.QueryNative(select, params).rows;
    // Keeps a query that found nothing apart from a row holding a single null, which gives "-".
    if (rows.empty()) return QStringLiteral("<no row>");
    QStringList values;
    for (const Variant& value : rows.front()) values << (value.IsNull() ? QStringLiteral("-") : value.AsString());
    return values.join(separator);
}

// Both bodies must end in a semicolon, since END or RETURN follows them directly. On a delete NEW
// is null, so coalesce hands back OLD and the delete goes ahead.
void CreateTrigger(db::Database& db, const QString& name, const QString& event, const QString& condition,
                   const QString& sqliteBody, const QString& serverBody)
{
    const QString when = condition.isEmpty() ? QString() : " WHEN (" + condition + ")";
    if (!OnServer(db)) {
        db.ExecuteNative("CREATE TRIGGER " + name + " " + event + " FOR EACH ROW" + when + " BEGIN " + sqliteBody + " END");
        return;
    }
    // A BEFORE trigger that returned null would drop the row without a word: the row goes on.
    db.ExecuteNative("CREATE OR REPLACE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " +
                     serverBody + " RETURN coalesce(NEW, OLD); END $$");
    // A PostgreSQL trigger can only call a function, so that has to exist before this statement
    // runs.
    db.ExecuteNative("CREATE TRIGGER " + name + " " + event + " FOR EACH ROW" + when + " EXECUTE FUNCTION " + name +
                     "()");
}

void CreateRefusingTrigger(db::Database& db, const QString& name, const QString& event, const QString& message,
                           const QString& condition)
{
    const QString text = db::QuoteSqlText(message);
    // ABORT undoes just the statement that fired the trigger, while a PostgreSQL exception also
    // leaves an open transaction refusing further statements until a rollback.
    CreateTrigger(db, name, event, condition, "SELECT RAISE(ABORT, " + text + ");", "RAISE EXCEPTION " + text + ";");
}

void DropTrigger(db::Database& db, const QString& name, const QString& table)
{
    // PostgreSQL trigger names belong to a table, so the table must be given there; SQLite ignores
    // it here. The trigger's function stays behind, which CREATE OR REPLACE allows for when the
    // name is used again.
    db.ExecuteNative(OnServer(db) ? "DROP TRIGGER IF EXISTS " + name + " ON " + table
                                  : "DROP TRIGGER IF EXISTS " + name);
}

QString IdDrawEvent(db::Database& db, bool atDelete)
{
    // On the server atDelete plays no part: the event is an insert either way.
    if (OnServer(db))
        return QStringLiteral("BEFORE INSERT ON qor_dd_drawn");
    return (atDelete ? QStringLiteral("BEFORE DELETE ON ") : QStringLiteral("BEFORE INSERT ON ")) + IdDrawTable(db);
}

QString IdDrawTable(db::Database& db)
{
    return OnServer(db) ? QStringLiteral("qor_dd_drawn") : QStringLiteral("NextNumber");
}

}  // namespace qor::test
