// What the table framework relies on from connections and tables: disconnecting closes the data
// sets of a connection, a dictionary table whose rows are gone is made again when allowed, an
// index can be added as the primary one, a missing data folder is refused, and engine errors are
// engine errors with their own display.
#include "EngineFixtures.h"
#include "platform/db/AdsShowError.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "support/ScriptedUi.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using qor::db::test::FixtureFolder;

namespace {

// Exercises how tables, connections and databases hold together when they are opened, closed, made
// again, indexed or refused. Tables get their database in one of three ways here: through a
// connection, by SetDatabase, or from a folder written in the table name. TableOn makes a table
// tied to a connection, which closes it on disconnecting. The plain tests work on data folders,
// whereas the parameterized class gives each of its tests a new data location on the engine under
// test.
std::unique_ptr<TAdsTable> TableOn(TAdsConnection& connection, const QString& name) {
    auto table = std::make_unique<TAdsTable>();
    table->SetAdsConnection(&connection);
    table->SetTableName(name);
    return table;
}

// The fixture tables on each engine.
class ConnectionDataSetsOnEngines : public ::testing::TestWithParam<qor::test::Engine> {
protected:
    void SetUp() override {
        location = qor::test::NewDataLocation(GetParam(), folder.Path());
        db = qor::db::Database::Open(location, qor::db::test::FixtureTables());
    }

    qor::test::TempFolder folder;
    QString location;
    std::shared_ptr<qor::db::Database> db;
};

TEST(ConnectionDataSets, DisconnectClosesTheDataSetsAndReopeningReadsTheNewDatabase) {
    FixtureFolder first("first");
    FixtureFolder second("second");
    first.Db().Execute("insert into Places (Id, Name) values (1, 'First')");
    second.Db().Execute("insert into Places (Id, Name) values (2, 'Second')");

    TAdsConnection connection;
    connection.SetConnectPath(first.Path());
    auto places = TableOn(connection, "Places");
    auto other = TableOn(connection, "Places");
    places->Open();
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "First");

    connection.Disconnect();
    EXPECT_FALSE(places->Active());
    EXPECT_FALSE(other->Active());

    connection.SetConnectPath(second.Path());
    // Connect is not called: opening the table connects by itself, to the path set last. A table
    // that had kept its old database would still read First.
    places->Open();
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "Second");
    EXPECT_EQ(connection.GetConnectionWithDDPath(), second.Db().FilePath());
}

TEST(ConnectionDataSets, AConnectionThatGoesAwayLeavesItsDataSetsClosedWithoutIt) {
    FixtureFolder folder;
    // Held by pointer so that it can go while its table lives on. The table must then forget the
    // connection, or AdsConnection would return a dangling pointer.
    auto connection = std::make_unique<TAdsConnection>();
    connection->SetConnectPath(folder.Path());
    auto places = TableOn(*connection, "Places");
    places->Open();
    connection.reset();
    EXPECT_FALSE(places->Active());
    EXPECT_EQ(places->AdsConnection(), nullptr);
    EXPECT_THROW(places->Open(), EDatabaseError);
}

TEST_P(ConnectionDataSetsOnEngines, AMissingTableIsMadeAgainOnlyWhenTheDictionaryAllowsIt) {
    db->Execute("insert into Places (Id, Name) values (1, 'Oak')");
    db->SetTableProperty("Places", qor::db::TablePropertyAutoCreate, 1);
    db->DeleteTableFile("Places");
    auto places = std::make_unique<TAdsTable>();
    places->SetDatabase(db);
    places->SetTableName("Places");
    places->Open();
    // Being empty shows that this is a new table: the Oak row went with the deleted one.
    EXPECT_TRUE(places->IsEmpty());
    places->Close();

    db->SetTableProperty("Places", qor::db::TablePropertyAutoCreate, 0);
    db->DeleteTableFile("Places");
    try {
        places->Open();
        FAIL() << "opened a table that is gone";
    } catch (const EADSDatabaseError& error) {
        EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::TableNotFound);
    }
    EXPECT_FALSE(places->Active());

    // Gone by another program's hand after this one opened it: an opening does not go by what
    // it saw before.
    db->SetTableProperty("Places", qor::db::TablePropertyAutoCreate, 1);
    places->Open();
    places->Close();
    // The property goes off again before the drop; left on, the open below would make the table
    // anew instead of failing.
    db->SetTableProperty("Places", qor::db::TablePropertyAutoCreate, 0);
    // The drop goes through another session, so db has no part in it and cannot know of it from
    // its own calls.
    qor::test::SeparateSession(location)->ExecuteNative("DROP TABLE Places");
    EXPECT_THROW(places->Open(), EADSDatabaseError);
    EXPECT_FALSE(places->Active());
}

TEST_P(ConnectionDataSetsOnEngines, AddIndexCanMakeThePrimaryIndex) {
    db->Execute("insert into Places (Id, Name) values (1, 'Oak'), (2, 'Ash')");
    auto places = std::make_unique<TAdsTable>();
    places->SetDatabase(db);
    places->SetTableName("Places");
    places->AddIndex("NAME", "Name", ixPrimary | ixCaseInsensitive);
    EXPECT_EQ(db->TableDefinition("Places")->primaryIndex, "NAME");
    places->Open();
    // Ash was inserted after Oak, so reading it first shows the table following the new primary
    // index on Name.
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "Ash");
    const TIndexDef* index = places->IndexDefs().Find("NAME");
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->Options & ixPrimary);
    places->Close();
    // Without ixPrimary in its options a further index leaves the primary one as it is.
    places->AddIndex("BYID", "Id", 0);
    EXPECT_EQ(db->TableDefinition("Places")->primaryIndex, "NAME");
}

// A table name that carries a folder names the table of that folder's database, whatever the
// connection; a relative folder is the program folder's (the second fixture's root here).
TEST(ConnectionDataSets, ATableNameWithAFolderNamesThatFoldersTable) {
    FixtureFolder first("first");
    FixtureFolder second("second");
    first.Db().Execute("insert into Places (Id, Name) values (1, 'First')");
    second.Db().Execute("insert into Places (Id, Name) values (2, 'Second')");
    TAdsConnection connection;
    connection.SetConnectPath(first.Path());

    const QString backslashed = QString(second.Path()).replace(u'/', u'\\') + "\\PLACES.ADT";
    // Four spellings of one table: absolute with slashes, absolute with backslashes and capitals,
    // and two relative ones. Extension, case and kind of slash make no difference, and TableName
    // returns the text as it was given.
    for (const QString& name : {second.Path() + "/Places.adt", backslashed, QString("./second/Places"),
                                QString("second\\places")}) {
        SCOPED_TRACE(name.toStdString());
        auto places = TableOn(connection, name);
        EXPECT_TRUE(places->Exists());
        places->Open();
        EXPECT_EQ(places->FieldByName("Name")->AsString(), "Second");
        EXPECT_EQ(places->TableName(), name);
        places->Close();
    }

    auto places = TableOn(connection, second.Path() + "/Places");
    places->Open();
    places->Append();
    places->FieldByName("Id")->SetAsInteger(3);
    places->FieldByName("Name")->SetAsString("Added");
    places->Post();
    places->Close();
    // The second folder had one row and gains the posted one, 1 + 1 = 2; the first keeps its 1
    // although the connection points to it.
    EXPECT_EQ(second.Db().Query("select count(*) from Places").rows.at(0).at(0).AsInteger(), 2);
    EXPECT_EQ(first.Db().Query("select count(*) from Places").rows.at(0).at(0).AsInteger(), 1);

    // Without a folder in the name the connection decides again, and it still points to the first
    // folder.
    auto bare = TableOn(connection, "Places");
    bare->Open();
    EXPECT_EQ(bare->FieldByName("Name")->AsString(), "First");
}

TEST(ConnectionDataSets, ATableNameWithAFolderWithoutADatabaseIsRefused) {
    FixtureFolder folder;
    TAdsConnection connection;
    connection.SetConnectPath(folder.Path());
    const QString missing = folder.Root() + "/NoSuchFolder";
    QDir().mkpath(folder.Root() + "/Empty");
    // Three ways to fail: the folder is not there, the folder is there without a database, or the
    // database is there without the table.
    for (const QString& name : {missing + "/Places", folder.Root() + "/Empty/Places", folder.Path() + "/NoSuchTable"}) {
        SCOPED_TRACE(name.toStdString());
        auto places = TableOn(connection, name);
        EXPECT_FALSE(places->Exists());
        EXPECT_THROW(places->Open(), EADSDatabaseError);
        EXPECT_FALSE(places->Active());
    }
    // A refused opening must leave no traces: neither the folder itself nor a new qor.add in the
    // empty one.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(folder.Root() + "/Empty/qor.add"));
}

TEST(ConnectionDataSets, AMissingDataFolderIsRefusedAndNothingIsMade) {
    qor::test::TempFolder temp;
    const QString missing = temp.File("NoSuchFolder");
    try {
        qor::db::Database::Open(missing);
        FAIL() << "opened a folder that does not exist";
    } catch (const EADSDatabaseError& error) {
        // The code tells a folder that cannot be opened, CannotOpen, from a table that is gone,
        // TableNotFound.
        EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::CannotOpen);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_P(ConnectionDataSetsOnEngines, EngineErrorsAreShownByTheirOwnDisplay) {
    db->Execute("insert into Person (PersonID, LastName) values (1, 'Smith')");
    try {
        db->Execute("insert into Person (PersonID, LastName) values (1, 'Jones')");
        FAIL() << "a duplicate key went in";
    } catch (const EDBEngineError& error) {
        // The display has to be expected before it is shown. Its first line is the text passed in;
        // the second starts with Error and the engine's code.
        qor::test::Script().ExpectEngineError("Person record 1");
        AdsShowError(error, "Person record 1");
        const QString shown = qor::test::Script().Shown().at(0).text;
        EXPECT_TRUE(shown.startsWith("Person record 1\nError " + QString::number(EADSDatabaseError::UniqueKeyViolation)))
            << shown.toStdString();
    }
}

// The system's messages name a refused key by table and field as the dictionary spells them,
// whichever engine refused it: an ID, the auto-increment, a key of two fields, an index made by
// a statement on a case-insensitive field, and a refusal inside a transaction.
TEST_P(ConnectionDataSetsOnEngines, AUniqueKeyRefusedNamesTheDictionarysTableAndFields) {
    db->AddIndex("Places", qor::db::test::Index("NameBond", "Name;Bond", true));
    // Made by a statement rather than AddIndex, with a name of its own that must not appear in the
    // refusal. FuneralNo ignores case, so 2026-A and 2026-a are the same key.
    db->ExecuteNative("CREATE UNIQUE INDEX funeral_funeralno_unique ON Funeral (FuneralNo)");
    // In each case first must succeed and second must be refused with message. The cases share the
    // tables and run in order: the last one tries to change ID 1, which the first case stored, to
    // the 2 it has just inserted.
    const struct {
        const char* first;
        const char* second;
        bool inTransaction;
        const char* message;
    } cases[] = {
        {"insert into Atneed (ID) values (1)", "insert into Atneed (ID) values (1)", false,
         "UNIQUE constraint failed: Atneed.ID"},
        {"insert into Person (PersonID, LastName) values (5, 'A')", "insert into Person (PersonID, LastName) values (5, 'B')",
         false, "UNIQUE constraint failed: Person.PersonID"},
        {"insert into Places (Id, Name, Bond) values (1, 'Oak', 'Church')",
         "insert into Places (Id, Name, Bond) values (2, 'Oak', 'Church')", false,
         "UNIQUE constraint failed: Places.Name, Places.Bond"},
        {"insert into Funeral (DeceasedID, FuneralNo) values (1, '2026-A')",
         "insert into Funeral (DeceasedID, FuneralNo) values (2, '2026-a')", false,
         "UNIQUE constraint failed: Funeral.FuneralNo"},
        {"insert into Atneed (ID) values (2)", "update Atneed set ID = 2 where ID = 1", true,
         "UNIQUE constraint failed: Atneed.ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        db->Execute(c.first);
        // The transaction starts after the first statement, so the key stored there lies outside
        // it and the rollback below does not take it away.
        if (c.inTransaction) db->Begin();
        try {
            db->Execute(c.second);
            ADD_FAILURE() << "a repeated key went in";
        } catch (const EADSDatabaseError& error) {
            EXPECT_TRUE(error.IsUniqueKeyViolation());
            EXPECT_EQ(error.Message, QString(c.message));
        }
        if (c.inTransaction) db->Rollback();
    }
}

// Only the TEST_P tests are repeated for each engine; the plain ConnectionDataSets tests run once.
INSTANTIATE_TEST_SUITE_P(Engines, ConnectionDataSetsOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);

}  // namespace
