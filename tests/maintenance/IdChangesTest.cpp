// Record-by-record ID changes: a delta over a table, a linked field over a view, one value
// replaced by another, a new ID for one record, and the trial write of a value.
#include "MaintenanceFixture.h"
#include "platform/db/TField.h"
#include "tests/support/EngineSql.h"

using qor::test::LineColor;
using qor::test::LogLines;
using qor::test::Script;

namespace {

// Rows go in by native SQL, the change runs through an open table, and the outcome is read back by
// SQL. The checks thus see what was stored and not what the cursor happens to hold.
class IdChanges : public qor::test::MaintenanceFixture {
protected:
    void AddPlaces(const QString& values) { db->ExecuteNative("INSERT INTO Places (ID, Name, OldID, Zip) VALUES " + values); }
    QString PlaceIds() { return Values("SELECT ID FROM Places ORDER BY ID"); }

    QORDBRichEdit log;
};

// The tool on a data folder and on a database of the run's server.
using IdChangesOnEngines = qor::test::OnEngines<IdChanges>;

// The record at 15 goes to 25 first, which frees 15 for the record at 5. The names in ID order,
// still A then B, show that the two did not change places.
TEST_P(IdChangesOnEngines, APositiveDeltaWalksFromTheHighestValue) {
    AddPlaces("(5, 'A', 0, ''), (15, 'B', 0, '')");  // from the lowest, 5 + 10 would meet 15
    auto places = OpenTable("Places", "ID");
    places->ProgressMemo = &log;
    places->ChangeIDs(places->FieldByName("ID"), 10);
    EXPECT_EQ(PlaceIds(), "15,25");
    EXPECT_EQ(Values("SELECT Name FROM Places ORDER BY ID"), "A,B");
    EXPECT_EQ(LogLines(log), QStringList{"Adjusting Places->ID: 2 of 2"});
}

// With -10 the lowest value would become -5, so nothing is written, although 12 and 30 could have
// moved. With -4 the values become 1, 8 and 26; going from the lowest upwards, a record moves into
// room that is already free.
TEST_P(IdChangesOnEngines, ANegativeDeltaShiftsUpwardsOrIsRefusedWhole) {
    AddPlaces("(5, 'A', 0, ''), (12, 'B', 0, ''), (30, 'C', 0, '')");
    auto places = OpenTable("Places", "ID");
    places->ProgressMemo = &log;
    Script().ExpectMessage("refused, a value would fall to 0 or below");
    places->ChangeIDs(places->FieldByName("ID"), -10);
    EXPECT_EQ(PlaceIds(), "5,12,30");
    EXPECT_EQ(LineColor(log, 0), QColor(Qt::red));

    places->ChangeIDs(places->FieldByName("ID"), -4);
    EXPECT_EQ(PlaceIds(), "1,8,26");
    EXPECT_EQ(LogLines(log).last(), "Adjusting Places->ID: 3 of 3");
}

// The trigger refuses the value 15. The walk starts at the top, so 15 has already become 25 when 5
// to 15 fails as record 2, and the rollback has to undo that first change.
TEST_P(IdChangesOnEngines, AFailedPostRollsTheWholeShiftBack) {
    AddPlaces("(5, 'A', 0, ''), (15, 'B', 0, '')");
    qor::test::CreateRefusingTrigger(*db, "NoFifteen", "BEFORE UPDATE ON Places", "refused", "NEW.ID = 15");
    auto places = OpenTable("Places", "ID");
    Script().ExpectEngineError("refused");
    Script().ExpectMessage("failed at record 2. Nothing was changed.");
    places->ChangeIDs(places->FieldByName("ID"), 10);
    EXPECT_EQ(PlaceIds(), "5,15");
    places->First();
    EXPECT_EQ(places->FieldByName("ID")->AsInteger(), 5);  // the cursor shows the rows as stored
}

// A record whose Name turns to Z no longer matches the filter and leaves the view, so the work
// ends when the view is empty. The B record was never in the view and keeps its name.
TEST_P(IdChangesOnEngines, LinkedFieldEmptiesARestrictedView) {
    AddPlaces("(5, 'A', 0, ''), (6, 'A', 0, ''), (7, 'B', 0, '')");
    auto places = OpenTable("Places", "ID");
    places->ProgressMemo = &log;
    ASSERT_TRUE(places->ApplyFilter("Name = 'A'"));
    places->ChangeLinkedField(places->FieldByName("Name"), "Z");
    EXPECT_EQ(Values("SELECT Name FROM Places ORDER BY ID"), "Z,Z,B");
    EXPECT_EQ(LogLines(log).last(), "Places (Name = A) 2 of 2");
}

// Without a filter a changed record stays in view, so waiting for an empty view would never end.
// The record count, 3, is the bound. The first record is the one that changes, which gives 9,2,3.
TEST_P(IdChangesOnEngines, LinkedFieldOnAnUnrestrictedTableEndsAtItsBound) {
    AddPlaces("(5, 'A', 1, ''), (6, 'B', 2, ''), (7, 'C', 3, '')");
    auto places = OpenTable("Places", "ID");
    Script().ExpectMessage("changed records stay in view; stopped after 3 of 3 records");
    places->ChangeLinkedField(places->FieldByName("OldID"), 9);
    EXPECT_EQ(Values("SELECT OldID FROM Places ORDER BY ID"), "9,2,3");

    places->First();
    places->ChangeLinkedField(places->FieldByName("Name"), "A");  // the current record holds it
    EXPECT_EQ(Values("SELECT Name FROM Places ORDER BY ID"), "A,B,C");
}

// The new value comes before the old one: 8 replaces 0. The log line reads as three records
// visited, two of them changed, out of three.
TEST_P(IdChangesOnEngines, ReplaceAllCountsVisitedAndChangedRecords) {
    AddPlaces("(5, 'A', 0, ''), (6, 'B', 3, ''), (7, 'C', 0, '')");
    auto places = OpenTable("Places", "ID");
    places->ProgressMemo = &log;
    TField* oldId = places->FieldByName("OldID");
    ASSERT_TRUE(oldId->Name().isEmpty());
    places->ReplaceAll(oldId, Variant(8), Variant(0));
    EXPECT_EQ(Values("SELECT OldID FROM Places ORDER BY ID"), "8,3,8");
    EXPECT_EQ(LogLines(log), QStringList{"Adjusting (Places): 3 (2) of 3"});
}

// The old ID is kept in a field named OldID. Person has OldPersonID instead, which stays 0 while
// the ID itself still changes to 70.
TEST_P(IdChangesOnEngines, ReplaceIdKeepsTheOldIdWhereTheTableHasIt) {
    db->ExecuteNative("INSERT INTO Professional (ID, OldID, LastFirstMiddle) VALUES (5, 0, 'Smith, John')");
    db->ExecuteNative("INSERT INTO Person (PersonID, OldPersonID, LastFirstMiddle) VALUES (7, 0, 'Abbott, Ann')");
    auto professionals = OpenTable("Professional", "ID");
    professionals->ReplaceId(50, &log);
    EXPECT_EQ(Values("SELECT ID || '/' || OldID FROM Professional"), "50/5");

    auto people = OpenTable("Person", "PersonID");
    // The ID field has another name in this table and must be set before the call; Professional
    // needs no such step.
    people->IDFieldName = "PersonID";
    people->ReplaceId(70, &log);
    EXPECT_EQ(Values("SELECT PersonID || '/' || OldPersonID FROM Person"), "70/0");
    EXPECT_EQ(LogLines(log), (QStringList{"\tSmith, John - Changing Id from 5 to 50",
                                          "\tAbbott, Ann - Changing Id from 7 to 70"}));
}

// Fifteen characters do not fit the field and five do. After either answer both the stored row and
// the field still hold 12345, and the table is not left with an edit waiting to be posted.
TEST_P(IdChangesOnEngines, TestChangeAnswersAndLeavesTheRecordAsItWas) {
    AddPlaces("(5, 'A', 0, '12345')");
    auto places = OpenTable("Places", "ID");
    TField* zip = places->FieldByName("Zip");
    Variant tooLong("123456789012345");
    EXPECT_FALSE(places->TestChange(zip, tooLong));
    Variant fits("99999");
    EXPECT_TRUE(places->TestChange(zip, fits));
    EXPECT_EQ(Value("SELECT Zip FROM Places"), "12345");
    EXPECT_EQ(zip->AsString(), "12345");
    EXPECT_FALSE(places->IsPostable());
}

}  // namespace

// Runs the tests above once for each engine; without this line the parameterised tests would have
// no engine to run on.
INSTANTIATE_TEST_SUITE_P(Engines, IdChangesOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
