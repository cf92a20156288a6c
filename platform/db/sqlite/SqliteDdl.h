#pragma once
// The engine's own texts for the tables and indexes of the dictionary.
#include "platform/db/Schema.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qor::db::sqlite {

QByteArray QuoteIdentifier(const QString& name);
QByteArray QuoteLiteral(const QString& text);
// The column definition of a field; the first auto-increment field becomes the row key.
QByteArray ColumnDefinition(const FieldDef& field, bool rowKey);
QByteArray CreateTableSql(const TableDef& table, const QString& physicalName);
// The name the engine knows an index by: index names are per table in the dictionary.
QByteArray PhysicalIndexName(const QString& table, const QString& index);
// CREATE INDEX for an index whose key the engine can express (fields, or UPPER/LOWER of one);
// nothing for keys it cannot (the dictionary still keeps their definition).
std::optional<QByteArray> CreateIndexSql(const TableDef& table, const IndexDef& index);
// The ORDER BY terms of an index, for cursors that walk a table in that index's order.
QString IndexOrderTerms(const TableDef& table, const IndexDef& index);
// The stored form of a dictionary default for a column of that type; empty when none.
QByteArray DefaultLiteral(const FieldDef& field);

}  // namespace qor::db::sqlite
