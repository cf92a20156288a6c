// Whole-database copies between a data folder and a server read their source at one moment:
// what another workstation commits while the copy runs arrives whole or not at all.
#include "platform/db/Database.h"
#include "platform/db/DatabaseCopy.h"
#include "tests/db/EngineFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngines.h"

#include <gtest/gtest.h>

namespace {

using qor::db::Database;
using qor::db::TableDef;
using qor::db::test::Field;
using qor::test::Engine;

// A case and its contract, each in its own table, kept under the same number.
std::vector<TableDef> CaseTables()
{
    return {TableDef{"Cases", {Field("ID", aftAutoInc), Field("CaseNo", aftCharacter, 15)}, {}, ""},
            TableDef{"Contracts", {Field("ID", aftAutoInc), Field("CaseNo", aftCharacter, 15)}, {}, ""}};
}

void AddCase(Database& db, const QString& number)
{
    db.ExecuteNative("INSERT INTO Cases (CaseNo) VALUES (?)", {Variant(number)});
    db.ExecuteNative("INSERT INTO Contracts (CaseNo) VALUES (?)", {Variant(number)});
}

QString Numbers(Database& db, const QString& table)
{
    QStringList numbers;
    for (const auto& row : db.QueryNative("SELECT CaseNo FROM " + table + " ORDER BY CaseNo").rows)
        numbers << row.at(0).AsString();
    return numbers.join(' ');
}

class DatabaseCopySnapshot : public ::testing::TestWithParam<Engine> {};

// Another workstation enters a case (its row and its contract's, in one transaction) after the
// copy has taken the first table and before it reads the second. The copy shows the source as it
// was when the copy began; the source keeps the new case.
TEST_P(DatabaseCopySnapshot, ACaseEnteredDuringTheCopyArrivesWholeOrNotAtAll)
{
    qor::test::TempFolder temp;
    const Engine other = GetParam() == Engine::Sqlite ? Engine::Postgres : Engine::Sqlite;
    const QString sourceLocation = qor::test::NewDataLocation(GetParam(), temp.File("source"));
    auto source = Database::Open(sourceLocation, CaseTables());
    AddCase(*source, "2026-0001");
    auto target = Database::Open(qor::test::NewDataLocation(other, temp.File("target")), std::vector<TableDef>());
    auto workstation = qor::test::SeparateSession(sourceLocation);

    QStringList copied;
    qor::db::CopyDatabaseContent(*source, *target, [&](const QString& table) {
        if (copied.isEmpty()) {
            qor::db::Transaction entry(*workstation);
            AddCase(*workstation, "2026-0002");
            entry.Commit();
        }
        copied << table;
    });

    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(Numbers(*target, "Cases"), "2026-0001");
    EXPECT_EQ(Numbers(*target, "Contracts"), "2026-0001");
    EXPECT_EQ(Numbers(*source, "Cases"), "2026-0001 2026-0002");
    EXPECT_EQ(Numbers(*source, "Contracts"), "2026-0001 2026-0002");
    // The source is free again: this process writes there as before.
    AddCase(*source, "2026-0003");
    EXPECT_EQ(Numbers(*workstation, "Contracts"), "2026-0001 2026-0002 2026-0003");
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseCopySnapshot, qor::test::AllEngines(), qor::test::EngineTestName);

}  // namespace
