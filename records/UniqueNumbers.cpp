#include "records/UniqueNumbers.h"
#include "data/ErrorText.h"
#include "foundation/Qorstatus.h"
#include "platform/db/Database.h"
#include <QSet>

namespace qor {

namespace {

// The index is named after the table and column as plain words ("funeral_funeralno_unique"),
// whatever quotes the table's SQL name carries.
QString UniqueIndexSql(const QString& table, const QString& column) {
    QString name;
    for (const QChar c : table.toLower() + "_" + column.toLower() + "_unique")
        if (c.isLetterOrNumber() || c == u'_') name += c;
    return "CREATE UNIQUE INDEX IF NOT EXISTS " + name + " ON " + table + " (" + column + ") WHERE " + column +
           " IS NOT NULL AND " + column + " <> ''";
}

}  // namespace

QStringList EnsureUniqueValues(db::Database& db, const QString& table, const QString& column) {
    const auto repeats = db.QueryNative("SELECT " + column + ", COUNT(*) FROM " + table + " WHERE " + column +
                                        " IS NOT NULL AND " + column + " <> '' GROUP BY " + column +
                                        " HAVING COUNT(*) > 1 ORDER BY " + column);
    QStringList lines;
    for (const auto& row : repeats.rows) lines << row.at(0).AsString() + "\t" + row.at(1).AsString();
    if (lines.isEmpty()) db.ExecuteNative(UniqueIndexSql(table, column));
    return lines;
}

void EnsureUniqueValuesOnce(db::Database& db, const QString& table, const QString& column) {
    static QSet<QString> checked;
    const QString key = db.FilePath() + "|" + table.toLower() + "|" + column.toLower();
    if (checked.contains(key)) return;
    checked.insert(key);
    try {
        // Inside a caller's transaction a refused statement (a workstation's role may not make
        // indexes) undoes itself alone, and the caller's work goes on.
        EnsureUniqueValues(db, table, column);
    } catch (...) {
        DebugNote("Unique index on " + table + "." + column + ": " + ErrorText(std::current_exception()));
    }
}

bool ValueInUse(db::Database& db, const QString& table, const QString& column, const QString& value) {
    return !db.QueryNative("SELECT 1 FROM " + table + " WHERE " + column + " = ? LIMIT 1", {Variant(value)})
                .rows.empty();
}

}  // namespace qor
