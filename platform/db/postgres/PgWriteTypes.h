#pragma once
// What the types of a write's parameters are, told by its table's definition rather than asked of
// the server, so that a write can be made and run in one exchange. Only the forms the write
// builder makes are read: the values of an INSERT's column list and "column" = parameter.
#include "platform/db/Schema.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace qor::db::postgres {

// The table an INSERT, UPDATE or DELETE writes to, as its text names it (unquoted); empty for
// any other statement.
QString WrittenTable(const QByteArray& sql);

// Per parameter ($1, $2, ... of the numbered text) the server's type of the column the text ties
// it to, 0 where it ties it to none the definition has. count is how many parameters there are.
std::vector<unsigned> TiedParameterTypes(const QByteArray& numberedSql, const TableDef& table, int count);

// The server's type of a column made from the field (see ColumnType).
unsigned ServerType(const FieldDef& field);

}  // namespace qor::db::postgres
