// Missing tables, field tests, opening the tables of a form, packing, and the field lists.
#include "TableFixture.h"
#include "data/TableDiagnostics.h"
#include "data/TableHelpers.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorsystem.h"
#include "platform/component/TDataModule.h"
#include <QCoreApplication>
#include "platform/rtl/TStringList.h"
#include <QLabel>

using qor::test::LogLines;
using qor::test::Script;
using qor::test::TableFixture;

namespace {

using TableDiagnostics = TableFixture;

// The answer depends on the pointer alone: people has never been opened here and still counts as
// present.
TEST_P(TableDiagnostics, MissingTableIsReportedOnlyForANullTable) {
    Script().ExpectMessage("Missing Table: Labels");
    EXPECT_TRUE(MissingTableMsg("Labels", nullptr));
    auto people = Table("Person", "People");
    EXPECT_FALSE(MissingTableMsg("Person", people.get()));
}

// The arguments are the field first, then the table. No message is scripted for the unknown table,
// so its plain false is the whole answer.
TEST_P(TableDiagnostics, FieldExistsAnswersFalseSilentlyForAMissingTable) {
    EXPECT_TRUE(FieldExists("LastName", "Person"));
    EXPECT_FALSE(FieldExists("NoField", "Person"));
    EXPECT_FALSE(FieldExists("LastName", "NoSuchTable"));
}

// The fixture has already made Person, so this takes the path where nothing is missing. The log
// line starts with a tab and the label text does not; both run the table name and "File" together.
TEST_P(TableDiagnostics, CreateMissingTableWritesFileOkAndLeavesTheTableClosed) {
    auto people = Table("Person", "People");
    QORDBRichEdit log;
    QLabel label;
    EXPECT_TRUE(people->CreateMissingTable(&label, &log));
    EXPECT_EQ(LogLines(log), QStringList{"\tPersonFile Ok"});
    EXPECT_EQ(label.text(), "PersonFile Ok");
    EXPECT_FALSE(people->Active());
}

// A table that is there and does not open (another holds it for itself) is not called missing:
// the line names what stopped it.
TEST_P(TableDiagnostics, ATableThatIsThereButDoesNotOpenIsNotCalledMissing) {
    auto holder = Table("Person", "Holder");
    // Exclusive use is asked for before Open, and holder stays in scope to the end of the test, so
    // the second table meets a lock and not a missing file.
    holder->SetExclusive(true);
    ASSERT_TRUE(holder->Open());
    auto people = Table("Person", "People");
    QORDBRichEdit log;
    // The failed open is reported twice: in a message that gives the component name, People, and
    // in a log line that gives the table name, Person. A null label is accepted.
    Script().ExpectMessage("Error Opening People");
    EXPECT_FALSE(people->CreateMissingTable(nullptr, &log));
    const QStringList lines = LogLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("\tPerson file is there but could not be opened: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("in use")) << lines[0].toStdString();
}

TEST_P(TableDiagnostics, PackFailureIsWrittenInRed) {
    QORDBRichEdit log;
    auto people = Table("Person", "People");
    ASSERT_TRUE(people->Open());  // connects the shared connections
    people->Close();              // a pack needs the table to itself
    // Success is any result from 0 up, since -1 is the failure value checked below.
    EXPECT_GE(SqlPackFile("Person.adt", &log), 0);
    EXPECT_EQ(LogLines(log).last(), "Packing & Reindexing: Person.adt - done");
    Script().ExpectMessage("Sql execution error");
    EXPECT_EQ(SqlPackFile("NoSuchTable.adt", &log), -1);
    EXPECT_EQ(LogLines(log).last(), "Packing & Reindexing: NoSuchTable.adt - Failed");
    EXPECT_EQ(qor::test::LineColor(log, LogLines(log).size() - 1), QColor(Qt::red));
}

// The tables are found through their owner, the form. One failure makes the whole call answer
// false, yet People stays open, so a caller that gets false still has tables to close.
TEST_P(TableDiagnostics, OpenTablesShowsAFailureAndOpensTheOthers) {
    QObject form;
    auto* people = new QORTable(&form);
    people->SetName("People");
    people->SetTableName("Person");
    auto* missing = new QORTable(&form);
    missing->SetName("Missing");
    missing->SetTableName("NoSuchTable");
    auto* label = new QLabel;
    label->setParent(nullptr);
    Script().ExpectMessage("Error opening DataSet:\nMissing - ");
    EXPECT_FALSE(OpenTables(&form, nullptr));
    EXPECT_TRUE(people->Active());
    delete label;
    CloseAll(&form);
    EXPECT_FALSE(people->Active());
}

TEST_P(TableDiagnostics, FieldTablesListEachDataSetOnce) {
    QObject form;
    auto* people = new QORTable(&form);
    people->SetName("People");
    people->SetTableName("Person");
    auto* places = new QORTable(&form);
    places->SetName("Places");
    places->SetTableName("Places");
    // The tables have to be open before the fields are looked up, because their fields come into
    // being on opening.
    OpenAll(&form);
    ASSERT_TRUE(people->Active() && places->Active());
    TStringList fields;
    // The data sets are reached through the field objects attached to the strings; the texts a, b
    // and c do not appear in the result. Two fields of People and one of Places give two names, in
    // the order first met.
    fields.AddObject("a", people->FieldByName("LastName"));
    fields.AddObject("b", people->FieldByName("City"));
    fields.AddObject("c", places->FieldByName("Name"));
    std::unique_ptr<TStringList> tables(GetFieldTables(&fields, nullptr));
    EXPECT_EQ(tables->ToQStringList(), (QStringList{"People", "Places"}));
    // A null field list gives an empty list, not a null pointer. The caller owns the list in both
    // cases, hence the unique_ptr.
    std::unique_ptr<TStringList> none(GetFieldTables(nullptr, nullptr));
    EXPECT_EQ(none->Count(), 0);
}

TEST_P(TableDiagnostics, FieldListsNameEveryFieldUnderTheCaption) {
    auto places = Table("Places", "Places");
    ASSERT_TRUE(places->Open());
    // The caption is put in front unchanged, so its trailing space is needed. The field names
    // follow in table order, one to a line, with a line break after the last as well.
    Script().ExpectMessage("Check FieldList[] in Places\nID\nName\nCity\nState\n");
    ShowFields(places.get(), "Check ");
    Script().ExpectMessage("Check FieldDefs[] in Places\nID\nName\nCity\nState\n");
    ShowFieldDefs(places.get(), "Check ");
}

// Data modules are the application's; each one's tables open, and a failing one is shown
// without keeping the others closed.
TEST_P(TableDiagnostics, OpenAllDMsOpensTheTablesOfEveryDataModule) {
    // The application as parent is what lets OpenAllDMs find the module. Deleting it through the
    // unique_ptr also takes it off the parent's child list, so it is not deleted twice.
    auto shared = std::make_unique<TDataModule>(QCoreApplication::instance());
    auto* people = new QORTable(shared.get());
    people->SetName("People");
    people->SetTableName("Person");
    auto broken = std::make_unique<TDataModule>(QCoreApplication::instance());
    auto* missing = new QORTable(broken.get());
    missing->SetName("Missing");
    missing->SetTableName("NoSuchTable");
    // A plain object under the application is passed over. Its table names Places, which exists
    // and could open, so staying closed shows that it was not tried.
    QObject notAModule(QCoreApplication::instance());
    auto* elsewhere = new QORTable(&notAModule);
    elsewhere->SetTableName("Places");
    Script().ExpectMessage("Error opening DataSet:\nMissing - ");
    EXPECT_FALSE(OpenAllDMs(nullptr));
    EXPECT_TRUE(people->Active());
    EXPECT_FALSE(elsewhere->Active());
    // Destroying the module takes its failing table with it. The second call then succeeds,
    // although People is already open from the first.
    broken.reset();
    EXPECT_TRUE(OpenAllDMs(nullptr));
}

}  // namespace

// Runs each test above once per engine, each time on tables newly made by the fixture.
INSTANTIATE_TEST_SUITE_P(Engines, TableDiagnostics, qor::test::AllEngines(), qor::test::EngineTestName);
