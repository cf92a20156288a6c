// The ID counter against rows stored ahead of it in a table it serves (on the server, by a
// workstation user with the data password; in a data folder made before the counter went past
// them), and, on the server, notifications of structure changes that never happened.
#include "ServerSessions.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/schema/IdCounter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>

using namespace qor::db;
using qor::db::test::AsDataRole;
using qor::db::test::Refusal;
using qor::db::test::SecondSession;
using qor::db::test::ServerFailure;
using qor::test::NewServerDatabase;
using qor::test::RunAsSuperuser;

namespace {

// The ID as the table's field holds it: a contract's ID is its twelve digits.
Variant StoredId(const TableDef& table, const QString& field, int64_t id)
{
    if (table.FindField(field)->type == aftInteger)
        return Variant(id);
    return Variant(QStringLiteral("%1").arg(id, 12, 10, QChar('0')));
}

// An ID drawn as GetNewID draws it: a row of the counter's table, posted and deleted again.
int64_t Draw(Database& on)
{
    on.ExecuteNative("INSERT INTO NextNumber DEFAULT VALUES");
    const int64_t id = on.LastInsertId();
    on.ExecuteNative("DELETE FROM NextNumber WHERE rowid = ?", {Variant(id)});
    return id;
}

int64_t CounterLast(Database& on)
{
    return on.QueryNative("SELECT qor_counter_last('nextnumber')").rows.at(0).at(0).AsInt64();
}

// Stores a record of the table under the ID, as a case or an address book does: refused where a
// row holds it already.
void StoreUnder(Database& on, const TableDef& table, const QString& field, int64_t id)
{
    on.ExecuteNative("INSERT INTO " + table.name + " (" + field + ") VALUES (?)", {StoredId(table, field, id)});
}

class ServerCounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qor::test::NameServerAuthority();
        target = NewServerDatabase();
        db = Database::Open(target.ToText(), Schema());
    }

    qor::test::TempFolder folder;
    ServerTarget target;
    std::shared_ptr<Database> db;
};

}  // namespace

// As the data role, one row at the counter's next ID in each table the counter serves, stored by
// an insert or moved there by an update: the next record of that table (drawn as a case draws)
// still stores under an ID no row holds.
TEST_F(ServerCounterTest, ARowPlantedAtTheNextIdOfATableTheCounterServesStopsNoRecord)
{
    auto data = SecondSession(AsDataRole(target));
    for (const auto& [name, field] : IdCounterServedFields()) {
        for (const bool byUpdate : {false, true}) {
            SCOPED_TRACE((name + (byUpdate ? " by an update" : " by an insert")).toStdString());
            const auto table = data->TableDefinition(name);
            ASSERT_TRUE(table);
            const int64_t planted = CounterLast(*data) + 1;
            if (byUpdate) {
                StoreUnder(*data, *table, field, -planted);
                data->ExecuteNative("UPDATE " + name + " SET " + field + " = ? WHERE " + field + " = ?",
                                    {StoredId(*table, field, planted), StoredId(*table, field, -planted)});
            } else {
                StoreUnder(*data, *table, field, planted);
            }
            auto workstation = SecondSession(AsDataRole(target));
            const int64_t drawn = Draw(*workstation);
            EXPECT_NE(drawn, planted);
            const Refusal stored = ServerFailure([&] { StoreUnder(*workstation, *table, field, drawn); });
            EXPECT_EQ(stored.message, "");
        }
    }
}

// A data set made before the counter went past planted rows (their tables without the trigger
// that moves it) stops no case once the administrator opens it: the counter goes past every ID
// the tables it serves hold, and keeps doing so for rows planted later.
TEST_F(ServerCounterTest, ADataSetHoldingPlantedRowsTakesRecordsOnceTheAdministratorOpensIt)
{
    QString olderForm = "DROP FUNCTION IF EXISTS qor_counter_past_served();";
    for (const auto& [name, field] : IdCounterServedFields())
        olderForm += QStringLiteral("DROP TRIGGER IF EXISTS \"%1$served\" ON %1;").arg(name.toLower());
    RunAsSuperuser(target.database, olderForm);
    auto data = Database::Open(AsDataRole(target).ToText(), false);
    std::set<int64_t> planted;
    int64_t next = CounterLast(*data) + 1;
    for (const auto& [name, field] : IdCounterServedFields()) {
        StoreUnder(*data, *data->TableDefinition(name), field, next);
        planted.insert(next++);
    }
    // The older form: the next draw meets the first planted row.
    auto older = SecondSession(AsDataRole(target));
    older->Begin();
    EXPECT_EQ(Draw(*older), *planted.begin());
    older->Rollback();

    SecondSession(target);  // the administrator's open
    auto workstation = SecondSession(AsDataRole(target));
    for (const auto& [name, field] : IdCounterServedFields()) {
        SCOPED_TRACE(name.toStdString());
        const auto table = workstation->TableDefinition(name);
        const int64_t drawn = Draw(*workstation);
        EXPECT_GT(drawn, *planted.rbegin());
        EXPECT_EQ(ServerFailure([&] { StoreUnder(*workstation, *table, field, drawn); }).message, "");
        const int64_t plantedLater = CounterLast(*data) + 1;
        StoreUnder(*data, *table, field, plantedLater);
        EXPECT_GT(Draw(*workstation), plantedLater);
    }
}

// A data folder made before the counter went past rows stored ahead of it, holding one such row in
// each table the counter serves: at its next open the counter goes past them all.
TEST(IdCounterInADataFolder, AFolderHoldingRowsAheadOfTheCounterTakesRecordsAtItsNextOpen)
{
    qor::test::TempFolder folder;
    const QString file = folder.File("qor.add");
    int64_t highest = 0;
    {
        auto made = Database::Open(file, Schema());
        for (const auto& [name, field] : IdCounterServedFields())
            made->ExecuteNative(QStringLiteral("DROP TRIGGER IF EXISTS \"%1$id served\"; DROP TRIGGER IF EXISTS \"%1$id moved\"").arg(name.toLower()));
        int64_t next = made->NextAutoIncrement("NextNumber");
        const int64_t first = next;
        for (const auto& [name, field] : IdCounterServedFields())
            StoreUnder(*made, *made->TableDefinition(name), field, highest = next++);
        EXPECT_EQ(made->NextAutoIncrement("NextNumber"), first) << "the older form draws the first planted ID";
    }
    auto reopened = Database::Open(file, false);
    EXPECT_GT(Draw(*reopened), highest);
}

// An ID past the largest a workstation holds, in a contract's text, never meets a draw: it is
// stored and leaves the counter where it was, as does a text that is no ID.
TEST_F(ServerCounterTest, AContractIdThatIsNoIdTheCounterHandsOutLeavesTheCounterAlone)
{
    auto data = SecondSession(AsDataRole(target));
    const int64_t before = CounterLast(*data);
    for (const char* id : {"999999999999", "Std12", "000000000abc"})
        EXPECT_EQ(ServerFailure([&] { data->ExecuteNative("INSERT INTO Preneed (PreneedID) VALUES (?)", {Variant(id)}); })
                      .message, "") << id;
    EXPECT_EQ(CounterLast(*data), before);
}

// The data role sends notifications on the structure's channel without pause while a workstation
// opens tables: every open goes through, and a change the administrator makes is still seen.
TEST_F(ServerCounterTest, NotificationsOfStructureChangesThatNeverHappenedStopNoOpen)
{
    db->ExecuteNative("INSERT INTO Person (PersonID, LastName) VALUES (1, 'Smith')");
    auto workstation = SecondSession(AsDataRole(target));
    std::atomic<bool> stop = false;
    std::latch sending(1);
    std::thread flood([&] {
        auto sender = SecondSession(AsDataRole(target));
        sender->QueryNative("SELECT pg_notify('qor_structure', '')");
        sending.count_down();
        while (!stop)
            sender->QueryNative("SELECT pg_notify('qor_structure', ''), pg_notify('qor_data', '')");
    });
    sending.wait();
    const Refusal opens = ServerFailure([&] {
        for (int open = 0; open < 40; ++open) {
            TAdsTable table;
            table.SetDatabase(std::shared_ptr<Database>(workstation.get(), [](Database*) {}));
            table.SetTableName(open % 2 ? "Person" : "PersonEr");
            table.Open();
            if (open % 2) {
                EXPECT_EQ(table.FieldByName("LastName")->AsString(), "Smith");
            }
            table.Close();
        }
    });
    const uint64_t version = workstation->StructureVersion();
    SecondSession(target)->Restructure("Places", "Region, Character, 10", "", "");
    while (workstation->StructureVersion() == version)
        workstation->DataVersion();  // each asks the server, which brings what was sent before
    stop = true;
    flood.join();
    EXPECT_EQ(opens.message, "");
    EXPECT_TRUE(workstation->TableDefinition("Places")->FindField("Region"));
}
