#pragma once
// The data-set layer writes its statements in a small portable subset (standard SQL, ?
// parameters, the rowid column, LIMIT/OFFSET, substr, and "X COLLATE NOCASE" for a comparison
// that ignores ASCII case). This turns the subset into the server's SQL: "X COLLATE NOCASE"
// becomes "(X)::citext", whose comparisons and order ignore case as SQLite's NOCASE does in a
// database made with the C locale; and quoted names are written in lower case, as the server
// keeps every table and column name (see PgName); ORDER BY puts nulls first, as SQLite does.
#include "platform/db/SqlDialect.h"

#include <QString>

namespace qor::db::postgres {

// lookup, when given, finds the dictionary's tables, whose fields a star in a select list
// stands for (the server's own row id column is no field).
QString NativeToServer(const QString& sql, const TableLookup& lookup = {});

// The statements of a text separated by ";" (outside quotes, comments and brackets), without
// the blank ones.
QStringList SplitStatements(const QString& sql);

}  // namespace qor::db::postgres
