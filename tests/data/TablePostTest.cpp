// Posting, editing, cancelling and deleting through the table's logged operations.
#include "TableFixture.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/EDatabaseError.h"

using qor::test::Script;
using qor::test::TableFixture;

namespace {

// Drives a QORTable over Person through edits, inserts and deletions, and checks its state, its
// error count, the messages shown and the rows stored. SetUp adds two people and opens the table,
// so tests start at Smith with Jones after him. A message or engine error that a test expects is
// scripted before the call that raises it. Expectations on fields read the table's current record,
// while QueryNative asks the database what was stored.
class TablePost : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        AddPerson("Smith", "John", "Q", "", "111-11-1111");
        AddPerson("Jones", "Mary", "", "", "222-22-2222");
        people = Table("Person", "People");
        ASSERT_TRUE(people->Open());
    }
    void TearDown() override { people.reset(); }

    std::unique_ptr<QORTable> people;
};

// The record the user typed stays in the table, still editable, and the caller can tell.
TEST_P(TablePost, AUniqueKeyViolationKeepsTheRecordInEditState) {
    // These two settings tell the error text which fields identify the record. The text expected
    // below has the first person's ID, 1, and the name Johnny as typed, not the stored John.
    people->IDFieldName = "PersonID";
    people->FirstMiddleLastFieldName = "FirstName";
    people->Edit();
    people->FieldByName("SSN")->SetAsString("222-22-2222");
    people->FieldByName("FirstName")->SetAsString("Johnny");
    Script().ExpectEngineError("People, bond: , ID: 1, Name: Johnny");
    // Post reports the engine's refusal but lets no exception out, so a caller must ask PostFailed
    // or look at the state; a return from Post is no proof that the record was stored.
    people->Post();
    EXPECT_EQ(people->State(), dsEdit);
    EXPECT_TRUE(people->PostFailed());
    EXPECT_EQ(people->ErrorCount, 1);
    EXPECT_EQ(people->FieldByName("FirstName")->AsString(), "Johnny");
    ASSERT_EQ(Script().Shown().size(), 1u);

    // Moving on posts again: the failure is reported and counted again, and the cursor stays.
    Script().ExpectEngineError("People");
    // Unlike Post, a move throws when the pending record is refused, which keeps the caller from
    // going on as if the cursor had moved. ErrorCount goes from 1 to 2.
    EXPECT_THROW(people->Next(), EDatabaseError);
    EXPECT_EQ(people->State(), dsEdit);
    EXPECT_EQ(people->ErrorCount, 2);
    EXPECT_EQ(people->FieldByName("FirstName")->AsString(), "Johnny");

    // Putting the key right lets the post through.
    people->FieldByName("SSN")->SetAsString("333-33-3333");
    people->Post();
    EXPECT_EQ(people->State(), dsBrowse);
    EXPECT_FALSE(people->PostFailed());
    EXPECT_EQ(db->QueryNative("SELECT FirstName FROM Person WHERE SSN = '333-33-3333'").rows.at(0).at(0).AsString(),
              "Johnny");
}

TEST_P(TablePost, CancelAfterAFailedPostLeavesTheStoredRecord) {
    people->Insert();
    people->FieldByName("LastName")->SetAsString("Doe");
    // This number is Smith's, so the insert is refused and the new record stays pending in
    // dsInsert.
    people->FieldByName("SSN")->SetAsString("111-11-1111");
    Script().ExpectEngineError("People");
    people->Post();
    EXPECT_EQ(people->State(), dsInsert);
    people->Cancel();
    EXPECT_EQ(people->State(), dsBrowse);
    EXPECT_FALSE(people->PostFailed());
    // With Doe still pending, this move would post again and throw.
    people->Next();  // moving works again
    EXPECT_EQ(db->QueryNative("SELECT COUNT(*) FROM Person").rows.at(0).at(0).AsInteger(), 2);
}

TEST_P(TablePost, BeforePostRebuildsLastFirstMiddleAndRemembersTheName) {
    people->Edit();
    people->FieldByName("Suffix")->SetAsString("Jr.");
    people->Post();
    // Only Suffix was typed; the rest comes from the record's other name fields: Smith, then Jr.,
    // then John and the middle Q.
    EXPECT_EQ(people->FieldByName("LastFirstMiddle")->AsString(), "Smith, Jr., John Q");
    EXPECT_EQ(ThisName, "People");

    QORTable::DebugTablePost = true;
    Script()
        .ExpectMessage("Posting: People [dsEdit]")
        .ExpectMessage("BeforePost - ThisName = Name: People")
        .ExpectMessage("Before Post: People");
    people->Edit();
    people->FieldByName("Suffix")->SetAsString("Sr.");
    people->Post();
}

TEST_P(TablePost, QorPostCancelsAnUnchangedRecord) {
    people->Edit();
    people->QorPost();
    EXPECT_EQ(people->State(), dsBrowse);
    EXPECT_TRUE(people->FieldByName("LastFirstMiddle")->IsNull());  // not posted, so not rebuilt
    people->Edit();
    people->FieldByName("MiddleName")->SetAsString("R");
    people->QorPost();
    // With no suffix the part between the commas drops out: the rebuild that gives Smith, Jr.,
    // John Q for the other test gives Smith, John R here.
    EXPECT_EQ(people->FieldByName("LastFirstMiddle")->AsString(), "Smith, John R");
}

TEST_P(TablePost, AFailedEditIsLoggedAndLeavesBrowseState) {
    auto other = Table("Person", "Other");
    ASSERT_TRUE(other->Open());
    other->Edit();  // holds the first record
    Script().ExpectMessage("Error Editing People [dsBrowse]: ");
    // The record is held by the other table, so this Edit is refused. It shows a message instead
    // of throwing, and callers have to check the state before they write to fields.
    people->Edit();
    EXPECT_EQ(people->State(), dsBrowse);
    other->Cancel();
}

// A refusal that is not the engine's names the table, its state and index, and the key of the
// record, so that the log tells which record was not stored.
TEST_P(TablePost, ARefusedPostNamesTheRecordByItsKey) {
    people->SetIndexFieldNames("LastName");
    ASSERT_TRUE(people->Locate("LastName", Variant("Smith"), {}));
    people->BeforePost = [](TDataSet*) { throw EDatabaseError("the ledger is closed"); };
    people->Edit();
    people->FieldByName("FirstName")->SetAsString("Johnny");
    // The key value comes from the index field chosen above, LastName, so it reads Smith although
    // the typed change is in FirstName.
    Script().ExpectMessage("KeyValue = Smith: the ledger is closed");
    people->Post();
    EXPECT_TRUE(people->PostFailed());
    people->BeforePost = nullptr;
    people->Cancel();
}

TEST_P(TablePost, BadIdChecks) {
    QORTable::BadIDChecking = true;
    people->IDFieldName = "PersonID";
    EXPECT_FALSE(people->BadID(true));
    auto places = Table("Places", "Places");
    db->ExecuteNative("INSERT INTO Places (ID, Name) VALUES (0, 'Nowhere')");
    ASSERT_TRUE(places->Open());
    // An ID of 0 counts as bad while the check is switched on; with BadIDChecking off the same
    // record passes.
    EXPECT_TRUE(places->BadID(false));
    QORTable::BadIDChecking = false;
    EXPECT_FALSE(places->BadID(true));
    QORTable::BadIDChecking = true;
    places->Next();  // at its end
    EXPECT_FALSE(places->BadID(true));
}

TEST_P(TablePost, DeleteAllReportsEachRecord) {
    AddPerson("Brown", "Bob");
    QORDBRichEdit logControl;
    QORDBRichEdit* log = &logControl;
    // The total in the log is fixed before the first deletion: it stays 3 while the table shrinks.
    EXPECT_EQ(people->DeleteAll(log), 3);
    QStringList lines;
    for (int i = 0; i < log->LineCount(); ++i) lines << log->Line(i);
    EXPECT_EQ(lines, QStringList({"Deleting all records from People - 1 of 3",
                                  "Deleting all records from People - 2 of 3",
                                  "Deleting all records from People - 3 of 3"}));
    EXPECT_EQ(people->DeleteAll(log), 0);
    EXPECT_EQ(log->LineCount(), 3);
}

TEST_P(TablePost, DeleteByKeyAndOnConfirm) {
    db->ExecuteNative("INSERT INTO Orders (ID, PersonID) VALUES (1, 5), (2, 5), (3, 6)");
    auto orders = Table("Orders", "Orders");
    ASSERT_TRUE(orders->Open());
    EXPECT_EQ(orders->DeleteAll("PersonID", Variant(5), nullptr), 2);
    // Deleting by key switches the table to that field's index and leaves it there, so a caller
    // needing another order must set it again.
    EXPECT_EQ(orders->IndexFieldNames(), "PersonID");
    EXPECT_EQ(orders->RecordCount(), 1);

    Script().ExpectMessage("Confirm Deletion", IDNO);
    EXPECT_FALSE(orders->DeleteOnConfirm("", ""));
    EXPECT_EQ(Script().Shown()[0].caption, "Orders");
    Script().ExpectMessage("Remove?", IDYES);
    EXPECT_TRUE(orders->DeleteOnConfirm("Remove?", "Orders"));
    // The Yes above removed the last order, so there is no question now, just a message and false.
    Script().ExpectMessage("No records to delete");
    EXPECT_FALSE(orders->DeleteOnConfirm("", ""));
}

TEST_P(TablePost, ErrorCountIsReportedIntoTheLog) {
    QORDBRichEdit logControl;
    QORDBRichEdit* log = &logControl;
    people->ReportErrors(log);
    EXPECT_EQ(log->LineCount(), 0);
    people->ErrorCount = 2;
    people->ReportErrors(log);
    EXPECT_EQ(log->Line(0), "People - Table Errors: 2");
    EXPECT_EQ(people->FormEdit("Edit"), mrNone);
    EXPECT_EQ(people->FormInsert("New"), mrNone);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TablePost, qor::test::AllEngines(), qor::test::EngineTestName);
