#pragma once
// The engine's own texts for the tables and indexes of the dictionary.
#include "platform/db/SchemaSql.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace qor::db::sqlite {

// The column definition of a field; the first auto-increment field becomes the row key.
QByteArray ColumnDefinition(const FieldDef& field, bool rowKey);
QByteArray CreateTableSql(const TableDef& table, const QString& physicalName);
// The triggers that keep the counter of a table's row key within the IDs a workstation holds;
// empty for a table without one. Each is made only where it is missing.
QByteArray CounterBoundScript(const TableDef& table, const QString& physicalName);
// The name of the last of those triggers, by which a table made before them is told apart.
QString CounterBoundTriggerName(const QString& physicalName);
// The triggers that keep an ID stored ahead of the ID counter (NextNumber's) in a table it serves
// out of the counter's way; empty for any other table. The engine's sequence table must be there.
QByteArray ServedIdScript(const TableDef& table, const QString& physicalName);
QString ServedIdTriggerName(const QString& physicalName);
// The triggers of the ID counter's own table: its draws pass over the IDs kept out of its way, and
// an ID given there beyond its reach is kept so. Each is made only where it is missing.
QByteArray CounterPassesHeldScript();
// The names of the first of those triggers and of the one that keeps a given ID, by which a data
// folder made before either is told apart.
QString CounterPassesHeldTriggerName();
QString CounterKeepsGivenTriggerName();
// The ID the ID counter's draw hands out where the engine draws engineDraw: the first from there
// on that is not kept out of its way, as a query of one value.
QByteArray IdCounterDrawSql(int64_t engineDraw);
// The highest ID a table the ID counter serves holds that the counter could hand out and, where
// the data set keeps IDs out of its way (heldKept), that is not kept so, as a query of one value;
// empty for any other table.
QByteArray HighestServedIdSql(const TableDef& table, const QString& physicalName, bool heldKept = true);
// CREATE INDEX for an index whose key the engine can express (fields, or UPPER/LOWER of one);
// nothing for keys it cannot (the dictionary still keeps their definition).
std::optional<QByteArray> CreateIndexSql(const TableDef& table, const IndexDef& index);

}  // namespace qor::db::sqlite
