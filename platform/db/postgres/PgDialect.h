#pragma once
// The system's server dialect turned into PostgreSQL's (see SqlEngine::Postgres in SqlDialect.h).
#include "platform/db/SqlDialect.h"

namespace qor::db::postgres {

QString AdaptSqlForServer(const QString& sql, const TableLookup& lookup, const QStringList& contextTables = {});

}  // namespace qor::db::postgres
