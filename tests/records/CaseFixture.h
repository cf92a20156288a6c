#pragma once
// A program folder whose alias QOR names a data folder made from the system's schema, with the
// one System row, a fixed clock and a clean table-framework state for each test.
#include "foundation/QORDBRichEdit.h"
#include "platform/db/Database.h"
#include "platform/rtl/TDateTime.h"
#include "tests/data/InstallTree.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

// On each engine in turn: instantiate with AllEngines() (through TEST_F: a data folder).
class CaseFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        location = NewDataLocation(EngineOfTest(*this), DataFolder());
        tree.WriteAdsIni(DataAliases(location));
        db = db::Database::Open(location);
        db->ExecuteNative("INSERT INTO System (LastFuneralNo, LastPreneedNo) VALUES (NULL, NULL)");
        Script().SetNow(EncodeDate(2026, 3, 15) + 0.5);
    }

    // The data folder of the SQLite engine (the server keeps no folder).
    QString DataFolder() const { return tree.File("Data"); }
    QString Value(const QString& sql, const std::vector<Variant>& params = {}) {
        const auto rows = db->QueryNative(sql, params).rows;
        return rows.empty() ? QString("<none>") : rows.at(0).at(0).AsString();
    }
    int Count(const QString& sql) { return db->QueryNative(sql).rows.at(0).at(0).AsInteger(); }
    QString System(const QString& field) { return Value("SELECT " + field + " FROM System"); }

    InstallTree tree;
    TableStateGuard guard;
    QString location;
    std::shared_ptr<db::Database> db;
};

}  // namespace qor::test
