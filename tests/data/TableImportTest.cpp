// Importing legacy dBase tables into a table and copying every record of another data set:
// progress lines, the "group" column, and a table left as it was by every failure and abort.
#include "InstallTree.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TDataSource.h"
#include "platform/dbf/TTable.h"
#include "tests/support/EngineData.h"
#include "tests/support/ScriptedUi.h"
#include "tests/dbf/DbfPatch.h"
#include "tests/support/TableState.h"
#include <gtest/gtest.h>
#include <QFile>

namespace qor::test {
namespace {

// The length stays 0 for the integer, date and timestamp columns; character columns pass their
// own, such as 30 for Name.
db::FieldDef ImportColumn(const QString& name, TAdsFieldType type, int length = 0) {
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

// The layout shared by Members, Archive, the seed table and the table in the other folder, so
// records can be copied between them by column name. CustomGroup is where the import puts a dBase
// column called "group".
db::TableDef MembersTable(const QString& name) {
    db::TableDef table;
    table.name = name;
    table.fields = {ImportColumn("ID", aftInteger), ImportColumn("Name", aftCharacter, 30),
                    ImportColumn("CustomGroup", aftCharacter, 20)};
    // The index is not marked unique, although it is named as the primary one below.
    // DeleteDupsDeletesOnlyTheFirstLinkedCopy depends on this, since it stores ID 1 twice.
    db::IndexDef id;
    id.name = "ID";
    id.expression = "ID";
    table.indexes = {id};
    table.primaryIndex = "ID";
    return table;
}

// Sets up a temporary installation with a data folder, a Legacy folder for dBase files and two
// tables of the same layout. Tests act through the QORTable members and check the outcome through
// db, which reads the stored rows independently of the table's cursor, filter or link. The row
// "100 Old Keep" is the marker: a finished import replaces it, an append keeps it, and a failed or
// aborted run must leave it alone.
class TableImport : public ::testing::Test {
protected:
    void SetUp() override {
        const QString location = NewDataLocation(DataEngine(), tree.File("Data"));
        // The aliases must be written before a table is opened, because members is given only a
        // table name and no path. db, in contrast, opens the location directly.
        tree.WriteAdsIni(DataAliases(location));
        QDir().mkpath(Legacy());
        db = db::Database::Open(location, {MembersTable("Members"), MembersTable("Archive")});
        db->ExecuteNative("INSERT INTO Members (ID, Name, CustomGroup) VALUES (100, 'Old', 'Keep')");
        members.SetTableName("Members");
    }

    // SetUp asks for the engine through this virtual method, so a derived fixture can run the same
    // preparation on another one. The plain TEST_F cases stay on SQLite.
    virtual Engine DataEngine() const { return Engine::Sqlite; }
    QString Legacy() const { return tree.File("Legacy"); }
    // The copy may get another name than the fixture file. The import looks files up by name, so
    // this is how one file serves several cases.
    void CopyLegacy(const QString& fixture, const QString& as) const {
        QFile::copy(QStringLiteral(QOR_TEST_DATA "/dbf/fixtures/") + fixture, Legacy() + "/" + as);
    }

    // "ID Name Group" of every row in ID order.
    QStringList Rows(const QString& table = "Members") const {
        QStringList rows;
        const db::ResultSet result =
            db->QueryNative("SELECT ID, Name, CustomGroup FROM " + table + " ORDER BY ID, Name");
        // Null columns come back as empty text, and trimming removes the blanks they leave at the
        // ends: a row with no group reads "3 Cy", and one with neither ID nor group reads just
        // "Blank".
        for (const auto& row : result.rows)
            rows << QString("%1 %2 %3").arg(row[0].AsString(), row[1].AsString(), row[2].AsString()).trimmed();
        return rows;
    }
    // Reads the column names from the database's definition, so that a test can compare the layout
    // before and after an import.
    QStringList FieldNames() const {
        QStringList names;
        for (const db::FieldDef& field : db->TableDefinition("Members")->fields) names << field.name;
        return names;
    }

    // Members are destroyed in reverse order, so the table and the database go before the folder
    // tree that holds their files. Keep tree first.
    InstallTree tree;
    TableStateGuard guard;
    std::shared_ptr<db::Database> db;
    QORTable members;
    QORDBRichEdit log;
};

// The main path of the import and the record copy also on a database of the run's server.
using TableImportOnEngines = OnEngines<TableImport>;

TEST_P(TableImportOnEngines, GroupColumnLandsInCustomGroupAndTheLayoutStays) {
    CopyLegacy("people.dbf", "people.dbf");
    const QStringList layout = FieldNames();
    members.ImportFromDbf(Legacy(), "people.dbf", "Members", &log);
    // The old row 100 is gone: a finished import replaces the contents and does not add to them.
    EXPECT_EQ(Rows(), (QStringList{"1 Ann Choir", "2 Bob Elders", "3 Cy"}));
    EXPECT_EQ(FieldNames(), layout);
    EXPECT_EQ(LogLines(log).last(), "\tImporting from " + Legacy() + "/people.dbf: 3 of 3");
    // The import leaves the table closed and still set to exclusive. A caller that wants to go on
    // sharing it has to switch that back and reopen.
    EXPECT_FALSE(members.Active());
    EXPECT_TRUE(members.Exclusive());
}

TEST_F(TableImport, WithoutGroupColumnNamesMatchAndOthersStayNull) {
    CopyLegacy("dbase3.dbf", "Members.dbf");
    // The memo texts of a dBase table sit in a .dbt file with the same base name, so both files
    // must be renamed together.
    CopyLegacy("dbase3.dbt", "Members.dbt");
    const QStringList layout = FieldNames();
    // This shorter call takes one name without an extension. The import adds .dbf itself, as the
    // log line in MissingFileChangesNothing shows.
    members.ImportFromDbf(Legacy(), "Members", &log);
    // Only names remain in these rows, because ID and CustomGroup have no matching source column
    // and stay null. With equal null IDs, the rows sort by name.
    EXPECT_EQ(Rows(), (QStringList{"Blank", QString::fromUtf8("Jos\u00e9 M\u00fcller"), "Last"}));
    EXPECT_EQ(FieldNames(), layout);
}

// A timestamp whose year is past 9999 is imported as empty, the rest of its record as it is, and
// the log names the record and the field.
TEST_F(TableImport, ADateNoCalendarHoldsIsImportedAsEmptyAndReported) {
    db::TableDef hires;
    hires.name = "Hires";
    hires.fields = {ImportColumn("Name", aftCharacter, 30), ImportColumn("Stamp", aftTimestamp),
                    ImportColumn("Born", aftDate)};
    db->CreateTable(hires);
    CopyLegacy("visualfox.dbf", "hires.dbf");
    CopyLegacy("visualfox.fpt", "hires.fpt");
    // Record numbers count from 0 here but from 1 in the log, so patching record 0 is reported as
    // "Record 1". January 1 of the year 10000 is the first day past the limit.
    PatchDbfField(Legacy() + "/hires.dbf", 0, "STAMP", DbfTimestampBytes(quint32(QDate(10000, 1, 1).toJulianDay()), 0));
    QORTable table;
    // The table has no name of its own yet; the third argument names the target.
    table.ImportFromDbf(Legacy(), "hires.dbf", "Hires", &log);
    const db::ResultSet result = db->QueryNative("SELECT Name, Stamp, Born FROM Hires ORDER BY Name");
    ASSERT_EQ(result.rows.size(), 2u);
    // Sorted by name, the patched record comes second. Its Stamp is null while its Born date
    // arrives intact, so one bad field does not cost the rest of the record.
    EXPECT_EQ(result.rows[1][0].AsString(), QString::fromUtf8("Jos\u00e9 M\u00fcller"));
    EXPECT_TRUE(result.rows[1][1].IsNull());
    EXPECT_EQ(result.rows[1][2].AsString(), "1980-02-29");
    const QString heading = "\tImporting from " + Legacy() + "/hires.dbf";
    EXPECT_EQ(LogLines(log), (QStringList{"\tRecord 1: field STAMP holds no valid date - imported as empty",
                                          heading + ": 2 of 2"}));
}

TEST_F(TableImport, MissingFileChangesNothing) {
    // Opened first so that the checks below can tell that the import gave up before closing or
    // emptying the table.
    ASSERT_TRUE(members.Open());
    members.ImportFromDbf(Legacy(), "nowhere", &log);
    EXPECT_EQ(LogLines(log).last(), "\tImporting from " + Legacy() + "/nowhere.dbf - not found");
    EXPECT_TRUE(members.Active());
    EXPECT_EQ(members.RecordCount(), 1);
}

TEST_F(TableImport, ReportTableImportsNothing) {
    // The contents are the same ordinary records that other tests import successfully, so it is
    // the file name alone that makes this a report table.
    CopyLegacy("people.dbf", "REPORT.DBF");
    members.ImportFromDbf(Legacy(), "REPORT.DBF", "Members", &log);
    EXPECT_EQ(LogLines(log).last(), "\tImporting from " + Legacy() + "/REPORT.DBF - a report table: no records imported");
    EXPECT_EQ(Rows(), QStringList{"100 Old Keep"});
}

// Stops the import in two ways, by an exception and by the abort flag, and expects the same
// outcome for the data. The second pass can reuse the table because the first one must have left
// it unchanged.
TEST_P(TableImportOnEngines, ErrorOrAbortHalfwayLeavesTheTableAsItWas) {
    CopyLegacy("people.dbf", "people.dbf");
    struct Stop {
        const char* how;
        const char* logged;
    };
    for (const Stop& stop : {Stop{"error", "\tImport failed - disk full. The table is unchanged."},
                             Stop{"abort", "\tImport aborted - stopped on request at record 2 of 3. The table is unchanged."}}) {
        SCOPED_TRACE(stop.how);
        int inserts = 0;
        members.BeforeInsert = [&](TDataSet*) {
            // The first insert goes through and the second one stops the run. By then a record has
            // been added, so an unchanged table proves a rollback and not merely an early exit.
            if (++inserts < 2) return;
            if (QString(stop.how) == "error") throw EDatabaseError("disk full");
            members.AbortRequested = true;
        };
        // An error is both shown and logged, while an abort the user asked for only appears in the
        // log.
        if (QString(stop.how) == "error") Script().ExpectMessage("Members.adt importing from dbase - disk full");
        members.ImportFromDbf(Legacy(), "people.dbf", "Members", &log);
        EXPECT_EQ(LogLines(log).last(), stop.logged);
        EXPECT_EQ(Rows(), QStringList{"100 Old Keep"});
        EXPECT_FALSE(members.Active());
    }
}

TEST_F(TableImport, FailedPostIsReportedAndTheOthersAreImported) {
    CopyLegacy("people.dbf", "people.dbf");
    // An exception from BeforePost rejects just that record and the import carries on, unlike one
    // from BeforeInsert, which ends the whole import in the test above.
    members.BeforePost = [&](TDataSet*) {
        if (members.FieldByName("Name")->AsString() == "Bob") throw EDatabaseError("Bob is refused");
    };
    Script().ExpectMessage("Bob is refused");
    members.ImportFromDbf(Legacy(), "people.dbf", "Members", &log);
    EXPECT_EQ(Rows(), (QStringList{"1 Ann Choir", "3 Cy"}));
}

TEST_F(TableImport, StartingAgainWhileRunningIsRefused) {
    CopyLegacy("people.dbf", "people.dbf");
    int again = 0;
    members.AfterPost = [&](TDataSet*) {
        // Runs in the middle of the outer import, after its first post. The counter limits the
        // nested call to one attempt, which is refused with a message while the outer import goes
        // on to store all three records.
        if (again++ == 0) members.ImportFromDbf(Legacy(), "people.dbf", "Members", &log);
    };
    Script().ExpectMessage("still busy");
    members.ImportFromDbf(Legacy(), "people.dbf", "Members", &log);
    EXPECT_EQ(Rows(), (QStringList{"1 Ann Choir", "2 Bob Elders", "3 Cy"}));
}

TEST_P(TableImportOnEngines, CopyAllRecordsReopensEveryThousandAndReports) {
    // The recursive query generates 2500 rows with the IDs 1 to 2500 inside the database, without
    // a round trip for each.
    db->ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                      "INSERT INTO Archive (ID, Name) SELECT i, 'Name ' || i FROM n");
    // Removes the marker row so that the new size in the log equals the number of copied records.
    db->ExecuteNative("DELETE FROM Members");
    QORTable archive;
    archive.SetTableName("Archive");
    int opened = 0;
    members.AfterOpen = [&](TDataSet*) { ++opened; };
    EXPECT_EQ(members.CopyAllRecordsFrom(&archive, &log), 2500);
    // The first open counts once, and the reopens after records 1000 and 2000 make three. The last
    // 500 records do not reach another thousand.
    EXPECT_EQ(opened, 3) << "opened once and reopened twice";
    const QStringList lines = LogLines(log);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"Members: 2500 of 2500", "\tNew Size 2500 records with 0 errors"}));
    EXPECT_EQ(Rows().first(), "1 Name 1");
    // Unlike the import, the copy leaves both the target and the source open.
    EXPECT_TRUE(members.Active());
    EXPECT_TRUE(archive.Active());
}

TEST_F(TableImport, CopyAllRecordsWithTheFlagAlreadySetCopiesNothing) {
    db->ExecuteNative("INSERT INTO Archive (ID, Name) VALUES (1, 'One')");
    QORTable archive;
    archive.SetTableName("Archive");
    members.AbortRequested = true;
    // The flag is honoured before the first record and cleared on the way out, so it cannot stop
    // the next run as well.
    EXPECT_EQ(members.CopyAllRecordsFrom(&archive, &log), 0);
    EXPECT_FALSE(members.AbortRequested);
    EXPECT_EQ(Rows(), QStringList{"100 Old Keep"});
    // The size is that of the target table, not the number copied: the 1 is the row that was
    // already there.
    EXPECT_EQ(LogLines(log).last(), "\tNew Size 1 records with 0 errors");
}

TEST_F(TableImport, CopyAllRecordsAbortedHalfwayRollsBack) {
    db->ExecuteNative("INSERT INTO Archive (ID, Name) VALUES (1, 'One'), (2, 'Two'), (3, 'Three')");
    QORTable archive;
    archive.SetTableName("Archive");
    // Raises the flag once the first record has been posted, so there is something to undo. The
    // result is 0 and not 1, because the copied record is rolled back.
    members.AfterPost = [&](TDataSet*) { members.AbortRequested = true; };
    EXPECT_EQ(members.CopyAllRecordsFrom(&archive, &log), 0);
    EXPECT_EQ(Rows(), QStringList{"100 Old Keep"});
    EXPECT_TRUE(LogLines(log).contains("\tCopy aborted - stopped on request at record 1 of 3. Nothing was copied."));
}

TEST_P(TableImportOnEngines, SeedTableCopiedFromTheProgramFolder) {
    {
        // The inner block releases this handle on the program folder's database before the copy
        // reads from it.
        auto seed = db::Database::Open(tree.Bin(), {MembersTable("Members")});
        seed->ExecuteNative("INSERT INTO Members (ID, Name) VALUES (7, 'Seed')");
    }
    db->ExecuteNative("DELETE FROM Members");
    // Here the source is given by table name and folder, and "." leads to the program folder where
    // the seed was stored.
    EXPECT_EQ(members.CopyAllRecordsFrom("Members", ".", &log), 1);
    EXPECT_EQ(Rows(), QStringList{"7 Seed"});
}

TEST_F(TableImport, CopyAllRecordsFromNothingShowsTheMessage) {
    members.SetName("Members1");
    Script().ExpectMessage("->CopyAllRecordsFrom: Invalid Source Table");
    // The cast selects the overload that takes a data set. A null source yields the message and 0
    // instead of a crash.
    EXPECT_EQ(members.CopyAllRecordsFrom(static_cast<TDataSet*>(nullptr), &log), 0);
}

// Another data folder with its own Members table, reached through a connection of its own.
class TableCopyOther : public TableImport {
protected:
    // The base SetUp must come first, since it prepares the tree and the main database. The second
    // table then reaches its folder through an explicit connect path and not through an alias.
    void SetUp() override {
        TableImport::SetUp();
        QDir().mkpath(tree.File("Other"));
        otherDb = db::Database::Open(tree.File("Other"), {MembersTable("Members")});
        otherConnection.SetConnectPath(tree.File("Other"));
        other.SetAdsConnection(&otherConnection);
        other.SetTableName("Members");
    }
    QStringList OtherRows() const {
        QStringList rows;
        for (const auto& row : otherDb->QueryNative("SELECT ID, Name FROM Members ORDER BY ID, Name").rows)
            rows << row[0].AsString() + " " + row[1].AsString();
        return rows;
    }

    std::shared_ptr<db::Database> otherDb;
    // Declared before the table that uses it, so that the table is destroyed first.
    TAdsConnection otherConnection;
    QORTable other;
};

TEST_F(TableCopyOther, DeleteDupsDeletesOnlyTheFirstLinkedCopy) {
    db->ExecuteNative("INSERT INTO Members (ID, Name) VALUES (1, 'Ann'), (2, 'Bob')");
    otherDb->ExecuteNative("INSERT INTO Members (ID, Name) VALUES (1, 'Ann'), (1, 'Ann'), (2, 'Bobby')");
    // For each ID in Members, only the first linked record in the other table is compared. ID 1
    // matches and one of its two copies goes; ID 2 is linked too, but Bobby differs from Bob and
    // stays.
    EXPECT_EQ(members.DeleteDups(&other, "Members", "ID", "ID", &log), 1);
    // The list spells out the rows as inserted, and mid(1) drops one of the two equal entries,
    // leaving "1 Ann" and "2 Bobby".
    EXPECT_EQ(OtherRows(), (QStringList{"1 Ann", "1 Ann", "2 Bobby"}).mid(1));
    const QStringList lines = LogLines(log);
    EXPECT_TRUE(lines.contains("Comparing: Members to " + tree.File("Other") + " (Local)")) << lines.join('|').toStdString();
    // Members counts three because the marker row with ID 100 is there beside Ann and Bob.
    EXPECT_TRUE(lines.contains("Table1: 3"));
    EXPECT_TRUE(lines.contains("Table2: 3"));
    EXPECT_EQ(lines.last(), "Deleted: 1");
    // The link and the open state were needed only for the comparison and are both undone.
    EXPECT_FALSE(other.Active());
    EXPECT_EQ(other.MasterSource(), nullptr);
}

TEST_F(TableCopyOther, AppendFromSameNameAddsTheOtherFoldersRecords) {
    otherDb->ExecuteNative("INSERT INTO Members (ID, Name) VALUES (3, 'Cy'), (4, 'Di')");
    EXPECT_EQ(members.AppendFromSameName(&other, "Members", &log), 2);
    // The existing row survives, as an append adds records and does not replace the contents.
    EXPECT_EQ(Rows(), (QStringList{"3 Cy", "4 Di", "100 Old Keep"}));
}

TEST_F(TableImport, CompareRecordAndFields) {
    db->ExecuteNative("INSERT INTO Archive (ID, Name, CustomGroup) VALUES (100, 'Old', 'Keep'), (101, 'Old', NULL)");
    QORTable archive;
    archive.SetTableName("Archive");
    ASSERT_TRUE(members.Open());
    ASSERT_TRUE(archive.Open());
    EXPECT_TRUE(members.CompareRecord(&archive));
    // Moves to the row with ID 101 and a null group, which differs from the current Members record
    // in two columns.
    archive.Next();
    EXPECT_FALSE(members.CompareRecord(&archive));
    TTable legacy;
    legacy.SetTableName(QStringLiteral(QOR_TEST_DATA "/dbf/fixtures/people.dbf"));
    legacy.Open();
    EXPECT_FALSE(members.CompareRecord(&legacy)) << "the legacy table lacks CustomGroup";
    TField* group = members.FieldByName("CustomGroup");
    TField* missingGroup = archive.FieldByName("CustomGroup");
    // The rules for missing values: a missing field never equals a real one, a value does not
    // equal null, but two nulls count as equal.
    EXPECT_FALSE(QORTable::CompareFields(group, nullptr));
    EXPECT_FALSE(QORTable::CompareFields(group, missingGroup));
    EXPECT_TRUE(QORTable::CompareFields(missingGroup, missingGroup));
    EXPECT_TRUE(QORTable::CompareFields(members.FieldByName("Name"), archive.FieldByName("Name")));
}

TEST_F(TableImport, MakeRecordFromKeepsOrReplacesTheId) {
    db->ExecuteNative("INSERT INTO Archive (ID, Name) VALUES (7, 'Seven')");
    QORTable archive;
    archive.SetTableName("Archive");
    ASSERT_TRUE(archive.Open());
    ASSERT_TRUE(members.Open());
    // An ID of 0 keeps the one from the source record, here 7. Any other number, such as the 9
    // below, replaces it.
    members.MakeRecordFrom(&archive, 0);
    members.MakeRecordFrom(&archive, 9);
    EXPECT_EQ(Rows(), (QStringList{"7 Seven", "9 Seven", "100 Old Keep"}));
}

TEST_F(TableImport, UpdateRecordFromInsertsOnAnEmptyRangeAndFillsOnlyNulls) {
    db->ExecuteNative("UPDATE Members SET CustomGroup = NULL");
    db->ExecuteNative("INSERT INTO Archive (ID, Name, CustomGroup) VALUES (5, 'Eve', 'Choir'), (100, 'New', 'Grp')");
    QORTable archive;
    archive.SetTableName("Archive");
    ASSERT_TRUE(archive.Open());
    TDataSource* link = archive.MakeDataSource();
    // Linked by ID, members shows only rows that match the archive's current record. ID 5 has no
    // match, so the range is empty and the first update inserts.
    members.SetMaster("ID", link, "ID");
    ASSERT_TRUE(members.Open());
    ASSERT_TRUE(members.Eof() || members.IsEmpty());
    members.UpdateRecordFrom(&archive);
    archive.Next();
    // The archive now stands on ID 100, which does exist. The name Old is kept because it is not
    // null, and only the empty group is filled with Grp.
    members.UpdateRecordFrom(&archive);
    members.RemoveMaster();
    EXPECT_EQ(Rows(), (QStringList{"5 Eve Choir", "100 Old Grp"}));
}

TEST_F(TableImport, UpdateFromLinksFillsAddsAndRestoresTheLink) {
    db->ExecuteNative("UPDATE Members SET CustomGroup = NULL");
    db->ExecuteNative("INSERT INTO Archive (ID, Name, CustomGroup) VALUES (5, 'Eve', 'Choir'), (100, 'New', 'Grp')");
    QORTable archive;
    archive.SetTableName("Archive");
    ASSERT_TRUE(archive.Open());
    // Does in one call what the previous test does by hand: it sets the link, walks the archive
    // and removes the link again. The result counts both the added and the filled record.
    EXPECT_EQ(members.UpdateFrom("ID", &archive, "ID", &log), 2);
    EXPECT_EQ(Rows(), (QStringList{"5 Eve Choir", "100 Old Grp"}));
    EXPECT_EQ(members.MasterSource(), nullptr);
    const QStringList lines = LogLines(log);
    EXPECT_EQ(lines.last(), "** Process Complete **");
    EXPECT_TRUE(lines.contains("2 of 2"));
}

}  // namespace
// Only the TEST_P cases are repeated for each engine; the TEST_F cases run once.
INSTANTIATE_TEST_SUITE_P(Engines, TableImportOnEngines, AllEngines(), EngineTestName);

}  // namespace qor::test
