/*
 * Resolves table and column names against the administrator connection's dictionary and returns
 * the stored spelling, quoted for SQL. Both public functions start from the same table lookup,
 * which opens the connection if needed; a missing connection, a blank name or an exception there
 * reaches the caller as an empty optional.
 */
#include "maintenance/DictionaryIdentifiers.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

namespace qor {

namespace {

std::shared_ptr<const db::TableDef> AdministratorTableDefinition(const QString& table) {
    QorAdsConnection* connection = QORTable::AdssysConnection;
    if (!connection || table.trimmed().isEmpty()) return nullptr;
    try {
        if (!connection->IsConnected()) connection->SetConnected(true);
        return connection->Db().TableDefinition(table);
    } catch (...) {
        return nullptr;  // a dictionary that cannot be read knows no name
    }
}

bool HasUniqueIndexOn(const db::TableDef& table, const QString& column) {
    // The whole expression must be the column name, apart from case and outer spaces: " CODE "
    // counts for "Code", an index on "Code;Name" does not.
    for (const db::IndexDef& index : table.indexes)
        if (index.unique && index.expression.trimmed().compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

std::optional<QString> DictionaryTableIdentifier(const QString& table) {
    const auto def = AdministratorTableDefinition(table);
    if (!def) return std::nullopt;
    return db::QuoteSqlName(def->name);
}

std::optional<DictionaryColumn> DictionaryColumnIdentifiers(const QString& table, const QString& column) {
    const auto def = AdministratorTableDefinition(table);
    const db::FieldDef* field = def ? def->FindField(column) : nullptr;
    if (!field) return std::nullopt;
    return DictionaryColumn{db::QuoteSqlName(def->name), db::QuoteSqlName(field->name), field->length,
                            HasUniqueIndexOn(*def, field->name)};
}

}  // namespace qor
