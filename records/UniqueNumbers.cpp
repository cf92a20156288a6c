#include "records/UniqueNumbers.h"
#include "data/ErrorText.h"
#include "foundation/Qorstatus.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/db/SqlDialect.h"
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

// The numbers that name one row each, by table.
const std::pair<const char*, const char*> kNumberColumns[] = {
    {"Funeral", "FuneralNo"}, {"Atneed", "ContractNo"}, {"Preneed", "ContractNo"}};

// A data set just made or filled by a copy gets its unique numbers from whoever made it.
void MakeNumberIndexes(db::Database& db) {
    for (const auto& [table, column] : kNumberColumns) {
        try {
            const auto def = db.TableDefinition(table);
            if (!def || !def->FindField(column) || !db.TableExists(def->name)) continue;
            EnsureUniqueValues(db, db::QuoteSqlName(def->name), column);
        } catch (...) {
            DebugNote(QStringLiteral("Unique index on %1.%2: ").arg(table, column) + ErrorText(std::current_exception()));
        }
    }
}

const bool installedAtLoad = (db::SetNewDataWork(&MakeNumberIndexes), true);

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
        // A server's data role may not make indexes; its administrator made them with the data.
        if (!db::MayChangeStructure(db)) return;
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
