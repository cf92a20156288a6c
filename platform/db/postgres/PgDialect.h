#pragma once
// The system's server dialect turned into the server's SQL.
#include "platform/db/SqlDialect.h"

namespace qor::db::postgres {

QString AdaptSqlForServer(const QString& sql, const TableLookup& lookup, const QStringList& contextTables);

}  // namespace qor::db::postgres
