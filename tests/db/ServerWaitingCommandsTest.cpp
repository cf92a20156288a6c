// What waits to ride on a workstation's next exchange with the server, and what becomes of it at
// each outcome: a query's result let go is dropped whatever becomes of the transactions around it,
// a statement made with a run the server refused is kept rather than made again, a closed table is
// let go once the workstation is idle however often, and a new session sends nothing the old one
// was to let go.
#include "EngineFixtures.h"
#include "ServerSessions.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/TAdsQuery.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qor::db;
using qor::test::RunAsSuperuser;
using test::ExchangesOf;
using test::TakenElsewhere;

namespace {

class ServerWaitingCommandsTest : public test::ServerDatabaseTest {
public:
    // The tables of the session's own: a query's results not yet dropped.
    int OwnTables(Database& on)
    {
        return on.QueryNative("SELECT count(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema() AND relkind = 'r'")
            .rows.at(0).at(0).AsInteger();
    }
    void MakeResult(Database& on) { on.ExecuteTemporary("CREATE TABLE IF NOT EXISTS temp.qor_result_w AS SELECT 1 AS a"); }
    void LetResultGo(Database& on) { on.ExecuteTemporary("DROP TABLE IF EXISTS temp.\"qor_result_w\""); }
    void Insert(Database& on, int id) { on.ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, 'Chapel')", {Variant(id)}); }
    void ReadRefused(Database& on)
    {
        EXPECT_NE(test::ServerFailure([&] { on.QueryNative("SELECT CAST(? AS integer)", {Variant(QString("x"))}); }).message, "");
    }
    void InsertRefused(Database& on)
    {
        EXPECT_NE(test::ServerFailure([&] { on.ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, 'Hall')", {Variant(QString("x"))}); })
                      .message, "");
    }
};

}  // namespace

// A result let go is dropped once, whatever the transactions around it come to: never sent inside
// one, where a rollback would undo it, nor in front of a begin, which takes it into the transaction;
// it rides behind the end of the transaction or on the next exchange outside one, at no exchange of
// its own.
TEST_F(ServerWaitingCommandsTest, AResultLetGoIsDroppedWhateverBecomesOfTheTransactionsAroundIt)
{
    struct Case {
        const char* name;
        std::function<void(ServerWaitingCommandsTest& t, Database& on)> work;
    };
    const Case cases[] = {
        {"let go before a begin, rolled back before anything was sent",
         [](auto& t, Database& on) { t.LetResultGo(on); on.Begin(); on.Rollback(); }},
        {"let go inside a transaction that sent nothing, rolled back",
         [](auto& t, Database& on) { on.Begin(); t.LetResultGo(on); on.Rollback(); }},
        {"let go before a begin, rolled back after a statement",
         [](auto& t, Database& on) { t.LetResultGo(on); on.Begin(); t.Insert(on, 1); on.Rollback(); }},
        {"let go between statements, rolled back",
         [](auto& t, Database& on) { on.Begin(); t.Insert(on, 1); t.LetResultGo(on); t.Insert(on, 2); on.Rollback(); }},
        {"let go between statements, committed",
         [](auto& t, Database& on) { on.Begin(); t.Insert(on, 1); t.LetResultGo(on); t.Insert(on, 2); on.Commit(); }},
        {"let go inside a nested transaction rolled back",
         [](auto& t, Database& on) {
             on.Begin(); t.Insert(on, 1); on.Begin(); t.LetResultGo(on); t.Insert(on, 2); on.Rollback(); on.Commit();
         }},
        {"let go before a statement the server refused, inside a transaction rolled back",
         [](auto& t, Database& on) { on.Begin(); t.Insert(on, 1); t.LetResultGo(on); t.InsertRefused(on); on.Rollback(); }},
        {"let go before a read the server refused, outside a transaction",
         [](auto& t, Database& on) { t.LetResultGo(on); t.ReadRefused(on); }},
        {"let go inside a read-only snapshot",
         [](auto& t, Database& on) { on.BeginReadSnapshot(); t.LetResultGo(on); on.EndReadSnapshot(); }},
    };
    auto workstation = test::SecondSession(test::AsDataRole(target));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workstation->ExecuteNative("DELETE FROM Places");
        MakeResult(*workstation);
        ASSERT_EQ(OwnTables(*workstation), 1);
        c.work(*this, *workstation);
        EXPECT_EQ(workstation->TransactionDepth(), 0);
        EXPECT_EQ(OwnTables(*workstation), 0) << "the session keeps the result";
    }
}

// The drop rides on the end of the transaction: a commit or a rollback costs its one exchange.
TEST_F(ServerWaitingCommandsTest, AResultLetGoInsideATransactionRidesOnItsEnd)
{
    auto workstation = test::SecondSession(test::AsDataRole(target));
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "committed" : "rolled back");
        MakeResult(*workstation);
        workstation->Begin();
        Insert(*workstation, commits ? 1 : 2);
        LetResultGo(*workstation);
        EXPECT_EQ(ExchangesOf(*workstation, [&] { commits ? workstation->Commit() : workstation->Rollback(); }), 1u);
        EXPECT_EQ(OwnTables(*workstation), 0);
    }
}

// A statement made and run in one exchange whose run the server refused stays made: the next try
// runs it rather than make another, so that refused writes, however many, leave the session no
// statement it does not know of.
TEST_F(ServerWaitingCommandsTest, RefusedWritesLeaveTheSessionNoStatementItForgot)
{
    auto workstation = test::SecondSession(test::AsDataRole(target));
    const auto statements = [&] {
        return workstation->QueryNative("SELECT count(*) FROM pg_prepared_statements").rows.at(0).at(0).AsInteger();
    };
    const int before = statements();
    workstation->Begin();
    Insert(*workstation, 1);
    for (int i = 0; i < 2000; ++i)
        InsertRefused(*workstation);
    workstation->Commit();
    EXPECT_EQ(statements(), before + 2) << "the insert and the refused one, each made once";
    EXPECT_EQ(workstation->QueryNative("SELECT count(*) FROM Places").rows.at(0).at(0).AsInteger(), 1)
        << "each refusal undone alone";
}

// Every table closed is let go once the workstation is idle, not only the first of the process.
TEST_F(ServerWaitingCommandsTest, EachTableClosedIsLetGoOnceTheWorkstationIsIdle)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
    TAdsTable places;
    places.SetDatabase(workstation);
    places.SetTableName("Places");
    for (int closed = 1; closed <= 3; ++closed) {
        SCOPED_TRACE(closed);
        places.Open();
        places.Close();
        EXPECT_FALSE(TakenElsewhere(*db, "Places")) << "held until the workstation is idle";
        QCoreApplication::processEvents();
        EXPECT_TRUE(TakenElsewhere(*db, "Places")) << "let go once it was";
    }
}

// A table closed inside a transaction that had sent nothing yet is let go at its rollback, which
// has nothing of its own to send: another workstation may have it to itself at once, not only after
// this workstation's next exchange.
TEST_F(ServerWaitingCommandsTest, ATableClosedInATransactionThatSentNothingIsLetGoAtItsRollback)
{
    auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
    TAdsTable places;
    places.SetDatabase(workstation);
    places.SetTableName("Places");
    places.Open();
    workstation->Begin();
    places.Close();
    EXPECT_FALSE(TakenElsewhere(*db, "Places")) << "held while the transaction is open";
    workstation->Rollback();
    EXPECT_TRUE(TakenElsewhere(*db, "Places"));
}

// A table closed while another cursor holds it open too, whose release waited when the session was
// lost: the new session takes the open cursor's use again and lets nothing go that the old one was
// to, so the table stays held while in use, and is let go once the last cursor closes.
TEST_F(ServerWaitingCommandsTest, ANewSessionLetsGoNothingTheOldOneWasTo)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
    TAdsTable closed;
    TAdsTable open;
    for (TAdsTable* table : {&closed, &open}) {
        table->SetDatabase(workstation);
        table->SetTableName("Places");
        table->Open();
    }
    const int pid = test::SessionPid(*workstation);
    closed.Close();  // its release waits for the next exchange
    RunAsSuperuser("postgres", QString("SELECT pg_terminate_backend(%1, 2147483647)").arg(pid));
    open.Refresh();  // on a new session
    EXPECT_NE(test::SessionPid(*workstation), pid);
    QCoreApplication::processEvents();
    EXPECT_FALSE(TakenElsewhere(*db, "Places")) << "let go while a cursor has it open";
    EXPECT_EQ(open.FieldByName("Name")->AsString(), "Chapel");
    open.Close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(TakenElsewhere(*db, "Places"));
}

// A query's result is the session's own: where the session was lost before its rows were read, the
// read is told as the lost link it is, never as a table the server does not have, and a query
// opened on the new session reads as before.
TEST_F(ServerWaitingCommandsTest, AResultWhoseSessionWasLostIsToldAsTheLostLink)
{
    RunAsSuperuser(target.database, "INSERT INTO places (id, name) SELECT g, 'Place ' || g FROM generate_series(1, 1500) g");
    auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
    TAdsQuery query;
    query.SetDatabase(workstation);
    query.SQL().Add("select Id, Name from Places order by Id");
    query.Open();  // more rows than one read brings
    const int pid = test::SessionPid(*workstation);
    RunAsSuperuser("postgres", QString("SELECT pg_terminate_backend(%1, 2147483647)").arg(pid));
    const test::Refusal lost = test::ServerFailure([&] {
        while (!query.Eof())
            query.Next();
    });
    EXPECT_EQ(lost.code, EADSDatabaseError::ServerNotAvailable) << lost.message.toStdString();
    EXPECT_TRUE(lost.message.contains("was lost")) << lost.message.toStdString();
    EXPECT_FALSE(lost.message.contains("qor_result")) << lost.message.toStdString();
    query.Close();
    query.Open();
    int rows = 0;
    for (query.First(); !query.Eof(); query.Next())
        ++rows;
    EXPECT_EQ(rows, 1500);
}

// The statements kept to read a query's result go with it, so that the session's statements stay
// flat however many queries are opened, rather than pile up to the limit and all be made again.
TEST_F(ServerWaitingCommandsTest, AQueryLeavesNoStatementBehindOnceClosed)
{
    RunAsSuperuser(target.database, "INSERT INTO places (id, name) SELECT g, 'Place ' || g FROM generate_series(1, 1500) g");
    auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
    const auto statements = [&] {
        return workstation->QueryNative("SELECT count(*) FROM pg_prepared_statements").rows.at(0).at(0).AsInteger();
    };
    const auto openWalkAndClose = [&](const char* sql) {
        TAdsQuery query;
        query.SetDatabase(workstation);
        query.SQL().Add(sql);
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
        }
        query.Close();
    };
    for (const char* sql : {"select Id, Name from Places order by Id", "select Id, Name from Places where Id <= 5"})
        openWalkAndClose(sql);  // the statements every opening uses
    const int before = statements();
    for (int opening = 0; opening < 120; ++opening)
        openWalkAndClose(opening % 2 ? "select Id, Name from Places order by Id" : "select Id, Name from Places where Id <= 5");
    EXPECT_LE(statements(), before + 2);

    // Let go in front of a read the server refused, which undid the exchange's drop: they are let
    // go again with it, and nothing of that is told.
    openWalkAndClose("select Id, Name from Places order by Id");
    ReadRefused(*workstation);
    EXPECT_EQ(test::ServerFailure([&] { statements(); }).message, "");
    EXPECT_EQ(OwnTables(*workstation), 0);
}
