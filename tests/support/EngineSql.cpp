#include "tests/support/EngineSql.h"

#include "platform/db/ServerTarget.h"
#include "platform/db/SqlDialect.h"

#include <QStringList>

namespace qor::test {

bool OnServer(db::Database& db)
{
    return db::ServerTarget::FromText(db.FilePath()).has_value();
}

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

void CreateTrigger(db::Database& db, const QString& name, const QString& event, const QString& condition,
                   const QString& sqliteBody, const QString& serverBody)
{
    if (!OnServer(db)) {
        const QString when = condition.isEmpty() ? QString() : " WHEN " + condition;
        db.ExecuteNative("CREATE TRIGGER " + name + " " + event + when + " BEGIN " + sqliteBody + " END");
        return;
    }
    // A BEFORE trigger that returned null would drop the row without a word: the row goes on.
    db.ExecuteNative("CREATE OR REPLACE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " +
                     serverBody + " RETURN coalesce(NEW, OLD); END $$");
    const QString when = condition.isEmpty() ? QString() : " WHEN (" + condition + ")";
    db.ExecuteNative("CREATE TRIGGER " + name + " " + event + " FOR EACH ROW" + when + " EXECUTE FUNCTION " + name +
                     "()");
}

void RefusingTrigger(db::Database& db, const QString& name, const QString& event, const QString& message,
                     const QString& condition)
{
    const QString text = db::QuoteSqlText(message);
    CreateTrigger(db, name, event, condition, "SELECT RAISE(ABORT, " + text + ");", "RAISE EXCEPTION " + text + ";");
}

void DropTrigger(db::Database& db, const QString& name, const QString& table)
{
    db.ExecuteNative(OnServer(db) ? "DROP TRIGGER IF EXISTS " + name + " ON " + table
                                  : "DROP TRIGGER IF EXISTS " + name);
}

}  // namespace qor::test
