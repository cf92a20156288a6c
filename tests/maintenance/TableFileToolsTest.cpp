// Reindexing and packing the tables checked in a list, and removing records with empty keys.
#include "MaintenanceFixture.h"
#include "maintenance/TableFileTools.h"
#include "platform/component/TCheckListBox.h"

using qor::test::LineColor;
using qor::test::LogLines;
using qor::test::Script;

namespace {

// Runs the reindex, pack and empty-key tools against real tables and compares what they leave
// behind: log lines, their colour, return values and remaining rows. Fill loads the check list,
// the tool walks it with the log, and the log is then matched line for line, so an extra or
// missing line fails. The cases run once per engine through the instantiation at the end.
class TableFileTools : public qor::test::MaintenanceFixture {
protected:
    // Items in order, the checked ones marked by a leading "+".
    void Fill(const QStringList& items) {
        for (const QString& item : items) {
            // The mark is cut off before the name is stored: "+Person.adt" becomes the checked
            // item "Person.adt".
            const int index = list.AddItem(item.startsWith('+') ? item.mid(1) : item);
            list.SetChecked(index, item.startsWith('+'));
        }
    }

    TCheckListBox list;
    QORDBRichEdit log;
};

// The tool on a data folder and on a database of the run's server.
using TableFileToolsOnEngines = qor::test::OnEngines<TableFileTools>;

TEST_P(TableFileToolsOnEngines, ReindexWithNothingCheckedWritesOnlyTheFrame) {
    Fill({"Person.adt", "Places.adt"});
    SqlReindexFiles(&list, &log);
    EXPECT_EQ(LogLines(log), (QStringList{"Reindexing files", "", "Reindexing Complete", ""}));
}

TEST_P(TableFileToolsOnEngines, ReindexRunsTheCheckedTablesOfTheDictionaryOnly) {
    // Pasted into a statement, the third name would close the quote and delete from Person; the
    // count of 1 below shows that it never ran.
    Fill({"+Person.adt", "Places.adt", "+Person'); Delete from Person; --"});
    db->ExecuteNative("INSERT INTO Person (PersonID) VALUES (1)");
    SqlReindexFiles(&list, &log);
    EXPECT_EQ(LogLines(log), (QStringList{"Reindexing files", "", "Reindexing: Person.adt",
                                          "Reindexing: Person.adt - done",
                                          "Reindexing: Person'); Delete from Person; -- - not found, skipped",
                                          "Reindexing Complete", ""}));
    EXPECT_EQ(LineColor(log, 4), QColor(Qt::red));
    EXPECT_EQ(Count("SELECT count(*) FROM Person"), 1);
}

TEST_P(TableFileToolsOnEngines, AFailedReindexIsWrittenInRed) {
    // The error box has to be scripted before the call that raises it.
    Script().ExpectMessage("Sql execution error");
    EXPECT_EQ(SqlReindexFile("NoSuchTable.adt", &log), -1);
    EXPECT_EQ(LogLines(log), (QStringList{"Reindexing: NoSuchTable.adt", "Reindexing: NoSuchTable.adt - failed"}));
    EXPECT_EQ(LineColor(log, 1), QColor(Qt::red));
}

TEST_P(TableFileToolsOnEngines, PackRunsTheCheckedTables) {
    Fill({"Person.adt", "+Places.adt"});
    SqlPackFiles(&list, &log);
    EXPECT_EQ(LogLines(log), (QStringList{"", "Packing & Reindexing files", "", "Packing & Reindexing: Places.adt - done",
                                          "Packing & Reindexing Complete", ""}));
}

TEST_P(TableFileToolsOnEngines, EmptyKeysAreRemoved) {
    // NULL and 0 both count as empty, so a, b and c go (3) and d with key 7 stays.
    db->ExecuteNative("INSERT INTO Person (PersonID, LastName) VALUES (NULL, 'a'), (NULL, 'b'), (0, 'c'), (7, 'd')");
    EXPECT_EQ(SqlRemoveEmptyInteger("Person", "PersonId", &log), 3);
    EXPECT_EQ(Values("SELECT LastName FROM Person"), "d");
    EXPECT_EQ(LogLines(log), (QStringList{"", "Removing empty ID's from Person -----------",
                                          "\t3 empty Person records removed"}));

    // As raw SQL this condition would match the remaining row too; the call must return -1 and
    // keep it.
    EXPECT_EQ(SqlRemoveEmptyInteger("Person", "PersonId or 1 = 1", &log), -1);
    EXPECT_EQ(Values("SELECT LastName FROM Person"), "d");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TableFileToolsOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
