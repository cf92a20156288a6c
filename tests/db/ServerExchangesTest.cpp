// What a workstation's work costs in exchanges with the server where nothing but the work needs
// one: a session starts in two exchanges after its link's own, which bring the definitions of the
// tables it opens, read again only once the structure changed; a table's shared use rides on its
// opening's first read, and its release on the next exchange; a transaction's begin rides on its
// first statement, and a query's result let go on the next exchange.
#include "EngineFixtures.h"
#include "ServerSessions.h"
#include "platform/db/OneStep.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataLink.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qor::db;
using qor::db::test::ExchangesOf;
using qor::db::test::TakenElsewhere;

namespace {

const char* const kTablesOpened[] = {"Person", "Places", "Atneed", "AnXactions", "Funeral"};

// The definitions of the tables, as an opening asks for them (the table seen to exist included).
void OpenDefinitions(Database& db)
{
    for (const char* table : kTablesOpened)
        ASSERT_TRUE(db.TableToOpen(table)) << table;
}

// A control that shows its data set from the first record, as a grid does whenever it is told
// the data set opened.
class ReadsFromTheFirstOnOpening : public TDataLink {
protected:
    void ActiveChanged() override
    {
        if (Active())
            DataSet()->First();
    }
};

QStringList NamesWalked(TDataSet& table)
{
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
        names << table.FieldByName("Name")->AsString();
    return names;
}

class ServerExchangesTest : public test::ServerDatabaseTest {
protected:
    // A workstation's session of the data role, with the Places table, which holds the chapel,
    // set up on it but not opened.
    std::shared_ptr<Database> WorkstationWithPlaces(TAdsTable& places)
    {
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
        auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
        places.SetDatabase(workstation);
        places.SetTableName("Places");
        return workstation;
    }
};

}  // namespace

TEST_F(ServerExchangesTest, ASessionReadsTheDefinitionsOfItsTablesInOneExchangeAndAgainOnlyAfterAStructureChange)
{
    auto workstation = test::SecondSession(test::AsDataRole(target));
    EXPECT_EQ(ExchangesOf(*workstation, [&] { OpenDefinitions(*workstation); }), 0u) << "read with the session's start";
    const std::shared_ptr<const TableDef> places = workstation->TableDefinition("places.adt");
    ASSERT_TRUE(places);
    EXPECT_EQ(places->name, "Places");
    ASSERT_TRUE(places->FindField("Name"));
    EXPECT_EQ(places->fields.size(), db->TableDefinition("Places")->fields.size());
    EXPECT_EQ(places->indexes.size(), db->TableDefinition("Places")->indexes.size());

    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    workstation->DataVersion();  // the news of that commit, with the structure's stamp unchanged
    EXPECT_EQ(ExchangesOf(*workstation, [&] { OpenDefinitions(*workstation); }), 0u);

    db->Restructure("Places", "Region, Character, 10", "", "");
    workstation->DataVersion();  // the stamp moved
    EXPECT_EQ(ExchangesOf(*workstation, [&] { OpenDefinitions(*workstation); }), 1u);
    ASSERT_TRUE(workstation->TableDefinition("Places")->FindField("Region"));
}

// A table the session had not seen when it read the others is still found.
TEST_F(ServerExchangesTest, ATableAddedAfterTheDefinitionsWereReadIsFound)
{
    auto workstation = test::SecondSession(target);
    OpenDefinitions(*workstation);
    TableDef added{"Added", {test::Field("Id", aftInteger)}, {}, QString()};
    db->CreateTable(added);
    EXPECT_TRUE(workstation->TableDefinition("Added"));
    EXPECT_FALSE(workstation->TableDefinition("Missing"));
}

// A closed table is let go in front of the next exchange: inside a transaction at the latest with
// the commit; outside one also as soon as the workstation is idle (its event loop turns), and at
// once where this process wants the table to itself.
TEST_F(ServerExchangesTest, AnOpeningTakesItsTableWithItsFirstReadAndItsCloseRidesOnTheNextExchange)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
    TAdsTable places;
    places.SetDatabase(workstation);
    places.SetTableName("Places");
    places.Open();  // the definitions read and the statements prepared
    places.Close();
    workstation->DataVersion();

    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.Open(); }), 1u) << "the use rides on the first read";
    EXPECT_EQ(places.FieldByName("Name")->AsString(), "Chapel");
    EXPECT_EQ(test::ServerFailure([&] { db->UseTable("Places", true); }).code, EADSDatabaseError::TableLocked)
        << "the open table holds its table";
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.Close(); }), 0u);
    EXPECT_FALSE(TakenElsewhere(*db, "Places")) << "held until the next exchange";
    EXPECT_EQ(ExchangesOf(*workstation, [&] { workstation->DataVersion(); }), 1u);
    EXPECT_TRUE(TakenElsewhere(*db, "Places")) << "the release rode on it";

    places.Open();
    places.Close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(TakenElsewhere(*db, "Places")) << "let go once the workstation is idle";

    places.Open();
    places.Close();
    EXPECT_EQ(test::ServerFailure([&] { db->UseTable("Places", true); }).message, "")
        << "let go at once for this process's own exclusive use";

    workstation->Begin();
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.Open(); }), 1u);
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.Close(); }), 0u);
    EXPECT_EQ(test::ServerFailure([&] { db->UseTable("Places", true); }).code, EADSDatabaseError::TableLocked)
        << "held until the transaction's next exchange";
    EXPECT_EQ(ExchangesOf(*workstation, [&] { workstation->Commit(); }), 1u) << "the release rides on the commit";
    EXPECT_EQ(test::ServerFailure([&] { db->UseTable("Places", true); }).message, "") << "the table was let go";

    workstation->Begin();
    places.Open();
    places.Close();
    EXPECT_EQ(ExchangesOf(*workstation, [&] { workstation->Rollback(); }), 1u) << "the release rides on the rollback";
    EXPECT_EQ(test::ServerFailure([&] { db->UseTable("Places", true); }).message, "") << "let go with a rollback too";
}

// Another workstation holds the table for itself: the opening is refused as before, holds nothing,
// and a later opening takes the table once it is free.
TEST_F(ServerExchangesTest, AnOpeningOfATableHeldElsewhereIsRefusedAndHoldsNothing)
{
    auto workstation = std::shared_ptr<Database>(test::SecondSession(test::AsDataRole(target)));
    TAdsTable places;
    places.SetDatabase(workstation);
    places.SetTableName("Places");
    {
        auto held = db->UseTable("Places", true);
        const test::Refusal refused = test::ServerFailure([&] { places.Open(); });
        EXPECT_EQ(refused.code, EADSDatabaseError::TableLocked);
        EXPECT_EQ(refused.message, "The table Places is in use by another user or cursor.");
        EXPECT_FALSE(places.Active());
    }
    workstation->DataVersion();
    EXPECT_EQ(test::ServerFailure([&] { db->UseTable("Places", true); }).message, "") << "the refused opening holds nothing";
    places.Open();
    EXPECT_TRUE(places.Active());
    EXPECT_EQ(test::ServerFailure([&] { db->UseTable("Places", true); }).code, EADSDatabaseError::TableLocked);
}

// A nested transaction's savepoint and its release ride on the statements inside it; one that ran
// nothing costs nothing, and a rollback to it still undoes what ran inside it.
TEST_F(ServerExchangesTest, ANestedTransactionCostsNoExchangeOfItsOwn)
{
    const auto insert = [&](int id) { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, 'Chapel')", {Variant(id)}); };
    db->Begin();
    insert(1);  // prepared
    EXPECT_EQ(ExchangesOf(*db, [&] {
        db->Begin();
        insert(2);
        db->Commit();
    }), 1u);
    EXPECT_EQ(ExchangesOf(*db, [&] {
        db->Begin();
        db->Rollback();
        db->Begin();
        db->Commit();
    }), 0u);
    db->Begin();
    insert(3);
    db->Begin();
    insert(4);
    db->Rollback();
    db->Commit();
    db->Commit();
    EXPECT_EQ(test::ServerFailure([&] { db->Rollback(); }).code, EADSDatabaseError::Other) << "no transaction is open";
    EXPECT_EQ(db->QueryNative("SELECT count(*) FROM Places").rows.at(0).at(0).AsInteger(), 3);
    EXPECT_TRUE(db->QueryNative("SELECT Id FROM Places WHERE Id = 4").rows.empty());
}

// A read whose values are sent alike whatever the types of its parameters is made and run in one
// exchange, and reads as it would have read after its description.
TEST_F(ServerExchangesTest, AReadIsMadeAndRunInOneExchange)
{
    db->ExecuteNative("INSERT INTO Person (LastName, FirstName, DeathDate) VALUES ('Roe', 'Jane', '2024-03-05')");
    struct Case {
        const char* name;
        QString sql;
        std::vector<Variant> values;
    };
    const Case cases[] = {
        {"no values", "SELECT LastName FROM Person", {}},
        {"a whole number", "SELECT LastName FROM Person WHERE PersonID > ?", {Variant(0)}},
        {"a text", "SELECT LastName FROM Person WHERE FirstName = ?", {Variant(QString("Jane"))}},
        {"a date", "SELECT LastName FROM Person WHERE DeathDate = ?",
         {Variant::FromDateTime(EncodeDate(2024, 3, 5))}},
        {"no value", "SELECT LastName FROM Person WHERE DeathDate IS NOT NULL OR PersonID = ?", {Variant()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Variant>> rows;
        EXPECT_EQ(ExchangesOf(*db, [&] { rows = db->QueryNativeRows(c.sql, c.values); }), 1u);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].AsString(), "Roe");
        EXPECT_EQ(ExchangesOf(*db, [&] { rows = db->QueryNativeRows(c.sql, c.values); }), 1u) << "kept";
    }
}

// A session's first steps (its settings set back and its start known, what the catalogue has and
// whether any of it is of an older form, the purge of old marks, the news and every definition)
// cost two exchanges after the link's own, for the administrator and a workstation alike. The list
// of tables asked right after comes with the definitions; once anything else was exchanged it is
// asked again, and shows a table added meanwhile.
TEST_F(ServerExchangesTest, ASessionStartsInTwoExchangesAfterItsLinksOwn)
{
    for (const ServerTarget& as : {target, test::AsDataRole(target)}) {
        SCOPED_TRACE(as.user.toStdString());
        auto workstation = test::SecondSession(as);
        EXPECT_EQ(workstation->RoundTrips(), 3u);
        QStringList names;
        EXPECT_EQ(ExchangesOf(*workstation, [&] { names = workstation->TableNames(); }), 0u);
        EXPECT_EQ(names, db->TableNames());
        EXPECT_EQ(ExchangesOf(*workstation, [&] { OpenDefinitions(*workstation); }), 0u);
    }
    auto workstation = test::SecondSession(test::AsDataRole(target));
    workstation->DataVersion();
    db->CreateTable(TableDef{"Added", {test::Field("Id", aftInteger)}, {}, QString()});
    QStringList names;
    EXPECT_EQ(ExchangesOf(*workstation, [&] { names = workstation->TableNames(); }), 1u);
    EXPECT_TRUE(names.contains("Added"));
}

// A catalogue with something of an older form is renewed at the administrator's open before the
// purge runs, whose functions are then those of the present form.
TEST_F(ServerExchangesTest, AnOlderCatalogueIsRenewedBeforeItsPurgeRuns)
{
    qor::test::RunAsSuperuser(
        target.database,
        "CREATE TABLE prune_calls (n integer); GRANT ALL ON prune_calls TO PUBLIC;"
        "CREATE OR REPLACE FUNCTION qor_counter_prune() RETURNS void LANGUAGE sql AS $$ INSERT INTO prune_calls VALUES (1) $$;"
        "DO $$ DECLARE t record; BEGIN FOR t IN SELECT tgname, tgrelid::regclass AS rel FROM pg_trigger"
        " WHERE tgfoid = to_regproc('qor_rowid_given') LOOP EXECUTE format('DROP TRIGGER %I ON %s', t.tgname, t.rel);"
        " END LOOP; END $$");
    test::SecondSession(target);
    EXPECT_EQ(db->QueryNative("SELECT count(*) FROM prune_calls").rows.at(0).at(0).AsInteger(), 0)
        << "the older prune ran before the renewal";
    EXPECT_GT(db->QueryNative("SELECT count(*) FROM pg_trigger WHERE tgfoid = to_regproc('qor_rowid_given')")
                  .rows.at(0).at(0).AsInteger(), 0) << "renewed";
}

// A transaction's begin costs no exchange of its own; one that ran nothing costs nothing, and the
// statement after it runs and commits on its own.
TEST_F(ServerExchangesTest, ABeginRidesOnTheFirstStatementOfItsTransaction)
{
    const auto insert = [&](int id) { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, 'Chapel')", {Variant(id)}); };
    db->Begin();
    insert(1);  // prepared as a transaction runs it
    db->Commit();
    EXPECT_EQ(ExchangesOf(*db, [&] { db->Begin(); }), 0u);
    EXPECT_EQ(ExchangesOf(*db, [&] { insert(2); }), 1u);
    EXPECT_EQ(ExchangesOf(*db, [&] { db->Commit(); }), 1u);
    EXPECT_EQ(ExchangesOf(*db, [&] {
        db->Begin();
        db->Rollback();
    }), 0u);
    insert(3);
    EXPECT_EQ(db->TransactionDepth(), 0);
    auto other = test::SecondSession(target);
    EXPECT_EQ(other->QueryNative("SELECT count(*) FROM Places").rows.at(0).at(0).AsInteger(), 3)
        << "the insert after the empty transaction committed";
    db->Begin();
    insert(4);
    db->Rollback();
    EXPECT_EQ(other->QueryNative("SELECT count(*) FROM Places").rows.at(0).at(0).AsInteger(), 3) << "undone";
}

// A begin that rode on a statement whose link was lost leaves the transaction known undone: the
// loss is told once (each later step fails as that same loss), the caller's rollback is no second
// failure, and nothing of the transaction was stored.
TEST_F(ServerExchangesTest, ALinkLostUnderARiddenBeginLeavesTheTransactionUndone)
{
    qor::test::RunAsSuperuser(target.database,
                              "CREATE FUNCTION end_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$; "
                              "CREATE TRIGGER end_session AFTER INSERT ON places FOR EACH ROW"
                              " WHEN (NEW.name = 'end') EXECUTE FUNCTION end_session()");
    const auto loss = [&](const std::function<void()>& step) -> std::pair<QString, uint64_t> {
        try {
            step();
        } catch (const EADSDatabaseError& error) {
            return {error.Message, error.LinkLoss};
        }
        return {};
    };
    db->Begin();
    const auto [told, lost] = loss([&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'end')"); });
    EXPECT_TRUE(told.contains("the whole transaction was undone")) << told.toStdString();
    EXPECT_NE(lost, 0u);
    EXPECT_EQ(loss([&] { db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'after')"); }).second, lost)
        << "the same loss";
    EXPECT_NO_THROW(db->Rollback());
    EXPECT_EQ(db->TransactionDepth(), 0);
    EXPECT_EQ(db->QueryNative("SELECT count(*) FROM Places").rows.at(0).at(0).AsInteger(), 0);
}

// A query's result let go (a drop of a table of the session's own) rides on the next exchange; in
// a read-only snapshot, where it cannot run, it waits for the snapshot's end, and the snapshot's
// reads go on.
TEST_F(ServerExchangesTest, AResultLetGoRidesOnTheNextExchange)
{
    const auto exists = [&] {
        return db->QueryNative("SELECT to_regclass('pg_temp.qor_result_t') IS NOT NULL").rows.at(0).at(0).AsBool();
    };
    const QString drop = QStringLiteral("DROP TABLE IF EXISTS temp.\"qor_result_t\"");
    db->ExecuteTemporary("CREATE TABLE temp.qor_result_t (a integer)");
    ASSERT_TRUE(exists());
    EXPECT_EQ(ExchangesOf(*db, [&] { db->ExecuteTemporary(drop); }), 0u);
    bool kept = true;
    EXPECT_EQ(ExchangesOf(*db, [&] { kept = exists(); }), 1u);
    EXPECT_FALSE(kept) << "dropped in front of the read";

    // A command that the server runs only on its own takes none of them in its text.
    postgres::PgConnection link(target, InstalledServerSettings());
    link.RunWithNext("DROP TABLE IF EXISTS pg_temp.qor_result_t");
    EXPECT_EQ(test::ServerFailure([&] { link.ExecuteScript("VACUUM qor_dd_tables"); }).message, "");

    db->ExecuteTemporary("CREATE TABLE temp.qor_result_t (a integer)");
    db->BeginReadSnapshot();
    EXPECT_EQ(test::ServerFailure([&] { db->ExecuteTemporary(drop); }).message, "");
    EXPECT_TRUE(exists()) << "the snapshot reads on";
    db->EndReadSnapshot();
    EXPECT_FALSE(exists()) << "dropped behind the snapshot's end";
}

// A control that moves its data set to the first record when told the data set opened asks
// nothing more than the opening's own read.
TEST_F(ServerExchangesTest, AControlThatShowsAnOpeningFromItsFirstRecordAddsNoExchange)
{
    TAdsTable places;
    const std::shared_ptr<Database> workstation = WorkstationWithPlaces(places);
    places.Open();  // the definitions read and the statements prepared
    places.Close();
    TDataSource source;
    source.SetDataSet(&places);
    ReadsFromTheFirstOnOpening grid;
    grid.SetDataSource(&source);
    workstation->DataVersion();

    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.Open(); }), 1u);
    EXPECT_EQ(places.FieldByName("Name")->AsString(), "Chapel");
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.First(); }), 1u)
        << "a move of a later step still asks whether the rows stand";
}

// A step that walks the same rows again (a report's lists over one contract's lines) asks once
// whether they still stand, and reads them again where this session has heard of a change; the
// next step asks again and shows what another workstation committed meanwhile. Outside a step,
// every move to the first record asks.
TEST_F(ServerExchangesTest, AStepAsksOnceWhetherTheRowsItWalksAgainStillStand)
{
    TAdsTable places;
    const std::shared_ptr<Database> workstation = WorkstationWithPlaces(places);
    places.Open();
    {
        const OneStep report;
        EXPECT_EQ(ExchangesOf(*workstation, [&] { places.First(); }), 1u) << "the step's first question";
        EXPECT_EQ(ExchangesOf(*workstation, [&] {
                      EXPECT_EQ(NamesWalked(places), QStringList{"Chapel"});
                      EXPECT_EQ(NamesWalked(places), QStringList{"Chapel"});
                  }),
                  0u);
        workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Garden')");
        EXPECT_EQ(NamesWalked(places), (QStringList{"Chapel", "Garden"})) << "its own write is heard";
    }
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (3, 'Hall')");
    {
        const OneStep report;
        EXPECT_EQ(NamesWalked(places), (QStringList{"Chapel", "Garden", "Hall"}));
        EXPECT_EQ(ExchangesOf(*workstation, [&] { places.First(); }), 0u);
    }
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.First(); }), 1u);
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.First(); }), 1u);
}

// A move to the first record whose rows this session already knows changed (its own write since
// they were read) reads them again at once, without asking first whether they stand.
TEST_F(ServerExchangesTest, RowsKnownChangedAreReadAgainWithoutAQuestionFirst)
{
    TAdsTable places;
    const std::shared_ptr<Database> workstation = WorkstationWithPlaces(places);
    places.Open();
    workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Garden')");
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.First(); }), 1u);
    EXPECT_EQ(places.RecordCount(), 2);
    EXPECT_EQ(NamesWalked(places), (QStringList{"Chapel", "Garden"}));
}

// A step that walks its rows and goes back where it began (a search that found nothing) takes
// that row from what it read; outside a step going to a row reads it, as another workstation may
// have changed it.
TEST_F(ServerExchangesTest, AStepThatGoesBackWhereItBeganTakesTheRowFromWhatItRead)
{
    TAdsTable places;
    const std::shared_ptr<Database> workstation = WorkstationWithPlaces(places);
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Garden')");
    places.Open();
    places.Next();
    const TBookmark start = places.GetBookmark();
    {
        const OneStep search;
        EXPECT_EQ(ExchangesOf(*workstation, [&] {
                      for (places.First(); !places.Eof(); places.Next()) {
                      }
                      places.GotoBookmark(start);
                  }),
                  1u)
            << "the step's one question";
        EXPECT_EQ(places.FieldByName("Name")->AsString(), "Garden");
    }
    places.First();  // found current outside any step
    db->ExecuteNative("UPDATE Places SET Name = 'Rose garden' WHERE Id = 2");
    EXPECT_EQ(ExchangesOf(*workstation, [&] { places.GotoBookmark(start); }), 1u);
    EXPECT_EQ(places.FieldByName("Name")->AsString(), "Rose garden");
}

// A step that opens a table and counts it (the listing of the tables) counts the rows its opening
// read where they are all of them; rows beyond the opening's window, a filter, or a count outside
// a step are counted by the server, which also tells what another workstation added.
TEST_F(ServerExchangesTest, AStepThatReadEveryRowCountsThemWithoutAskingAgain)
{
    TAdsTable places;
    const std::shared_ptr<Database> workstation = WorkstationWithPlaces(places);
    places.Open();  // the definitions read and the statements prepared
    places.Close();
    {
        const OneStep listing;
        EXPECT_EQ(ExchangesOf(*workstation, [&] {
                      places.Open();
                      EXPECT_EQ(places.RecordCount(), 1);
                  }),
                  1u);
    }
    places.First();  // found current outside any step
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Garden')");
    EXPECT_EQ(ExchangesOf(*workstation, [&] { EXPECT_EQ(places.RecordCount(), 2); }), 1u) << "outside a step";
    places.Close();
    for (int id = 3; id <= 40; ++id)
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, 'Plot')", {Variant(id)});
    {
        const OneStep listing;
        places.Open();
        EXPECT_EQ(places.RecordCount(), 40) << "more rows than the opening read";
    }
    places.Close();
    places.SetFiltered(true);
    places.OnFilterRecord = [](TDataSet* table, bool& accept) { accept = table->FieldByName("Name")->AsString() != "Plot"; };
    {
        const OneStep listing;
        places.Open();
        EXPECT_EQ(places.RecordCount(), 2) << "a filter counts what it lets through";
    }
}

namespace {

// A table with a column of every kind the dictionary has.
TableDef KindsTable()
{
    using test::Field;
    return TableDef{"Kinds",
                    {Field("Marker", aftInteger), Field("Label", aftCharacter, 10), Field("Name", aftCharacter, 20),
                     Field("Folded", aftCiCharacter, 20), Field("Notes", aftMemo), Field("Count", aftInteger),
                     Field("Ratio", aftDouble), Field("Price", aftMoney), Field("Flag", aftLogical),
                     Field("Day", aftDate), Field("Clock", aftTime), Field("Stamp", aftTimestamp),
                     Field("Bytes", aftBinary)},
                    {},
                    QString()};
}

// What a column of the row with the marker holds, as the server writes it out.
Variant StoredAt(Database& db, const char* column, int marker)
{
    return db.QueryNative(QStringLiteral("SELECT %1::text FROM Kinds WHERE Marker = ?").arg(QLatin1String(column)),
                          {Variant(marker)}).rows.at(0).at(0);
}

}  // namespace

// Inside a transaction a write whose values go in alike whatever their columns' types is made and
// run in one exchange; one with a value whose form depends on its column's type (an empty text for
// no value, money for its column, a number for a logical, bytes) is described first. Either way the
// first run stores what a run of the described statement stores.
TEST_F(ServerExchangesTest, AWriteInsideATransactionIsMadeWithItsRunAndStoresWhatItsDescriptionWould)
{
    db->CreateTable(KindsTable());
    QString bytes;
    for (const char16_t byte : {u'\x01', u'\0', u'\\', u'\xe9', u'x'})
        bytes += QChar(byte);
    struct Case {
        const char* column;
        Variant value;
        uint64_t exchanges;
    };
    const Case cases[] = {
        {"Name", Variant("Roe"), 1},
        {"Name", Variant(""), 1},
        {"Folded", Variant("Smith"), 1},
        {"Notes", Variant("  "), 1},
        {"Count", Variant(7), 1},
        {"Count", Variant(), 1},
        {"Count", Variant(""), 2},
        {"Count", Variant(4760.0), 1},
        {"Count", Variant(100000.0), 2},
        {"Ratio", Variant(1e20), 1},
        {"Ratio", Variant(0.1), 1},
        {"Ratio", Variant(Currency(12.5)), 1},
        {"Ratio", Variant(""), 2},
        {"Price", Variant(0.1), 1},
        {"Price", Variant(4760.0), 1},
        {"Price", Variant(Currency(12.5)), 2},
        {"Flag", Variant(1), 1},
        {"Flag", Variant(false), 1},
        {"Flag", Variant(2), 2},
        {"Flag", Variant(""), 2},
        {"Day", Variant::FromDateTime(EncodeDate(2024, 3, 5)), 1},
        {"Day", Variant::FromDateTime(0), 1},
        {"Day", Variant(""), 2},
        {"Clock", Variant::FromDateTime(EncodeTime(9, 30, 15, 0)), 1},
        {"Stamp", Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 15, 0)), 1},
        {"Bytes", Variant(bytes), 2},
        {"Bytes", Variant("\\x41"), 2},
    };
    db->ExecuteNative("INSERT INTO Kinds (Marker) VALUES (0)");  // the table's definition read
    int marker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value.AsString().toStdString());
        const QString insert = QStringLiteral("INSERT INTO Kinds (Marker, %1, Label) VALUES (?, ?, 'case %2')")
                                   .arg(QLatin1String(c.column))
                                   .arg(marker);
        const int first = ++marker;
        const int described = ++marker;
        db->Begin();
        EXPECT_EQ(ExchangesOf(*db, [&] { db->ExecuteNative(insert, {Variant(first), c.value}); }), c.exchanges);
        EXPECT_EQ(ExchangesOf(*db, [&] { db->ExecuteNative(insert, {Variant(described), c.value}); }), 1u);
        db->Commit();
        const Variant stored = StoredAt(*db, c.column, first);
        const Variant expected = StoredAt(*db, c.column, described);
        EXPECT_EQ(stored.IsNull(), expected.IsNull());
        EXPECT_EQ(stored.AsString(), expected.AsString());
    }
}

// The builder's update and an insert that hands its row back, a filter's value tied to its column;
// a value tied to none.
TEST_F(ServerExchangesTest, AnUpdateAndAnInsertHandingItsRowBackAreMadeWithTheirRuns)
{
    db->CreateTable(KindsTable());
    db->ExecuteNative("INSERT INTO Kinds (Marker, Flag, Count) VALUES (1, false, 0)");
    const int64_t row = db->QueryNative("SELECT rowid FROM Kinds").rows.at(0).at(0).AsInt64();
    db->Begin();
    EXPECT_EQ(ExchangesOf(*db, [&] {
        db->ExecuteNative(R"(UPDATE "kinds" SET "flag" = ?, "count" = ?, "day" = ? WHERE rowid = ?)",
                          {Variant(1), Variant(3), Variant::FromDateTime(EncodeDate(2024, 3, 5)), Variant(row)});
    }), 1u);
    int handedBack = 0;
    EXPECT_EQ(ExchangesOf(*db, [&] {
        db->ExecuteNativeReturning(R"(INSERT INTO "kinds" ("marker", "name") VALUES (?, ?) RETURNING rowid, "name", )"
                                   R"((("flag" = ?)) AS "shown")",
                                   {Variant(2), Variant("Roe"), Variant(1)},
                                   [&](const RowReader&) { ++handedBack; });
    }), 1u);
    // A value the text ties to no column goes in alike only as every column of the table reads it.
    EXPECT_EQ(ExchangesOf(*db, [&] {
        db->ExecuteNative(R"(UPDATE "kinds" SET "notes" = 'negated', "flag" = NOT ? WHERE "marker" = ?)",
                          {Variant(2), Variant(2)});
    }), 2u);
    db->Commit();
    EXPECT_EQ(handedBack, 1);
    EXPECT_EQ(StoredAt(*db, "Flag", 2).AsString(), "false");
    EXPECT_EQ(StoredAt(*db, "Flag", 1).AsString(), "true");
    EXPECT_EQ(StoredAt(*db, "Count", 1).AsString(), "3");
    EXPECT_EQ(StoredAt(*db, "Day", 1).AsString(), "2024-03-05");
    EXPECT_EQ(StoredAt(*db, "Name", 2).AsString(), "Roe");
}

// Outside a transaction the write that keeps its mark is the one made: the plain statement is not
// made beside it to be asked whether it hands back its row id first, which its text tells.
TEST_F(ServerExchangesTest, AMarkedInsertOutsideATransactionIsMadeOnceAndRun)
{
    int64_t rowId = 0;
    EXPECT_EQ(ExchangesOf(*db, [&] {
        db->ExecuteNativeReturning("INSERT INTO Places (Id, Name) VALUES (?, ?) RETURNING rowid, Name",
                                   {Variant(1), Variant("Chapel")},
                                   [&](const RowReader& row) { rowId = row.Column(0).AsInt64(); });
    }), 2u);
    EXPECT_NE(rowId, 0);
    EXPECT_EQ(db->LastInsertId(), rowId);
}
