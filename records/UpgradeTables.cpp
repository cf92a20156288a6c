/*
 * Opens tables for the upgrades, turning a failed open into a log line and a null result, and
 * checks the stored shape of a field.
 */
#include "records/UpgradeTables.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/Qorstatus.h"
#include "platform/db/Database.h"
#include <QCoreApplication>

namespace qor::upgrade {

std::unique_ptr<QORTable> OpenForUpgrade(const QString& tableName, QWidget* log, const UpgradeOpen& how) {
    auto table = std::make_unique<QORTable>(QCoreApplication::instance());
    table->SetTableName(tableName);
    table->AutoCreateFields = false;
    try {
        table->CheckConnection();
        table->SetAdsConnection(QORTable::AdssysConnection);
        table->SetExclusive(how.exclusive);
        if (!how.indexName.isEmpty()) table->SetIndexName(how.indexName);
        // The qualified call runs the base class's Open, bypassing any override in QORTable; what
        // it throws ends in the catch below.
        table->TAdsTable::Open();
    } catch (...) {
        ShowText(log, Red, "Unable to open " + tableName + ": " + ErrorText(std::current_exception()));
        return nullptr;
    }
    return table;
}

// Asks the stored definition, not the fields of the open table; a missing definition or field
// gives false.
bool IsTextOfSize(QORTable& table, const QString& field, int size) {
    const auto def = table.Db().TableDefinition(table.TableName());
    const qor::db::FieldDef* stored = def ? def->FindField(field) : nullptr;
    return stored && (stored->type == aftCharacter || stored->type == aftCiCharacter) && stored->length == size;
}

}  // namespace qor::upgrade
