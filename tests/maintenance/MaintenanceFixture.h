#pragma once
// A program folder whose alias QOR names a data folder made from the system's schema (or from
// chosen tables), with the shared connections made and connected, and a clean table-framework
// state for each test; OnEngines<MaintenanceFixture> runs them on a server database too.
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/data/InstallTree.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

class MaintenanceFixture : public ::testing::Test {
protected:
    void SetUp() override { OpenData(db::Schema()); }

    virtual Engine DataEngine() const { return Engine::Sqlite; }

    // Starts over on a data folder (or server database) holding only these tables.
    void OpenData(const std::vector<db::TableDef>& tables) {
        location = NewDataLocation(DataEngine(), DataFolder());
        tree.WriteAdsIni(DataAliases(location));
        db = db::Database::Open(location, tables);
        anchor = std::make_unique<QORTable>();  // makes the shared connections
        QORTable::AdssysConnection->SetConnected(true);
        QORTable::TrevalinConnection->SetConnected(true);
    }

    QString DataFolder() const { return tree.File("Data"); }

    QString Value(const QString& sql) {
        const auto rows = db->QueryNative(sql).rows;
        return rows.empty() ? QString("<none>") : rows.at(0).at(0).AsString();
    }
    // The values of one column, in the order the statement gives, joined by commas.
    QString Values(const QString& sql) {
        QStringList values;
        for (const auto& row : db->QueryNative(sql).rows) values << row.at(0).AsString();
        return values.join(',');
    }
    int Count(const QString& sql) { return db->QueryNative(sql).rows.at(0).at(0).AsInteger(); }

    // An open table on the shared connection.
    std::unique_ptr<QORTable> OpenTable(const QString& tableName, const QString& index = QString()) {
        auto table = std::make_unique<QORTable>();
        table->SetTableName(tableName);
        table->SetIndexName(index);
        EXPECT_TRUE(table->Open());
        return table;
    }

    InstallTree tree;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;
    std::unique_ptr<QORTable> anchor;
};


}  // namespace qor::test
