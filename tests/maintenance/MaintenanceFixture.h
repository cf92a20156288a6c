#pragma once
// A program folder whose alias QOR names a data folder made from the system's schema (or from
// chosen tables), with the shared connections made and connected, and a clean table-framework
// state for each test.
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/data/InstallTree.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/TestEngines.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).
class MaintenanceFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { OpenData(db::Schema()); }

    // Starts over on a new data folder or server database holding only these tables.
    void OpenData(const std::vector<db::TableDef>& tables) {
        location = NewDataLocation(EngineOfTest(*this), DataFolder());
        tree.WriteAdsIni("[Databases]\r\nQOR=" + location + ";A\r\n");
        db = db::Database::Open(location, tables);
        anchor = std::make_unique<QORTable>();  // makes the shared connections
        QORTable::AdssysConnection->SetConnected(true);
        QORTable::TrevalinConnection->SetConnected(true);
    }

    // The data folder of the SQLite engine (the server keeps no folder).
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
