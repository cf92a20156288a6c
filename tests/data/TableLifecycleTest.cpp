// The table's lifecycle: names, the shared connections, open and close, loading, controls.
#include "TableFixture.h"
#include "data/Aliaslookup.h"
#include "data/QORSystemTable.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDateField.h"
#include <QCoreApplication>

using qor::test::Script;
using qor::test::TableFixture;

namespace {

using TableLifecycle = TableFixture;

// Walks through the ways a table can describe itself. Owner and name together give
// "PersonEdit->Person", a name alone stands by itself, a bare table name gets the .adt ending, and
// with nothing to go on the result is "No TableName". An owner without a name counts as no owner.
TEST_P(TableLifecycle, FullNameForms) {
    // Both owners are declared before the loop, so they outlive the tables made in it.
    TComponent form;
    form.SetName("PersonEdit");
    TComponent unnamed;
    struct Case { QString name; QString tableName; QObject* owner; QString expected; };
    for (const Case& c : {Case{"", "person", nullptr, "person.adt"}, Case{"", "", nullptr, "No TableName"},
                          Case{"Person", "Person", &form, "PersonEdit->Person"},
                          Case{"Person", "Person", nullptr, "Person"},
                          // The owner's name alone is not empty, so the table file is not used.
                          Case{"", "Person.adt", &form, "PersonEdit"},
                          Case{"", "", &unnamed, "No TableName"}}) {
        auto table = Table(c.tableName, c.name, c.owner);
        EXPECT_EQ(table->GetFullName(), c.expected) << c.name.toStdString() << "/" << c.tableName.toStdString();
    }
}

TEST_P(TableLifecycle, SharedConnectionsAreMadeOnceAndShared) {
    // Holds only if no connections are left over from an earlier test. The first table then
    // creates both of them.
    EXPECT_EQ(QORTable::TrevalinConnection, nullptr);
    auto first = Table("Person", "First");
    QorAdsConnection* trevalin = QORTable::TrevalinConnection;
    QorAdsConnection* adssys = QORTable::AdssysConnection;
    ASSERT_TRUE(trevalin && adssys);
    EXPECT_EQ(trevalin->Name(), "TrevalinConnection");
    EXPECT_EQ(trevalin->Username(), "Trevalin");
    EXPECT_EQ(adssys->Name(), "AdssysConnection");
    EXPECT_EQ(adssys->Username(), "ADSSYS");
    EXPECT_EQ(trevalin->AliasName(), "QOR");
    EXPECT_EQ(trevalin->Owner(), QCoreApplication::instance());
    // Creating a table does not connect yet. That happens on the first open, checked further down.
    EXPECT_FALSE(trevalin->IsConnected());

    auto second = Table("Places", "Second");
    EXPECT_EQ(QORTable::TrevalinConnection, trevalin);
    EXPECT_EQ(QORTable::AdssysConnection, adssys);
    EXPECT_EQ(first->AdsConnection(), trevalin);
    EXPECT_EQ(second->AdsConnection(), trevalin);
    // The table finds its data through the shared connection and so needs no database name of its
    // own.
    EXPECT_TRUE(first->DatabaseName().isEmpty());

    AddPerson("Smith", "John");
    EXPECT_TRUE(first->Open());
    EXPECT_TRUE(trevalin->IsConnected());
    EXPECT_EQ(first->RecordCount(), 1);
    // Connecting moves the process into the program folder.
    EXPECT_EQ(QDir::currentPath(), QDir(tree.Bin()).canonicalPath());
}

TEST_P(TableLifecycle, SetAliasRestartsTheSharedConnectionsOnTheNewData) {
    AddPerson("Old", "Data");
    auto table = Table("Person", "People");
    ASSERT_TRUE(table->Open());
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Old");

    const QString moved = tree.File("Moved");
    QDir().mkpath(moved);
    {
        // Prepares the same tables in a second folder with a different person, so the name that is
        // read tells which data the table is on. The block lets go of the database before the
        // alias is moved.
        auto other = qor::db::Database::Open(moved, qor::test::TableFixtureTables());
        other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('New')");
    }
    // Redirects the alias while a table is open on the old data. The shared connection comes back
    // connected, but the tables on it have to be opened again by their users.
    SetAlias("QOR", moved + "/qor.add", nullptr);
    EXPECT_TRUE(QORTable::TrevalinConnection->IsConnected());
    // The restart closed the table; opened again it reads the moved data.
    EXPECT_FALSE(table->Active());
    ASSERT_TRUE(table->Open());
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "New");
}

TEST_P(TableLifecycle, SetTableLocationMovesTheConnection) {
    const QString other = qor::test::NewDataLocation(GetParam(), tree.File("Other"));
    qor::db::Database::Open(other, qor::test::TableFixtureTables())
        ->ExecuteNative("INSERT INTO Places (ID, Name) VALUES (7, 'Oak Hill')");
    // Both locations must be in the alias file before the table is told to move, since it is moved
    // by alias name.
    tree.WriteAdsIni(qor::test::DataAliases({{"QOR", location}, {"Other", other}}));
    auto places = Table("Places", "Places");
    // Gives this table a connection of its own. Moving it below therefore does not drag along the
    // tables on the shared one.
    places->MakeConnection();
    ASSERT_NE(places->AdsConnection(), QORTable::TrevalinConnection);
    ASSERT_TRUE(places->Open());
    // Places is empty at the first location and has one row at the second, so reading Oak Hill
    // proves the move.
    EXPECT_TRUE(places->IsEmpty());
    places->SetTableLocation("Other");
    EXPECT_EQ(places->AdsConnection()->AliasName(), "Other");
    ASSERT_TRUE(places->Open());
    EXPECT_EQ(places->FieldByName("Name")->AsString(), "Oak Hill");
}

TEST_P(TableLifecycle, AFailedOpenIsLoggedAndLeavesTheTableClosed) {
    auto table = Table("Nowhere", "Missing");
    Script().ExpectMessage("Error Opening Missing");
    EXPECT_FALSE(table->Open());
    EXPECT_FALSE(table->Active());
    // A failed open shows one message, not one for each layer that notices it. The same text also
    // goes to the log file.
    ASSERT_EQ(Script().Shown().size(), 1u);
    EXPECT_TRUE(Script().Shown()[0].text.startsWith("Error Opening Missing\nNowhere.adt: ")) << Script().Shown()[0].text.toStdString();
    EXPECT_TRUE(tree.Read(qor::TrevalinLogPath()).startsWith("Error Opening Missing"));
}

TEST_P(TableLifecycle, CheckTableComplainsAboutAClosedTable) {
    auto table = Table("Person", "People");
    // CheckTable only reports the closed table and returns false. It does not try to open it.
    Script().ExpectMessage("table not active: 'People'");
    EXPECT_FALSE(table->CheckTable());
    EXPECT_EQ(Script().Shown()[0].caption, "Database Error");
    ASSERT_TRUE(table->Open());
    EXPECT_TRUE(table->CheckTable());
}

TEST_P(TableLifecycle, LoadingNamesTheTableFileAndRetargetsTheCaseTables) {
    struct Case { QString tableName; QString file; QString idField; };
    // The ending .adt is added when it is missing and not doubled when it is there. The tables
    // keyed by DeceasedID are recognised in upper or lower case and with or without the ending,
    // while the name keeps the case it was given.
    for (const Case& c : {Case{"Person", "Person.adt", "ID"}, Case{"Details.adt", "Details.adt", "DeceasedID"},
                          Case{"MILITARY", "MILITARY.adt", "DeceasedID"}, Case{"disposition", "disposition.adt", "DeceasedID"}}) {
        auto table = Table(c.tableName);
        table->Loaded();
        EXPECT_EQ(table->TableName(), c.file);
        EXPECT_EQ(table->IDFieldName, c.idField) << c.tableName.toStdString();
    }
}

TEST_P(TableLifecycle, DateFieldsShowMonthDayYearAndSwitchesTrace) {
    db->ExecuteNative("INSERT INTO Person (LastName, DeathDate) VALUES ('Smith', '2007-03-05')");
    auto table = Table("Person", "People");
    // Creates the field by hand before the table is opened, and the open still has to apply the
    // month, day, year format to it: 2007-03-05 shows as 03/05/2007.
    auto* death = new TDateField(table.get());
    death->SetFieldName("DeathDate");
    death->SetDataSet(table.get());
    // The trace switches are static and so act on every table, not just this one. Opening reports
    // the table and then its alias; closing has a separate switch, set only after the open.
    QORTable::DebugTableOpen = true;
    QORTable::DebugAlias = true;
    Script().ExpectMessage("Opening: People\nPerson.adt").ExpectMessage("People alias name: ");
    ASSERT_TRUE(table->Open());
    EXPECT_EQ(death->DisplayText(), "03/05/2007");
    QORTable::DebugTableClose = true;
    Script().ExpectMessage("Closing: People");
    table->Close();
    EXPECT_FALSE(table->Active());
}

TEST_P(TableLifecycle, ControlsAndSmallOperations) {
    AddPerson("Smith", "John");
    auto table = Table("Person", "People");
    ASSERT_TRUE(table->Open());
    for (int i = 0; i < 3; ++i) table->DisableControls();
    // Plain disables are counted, so three of them would need three enables. This call clears the
    // whole count at once.
    table->ReallyEnableControls();
    EXPECT_FALSE(table->ControlsDisabled());
    // The forced disable does not add up: after two calls in a row, a single EnableControls is
    // enough.
    table->ReallyDisableControls();
    table->ReallyDisableControls();
    EXPECT_TRUE(table->ControlsDisabled());
    table->EnableControls();
    EXPECT_FALSE(table->ControlsDisabled());

    EXPECT_EQ(table->GetFieldList(0)->FieldName(), "PersonID");
    EXPECT_TRUE(table->TableExists());
    EXPECT_FALSE(table->RecordLocked());
    // Taking exclusive use leaves the table open, as the next check shows.
    EXPECT_TRUE(table->Exclusivize());
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->GetIndexFieldName(), "");
    EXPECT_EQ(table->GetFullPath(), "Person.adt");

    TStringList masks;
    masks.Add("Date\t#[#]/#[#]/##[##]\tT\tF");
    table->SetPictureMasks(&masks);
    // The masks can be read in two ways, through the accessor and through the Qt property, and
    // both must give the same list.
    EXPECT_EQ(table->PictureMasks()->ToQStringList(), masks.ToQStringList());
    EXPECT_EQ(table->property("PictureMasks").toStringList(), masks.ToQStringList());
}

TEST_P(TableLifecycle, SystemTableReadsTheRegistrantAsItsNames) {
    // Nothing is opened here; the constructor alone sets the file and field names. The table has
    // one name column, so all three name forms point to Registrant.
    QORSystemTable system;
    EXPECT_EQ(system.TableName(), "system.adt");
    EXPECT_EQ(system.FirstMiddleLastFieldName, "Registrant");
    EXPECT_EQ(system.PrefixFirstMiddleLastFieldName, "Registrant");
    EXPECT_EQ(system.LastFirstMiddleFieldName, "Registrant");
    EXPECT_EQ(system.IDFieldName, "ID");
}

}  // namespace

// Supplies the engine that GetParam returns, for instance in SetTableLocationMovesTheConnection.
// Without it the TEST_P cases would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Engines, TableLifecycle, qor::test::AllEngines(), qor::test::EngineTestName);
