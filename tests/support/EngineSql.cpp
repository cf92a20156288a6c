#include "tests/support/EngineSql.h"

#include "platform/db/ServerTarget.h"

namespace qor::test {
namespace {

bool OnServer(db::Database& db) { return db::ServerTarget::FromText(db.FilePath()).has_value(); }

}  // namespace

void CreateTrigger(db::Database& db, const QString& name, const QString& event, const QString& condition,
                   const QString& sqliteBody, const QString& serverBody)
{
    const QString when = condition.isEmpty() ? QString() : " WHEN (" + condition + ")";
    if (!OnServer(db)) {
        db.ExecuteNative("CREATE TRIGGER " + name + " " + event + " FOR EACH ROW" + when + " BEGIN " + sqliteBody + " END");
        return;
    }
    db.ExecuteNative("CREATE OR REPLACE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " +
                     serverBody + " RETURN NULL; END $$");
    db.ExecuteNative("CREATE TRIGGER " + name + " " + event + " FOR EACH ROW" + when + " EXECUTE FUNCTION " + name +
                     "()");
}

void CreateRefusingTrigger(db::Database& db, const QString& name, const QString& event, const QString& message,
                           const QString& condition)
{
    const QString text = "'" + QString(message).replace("'", "''") + "'";
    CreateTrigger(db, name, event, condition, "SELECT RAISE(ABORT, " + text + ");", "RAISE EXCEPTION " + text + ";");
}

void DropTrigger(db::Database& db, const QString& name, const QString& table)
{
    db.ExecuteNative("DROP TRIGGER IF EXISTS " + name + (OnServer(db) ? " ON " + table : QString()));
}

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
    if (rows.empty()) return QStringLiteral("<no row>");
    QStringList values;
    for (const Variant& value : rows.front()) values << (value.IsNull() ? QStringLiteral("-") : value.AsString());
    return values.join(separator);
}

}  // namespace qor::test
