#pragma once
// Numbers that name one row each (case numbers, contract numbers): a unique index over the
// non-empty values backs the check made when a number is drawn, whatever wrote the row. Data
// in which values already repeat gets no index until the repeats are mended; the upgrades list
// them.
#include <QString>
#include <QStringList>

class QWidget;
namespace qor::db {
class Database;
}

namespace qor {

// Makes the unique index over the column unless values repeat; nothing when it exists.
// Returns "<value>" lines with the number of rows that share it, empty when the index is made.
QStringList EnsureUniqueValues(db::Database& db, const QString& table, const QString& column);
// The same once per database file and table in this process, at the first open of a table;
// a failure is noted for the developer only, since the post still checks the number.
void EnsureUniqueValuesOnce(db::Database& db, const QString& table, const QString& column);
// Whether a row of the table holds the value in the column.
bool ValueInUse(db::Database& db, const QString& table, const QString& column, const QString& value);

}  // namespace qor
