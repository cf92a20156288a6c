#pragma once
// The server's texts for the tables and indexes of the dictionary. Every table has a rowid
// column of its own (the data-set layer's row id) and a row trigger that tells the other sessions
// that its rows changed.
#include "platform/db/Schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qor::db::postgres {

// A table's or column's name on the server: folded to lower case, so that the system's statements, which
// name tables and fields without quotes in any case, reach them as written; always quoted.
QByteArray PgName(const QString& name);
// Key terms ("a, upper(b) COLLATE NOCASE DESC") split at the commas outside brackets and quotes.
QStringList SplitTerms(const QString& terms);
// The table's auto-increment field; nullptr when it has none.
const FieldDef* AutoIncField(const TableDef& def);
// The column type of a field.
QByteArray ColumnType(const FieldDef& field);
// A table or field name longer than the server holds is refused (EADSDatabaseError), saying so:
// the server would cut it short, and two names alike in their first bytes would name one column.
void RequireServerName(const QString& name);
// The column definition of a field, with its dictionary default; its name must fit.
QByteArray ColumnDefinition(const FieldDef& field);
// CREATE TABLE with its triggers and the grants the data role needs, as one script; the names of
// the table and its fields must fit.
QByteArray CreateTableScript(const TableDef& table, const QString& physicalName);
// The triggers, counter row and grants of a table, which a restructure makes again.
QByteArray TableTriggersAndGrants(const TableDef& table, const QString& physicalName);
// Drops the triggers and the draw function TableTriggersAndGrants makes, and those of the older form.
QByteArray DropTableTriggersScript(const QString& physicalName);
// The key of a table's row in the counter table, as a literal.
QByteArray CounterName(const QString& physicalName);
// CREATE INDEX for an index whose key the engine can express; nothing for the others.
std::optional<QByteArray> CreateIndexSql(const TableDef& table, const IndexDef& index);
// The server's name of an index: a name that would be too long is cut and ends in a hash.
QByteArray PhysicalIndexName(const QString& table, const QString& index);
// Drops what the tables' triggers of an older form called to notify the other sessions of a
// change, with those triggers.
QByteArray RowsChangedGoneScript();
// The most rows of the record of the tables each transaction wrote that one prune deletes, beside
// those of the last transaction it reaches; a prune that stops there leaves the rest to the next.
constexpr int kNewsPrunedAtOnce = 2000;
// The functions every table's triggers call and the table of draws they keep, made with the
// catalogue and made again over an older form of them.
QByteArray SupportFunctionsScript();
// The highest ID a table the ID counter serves holds that the counter goes past, as a query of one
// value: the rule by which the counter goes past the IDs the tables hold (qor_counter_past_served).
QByteArray HighestServedIdSql(const FieldDef& served, const QString& physicalName);
// True (as SQL) where the counter functions are of an older form: one that lets a counter past the
// largest ID, or whose draws read every ID kept out of the counter's way.
QByteArray OlderCounterFunctionsTest();
// The name of the ID counter's own table where a row given there moves the counter however far
// ahead it lies (an older form of its draw function), as a query; no row where it has the present
// form, or the session may not change it.
QByteArray UnreachedCounterTableSql();
// The stored form of a dictionary default for a column of that type; empty when none.
QByteArray DefaultLiteral(const FieldDef& field);

}  // namespace qor::db::postgres
