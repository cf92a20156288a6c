/*
 * Fixes the engine to Postgres and leaves the rewriting to the shared AdaptSql.
 */
#include "platform/db/postgres/PgDialect.h"

namespace qor::db::postgres {

QString AdaptSqlForServer(const QString& sql, const TableLookup& lookup, const QStringList& contextTables)
{
    return AdaptSql(sql, lookup, contextTables, SqlEngine::Postgres);
}

}  // namespace qor::db::postgres
