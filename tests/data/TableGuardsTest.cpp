// Scope guards put a table's settings back at the end of a scope, also when an exception ends it.
#include "TableFixture.h"
#include "data/SaveActive.h"
#include "data/SaveDisplayFormat.h"
#include "data/SaveTableFilter.h"
#include "data/SaveTableMaster.h"
#include "data/SaveTableState.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include <stdexcept>

using qor::test::Script;
using qor::test::TableFixture;

namespace {

// Tries each scope guard on a Person table that holds two rows, Smith and Jones. The usual shape
// is to set a state on people, let a guard live in an inner block that disturbs it, and check the
// state after the closing brace, where the guard's destructor has run. Where EXPECT_THROW wraps
// the block, the same destructor runs during stack unwinding instead, before the checks that
// follow.
class TableGuards : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        AddPerson("Smith", "John");
        AddPerson("Jones", "Mary");
        people = Table("Person", "People");
    }
    // Destroys the table while the inherited members of the fixture, such as db, still exist.
    void TearDown() override { people.reset(); }

    std::unique_ptr<QORTable> people;
};

TEST_P(TableGuards, SaveActiveOpensAndClosesAgainAlsoWhenAnExceptionEndsTheScope) {
    {
        SaveActive guard(people.get(), QorOpen);
        EXPECT_TRUE(people->Active());
    }
    EXPECT_FALSE(people->Active());

    // The throw leaves the block before its normal end, so only the guard's destructor can close
    // the table again.
    EXPECT_THROW(
        {
            SaveActive guard(people.get(), QorOpen);
            throw std::runtime_error("scope failed");
        },
        std::runtime_error);
    EXPECT_FALSE(people->Active());

    // The opposite direction: the table is open beforehand, QorClose closes it for the scope, and
    // the destructor has to open it.
    ASSERT_TRUE(people->Open());
    {
        SaveActive guard(people.get(), QorClose);
        EXPECT_FALSE(people->Active());
    }
    EXPECT_TRUE(people->Active());
}

TEST_P(TableGuards, SaveActivePutsExclusiveBackAndReopensShared) {
    ASSERT_TRUE(people->Open());
    people->Next();
    {
        // QorAsIs changes nothing on entry, so the guard only remembers "open and shared". The
        // lines below then reopen the table exclusively, and the destructor must close it once
        // more to return to shared use.
        SaveActive guard(people.get(), QorAsIs);
        people->Close();
        people->SetExclusive(true);
        ASSERT_TRUE(people->Open());
    }
    EXPECT_TRUE(people->Active());
    EXPECT_FALSE(people->Exclusive());
    // Shared again: a second cursor opens the table.
    auto other = Table("Person", "Other");
    EXPECT_TRUE(other->Open());
}

TEST_P(TableGuards, SaveActiveWithoutChangeTouchesNothing) {
    ASSERT_TRUE(people->Open());
    // Moves off the first of the two records. A needless close and reopen would lose this position
    // and show up as a different RecNo.
    people->Last();
    const int recNo = people->RecNo();
    { SaveActive guard(people.get(), QorAsIs); }
    // Not reopened: the cursor is still where it was.
    EXPECT_EQ(people->RecNo(), recNo);
    // A guard may be built on no table at all. Its Open answers false, and its destructor has
    // nothing to put back.
    SaveActive none(nullptr, QorOpen);
    EXPECT_FALSE(none.Open("Nothing"));
}

TEST_P(TableGuards, SaveActiveOpenReportsATableThatCannotOpen) {
    // Declared before the table so that it outlives it. Its object name becomes the part before
    // the arrow in the expected message.
    QObject form;
    form.setObjectName("PersonForm");
    auto missing = Table("NoSuchTable", "Missing", &form);
    SaveActive guard(missing.get(), QorAsIs);
    // Two messages are due: one for the failed open itself, then one from the guard, built from
    // the text passed to Open, the owner's name and the table's name.
    Script().ExpectMessage("Error Opening").ExpectMessage("Loading: Unable to open PersonForm->Missing");
    EXPECT_FALSE(guard.Open("Loading"));
}

TEST_P(TableGuards, SaveTableStatePostsWhatTheScopeLeftInEdit) {
    ASSERT_TRUE(people->Open());
    {
        SaveTableState guard(people.get());
        people->Edit();
        people->FieldByName("FirstName")->SetAsString("Edited");
    }
    // The guard found the table browsing, so it has to end the open edit, and it does so by
    // posting rather than cancelling.
    EXPECT_EQ(people->State(), dsBrowse);
    // Asks the database directly, because the table's own field could show the new text from its
    // edit buffer without it having been stored.
    EXPECT_EQ(db->QueryNative("SELECT COUNT(*) FROM Person WHERE FirstName = 'Edited'").rows.at(0).at(0).AsInteger(), 1);

    // An exception does not discard the edit either: the half-finished change is posted during
    // unwinding. Code that wants it dropped must cancel before the scope ends.
    EXPECT_THROW(
        {
            SaveTableState guard(people.get());
            people->Edit();
            people->FieldByName("FirstName")->SetAsString("Thrown");
            throw std::runtime_error("scope failed");
        },
        std::runtime_error);
    EXPECT_EQ(people->State(), dsBrowse);
    EXPECT_EQ(db->QueryNative("SELECT COUNT(*) FROM Person WHERE FirstName = 'Thrown'").rows.at(0).at(0).AsInteger(), 1);
}

TEST_P(TableGuards, SaveTableStateEditsThePostedRecordOfAnInsertingTable) {
    ASSERT_TRUE(people->Open());
    people->Insert();
    people->FieldByName("LastName")->SetAsString("Newman");
    {
        // The guard remembers an inserting table, but the record is posted inside the scope. Going
        // back to insert would start a second, empty record, so the table ends in dsEdit on the
        // record just posted.
        SaveTableState guard(people.get());
        people->Post();
    }
    EXPECT_EQ(people->State(), dsEdit);
    EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Newman");
    // Leaves the edit state that the guard restored, with nothing changed in the record.
    people->Cancel();
    { SaveTableState guard(nullptr); }
}

TEST_P(TableGuards, SaveTableFilterPutsTheFilterBack) {
    ASSERT_TRUE(people->Open());
    people->SetFilterText("LastName = 'Smith'");
    people->SetFiltered(true);
    // Both the switch and the text are changed inside the scope, so restoring only one of them
    // would fail a check below.
    EXPECT_THROW(
        {
            SaveTableFilter guard(people.get());
            people->SetFiltered(false);
            people->SetFilterText(QString());
            throw std::runtime_error("scope failed");
        },
        std::runtime_error);
    EXPECT_TRUE(people->Filtered());
    EXPECT_EQ(people->Filter(), "LastName = 'Smith'");
    // One of the two people matches, which shows that the filter is in force again and not just
    // stored in the properties.
    EXPECT_EQ(people->RecordCount(), 1);
}

TEST_P(TableGuards, SaveTableMasterRestoresLinkIndexAndFilter) {
    db->ExecuteNative("INSERT INTO Orders (ID, PersonID) VALUES (1, 1), (2, 1), (3, 2)");
    ASSERT_TRUE(people->Open());
    auto orders = Table("Orders", "Orders");
    TDataSource source;
    source.SetDataSet(people.get());
    orders->SetIndexName("PersonID");
    orders->SetMasterFields("PersonID");
    orders->SetMasterSource(&source);
    orders->SetFilterText("ID > 0");
    orders->SetFiltered(true);
    ASSERT_TRUE(orders->Open());
    // Person 1 has two orders and person 2 has one, so the expected count depends on which person
    // the master table stands on. The test does not rely on the order of the people.
    ASSERT_EQ(orders->RecordCount(), people->FieldByName("PersonID")->AsInteger() == 1 ? 2 : 1);
    const int linked = orders->RecordCount();
    {
        SaveTableMaster guard(orders.get());
        // Drops the master and moves to the ID index. With the filter off as well, all three
        // orders become visible, which proves that the link was really gone inside the scope.
        guard.SetMaster(nullptr, "ID", QString());
        orders->SetFiltered(false);
        EXPECT_EQ(orders->RecordCount(), 3);
    }
    EXPECT_EQ(orders->MasterSource(), &source);
    EXPECT_EQ(orders->IndexName(), "PersonID");
    EXPECT_EQ(orders->MasterFields(), "PersonID");
    EXPECT_TRUE(orders->Filtered());
    EXPECT_EQ(orders->Filter(), "ID > 0");
    // The same count as before the scope, so the link limits the records again.
    EXPECT_EQ(orders->RecordCount(), linked);
}

// The same date is read in both formats: 2026-03-04 inside the scope and 03/04/2026 after it.
// Checking the text as well as the format shows that the field uses the restored setting.
TEST_P(TableGuards, SaveDisplayFormatShowsTheOtherFormatForTheScope) {
    db->ExecuteNative("UPDATE Person SET DeathDate = '2026-03-04'");
    ASSERT_TRUE(people->Open());
    auto* date = qobject_cast<TDateField*>(people->FieldByName("DeathDate"));
    ASSERT_NE(date, nullptr);
    date->SetDisplayFormat("mm/dd/yyyy");
    EXPECT_THROW(
        {
            SaveDisplayFormat guard(date, "yyyy-mm-dd");
            EXPECT_EQ(date->DisplayText(), "2026-03-04");
            throw std::runtime_error("scope failed");
        },
        std::runtime_error);
    EXPECT_EQ(date->DisplayFormat(), "mm/dd/yyyy");
    EXPECT_EQ(date->DisplayText(), "03/04/2026");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TableGuards, qor::test::AllEngines(), qor::test::EngineTestName);
