// The record-count report on a fixture data folder, and opening the data sets of a form.
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "maintenance/Dbfutils.h"
#include "platform/component/TForm.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataSource.h"
#include <QLineEdit>
#include "tests/data/TableFixture.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include <QFrame>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using qor::test::Column;


// Only the name and the columns are set, and the definition's other members keep their defaults.
// The column list is taken by value and moved in, so a caller can pass a braced list without a
// second copy.
qor::db::TableDef CountsTable(const QString& name, std::vector<qor::db::FieldDef> fields)
{
    qor::db::TableDef table;
    table.name = name;
    table.fields = std::move(fields);
    return table;
}

// The order of the Funeral columns matters, because AddFuneral inserts by position without naming
// them. With withSystem false the list ends at Places, which gives the report a dictionary that
// knows no system table.
std::vector<qor::db::TableDef> CountsTables(bool withSystem)
{
    std::vector<qor::db::TableDef> tables = {
        CountsTable("Funeral", {Column("FuneralNo", aftCharacter, 10), Column("DeceasedName", aftCharacter, 40),
                                Column("DeathDate", aftDate), Column("IsAtneed", aftLogical),
                                Column("HasPreneed", aftLogical)}),
        CountsTable("anxactions", {Column("ContractNo", aftCharacter, 12), Column("date", aftDate)}),
        CountsTable("Person", {Column("LastName", aftCharacter, 20)}),
        CountsTable("Places", {Column("Name", aftCharacter, 20)}),
    };
    if (withSystem) tables.push_back(CountsTable("system", {Column("LastFuneral", aftInteger)}));
    return tables;
}

// MakeFolder has to run first in each test, since it sets db, which AddFuneral and the tests then
// use directly. Report comes last: it runs the tool on log and hands back the log's lines, from
// which Summary cuts the closing part.
class RecordCountsTest : public ::testing::Test {
protected:
    void MakeFolder(bool withSystem)
    {
        // The ini gives the QOR alias the same path that Database::Open gets below, so the report
        // and the fixture work on one folder.
        tree.WriteAdsIni("[Databases]\r\nQOR=" + Folder() + ";A\r\n");
        QDir().mkpath(Folder());
        db = qor::db::Database::Open(Folder(), CountsTables(withSystem));
        // These three rows are behind the line "Person: 3" in the first test.
        for (const char* name : {"Adams", "Baker", "Clark"})
            db->ExecuteNative("INSERT INTO Person (LastName) VALUES (?)", {Variant(QString(name))});
    }
    // Dates go in as year-month-day text, while the report prints them as month/day/year:
    // 2024-03-07 comes out as 3/7/2024. The two flags are passed as 0 or 1.
    void AddFuneral(const char* number, const char* name, const char* death, int atneed, int preneed)
    {
        db->ExecuteNative("INSERT INTO Funeral VALUES (?, ?, ?, ?, ?)",
                          {Variant(QString(number)), Variant(QString(name)), Variant(QString(death)), Variant(atneed),
                           Variant(preneed)});
    }
    QString Folder() const { return tree.File("Data"); }
    QStringList Report()
    {
        // The text handed over does not reach the heading, which the first test expects to name
        // Folder().
        RecordCounts("ignored", &log);
        return qor::test::LogLines(log);
    }
    static QStringList Summary(const QStringList& lines)
    {
        // Starts one line early to keep the blank line above the summary. Qt matches the whole
        // string when it searches a list with an expression, so the pattern needs its trailing
        // ".*" to cover the case's number, name and date.
        return lines.mid(lines.indexOf(QRegularExpression("^\\tMost recent Funeral.*")) - 1);
    }

    qor::test::InstallTree tree;
    qor::test::TableStateGuard guard;
    // Declared after tree, so this reference to the database is dropped before the folder tree is
    // destroyed.
    std::shared_ptr<qor::db::Database> db;
    QORDBRichEdit log;
};

// The counts overlap: 1001 and 1002 are at-need, 1002 and 1003 have a preneed, 1003 alone has a
// preneed without being at-need, and 1004 has neither flag. Four cases therefore give 2, 2, 1 and
// 1. The most recent funeral goes by the date of death, so 1002 wins although 1004 has the higher
// number and was inserted last.
TEST_F(RecordCountsTest, CountsEveryTableAndSumsUpTheCases)
{
    MakeFolder(true);
    AddFuneral("1001", "Adams, Ann", "2024-01-05", 1, 0);
    AddFuneral("1002", "Baker, Bob", "2024-03-07", 1, 1);
    AddFuneral("1003", "Clark, Cy", "2023-12-01", 0, 1);
    AddFuneral("1004", "Dunn, Di", "2022-06-30", 0, 0);
    db->ExecuteNative("INSERT INTO anxactions VALUES ('000000000012', '2024-02-01'), ('000000000013', '2024-04-01')");
    const QStringList lines = Report();
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 4), QStringList({"", "", "Data in " + Folder() + " --------------------", ""}));
    for (const char* counted : {"Funeral: \t\t4", "anxactions: \t\t2", "Person: \t\t3", "Places: \t\t0", "system: \t\t0"})
        EXPECT_TRUE(lines.contains(counted)) << counted;
    EXPECT_EQ(Summary(lines), QStringList({"", "\tMost recent Funeral: 1002: Baker, Bob, 3/7/2024", "", "\tAtneed: 2",
                                           "\tPreneed: 2", "\tUnserviced Preneed: 1", "\tUnknown Status: 1", "",
                                           "\tMost recent transaction: 000000000013, 4/1/2024", "",
                                           "** End of Process"}));
}

TEST_F(RecordCountsTest, AMissingSystemTableAndATableThatCannotBeOpened)
{
    MakeFolder(false);
    // Still in the dictionary, but gone, and not made again when opened.
    db->SetTableProperty("Person", qor::db::TablePropertyAutoCreate, 0);
    db->DeleteTableFile("Person");
    const QStringList lines = Report();
    EXPECT_EQ(lines.mid(0, 3), QStringList({"", "No system file found", ""}));
    // A table that cannot be opened gets no count line at all, not a count of 0.
    EXPECT_FALSE(lines.filter(QRegularExpression("^Person:")).size());
    EXPECT_TRUE(lines.contains("Places: \t\t0"));  // the tables after it are still counted
    // Without rows the values are empty and only the separators of the line remain, here ": : , ".
    EXPECT_EQ(Summary(lines), QStringList({"", "\tMost recent Funeral: : , ", "", "\tAtneed: 0", "\tPreneed: 0",
                                           "\tUnserviced Preneed: 0", "\tUnknown Status: 0", "",
                                           "\tMost recent transaction: , ", "", "** End of Process"}));
}

// A form with data-aware edits: one inside a hidden panel, one hidden itself, one on a tab
// sheet whose tab is hidden.
class OpenMyFilesTest : public ::testing::Test {
protected:
    // The three data sets are separate objects on the same Person table, so whether each is active
    // depends only on how the walk treats its control.
    void SetUp() override
    {
        QDir().mkpath(folder.File("Data"));
        db = qor::db::Database::Open(folder.File("Data"), {CountsTable("Person", {Column("LastName", aftCharacter, 20)})});
        auto* panel = new QFrame(&form);
        panel->hide();
        // The edit itself is not hidden, only the panel around it.
        Edit(panel, "InPanelEdit", "InPanel");
        Edit(&form, "HiddenEdit", "Hidden")->hide();
        auto* tabs = new QTabWidget(&form);
        sheet = new QWidget;
        tabs->addTab(new QWidget, "First");
        tabs->addTab(sheet, "Second");
        tabs->setTabVisible(1, false);
        Edit(sheet, "SheetEdit", "OnSheet");
    }

    // A control that publishes its data source, as the data-aware controls do.
    QLineEdit* Edit(QWidget* parent, const QString& name, const QString& dataSetName)
    {
        auto* table = new TAdsTable(&form);
        table->SetName(dataSetName);
        table->SetDatabase(db);
        table->SetTableName("Person");
        auto* source = new TDataSource(&form);
        source->SetDataSet(table);
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        // The walk gets from a control to its data set through this property, so it has to hold
        // the source as a QObject pointer.
        edit->setProperty("DataSource", QVariant::fromValue<QObject*>(source));
        tables[dataSetName] = table;
        return edit;
    }

    qor::test::TempFolder folder;
    std::shared_ptr<qor::db::Database> db;
    TForm form;
    QWidget* sheet = nullptr;
    std::map<QString, TAdsTable*> tables;
};

TEST_F(OpenMyFilesTest, SkipsInvisibleControlsButWalksIntoThem)
{
    OpenMyFiles(&form, false);
    EXPECT_TRUE(tables["InPanel"]->Active());
    EXPECT_FALSE(tables["Hidden"]->Active());
    EXPECT_FALSE(tables["OnSheet"]->Active());  // the flag applies only to the parent given
    const QString notes = qor::test::InstallTree::Read(qor::DebugFilePath());
    EXPECT_TRUE(notes.contains("\tOpening: InPanel from InPanelEdit"));
    EXPECT_FALSE(notes.contains("Hidden"));

    OpenMyFiles(sheet, false);
    EXPECT_FALSE(tables["OnSheet"]->Active());
    // With the flag on, the sheet passed in is walked although its tab is hidden; the call before
    // it, with the flag off, left the same sheet's data set closed.
    OpenMyFiles(sheet, true);
    EXPECT_TRUE(tables["OnSheet"]->Active());

    // Removing the notes first makes the file's existence the test: a single opening in the next
    // call would write it again. The hidden edit therefore stays closed with the flag on as well.
    QFile::remove(qor::DebugFilePath());
    OpenMyFiles(&form, true);  // everything it may open is open: no notes
    EXPECT_FALSE(QFileInfo::exists(qor::DebugFilePath()));
    // A null parent has to be accepted without a crash.
    OpenMyFiles(nullptr, true);
}

}  // namespace
