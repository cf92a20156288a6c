#pragma once
// What both engines derive alike from the dictionary's names and definitions: quoted names and
// literals, the names the engines keep tables' indexes and triggers by, the key terms of an index
// and the stored form of a default.
#include "platform/db/Schema.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qor::db {

// The longest name the database server holds, in bytes of UTF-8; it cuts longer ones short.
constexpr qsizetype kServerNameBytes = 63;

// A dictionary name as the engines keep it: every letter in lower case. The one folding of names,
// for every engine and every name derived from them, so that two spellings of one name never
// meet as two names.
QString FoldedName(const QString& name);

QByteArray QuoteIdentifier(const QString& name);
QByteArray QuoteLiteral(const QString& text);

// A name made of a table's name and a part of its own ("person$lastname"), folded. Unbounded when
// limit is 0; otherwise, when the whole is longer than limit bytes, it is cut and ends in a short
// hash of the whole, so that the name fits and stays apart from every other. A name that fits is
// the whole, as it always was.
QString DerivedName(const QString& table, const QString& part, qsizetype limit = 0);
// The name an engine keeps an index by (index names are per table in the dictionary), quoted.
QByteArray PhysicalIndexName(const QString& table, const QString& index, qsizetype limit = 0);

// The engine's ORDER BY terms of an index ("\"a\" COLLATE NOCASE DESC, upper(\"b\")"); nullopt
// when a part of its key has no equal in the engines (the dictionary still keeps its definition).
std::optional<QString> IndexKeyTerms(const TableDef& table, const IndexDef& index);
// The same terms as far as the engines can express them, for cursors that walk in that order.
QString IndexOrderTerms(const TableDef& table, const IndexDef& index);

// The stored form of a dictionary default for a column of that type; empty when none.
QByteArray StoredDefault(const FieldDef& field);

}  // namespace qor::db
