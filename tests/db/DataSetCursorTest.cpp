// The table cursor: moving, positions, bookmarks, and where the cursor stands after writes.
#include "DataSetFixture.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TField.h"

using namespace qor::test;

// Checks that a table cursor keeps its place, and its Bof and Eof flags, through moves and writes.
// Several tests fill People through AddPeople and open it on the "Last First" index, so their
// expected names and record numbers rest on the order adams, Baker, Clark, O'Brien, Smith. A write
// goes through Edit, Insert or Append, then the fields, then Post; the tests then look at which
// row the cursor holds and what its neighbours are. The last test watches instead which rows an
// update is allowed to write.
class DataSetCursor : public EngineDataSetFixture {};

TEST_P(DataSetCursor, WalksInIndexOrderWithBofAndEof) {
    AddPeople();
    // The name is given here with an extension and in another case than "People" elsewhere; both
    // open the same rows.
    auto table = Table("people.ADT", "Last First");
    table->Open();
    EXPECT_TRUE(table->Bof());
    // The index ignores case: by character code "adams" would come after "Smith".
    EXPECT_EQ(Column(*table, "LastName"), QStringList({"adams", "Baker", "Clark", "O'Brien", "Smith"}));
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->FieldByName("lastname")->AsString(), "Smith");  // stays on the last record
    // The walk ended on Smith, not behind it, so one Prior reaches O'Brien and clears Eof.
    table->Prior();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "O'Brien");
    EXPECT_FALSE(table->Eof());
    table->Last();
    EXPECT_TRUE(table->Eof());
    // From record 5 only four steps back exist, so MoveBy returns -4, the steps really made, and
    // the move that was cut short sets Bof.
    EXPECT_EQ(table->MoveBy(-10), -4);
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(table->RecordCount(), 5);

    table->SetRange({Variant("Smith")}, {Variant("Smith")});  // one record: Bof and Eof at once means empty
    EXPECT_TRUE(table->Bof());
    // There is no second record in the range, so Next stays on the only one and just changes the
    // flags: Eof comes on and Bof goes off. Prior below does the reverse.
    table->Next();
    EXPECT_TRUE(table->Eof());
    EXPECT_FALSE(table->Bof());
    table->Prior();
    EXPECT_TRUE(table->Bof());
    EXPECT_FALSE(table->Eof());
}

TEST_P(DataSetCursor, CrossesWindowsBothWaysAndCountsPositions) {
    // The number is padded to three digits so that text order equals number order: N000 is record
    // 1 and N299 is record 300, each record number being one more than the number in the name.
    for (int i = 0; i < 300; ++i) AddPerson(QString("N%1").arg(i, 3, 10, QChar('0')), "x", "c");
    auto table = Table("People", "Last First");
    table->Open();
    int steps = 0;
    // 299 calls move the cursor and the 300th fails at the last record and sets Eof, so the count
    // is 300 and RecNo still reads 300.
    while (!table->Eof()) { table->Next(); ++steps; }
    EXPECT_EQ(steps, 300);
    EXPECT_EQ(table->RecNo(), 300);
    // 300 less 150 gives record 150, whose name is N149.
    for (int i = 0; i < 150; ++i) table->Prior();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "N149");
    EXPECT_EQ(table->RecNo(), 150);
    table->SetRecNo(42);
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "N041");
    // Only the first of the two index fields is given; the search still lands on N200, which is
    // record 201.
    table->FindNearest({Variant("N200")});
    EXPECT_EQ(table->RecNo(), 201);  // counted, not remembered
}

TEST_P(DataSetCursor, PostThatChangesTheKeyLeavesTheCursorOnTheRowAtItsNewPlace) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();  // adams
    table->Edit();
    // The order becomes Baker, Clark, Nash, O'Brien, Smith, so the row that was record 1 is now
    // record 3.
    table->FieldByName("LastName")->SetAsString("Nash");
    table->Post();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Nash");
    EXPECT_EQ(table->RecNo(), 3);
    table->Next();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "O'Brien");
    // The first Prior goes from O'Brien back to Nash, the second to Clark.
    table->Prior();
    table->Prior();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Clark");

    table->Append();
    // Append does not fix the row's place: the index puts Aaron before Baker, so the new row is
    // record 1.
    table->FieldByName("LastName")->SetAsString("Aaron");
    table->Post();
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_GT(table->FieldByName("ID")->AsInteger(), 5);  // the database numbered it
    table->Next();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Baker");
}

TEST_P(DataSetCursor, EditOnAnEmptyTableStartsAnInsert) {
    auto table = Table("Orders");
    table->Open();
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_TRUE(table->Bof() && table->Eof());
    table->Edit();
    EXPECT_EQ(table->State(), dsInsert);
    EXPECT_EQ(table->FieldByName("Status")->AsString(), "Open");  // dictionary default
    // Defaults filled in at the start of an insert do not count as changes.
    EXPECT_FALSE(table->Modified());
    table->FieldByName("PersonID")->SetAsInteger(7);
    table->Post();
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName("OrderID")->AsInteger(), 1);
}

TEST_P(DataSetCursor, CancelRestoresTheRecordAndDeleteMovesOn) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    table->Next();  // Baker
    table->Edit();
    table->FieldByName("City")->SetAsString("Changed");
    table->Cancel();
    EXPECT_EQ(table->FieldByName("City")->AsString(), "salem");
    // Baker goes and the cursor takes the row that followed, Clark. After the delete of Smith no
    // row follows, so it falls back to O'Brien; five rows less two leave three.
    table->Delete();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Clark");
    table->Last();
    table->Delete();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "O'Brien");  // the previous one at the end
    EXPECT_EQ(table->RecordCount(), 3);
    while (!table->IsEmpty()) table->Delete();
    EXPECT_TRUE(table->Eof() && table->Bof());
    EXPECT_THROW(table->Delete(), EDatabaseError);
}

TEST_P(DataSetCursor, RefreshKeepsTheRecordAndSeesOtherCursorsWrites) {
    AddPeople();
    auto table = Table("People", "Last First");
    auto other = Table("People");
    table->Open();
    other->Open();
    table->Next();  // Baker
    // The second table has its own position, so it must find Baker itself before it can edit that
    // row.
    EXPECT_TRUE(other->Locate("LastName", Variant("Baker")));
    other->Edit();
    other->FieldByName("City")->SetAsString("Albany");
    other->Post();
    // The row is read again in place: the city is the new one, and the cursor is still on Baker
    // rather than back at adams.
    table->Refresh();
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Baker");
    EXPECT_EQ(table->FieldByName("City")->AsString(), "Albany");
}

TEST_P(DataSetCursor, BookmarksReturnToTheirRowAndFailOnceItIsGone) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    table->MoveBy(2);
    const TBookmark mark = table->GetBookmark();
    // The cursor is moved away first, so that GotoBookmark has to bring it back to Clark.
    table->First();
    table->GotoBookmark(mark);
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Clark");
    EXPECT_TRUE(table->BookmarkValid(mark));
    table->Delete();
    // The mark belongs to the row, not to the position: O'Brien is now third, yet the mark does
    // not pass to it.
    EXPECT_FALSE(table->BookmarkValid(mark));
    EXPECT_THROW(table->GotoBookmark(mark), EDatabaseError);
}

TEST_P(DataSetCursor, EventsRunInOrderAndAPostErrorCanAbort) {
    AddPeople();
    auto table = Table("People", "ID");
    QStringList trace;
    table->BeforeOpen = [&](TDataSet*) { trace << "BeforeOpen"; };
    table->AfterOpen = [&](TDataSet*) { trace << "AfterOpen"; };
    table->BeforeInsert = [&](TDataSet*) { trace << "BeforeInsert"; };
    table->OnNewRecord = [&](TDataSet* set) { trace << "OnNewRecord"; set->FieldByName("City")->SetAsString("New"); };
    table->AfterInsert = [&](TDataSet*) { trace << "AfterInsert"; };
    table->BeforePost = [&](TDataSet*) { trace << "BeforePost"; };
    table->AfterPost = [&](TDataSet*) { trace << "AfterPost"; };
    table->Open();
    table->Insert();
    EXPECT_FALSE(table->Modified());  // values from OnNewRecord do not count as changes
    EXPECT_EQ(table->FieldByName("City")->AsString(), "New");
    table->FieldByName("ID")->SetAsInteger(1);  // taken: the unique index refuses it
    int errors = 0;
    // With daAbort the handler ends the Post quietly: it returns without throwing and the table
    // stays in the insert.
    table->OnPostError = [&](TDataSet*, EDatabaseError&, TDataAction& action) { ++errors; action = daAbort; };
    table->Post();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(table->State(), dsInsert);  // nothing lost: the record is still there to fix
    // With the ID empty the database numbers the row, so the second Post succeeds.
    table->FieldByName("ID")->Clear();
    table->Post();
    EXPECT_EQ(table->RecordCount(), 6);
    // BeforePost appears twice because the refused Post had already called it; AfterPost follows
    // only the Post that succeeded.
    EXPECT_EQ(trace, QStringList({"BeforeOpen", "AfterOpen", "BeforeInsert", "OnNewRecord", "AfterInsert",
                                  "BeforePost", "BeforePost", "AfterPost"}));
    // Without a handler the same kind of refusal leaves Post as an exception. ID 2 is already held
    // by another row.
    table->OnPostError = nullptr;
    table->Edit();
    table->FieldByName("ID")->SetAsInteger(2);
    EXPECT_THROW(table->Post(), EDatabaseError);
}

namespace {

// A table whose updates, while guarded, are written only over a row still in Salem (as spelt),
// as a table guards a row another workstation may have changed since it was read.
class GuardedPeople : public TAdsTable {
public:
    // Switched between posts on one open table, so that both kinds of update are asked of the same
    // object.
    bool guarded = false;

protected:
    // An empty guard adds no condition. Otherwise the first text is the condition the stored row
    // must meet and the second the message for a refusal.
    UpdateGuard GuardOfUpdate() override {
        if (!guarded) return {};
        return {qor::db::QuoteSqlName("City") + " = 'Salem'", "The person moved meanwhile."};
    }
};

}  // namespace

// The statements a table keeps for its updates are told apart by their guard: a guarded update
// never goes out through the unguarded statement kept for the same columns (it would write over
// a row the guard refuses), nor an unguarded one through the guarded (it would refuse a row it
// must write).
TEST_P(DataSetCursor, AnUpdateWithAGuardNeverSharesAStatementWithOneWithout) {
    AddPeople();  // Smith (ID 1) in "Salem", Baker (ID 3) in "salem"
    // Reads the amount by a query of its own, so that it shows what the database holds and not
    // what the table's record shows.
    const auto stored = [&](int id) {
        return db->QueryNative("SELECT Amount FROM People WHERE ID = ?", {Variant(id)}).rows.at(0).at(0).AsFloat();
    };
    // Each order gets a new table, since a statement kept by the first round would otherwise
    // already be there for the second.
    for (const bool guardedFirst : {true, false}) {
        SCOPED_TRACE(guardedFirst ? "guarded first" : "unguarded first");
        GuardedPeople table;
        table.SetDatabase(db);
        table.SetTableName("People");
        table.Open();
        // Returns true when the row was written and false when Post refused it. The refused edit
        // is cancelled so that the table is out of its edit state before the next use.
        const auto post = [&](int id, double amount, bool guarded) {
            EXPECT_TRUE(table.Locate("ID", Variant(id)));
            table.guarded = guarded;
            table.Edit();
            table.FieldByName("Amount")->SetAsFloat(amount);
            try {
                table.Post();
                return true;
            } catch (const EDatabaseError&) {
                table.Cancel();
                return false;
            }
        };
        // Read anew in each round, because the first round leaves row 3 one higher.
        const double before = stored(3);
        if (guardedFirst) {
            EXPECT_TRUE(post(1, stored(1) + 1, true));
            // Baker's "salem" does not meet the guard, so this post would be refused if it went
            // out through the statement kept by the guarded post before it.
            EXPECT_TRUE(post(3, before + 1, false));
            EXPECT_EQ(stored(3), before + 1);
        } else {
            EXPECT_TRUE(post(3, before + 1, false));
            // Through the unguarded statement this would succeed and store before + 2; the check
            // below shows that the amount stayed at before + 1.
            EXPECT_FALSE(post(3, before + 2, true));
            EXPECT_EQ(stored(3), before + 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetCursor, qor::test::AllEngines(), qor::test::EngineTestName);
