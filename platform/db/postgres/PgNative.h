#pragma once
// The data-set layer writes its statements in a small portable subset (standard SQL, ?
// parameters, the rowid column, LIMIT/OFFSET, substr, and "X COLLATE NOCASE" for a comparison
// that ignores ASCII case). This turns the subset into the server's SQL: "X COLLATE NOCASE"
// becomes "(X)::citext", whose comparisons and order ignore case as SQLite's NOCASE does in a
// database made with the C locale; and quoted names are written in lower case, as the server
// keeps every table and column name (see PgName).
#include <QString>

namespace qor::db::postgres {

QString NativeToServer(const QString& sql);

}  // namespace qor::db::postgres
