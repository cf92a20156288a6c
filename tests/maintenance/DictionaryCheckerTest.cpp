// The dictionary checks: opening every table with its auto-create flag, making missing tables
// and refilling the seed tables, the System table, reconnecting, new tables and added tables.
#include "DictionaryToolsFixture.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorini.h"
#include "maintenance/DictionaryChecker.h"
#include "maintenance/MaintenanceToolRun.h"
#include "platform/db/AdsErrors.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/rtl/TStringList.h"
#include <QCoreApplication>
#include <QLabel>
#include <stdexcept>

using qor::test::DictionaryToolsTest;
using qor::test::LineColor;
using qor::test::LogLines;
using qor::test::Script;
using qor::test::VerseShapedTable;

namespace {

// The colours expected in the log and on the label: green for a table that was counted, red for
// errors and their summary, purple for the label after a good count.
const QColor CheckerTestRed(255, 0, 0);
const QColor CheckerTestGreen(0, 128, 0);
const QColor CheckerTestPurple(128, 0, 128);

using DictionaryChecker = DictionaryToolsTest;
// Every check on a data folder and on a database of the run's server.
using DictionaryCheckerOnEngines = qor::test::OnEngines<DictionaryToolsTest>;

// A table the server can hold as well (a field named RowId would be the server's own row id).
qor::db::TableDef CheckedTable(const QString& name) {
    // The integer ID and the 40-character Name are what the inserts and queries below rely on.
    return qor::test::ToolTable(name, {qor::test::ToolField("ID", aftInteger), qor::test::ToolField("Name", aftCharacter, 40)});
}

// The ini names the right location under another alias, so only the missing name QOR can stop the
// check. It runs once disconnected and once connected, because giving up early must leave the
// connection as it was found.
TEST_P(DictionaryCheckerOnEngines, WithoutTheAliasOnlyTheAliasLineIsWritten) {
    MakeData({CheckedTable("Person")});
    tree.WriteAdsIni(qor::test::DataAliases({{"Other", DataLocation()}}));
    for (const bool connected : {false, true}) {
        QorAdsDictionary dictionary;
        // The path is set directly, as there is no QOR alias to look it up by.
        dictionary.SetConnectPath(qor::test::ConnectPathOf(DataLocation()));
        dictionary.SetConnected(connected);
        QORDBRichEdit log;
        QLabel label;
        EXPECT_FALSE(dictionary.VerifyTableExistances(&label, &log));
        EXPECT_EQ(LogLines(log), QStringList{"Checking tables - QOR Alias not found"});
        EXPECT_EQ(label.text(), "");
        EXPECT_EQ(dictionary.IsConnected(), connected);
    }
}

// No tables means no failures, so the result is true. The dictionary was not connected before the
// check and is not connected after it; the later test that connects first finds its connection
// still open. The working directory must be the Bin folder afterwards.
TEST_P(DictionaryCheckerOnEngines, AnEmptyDictionaryChecksNothing) {
    MakeData({});
    QorAdsDictionary dictionary;
    QORDBRichEdit log;
    EXPECT_TRUE(dictionary.VerifyTableExistances(nullptr, &log));
    EXPECT_EQ(LogLines(log), (QStringList{"Checking tables", "\tFinished checking tables", ""}));
    EXPECT_FALSE(dictionary.IsConnected());
    EXPECT_EQ(QDir::currentPath(), tree.Bin());
}

// Person starts with the flag at 0 and must end at 1. Funeral starts at 2, which already counts as
// on, and must still be 2, so a check that wrote 1 to every table would fail here.
TEST_P(DictionaryCheckerOnEngines, EveryTableIsCountedWithItsAutoCreateFlagOn) {
    auto db = MakeData({CheckedTable("Funeral"), CheckedTable("Person")});
    db->Execute("insert into Person (ID, Name) values (1, 'A')");
    db->SetTableProperty("Person", QorAdsDictionary::TableAutoCreate, 0);
    db->SetTableProperty("Funeral", QorAdsDictionary::TableAutoCreate, 2);  // on, and not written again
    QorAdsDictionary dictionary;
    dictionary.SetUsername("ADSSYS");  // the technician's checks change the dictionary as its administrator
    dictionary.Connect();
    QORDBRichEdit log;
    QLabel label;
    EXPECT_TRUE(dictionary.VerifyTableExistances(&label, &log));
    EXPECT_EQ(LogLines(log), (QStringList{"Checking tables", "\tFuneral: 0 records", "\tPerson: 1 records",
                                          "\tFinished checking tables", ""}));
    EXPECT_TRUE(qor::test::LineIsBold(log, 0));
    EXPECT_EQ(LineColor(log, 1), CheckerTestGreen);
    EXPECT_EQ(LineColor(log, 2), CheckerTestGreen);
    // The label is overwritten for each table and keeps the last one, without the tab that indents
    // the log line.
    EXPECT_EQ(label.text(), "Person: 1 records");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), CheckerTestPurple);
    EXPECT_EQ(db->TableProperty("Person", QorAdsDictionary::TableAutoCreate), 1);
    EXPECT_EQ(db->TableProperty("Funeral", QorAdsDictionary::TableAutoCreate), 2);
    EXPECT_TRUE(dictionary.IsConnected());
}

// Person is held exclusively for the whole test, so opening it fails while Funeral is still
// counted. The error must appear once, in its place among the tables, and the summary for the user
// follows the closing line.
TEST_P(DictionaryCheckerOnEngines, ATableThatFailsToOpenIsReportedOnceWithTheSummary) {
    auto db = MakeData({CheckedTable("Funeral"), CheckedTable("Person")});
    // The summary takes the telephone number from this ini entry, so it has to be written before
    // the check runs.
    IniWriteString(qor::RoderavAvudIniPath(), "Support", "Telephone", "555-0100");
    const qor::test::ExclusiveTableHold held(DataLocation(), "Person");

    QorAdsDictionary dictionary;
    QORDBRichEdit log;
    QLabel label;
    EXPECT_FALSE(dictionary.VerifyTableExistances(&label, &log));
    const QStringList lines = LogLines(log);
    // Stops here on a wrong count, because the checks below index into the list.
    ASSERT_EQ(lines.size(), 9) << lines.join('|').toStdString();
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"Checking tables", "\tFuneral: 0 records"}));
    EXPECT_TRUE(lines[2].startsWith("\tADS Database Error. Person - ")) << lines[2].toStdString();
    EXPECT_EQ(lines.mid(3), (QStringList{"\tFinished checking tables", "", "One or more errors were detected.",
                                         "Contact QOR Tech Support at 555-0100",
                                         "Keep these messages on the screen to assist tech support.", ""}));
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(LineColor(log, i) == CheckerTestRed, i == 2 || (i >= 5 && i <= 7)) << i;
    EXPECT_EQ(label.text(), lines[2].mid(1));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), CheckerTestRed);
}

// The two AdsError classes share a name but live in different scopes, and each needs its own
// prefix. An RTL exception and a standard one both fall back to "Exception. ". The errors travel
// as exception_ptr, which keeps their real class.
TEST_F(DictionaryChecker, ErrorsAreIntroducedByTheirClass) {
    const std::vector<std::pair<std::exception_ptr, QString>> cases{
        {std::make_exception_ptr(EADSDatabaseError("locked", EADSDatabaseError::TableLocked)), "ADS Database Error. "},
        {std::make_exception_ptr(Adsset::AdsError("no alias and no path", 1)), "Adsset Error. "},
        {std::make_exception_ptr(Adscnnct::AdsError("no dictionary", 2)), "Adscnnct Error. "},
        {std::make_exception_ptr(EConvertError("not a number")), "Exception. "},
        {std::make_exception_ptr(std::runtime_error("out of memory")), "Exception. "},
    };
    for (const auto& [error, prefix] : cases) EXPECT_EQ(qor::DictionaryErrorPrefix(error), prefix);
}

// Three cases in one run. Verses is empty and is filled from the seed folder, where it is spelled
// verses; prayerverse already has a row and must not be refilled; Person has lost its file and is
// made again, empty.
TEST_P(DictionaryCheckerOnEngines, MissingTablesAreMadeAndEmptySeedTablesRefilled) {
    auto db = MakeData({VerseShapedTable("Verses"), VerseShapedTable("prayerverse"), CheckedTable("Person")});
    AddVerse(*db, "prayerverse", "kept");
    db->DeleteTableFile("Person");
    // The seed tables lie in the Bin folder, apart from the data. Both get two rows, so a wrong
    // refill of prayerverse would show as more than the one row kept.
    auto seed = MakeFolder(tree.Bin(), {VerseShapedTable("verses"), VerseShapedTable("prayerverse")});
    for (const char* name : {"Psalm 23", "Ecclesiastes 3"}) {
        AddVerse(*seed, "verses", name);
        AddVerse(*seed, "prayerverse", name);
    }
    QorAdsDictionary dictionary;
    dictionary.SetUsername("ADSSYS");  // the technician's checks change the dictionary as its administrator
    QORDBRichEdit log;
    QLabel label;
    EXPECT_TRUE(dictionary.CreateMissingTables(&label, &log));
    EXPECT_EQ(Rows(*db, "Verses"), 2);
    EXPECT_EQ(db->Query("select Name from prayerverse").rows.size(), 1u);
    EXPECT_TRUE(db->TableExists("Person"));
    EXPECT_EQ(Rows(*db, "Person"), 0);
    const QStringList lines = LogLines(log);
    EXPECT_EQ(lines.first(), "Creating Needed Data Files ---------");
    EXPECT_TRUE(lines.contains("\tVersesFile Ok"));
    EXPECT_TRUE(lines.contains("\tPersonFile Ok"));
    // The refill reports its own result: both seed rows went into Verses.
    EXPECT_TRUE(lines.contains("\tNew Size 2 records with 0 errors")) << lines.join('|').toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"\tFinished", ""}));
    EXPECT_EQ(label.text(), "PersonFile Ok");
    EXPECT_FALSE(dictionary.IsConnected());
}

// One table that does not open makes the whole result false. The expected message is scripted
// before the call, since it comes up while the call is running.
TEST_P(DictionaryCheckerOnEngines, CreateMissingTablesSaysWhenATableDidNotOpen) {
    MakeData({CheckedTable("Funeral"), CheckedTable("Person")});
    const qor::test::ExclusiveTableHold held(DataLocation(), "Person");
    Script().ExpectMessage("Error Opening");
    QorAdsDictionary dictionary;
    QORDBRichEdit log;
    EXPECT_FALSE(dictionary.CreateMissingTables(nullptr, &log));
    // The table is there: the line names what stopped it rather than calling it missing.
    const QStringList failed = LogLines(log).filter("\tPerson file is there but could not be opened: ");
    ASSERT_EQ(failed.size(), 1) << LogLines(log).join('|').toStdString();
    EXPECT_TRUE(failed[0].contains("in use")) << failed[0].toStdString();
}

// Before a walk that opens every table itself and says which did not open, the tables the
// catalogue shows are taken as there: one held by another workstation is not opened here (no
// message), and a missing one is still made.
TEST_P(DictionaryCheckerOnEngines, TablesTakenAsThereAreNotOpenedAndMissingOnesAreStillMade) {
    // Funeral's file is deleted and Person is locked, so one run shows both halves: Funeral is
    // made, and Person is reported Ok on the strength of the catalogue alone. In the test above,
    // the same lock without TakenAsThere gives a message and a false result.
    auto db = MakeData({CheckedTable("Funeral"), CheckedTable("Person")});
    db->DeleteTableFile("Funeral");
    const qor::test::ExclusiveTableHold held(DataLocation(), "Person");
    QorAdsDictionary dictionary;
    dictionary.SetUsername("ADSSYS");
    QORDBRichEdit log;
    EXPECT_TRUE(dictionary.CreateMissingTables(nullptr, &log, QorAdsDictionary::KnownTables::TakenAsThere));
    EXPECT_TRUE(db->TableExists("Funeral"));
    const QStringList lines = LogLines(log);
    for (const char* line : {"\tFuneralFile Ok", "\tPersonFile Ok"})
        EXPECT_TRUE(lines.contains(line)) << lines.join('|').toStdString();
}

// The log and the label are passed in but must stay untouched, unlike with CreateMissingTables.
TEST_P(DictionaryCheckerOnEngines, CreateAllTablesWritesNothing) {
    MakeData({CheckedTable("Person")});
    QorAdsDictionary dictionary;
    QORDBRichEdit log;
    QLabel label;
    EXPECT_TRUE(dictionary.CreateAllTables(&label, &log));
    EXPECT_EQ(log.LineCount(), 0);
    EXPECT_EQ(label.text(), "");
}

// An empty System table is a warning, not a failure: the result is true and the log says Ok, while
// the message asks about the upgrade. One record is enough to stop the message.
TEST_P(DictionaryCheckerOnEngines, AnEmptySystemTableAsksForAnUpgrade) {
    auto db = MakeData({CheckedTable("System")});
    QorAdsDictionary dictionary;
    QORDBRichEdit log;
    Script().ExpectMessage("you may need to upgrade data before you see your existing data");
    EXPECT_TRUE(dictionary.CheckSystemTable(nullptr, &log));
    EXPECT_EQ(LogLines(log), (QStringList{"Checking System File", "\tFinished", "", "\tSystemFile Ok"}));
    EXPECT_TRUE(Script().Shown().back().text.startsWith("The System table holds no record. If you have just upgraded"));

    db->Execute("insert into System (ID, Name) values (1, 'Main office')");
    // Both the label and the log may be null.
    EXPECT_TRUE(dictionary.CheckSystemTable(nullptr, nullptr));  // no message this time
}

// The dictionary is already connected as another user. Reattach has to replace that user with
// ADSSYS and leave the connection open.
TEST_P(DictionaryCheckerOnEngines, ReattachConnectsAsTheAdministrator) {
    MakeData({CheckedTable("Person")});
    QorAdsDictionary dictionary;
    dictionary.SetUsername("Trevalin");
    dictionary.Connect();
    EXPECT_TRUE(dictionary.Reattach("QOR", nullptr, nullptr));
    EXPECT_TRUE(dictionary.IsConnected());
    EXPECT_EQ(dictionary.Username(), "ADSSYS");
}

// Names are compared without regard to case, so FUNERAL and person on the other side are not new.
// In the second half Person is known and Labels and Books are not. The log lists the other side's
// tables first, then the heading, then the new ones.
TEST_P(DictionaryCheckerOnEngines, NewTablesAreTheOtherSidesTablesThisOneLacks) {
    MakeData({CheckedTable("Person"), CheckedTable("Funeral")});
    const QString other = tree.File("Other");
    MakeFolder(other, {CheckedTable("FUNERAL"), CheckedTable("person")});
    QorAdsDictionary dictionary;
    QORDBRichEdit log;
    // Counted before and after to show that reading the other side leaves no child object on this
    // dictionary.
    const int children = dictionary.children().size();
    EXPECT_EQ(dictionary.GetNewTables(other, &log)->Count(), 0);
    EXPECT_EQ(LogLines(log), (QStringList{"FUNERAL", "person", "new tables:"}));
    EXPECT_EQ(dictionary.children().size(), children);

    const QString newer = tree.File("Newer");
    MakeFolder(newer, {CheckedTable("Person"), CheckedTable("Labels"), CheckedTable("Books")});
    // Cleared so that the lines of the first comparison do not mix with those of the second.
    log.ClearLines();
    // The caller owns the returned list. Its names are in lower case and sorted, so Labels and
    // Books come back as books, labels.
    const std::unique_ptr<TStringList> added = dictionary.GetNewTables(newer, &log);
    EXPECT_EQ(added->ToQStringList(), (QStringList{"books", "labels"}));
    EXPECT_TRUE(added->Sorted());
    EXPECT_EQ(LogLines(log), (QStringList{"Person", "Labels", "Books", "new tables:", "books", "labels"}));
}

// Goes through a cancelled dialog, a chosen file and a second attempt at the same file. Cancelling
// returns false and adds nothing.
TEST_P(DictionaryCheckerOnEngines, AddingATableFile) {
    auto db = MakeData({CheckedTable("Person")});
    const QString other = tree.File("Other");
    MakeFolder(other, {CheckedTable("Extra")})->Execute("insert into Extra (ID, Name) values (7, 'kept')");
    QorAdsDictionary dictionary;
    dictionary.SetUsername("ADSSYS");  // adding a table changes the dictionary: its administrator's work
    dictionary.Connect();

    Script().ExpectCancel(qor::DialogKind::OpenFile);
    EXPECT_FALSE(dictionary.QorAddTable());
    EXPECT_FALSE(db->TableExists("Extra"));

    Script().ExpectOpenFile(other + "/Extra.adt");
    EXPECT_TRUE(dictionary.QorAddTable());
    EXPECT_TRUE(db->TableExists("Extra"));
    // The row with ID 7 shows that the existing file was taken in with its data, not replaced by
    // an empty table of the same name.
    EXPECT_EQ(db->Query("select Name from Extra where ID = 7").rows.size(), 1u);

    Script().ExpectMessage("Error trying to add " + other + "/Extra.adt to data dictionary:\n");
    // With a path given, no file dialog is scripted. The table is already in the dictionary, so
    // the attempt ends in a message and false, and the count stays at two.
    EXPECT_FALSE(dictionary.QorAddTable(other + "/Extra.adt"));
    EXPECT_EQ(db->TableNames().size(), 2);
}

// Both flags start at 0 so that a change to the wrong table would show.
TEST_P(DictionaryCheckerOnEngines, SetTableAutoCreateSwitchesTheGivenTablesFlagOn) {
    auto db = MakeData({CheckedTable("Person"), CheckedTable("Funeral")});
    db->SetTableProperty("Person", QorAdsDictionary::TableAutoCreate, 0);
    db->SetTableProperty("Funeral", QorAdsDictionary::TableAutoCreate, 0);
    const int children = QCoreApplication::instance()->children().size();
    // The table is found although the name is in lower case and carries the file extension.
    SetTableAutoCreate("person.adt");
    // A name the dictionary does not hold is passed over without an exception.
    SetTableAutoCreate("NoSuchTable");
    EXPECT_EQ(db->TableProperty("Person", QorAdsDictionary::TableAutoCreate), 1);
    EXPECT_EQ(db->TableProperty("Funeral", QorAdsDictionary::TableAutoCreate), 0);
    // The helper takes no dictionary from its caller, so this checks that it leaves no object of
    // its own on the application.
    EXPECT_EQ(QCoreApplication::instance()->children().size(), children);
}

// The name given to MaintenanceToolRun is what marks a tool as running. It has to be the one
// CreateMissingTables uses, or the refusal would not be triggered.
TEST_P(DictionaryCheckerOnEngines, AToolStartedAgainWhileItRunsRefuses) {
    MakeData({CheckedTable("Person")});
    QorAdsDictionary dictionary;
    QORDBRichEdit log;
    {
        // The mark lasts as long as this object, so the inner block decides when the tool counts
        // as finished.
        const qor::MaintenanceToolRun running("Creating needed data files");
        Script().ExpectMessage("still running");
        EXPECT_FALSE(dictionary.CreateMissingTables(nullptr, &log));
        // The refusal comes before anything is written, not even the heading.
        EXPECT_EQ(log.LineCount(), 0);
    }
    EXPECT_FALSE(qor::MaintenanceToolRun::IsRunning("Creating needed data files"));
    EXPECT_TRUE(dictionary.CreateMissingTables(nullptr, &log));
}

}  // namespace

// The data role may not change the dictionary of a server: the check says so for the table and
// goes on, rather than stopping with the server's error.
class DictionaryCheckerOnServer : public qor::test::OnEngines<DictionaryToolsTest> {};

// Funeral's flag is already on, so nothing has to be written and it is counted as usual. Person
// needs its flag switched on, which the server refuses: its line shows the refusal in red, the
// result is false and the flag is still 0.
TEST_P(DictionaryCheckerOnServer, TheDataRoleIsToldItMayNotSwitchTheFlagOn) {
    auto db = MakeData({CheckedTable("Funeral"), CheckedTable("Person")});
    db->SetTableProperty("Person", QorAdsDictionary::TableAutoCreate, 0);
    db->SetTableProperty("Funeral", QorAdsDictionary::TableAutoCreate, 1);
    QorAdsDictionary dictionary;
    dictionary.SetUsername("Trevalin");
    QORDBRichEdit log;
    EXPECT_FALSE(dictionary.VerifyTableExistances(nullptr, &log));
    const QStringList lines = LogLines(log);
    ASSERT_GE(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.at(1), "\tFuneral: 0 records");
    EXPECT_TRUE(lines.at(2).startsWith("\t") && lines.at(2).contains("Person - ") &&
                lines.at(2).contains("permission denied"))
        << lines.join('\n').toStdString();
    EXPECT_EQ(LineColor(log, 2), CheckerTestRed);
    EXPECT_TRUE(lines.contains("One or more errors were detected.")) << lines.join('\n').toStdString();
    EXPECT_EQ(db->TableProperty("Person", QorAdsDictionary::TableAutoCreate), 0);
}

// The refusal comes from a server's rights, so Postgres is the only engine listed for this suite.
INSTANTIATE_TEST_SUITE_P(Server, DictionaryCheckerOnServer, ::testing::Values(qor::test::Engine::Postgres),
                         qor::test::EngineTestName);

// TEST_P bodies run only through an instantiation like this one; without it the suite's tests
// would not run on any engine.
INSTANTIATE_TEST_SUITE_P(Engines, DictionaryCheckerOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
