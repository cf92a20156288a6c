// Whole-database copies between a data folder and a server read their source at one moment:
// what another workstation commits while the copy runs arrives whole or not at all.
#include "platform/db/Database.h"
#include "platform/db/DatabaseCopy.h"
#include "tests/db/EngineFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngines.h"

#include <gtest/gtest.h>

#include <functional>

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

// A table made again, by hand or by a copy that replaces it, counts its IDs as the table made:
// from 1, or from where the copied table's counter stood, never from the counter of the table it
// replaced.
TEST_P(DatabaseCopySnapshot, ATableMadeAgainCountsFromItsOwnCounter)
{
    qor::test::TempFolder temp;
    const Engine other = GetParam() == Engine::Sqlite ? Engine::Postgres : Engine::Sqlite;
    auto db = Database::Open(qor::test::NewDataLocation(GetParam(), temp.File("target")), CaseTables());
    auto source = Database::Open(qor::test::NewDataLocation(other, temp.File("source")), CaseTables());
    AddCase(*source, "2026-0001");
    AddCase(*source, "2026-0002");
    struct Case {
        const char* name;
        std::function<void()> makeAgain;
        int64_t next;
    };
    const Case cases[] = {
        {"dropped and made again", [&] {
             const TableDef def = *db->TableDefinition("Cases");
             db->DropTable("Cases");
             db->CreateTable(def);
         }, 1},
        {"a whole copy", [&] { qor::db::CopyDatabaseContent(*source, *db); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->SetAutoIncrementAtLeast("Cases", 50);
        AddCase(*db, "2026-0050");
        c.makeAgain();
        EXPECT_EQ(db->NextAutoIncrement("Cases"), c.next);
        db->ExecuteNative("INSERT INTO Cases (CaseNo) VALUES ('new')");
        EXPECT_EQ(db->QueryNative("SELECT max(ID) FROM Cases").rows.at(0).at(0).AsInt64(), c.next);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseCopySnapshot, qor::test::AllEngines(), qor::test::EngineTestName);

}  // namespace
