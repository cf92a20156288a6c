// The client-engine calls that move a table's auto-increment counter: order, "0 is success",
// the errors and the transaction they run in.
#include "DataSetFixture.h"
#include "platform/db/ClientEngine.h"
#include "platform/db/TAdsConnection.h"
#include "tests/support/EngineData.h"

namespace {

// Moves a table's auto-increment counter by writing a record with a chosen value, through
// client-engine calls that return 0 or an error code. MoveCounterTo runs the five calls in the
// order they need: automatic numbering goes off before a record is appended and on again after it
// is written. The tests read the counter back from db and check that no transaction is left open.
// TearDown lets the table go before its connection, and both before the database fixture.
class ClientEngineTest : public qor::test::EngineDataSetFixture {
protected:
    void SetUp() override {
        EngineDataSetFixture::SetUp();
        qor::test::ServeTheServerPort();
        connection.SetConnectPath(qor::test::ConnectPathOf(location));
        connection.SetUsername("ADSSYS");  // the counters are the administrator's
        connection.Connect();
        table = Table();
        table->Open();
    }
    void TearDown() override {
        table.reset();
        connection.Disconnect();
        EngineDataSetFixture::TearDown();
    }
    // Switch off, append, set, write, switch on: the first code that is not 0, else 0.
    int MoveCounterTo(int32_t value, const QString& field = "ID") {
        for (const auto& step : std::initializer_list<std::function<int()>>{
                 [&] { return engine.DisableAutoInc(connection); }, [&] { return engine.AppendRecord(*table); },
                 [&] { return engine.SetLong(*table, field, value); }, [&] { return engine.WriteRecord(*table); },
                 [&] { return engine.EnableAutoInc(connection); }}) {
            // After a failed step numbering is switched on again, so that one failure does not
            // carry over into later calls. The code returned is that of the failed step, not of
            // this call.
            if (const int code = step(); code != 0) {
                engine.EnableAutoInc(connection);
                return code;
            }
        }
        return 0;
    }

    TAdsConnection connection;
    std::unique_ptr<TAdsTable> table;
    qor::db::DatabaseClientEngine engine;
};

TEST_P(ClientEngineTest, AWrittenRecordPutsTheCounterPastItsValue) {
    EXPECT_EQ(MoveCounterTo(500), 0);
    EXPECT_EQ(db->NextAutoIncrement("People"), 501);
    EXPECT_EQ(db->TransactionDepth(), 0);
    EXPECT_EQ(MoveCounterTo(20), 0);  // the counter never goes back
    EXPECT_EQ(db->NextAutoIncrement("People"), 501);
}

TEST_P(ClientEngineTest, StepsOutOfTurnOrOnTheWrongFieldFail) {
    EXPECT_EQ(MoveCounterTo(500, "Visits"), qor::db::DatabaseClientEngine::FieldNotFound);
    EXPECT_TRUE(engine.LastError().contains("Visits"));
    // The failed run leaves no appended record behind to be written.
    EXPECT_EQ(engine.WriteRecord(*table), qor::db::DatabaseClientEngine::NoPendingRecord);
    ASSERT_EQ(engine.AppendRecord(*table), 0);
    ASSERT_EQ(engine.SetLong(*table, "ID", 500), 0);
    // DisableAutoInc was not called for this record, so the write is refused with AutoIncStillOff
    // and the counter stays at 1.
    EXPECT_EQ(engine.WriteRecord(*table), qor::db::DatabaseClientEngine::AutoIncStillOff);
    EXPECT_EQ(engine.EnableAutoInc(connection), 0);  // on already
    EXPECT_EQ(db->NextAutoIncrement("People"), 1);
    EXPECT_EQ(db->TransactionDepth(), 0);
}

// The counter moves inside the caller's transaction and goes back with it.
TEST_P(ClientEngineTest, ACallerRollingBackUndoesTheMove) {
    db->Begin();
    EXPECT_EQ(MoveCounterTo(500), 0);
    EXPECT_EQ(db->NextAutoIncrement("People"), 501);
    db->Rollback();
    EXPECT_EQ(db->NextAutoIncrement("People"), 1);
}

// Adds nothing; its type alone lets dynamic_cast tell the installed engine from the one before it.
class MarkedClientEngine : public qor::db::DatabaseClientEngine {};

INSTANTIATE_TEST_SUITE_P(Engines, ClientEngineTest, qor::test::AllEngines(), qor::test::EngineTestName);

TEST(ClientEngineInstall, AnInstalledEngineServesUntilRemoved) {
    auto before = qor::db::SetClientEngine(std::make_unique<MarkedClientEngine>());
    EXPECT_NE(dynamic_cast<MarkedClientEngine*>(&qor::db::clientEngine()), nullptr);
    // SetClientEngine hands back the engine it replaces; putting that back keeps the marked one
    // from serving later tests.
    qor::db::SetClientEngine(std::move(before));
    EXPECT_EQ(dynamic_cast<MarkedClientEngine*>(&qor::db::clientEngine()), nullptr);
}

}  // namespace
