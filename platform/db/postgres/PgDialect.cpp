#include "platform/db/postgres/PgDialect.h"

namespace qor::db::postgres {

QString AdaptSqlForServer(const QString& sql, const TableLookup&, const QStringList&)
{
    return sql;
}

}  // namespace qor::db::postgres
