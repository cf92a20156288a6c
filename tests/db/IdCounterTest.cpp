// The ID counter against rows stored ahead of it in a table it serves (on the server, by a
// workstation user with the data password; in a data folder made before the counter went past
// them), the administrator's way back once it is used up, draws from an old snapshot, and, on the
// server, notifications of structure changes that never happened.
#include "ServerDocs.h"
#include "ServerSessions.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/IdRange.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/schema/IdCounter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngines.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <set>
#include <thread>

using namespace qor::db;
using qor::db::test::AsDataRole;
using qor::db::test::Refusal;
using qor::db::test::SecondSession;
using qor::db::test::ServerFailure;
using qor::db::test::UsedUpStatements;
using qor::test::Engine;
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

void Remove(Database& on, const TableDef& table, const QString& field, int64_t id)
{
    on.ExecuteNative("DELETE FROM " + table.name + " WHERE " + field + " = ?", {StoredId(table, field, id)});
}

// Stores a row under the ID as a workstation user may by hand: inserted, or an existing row
// changed to it.
void Plant(Database& on, const TableDef& table, const QString& field, int64_t id, bool byUpdate)
{
    if (!byUpdate)
        return StoreUnder(on, table, field, id);
    StoreUnder(on, table, field, -id);
    on.ExecuteNative("UPDATE " + table.name + " SET " + field + " = ? WHERE " + field + " = ?",
                     {StoredId(table, field, id), StoredId(table, field, -id)});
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

// A data set made before the counter kept rows stored ahead of it out of its way takes that form
// at the administrator's open: a row planted at the end then stops no case.
TEST_F(ServerCounterTest, ADataSetMadeBeforeIdsWereKeptOutOfTheWayTakesThatFormAtTheAdministratorsOpen)
{
    RunAsSuperuser(target.database, "DROP TABLE qor_dd_ahead");
    SecondSession(target);  // the administrator's open
    auto data = SecondSession(AsDataRole(target));
    const int64_t next = CounterLast(*data) + 1;
    EXPECT_EQ(ServerFailure([&] { StoreUnder(*data, *data->TableDefinition("Person"), "PersonID", kLargestId); }).message,
              "");
    EXPECT_EQ(Draw(*SecondSession(AsDataRole(target))), next);
}

// A data set whose counter table moved the counter to any ID given there, however far ahead, takes
// the counter's reach at the administrator's open: a row given at the end of the range (and deleted
// again) then stops no case.
TEST_F(ServerCounterTest, ACounterTableOfTheFormWithoutReachTakesItAtTheAdministratorsOpen)
{
    RunAsSuperuser(target.database, "DO $$ BEGIN EXECUTE replace(pg_get_functiondef('\"nextnumber$draw\"'::regproc),"
                                    " 'qor_counter_hold', 'qor_counter_raise'); END $$");
    SecondSession(target);  // the administrator's open
    auto data = SecondSession(AsDataRole(target));
    const int64_t next = CounterLast(*data) + 1;
    data->ExecuteNative("INSERT INTO NextNumber (NextNumber) VALUES (?)", {Variant(kLargestId)});
    data->ExecuteNative("DELETE FROM NextNumber WHERE NextNumber = ?", {Variant(kLargestId)});
    EXPECT_EQ(Draw(*SecondSession(AsDataRole(target))), next);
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
            for (const char* trigger : {"id served", "id moved", "id ahead", "id ahead moved"})
                made->ExecuteNative(QStringLiteral("DROP TRIGGER IF EXISTS \"%1$%2\"").arg(name.toLower(), trigger));
        made->ExecuteNative("DROP TRIGGER IF EXISTS \"nextnumber$id passes\"; DROP TRIGGER IF EXISTS \"nextnumber$id passed\"");
        int64_t next = made->NextAutoIncrement("NextNumber");
        const int64_t first = next;
        for (const auto& [name, field] : IdCounterServedFields())
            StoreUnder(*made, *made->TableDefinition(name), field, highest = next++);
        EXPECT_EQ(made->NextAutoIncrement("NextNumber"), first) << "the older form draws the first planted ID";
    }
    auto reopened = Database::Open(file, false);
    EXPECT_GT(Draw(*reopened), highest);
}

// A data folder made before the counter kept IDs given to its own table out of its way (the round
// before, with every other trigger): at its next open it takes that form, so that a row of the
// counter's table far ahead of it (and deleted again) uses up no IDs.
TEST(IdCounterInADataFolder, AFolderMadeBeforeTheCounterKeptGivenIdsTakesThatFormAtItsNextOpen)
{
    qor::test::TempFolder folder;
    const QString file = folder.File("qor.add");
    {
        auto made = Database::Open(file, Schema());
        made->ExecuteNative("DROP TRIGGER IF EXISTS \"nextnumber$id kept\"; DROP TRIGGER IF EXISTS \"nextnumber$id kept moved\"");
    }
    auto reopened = Database::Open(file, false);
    const int64_t last = Draw(*reopened);
    reopened->ExecuteNative("INSERT INTO NextNumber (NextNumber) VALUES (?)", {Variant(kLargestId)});
    reopened->ExecuteNative("DELETE FROM NextNumber WHERE NextNumber = ?", {Variant(kLargestId)});
    EXPECT_EQ(Draw(*reopened), last + 1);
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
    // Restructuring the table takes the counter past the IDs it holds, and not past these.
    EXPECT_EQ(ServerFailure([&] { SecondSession(target)->Restructure("Preneed", "Remark, Character, 10", "", ""); }).message,
              "");
    EXPECT_EQ(CounterLast(*data), before);
    EXPECT_EQ(Draw(*data), before + 1);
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

namespace {

// A data set on either engine, with the sessions of a workstation user who stores rows by hand
// (on a server, as the data role) and of a workstation that draws IDs as a case does.
class IdsStoredAheadTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        qor::test::NameServerAuthority();
        const QString location = qor::test::NewDataLocation(GetParam(), folder.Path());
        made = Database::Open(location, Schema());
        const auto server = ServerTarget::FromText(location);
        data = server ? SecondSession(AsDataRole(*server)) : qor::test::SeparateSession(location);
        workstation = server ? SecondSession(AsDataRole(*server)) : qor::test::SeparateSession(location);
    }

    qor::test::TempFolder folder;
    std::shared_ptr<Database> made;
    std::unique_ptr<Database> data;
    std::unique_ptr<Database> workstation;
};

}  // namespace

// One row at the end of the range, in any table the counter serves, by an insert or an update,
// leaves the counter where it stood: the next case draws the next ID and stores under it. The IDs
// those rows held are never handed out, even once the row is gone: the last draws pass over them
// and the range ends there.
TEST_P(IdsStoredAheadTest, ARowAtTheEndOfTheRangeUsesUpNoIds)
{
    for (const auto& [name, field] : IdCounterServedFields()) {
        const auto table = data->TableDefinition(name);
        ASSERT_TRUE(table);
        for (const int64_t planted : {kLargestId, kLargestId - 1}) {
            for (const bool byUpdate : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(name).arg(planted).arg(byUpdate ? "by an update" : "by an insert")
                                 .toStdString());
                const int64_t next = workstation->NextAutoIncrement("NextNumber");
                Plant(*data, *table, field, planted, byUpdate);
                const int64_t drawn = Draw(*workstation);
                EXPECT_EQ(drawn, next);
                EXPECT_EQ(ServerFailure([&] { StoreUnder(*workstation, *table, field, drawn); }).message, "");
                Remove(*data, *table, field, planted);
            }
        }
    }
    data->SetAutoIncrementAtLeast("NextNumber", kLargestId - 2);
    EXPECT_EQ(Draw(*workstation), kLargestId - 2);
    EXPECT_EQ(ServerFailure([&] { Draw(*workstation); }).message, IdsUsedUpMessage("NextNumber"));
}

// A row stored within the counter's reach moves the counter to it, as rows taken in from elsewhere
// do; rows stored further ahead leave it where it stood, and its draws pass over each ID they hold,
// or held, leaving no row of the counter's table behind. The next ID the counter reports is the one
// its draw hands out.
TEST_P(IdsStoredAheadTest, DrawsPassOverTheIdsOfRowsStoredBeyondTheCountersReach)
{
    const auto people = data->TableDefinition("Person");
    const auto contracts = data->TableDefinition("Preneed");
    const int64_t last = workstation->NextAutoIncrement("NextNumber") - 1;
    StoreUnder(*data, *people, "PersonID", last + kIdCounterReach);
    const int64_t moved = last + kIdCounterReach;
    StoreUnder(*data, *people, "PersonID", moved + kIdCounterReach + 1);
    StoreUnder(*data, *contracts, "PreneedID", moved + kIdCounterReach + 2);
    StoreUnder(*data, *people, "PersonID", moved + kIdCounterReach + 4);
    Remove(*data, *people, "PersonID", moved + kIdCounterReach + 4);
    const auto drawAsReported = [&] {
        const int64_t reported = workstation->NextAutoIncrement("NextNumber");
        const int64_t drawn = Draw(*workstation);
        EXPECT_EQ(reported, drawn);
        return drawn;
    };
    EXPECT_EQ(drawAsReported(), moved + 1);
    data->SetAutoIncrementAtLeast("NextNumber", moved + kIdCounterReach + 1);
    EXPECT_EQ(drawAsReported(), moved + kIdCounterReach + 3);
    EXPECT_EQ(drawAsReported(), moved + kIdCounterReach + 5);
    EXPECT_EQ(workstation->QueryNative("SELECT count(*) FROM NextNumber").rows.at(0).at(0).AsInt64(), 0);
}

// The counter's reach is measured from the last ID it handed out, for a row of a table it serves and
// for a row of its own table alike: after a draw, an ID exactly at the reach moves it there, one
// past the reach is kept out of its way. A row given at the end of the range in the counter's own
// table (and deleted again) uses up no IDs: the last draws pass over it.
TEST_P(IdsStoredAheadTest, TheReachOfTheCounterIsMeasuredFromItsLastDrawInEveryTableThatMovesIt)
{
    const auto people = data->TableDefinition("Person");
    const auto giveToCounter = [&](int64_t id) {
        data->ExecuteNative("INSERT INTO NextNumber (NextNumber) VALUES (?)", {Variant(id)});
        data->ExecuteNative("DELETE FROM NextNumber WHERE NextNumber = ?", {Variant(id)});
    };
    const struct {
        const char* table;
        std::function<void(int64_t)> give;
    } ways[] = {
        {"Person", [&](int64_t id) { StoreUnder(*data, *people, "PersonID", id); }},
        {"NextNumber", giveToCounter},
    };
    int64_t last = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.table);
        const int64_t first = Draw(*workstation);
        way.give(first + kIdCounterReach);
        const int64_t second = Draw(*workstation);
        EXPECT_EQ(second, first + kIdCounterReach + 1);
        way.give(second + kIdCounterReach + 1);
        last = Draw(*workstation);
        EXPECT_EQ(last, second + 1);
    }
    giveToCounter(kLargestId);
    EXPECT_EQ(Draw(*workstation), last + 1);
    data->SetAutoIncrementAtLeast("NextNumber", kLargestId - 1);
    EXPECT_EQ(Draw(*workstation), kLargestId - 1);
    EXPECT_EQ(ServerFailure([&] { Draw(*workstation); }).message, IdsUsedUpMessage("NextNumber"));
}

INSTANTIATE_TEST_SUITE_P(Engines, IdsStoredAheadTest, qor::test::AllEngines(), qor::test::EngineTestName);


// Someone with the data password planted rows at the end and drove the counter there. The
// listing shows the planted rows first; the statement that puts the counter back leaves it below a
// planted row the counter keeps out of its way, and below one stored before it did once the
// administrator lowers the bound to the highest real record. Cases go on under IDs no row holds.
TEST_F(ServerCounterTest, TheDocsWayBackFromUsedUpIdsWorksWithRowsPlantedAtTheEnd)
{
    const QStringList statements = UsedUpStatements();
    ASSERT_EQ(statements.size(), 2);
    auto data = SecondSession(AsDataRole(target));
    const auto people = data->TableDefinition("Person");
    const auto places = data->TableDefinition("Places");
    const int64_t real = Draw(*data);
    StoreUnder(*data, *people, "PersonID", real);
    StoreUnder(*data, *people, "PersonID", kLargestId);
    StoreUnder(*data, *places, "ID", kLargestId - 1);
    // Stored before the counter kept such rows out of its way: it moved the counter there.
    RunAsSuperuser(target.database, QStringLiteral("DELETE FROM qor_dd_ahead WHERE id = %1").arg(kLargestId - 1));
    data->QueryNative(QStringLiteral("SELECT qor_counter_raise('nextnumber', %1)").arg(kLargestId));
    auto workstation = SecondSession(AsDataRole(target));
    EXPECT_EQ(ServerFailure([&] { Draw(*workstation); }).message, IdsUsedUpMessage("NextNumber"));

    const ResultSet listed = data->QueryNative(statements[0]);
    ASSERT_GE(listed.rows.size(), 3u);
    EXPECT_EQ(listed.rows[0][0].AsInt64(), kLargestId);
    EXPECT_EQ(listed.rows[0][1].AsString(), "person");
    EXPECT_TRUE(listed.rows[0][2].AsBool());
    EXPECT_EQ(listed.rows[1][0].AsInt64(), kLargestId - 1);
    EXPECT_FALSE(listed.rows[1][2].AsBool());
    EXPECT_EQ(listed.rows[2][0].AsInt64(), real);

    RunAsSuperuser(target.database, statements[1]);
    EXPECT_EQ(ServerFailure([&] { Draw(*workstation); }).message, IdsUsedUpMessage("NextNumber"))
        << "the bound left as it stands keeps the counter at the row stored before";
    QString lowered = statements[1];
    ASSERT_EQ(lowered.count(QLatin1String("2147483647 -- the bound")), 1);
    lowered.replace(QLatin1String("2147483647 -- the bound"), QString::number(real));
    RunAsSuperuser(target.database, lowered);
    const int64_t drawn = Draw(*workstation);
    EXPECT_EQ(drawn, real + 1);
    EXPECT_EQ(ServerFailure([&] { StoreUnder(*workstation, *people, "PersonID", drawn); }).message, "");
    workstation->SetAutoIncrementAtLeast("NextNumber", kLargestId - 1);
    EXPECT_EQ(ServerFailure([&] { Draw(*workstation); }).message, IdsUsedUpMessage("NextNumber"))
        << "the planted IDs are never handed out";
}

// A draw the counter refuses inside the caller's transaction fails alone, as any statement of the
// caller's does: the transaction's statements before and after it stand and commit.
TEST_F(ServerCounterTest, ADrawRefusedInsideATransactionFailsAlone)
{
    db->CreateTable(TableDef{"Notes", {test::Field("N", aftInteger)}, {}, QString()});
    auto data = SecondSession(AsDataRole(target));
    data->QueryNative(QStringLiteral("SELECT qor_counter_raise('nextnumber', %1)").arg(kLargestId));
    auto workstation = SecondSession(AsDataRole(target));
    workstation->Begin();
    workstation->ExecuteNative("INSERT INTO Notes (N) VALUES (1)");
    EXPECT_EQ(ServerFailure([&] { workstation->DrawAutoIncrement("NextNumber"); }).message, IdsUsedUpMessage("NextNumber"));
    EXPECT_EQ(ServerFailure([&] { workstation->ExecuteNative("INSERT INTO Notes (N) VALUES (2)"); }).message, "");
    EXPECT_EQ(ServerFailure([&] { workstation->Commit(); }).message, "");
    EXPECT_EQ(data->QueryNative("SELECT count(*) FROM Notes").rows.at(0).at(0).AsInteger(), 2);
}

// A transaction that keeps the snapshot it began with, taken before another workstation's case drew
// IDs (and before an open let those draws go), draws none: it would hand out an ID the case holds.
// One that reads committed work draws past them.
TEST_F(ServerCounterTest, ADrawFromASnapshotTakenBeforeOtherDrawsHandsOutNoIdTwice)
{
    const struct {
        const char* level;
        bool draws;
    } levels[] = {{"READ COMMITTED", true}, {"REPEATABLE READ", false}, {"SERIALIZABLE", false}};
    auto workstation = SecondSession(AsDataRole(target));
    for (const auto& [level, draws] : levels) {
        SCOPED_TRACE(level);
        auto old = SecondSession(AsDataRole(target));
        old->ExecuteNative(QStringLiteral("SET default_transaction_isolation = '%1'").arg(QString(level).toLower()));
        old->Begin();
        old->QueryNative("SELECT count(*) FROM Person");
        int64_t drawnByCase = 0;
        for (int i = 0; i < 3; ++i)
            drawnByCase = Draw(*workstation);
        SecondSession(AsDataRole(target))->QueryNative("SELECT qor_counter_prune()");
        int64_t drawnThere = 0;
        const Refusal refused = ServerFailure(
            [&] { drawnThere = old->QueryNative("SELECT qor_counter_take('nextnumber')").rows.at(0).at(0).AsInt64(); });
        if (draws) {
            EXPECT_EQ(refused.message, "");
            EXPECT_EQ(drawnThere, drawnByCase + 1);
        } else {
            EXPECT_TRUE(refused.message.contains("READ COMMITTED")) << refused.message.toStdString();
        }
        old->Rollback();
    }
}

// Restructuring a table the counter serves takes the counter past the IDs it holds, but not past
// one kept out of its way.
TEST_P(IdsStoredAheadTest, ARestructureLeavesARowStoredAheadOutOfTheCountersWay)
{
    StoreUnder(*data, *data->TableDefinition("Person"), "PersonID", kLargestId);
    const int64_t next = workstation->NextAutoIncrement("NextNumber");
    made->Restructure("Person", "Remark, Character, 10", "", "");
    made->Restructure("Person", "", "Remark", "");  // a data folder builds the table again
    EXPECT_EQ(Draw(*workstation), next);
}
