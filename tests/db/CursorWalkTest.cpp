// Long walks of the table cursor, checked against plain SQL over the same rows: ranges walked
// both ways across the edges of the windows the cursor reads, long moves, the record count
// kept between changes, edits inside a walk, and details that follow a master whose key changes.
#include "DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include <sqlite3.h>

using namespace qor::test;

namespace {

constexpr int ManyRows = 2400;  // more than the cursor's windows (which grow to 1024) add up to

// The IDs a plain statement gives, in its order.
std::vector<int> Ids(qor::db::Database& db, const QString& where, const QString& order,
                     const std::vector<Variant>& params = {}) {
    std::vector<int> ids;
    const QString sql = "SELECT ID FROM People" + (where.isEmpty() ? QString() : " WHERE " + where) + " ORDER BY " + order;
    for (const auto& row : db.QueryNative(sql, params).rows) ids.push_back(row[0].AsInteger());
    return ids;
}

std::vector<int> WalkForward(TDataSet& set) {
    std::vector<int> ids;
    for (set.First(); !set.Eof(); set.Next()) ids.push_back(set.FieldByName("ID")->AsInteger());
    return ids;
}

std::vector<int> WalkBackward(TDataSet& set) {
    std::vector<int> ids;
    for (set.Last(); !set.Bof(); set.Prior()) ids.insert(ids.begin(), set.FieldByName("ID")->AsInteger());
    return ids;
}

}  // namespace

class CursorWalk : public EngineDataSetFixture {
protected:
    // Names repeat four times and first names every three rows, so that rows with equal keys
    // meet at the windows' edges; every seventh city is missing.
    void AddMany() {
        db->Begin();
        for (int i = 0; i < ManyRows; ++i) {
            const QString city = i % 7 == 0 ? QString() : QString(i % 2 ? "C%1" : "c%1").arg(i % 40, 2, 10, QChar('0'));
            AddPerson(QString("N%1").arg(i % 600, 3, 10, QChar('0')), QString("abc").mid(i % 3, 1),
                      city, Variant(), 0, i % 50);
        }
        db->Commit();
    }
};

TEST_P(CursorWalk, RangesWalkBothWaysAcrossWindowEdges) {
    AddMany();
    struct Case {
        const char* index;
        std::vector<Variant> low, high;
        const char* where;  // the same rows in plain SQL
        const char* order;
    };
    const Case cases[] = {
        {"Last First", {Variant("N100")}, {Variant("N499")}, "LastName BETWEEN 'N100' AND 'N499'",
         "LastName, FirstName, rowid"},
        {"Last First", {Variant("n150"), Variant("b")}, {Variant("N450"), Variant("a")},
         "(LastName, FirstName) >= ('n150', 'b') AND (LastName, FirstName) <= ('N450', 'a')", "LastName, FirstName, rowid"},
        {"Last First", {Variant("N123"), Variant("c")}, {Variant("N123"), Variant("c")},
         "LastName = 'N123' AND FirstName = 'c'", "LastName, FirstName, rowid"},
        {"Last First", {Variant("N300")}, {Variant("N300")}, "LastName = 'N300'", "LastName, FirstName, rowid"},
        {"CITY DESC", {Variant("c05")}, {Variant("C35")}, "City COLLATE NOCASE BETWEEN 'c05' AND 'C35'",
         "City COLLATE NOCASE DESC, rowid DESC"},
        {"ID", {Variant(17)}, {Variant(2300)}, "ID BETWEEN 17 AND 2300", "ID"},
        {"Last First", {Variant("N900")}, {Variant("N999")}, "1 = 0", "ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.where);
        auto table = Table("People", c.index);
        table->Open();
        table->SetRange(c.low, c.high);
        const std::vector<int> expected = Ids(*db, c.where, c.order);
        EXPECT_EQ(WalkForward(*table), expected);
        EXPECT_EQ(WalkBackward(*table), expected);
        EXPECT_EQ(table->RecordCount(), static_cast<int>(expected.size()));
        if (expected.size() < 1500) continue;
        // Turning back in the middle of a window, and forward again.
        table->First();
        EXPECT_EQ(table->MoveBy(1300), 1300);
        EXPECT_EQ(table->MoveBy(-700), -700);
        EXPECT_EQ(table->FieldByName("ID")->AsInteger(), expected[600]);
        for (int i = 0; i < 5; ++i) table->Next();
        EXPECT_EQ(table->FieldByName("ID")->AsInteger(), expected[605]);
        EXPECT_EQ(table->RecNo(), 606);
    }
}

// One open table whose range changes from one form to another and back, with other values each
// time: what it reads must follow every change, the statements it keeps included.
TEST_P(CursorWalk, RangesOfEveryFormInTurnOnOneTable) {
    AddMany();
    struct Case {
        std::vector<Variant> low, high;
        const char* where;
    };
    const Case cases[] = {
        {{Variant("N300")}, {Variant("N300")}, "LastName = 'N300'"},
        {{Variant("N301")}, {Variant("N301")}, "LastName = 'N301'"},
        {{Variant("N100")}, {Variant("N120")}, "LastName BETWEEN 'N100' AND 'N120'"},
        {{Variant("N123"), Variant("c")}, {Variant("N123"), Variant("c")}, "LastName = 'N123' AND FirstName = 'c'"},
        {{Variant("n150"), Variant("b")}, {Variant("N160"), Variant("a")},
         "(LastName, FirstName) >= ('n150', 'b') AND (LastName, FirstName) <= ('N160', 'a')"},
        {{Variant("N200")}, {Variant("N210")}, "LastName BETWEEN 'N200' AND 'N210'"},
        {{Variant("N302")}, {Variant("N302")}, "LastName = 'N302'"},
    };
    auto table = Table("People", "Last First");
    table->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        table->SetRange(c.low, c.high);
        const std::vector<int> expected = Ids(*db, c.where, "LastName, FirstName, rowid");
        EXPECT_EQ(WalkForward(*table), expected);
        EXPECT_EQ(WalkBackward(*table), expected);
    }
}

TEST_P(CursorWalk, ScopeAndFindNearestStayInsideTheRange) {
    AddMany();
    auto table = Table("People", "Last First");
    table->Open();
    table->SetScope(Variant("N200"), Variant("N209"));
    EXPECT_EQ(WalkForward(*table), Ids(*db, "LastName BETWEEN 'N200' AND 'N209'", "LastName, FirstName, rowid"));
    table->FindNearest({Variant("N100")});  // before the scope: its first row
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "N200");
    table->FindNearest({Variant("N205"), Variant("b")});
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "N205");
    EXPECT_EQ(table->FieldByName("FirstName")->AsString(), "b");
    table->FindNearest({Variant("N300")});  // after it: the last row
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "N209");
    EXPECT_TRUE(table->Eof());
}

// An order of an expression and a plain field: the expression's value is read on its own, the
// field's is the column's, and both carry the walk from one window to the next.
TEST_P(CursorWalk, AnOrderMixingAnExpressionAndAFieldWalksAcrossWindows) {
    AddMany();
    auto table = Table("People");
    table->SetIndexFieldNames("UPPER(City);LastName");
    table->Open();
    const std::vector<int> expected = Ids(*db, QString(), "upper(City), LastName, rowid");
    EXPECT_EQ(WalkForward(*table), expected);
    EXPECT_EQ(WalkBackward(*table), expected);
}

TEST_P(CursorWalk, LongMovesLandWhereStepsWould) {
    AddMany();
    auto table = Table("People", "Last First");
    table->Open();
    const std::vector<int> all = Ids(*db, "", "LastName, FirstName, rowid");
    struct Move { int by; int expectedMoved; int recNo; bool bof, eof; };
    const Move moves[] = {
        {2000, 2000, 2001, false, false},
        {-1500, -1500, 501, false, false},
        {5000, ManyRows - 501, ManyRows, false, true},
        {-1200, -1200, ManyRows - 1200, false, false},
        {-9000, -(ManyRows - 1201), 1, true, false},
        {1100, 1100, 1101, false, false},
    };
    table->First();
    for (const Move& move : moves) {
        SCOPED_TRACE(move.by);
        EXPECT_EQ(table->MoveBy(move.by), move.expectedMoved);
        EXPECT_EQ(table->RecNo(), move.recNo);
        EXPECT_EQ(table->Bof(), move.bof);
        EXPECT_EQ(table->Eof(), move.eof);
        EXPECT_EQ(table->FieldByName("ID")->AsInteger(), all[move.recNo - 1]);
    }
    table->Next();
    EXPECT_EQ(table->FieldByName("ID")->AsInteger(), all[1101]);
    table->Prior();
    table->Prior();
    EXPECT_EQ(table->FieldByName("ID")->AsInteger(), all[1099]);

    // Under a record filter every row between is looked at; the result is the same.
    table->OnFilterRecord = [](TDataSet* set, bool& accept) { accept = set->FieldByName("Visits")->AsInteger() % 2 == 0; };
    table->SetFiltered(true);
    const std::vector<int> even = Ids(*db, "Visits % 2 = 0", "LastName, FirstName, rowid");
    table->First();
    EXPECT_EQ(table->MoveBy(1100), 1100);
    EXPECT_EQ(table->FieldByName("ID")->AsInteger(), even[1100]);
}

TEST_P(CursorWalk, RecordCountFollowsInsertsDeletesAndFilterChangesButCountsOnce) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    int judged = 0;
    table->OnFilterRecord = [&judged](TDataSet* set, bool& accept) {
        ++judged;
        accept = set->FieldByName("Visits")->AsInteger() >= 2;
    };
    table->SetFiltered(true);
    judged = 0;
    EXPECT_EQ(table->RecordCount(), 4);
    const int perCount = judged;
    EXPECT_EQ(table->RecordCount(), 4);
    table->Next();
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(judged, perCount);  // counted once, and the move stayed in the rows read

    struct Change { const char* what; std::function<void()> apply; int count; };
    auto other = Table("People");
    other->Open();
    auto elsewhere = SeparateSession(location);  // another connection, as another program would have
    const Change changes[] = {
        {"insert through another cursor", [&] {
             other->Append();
             other->FieldByName("LastName")->SetAsString("Young");
             other->FieldByName("Visits")->SetAsInteger(9);
             other->Post();
         }, 5},
        {"insert by statement", [&] { AddPerson("Zane", "Z", "Bend", Variant(), 0, 7); }, 6},
        {"delete", [&] { db->ExecuteNative("DELETE FROM People WHERE LastName = 'Smith'"); }, 6},
        {"delete of an accepted row", [&] { db->ExecuteNative("DELETE FROM People WHERE LastName = 'Baker'"); }, 5},
        {"update by another program", [&] {
             elsewhere->ExecuteNative("UPDATE People SET Visits = 0 WHERE LastName = 'Zane'");
         }, 4},
        {"filter text", [&] { table->SetFilterText("City <> 'Eugene'"); }, 2},
        {"filter text on", [&] { table->SetFilterText("City = 'Eugene'"); }, 1},
        {"range", [&] { table->SetFilterText(""); table->SetRange({Variant("A")}, {Variant("O")}); }, 2},
        {"range cancelled", [&] { table->CancelRange(); }, 4},
        {"record filter off", [&] { table->SetFiltered(false); }, 5},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        EXPECT_EQ(table->RecordCount(), change.count);
        judged = 0;
        EXPECT_EQ(table->RecordCount(), change.count);
        EXPECT_EQ(judged, 0);
    }
}

// A count reads the columns the filter looked at before; one it turns to later is read all the same.
TEST_P(CursorWalk, RecordCountUnderAFilterThatTurnsToOtherFields) {
    AddPeople();
    auto table = Table("People");
    table->Open();
    bool byCity = false;
    QStringList cities;
    table->OnFilterRecord = [&](TDataSet* set, bool& accept) {
        accept = set->FieldByName("Visits")->AsInteger() >= 2;
        if (!byCity) return;
        cities << set->FieldByName("City")->AsString();
        accept = accept && set->FieldByName("City")->AsString() == "salem";
    };
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 4);
    byCity = true;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        table->SetFiltered(false);
        table->SetFiltered(true);
        cities.clear();
        EXPECT_EQ(table->RecordCount(), 1);  // Baker
        cities.sort();
        EXPECT_EQ(cities, (QStringList{"Bend", "Eugene", "Portland", "Salem", "salem"}));
    }
}

TEST_P(CursorWalk, EditPostNextInOneTransactionVisitsEveryRowOnce) {
    AddMany();
    auto table = Table("People", "Last First");
    table->Open();
    table->SetRange({Variant("N100")}, {Variant("N499")});
    const std::vector<int> expected = Ids(*db, "LastName BETWEEN 'N100' AND 'N499'", "LastName, FirstName, rowid");
    std::vector<int> visited;
    db->Begin();
    for (table->First(); !table->Eof(); table->Next()) {
        visited.push_back(table->FieldByName("ID")->AsInteger());
        table->Edit();
        table->FieldByName("City")->SetAsString("Walked");
        table->FieldByName("Visits")->SetAsInteger(table->FieldByName("Visits")->AsInteger() + 100);
        table->Post();
        EXPECT_EQ(table->FieldByName("City")->AsString(), "Walked");
    }
    db->Commit();
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(Ids(*db, "City = 'Walked' AND Visits >= 100", "LastName, FirstName, rowid"), expected);
}

TEST_P(CursorWalk, RowsChangedByOthersAreReadAgainAtEditAndAfterPost) {
    AddPeople();
    auto table = Table("People", "Last First");  // adams, Baker, Clark, O'Brien, Smith
    table->Open();
    auto other = Table("People", "Last First");
    other->Open();
    other->Next();  // Baker
    other->Edit();
    other->FieldByName("City")->SetAsString("Changed");
    other->Post();
    other->Prior();  // adams
    other->Edit();
    other->FieldByName("Visits")->SetAsInteger(77);
    other->Post();

    table->Edit();  // adams, read again: the other cursor's change shows
    EXPECT_EQ(table->FieldByName("Visits")->AsInteger(), 77);
    table->FieldByName("Amount")->SetAsFloat(3);
    table->Post();
    EXPECT_EQ(table->FieldByName("Visits")->AsInteger(), 77);
    table->Next();  // Baker was in the window read before the other cursor changed it
    EXPECT_EQ(table->FieldByName("City")->AsString(), "Changed");

    // A row deleted by another cursor after it was read cannot be edited.
    table->Next();  // Clark
    db->ExecuteNative("DELETE FROM People WHERE LastName = 'Clark'");
    EXPECT_THROW(table->Edit(), EDatabaseError);
    EXPECT_EQ(table->State(), dsBrowse);
}

TEST_P(CursorWalk, LastRowSeesRowsAddedAfterItByOthers) {
    AddPeople();
    auto table = Table("People", "Last First");
    table->Open();
    table->Last();
    table->Prior();
    table->Next();  // Smith, the window's end known to be the table's
    AddPerson("Taylor", "Tim", "Bend");
    table->Next();
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Taylor");
    table->First();
    table->Next();  // Baker; adams is the first row of the window and of the table
    AddPerson("Aaron", "A", "Bend");
    table->Prior();
    table->Prior();
    EXPECT_FALSE(table->Bof());
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Aaron");
}

TEST_P(CursorWalk, DetailFollowsTheMasterAcrossKeyChanges) {
    AddPeople();
    for (int person = 1; person <= 5; ++person)
        for (int day = 1; day <= person * 15; ++day)  // up to 75 details: more than one window
            AddOrder(person, QString("2020-%1-%2").arg(1 + day / 28, 2, 10, QChar('0')).arg(1 + day % 28, 2, 10, QChar('0')),
                     person * 1000 + day);
    auto master = Table("People", "Last First");
    master->Open();
    TDataSource source;
    source.SetDataSet(master.get());
    auto detail = Table("Orders", "PERSONID");
    detail->SetMasterSource(&source);
    detail->SetMasterFields("Visits");  // Visits = ID in the five people, and can be changed
    detail->Open();
    auto details = [&](const QString& person) {
        std::vector<int> totals;
        for (const auto& row : db->QueryNative("SELECT Total FROM Orders WHERE PersonID = ? ORDER BY OrderDate, rowid",
                                               {Variant(person.toInt())}).rows)
            totals.push_back(static_cast<int>(row[0].AsFloat()));
        return totals;
    };
    auto walked = [&](bool backward) {
        std::vector<int> totals;
        if (backward) {
            for (detail->Last(); !detail->Bof(); detail->Prior()) totals.insert(totals.begin(), detail->FieldByName("Total")->AsInteger());
        } else {
            for (detail->First(); !detail->Eof(); detail->Next()) totals.push_back(detail->FieldByName("Total")->AsInteger());
        }
        return totals;
    };
    for (master->First(); !master->Eof(); master->Next()) {
        const QString person = master->FieldByName("Visits")->AsString();
        SCOPED_TRACE(person.toStdString());
        EXPECT_EQ(walked(false), details(person));
        EXPECT_EQ(walked(true), details(person));
    }
    master->First();  // adams, Visits 2
    EXPECT_EQ(detail->RecordCount(), 30);
    struct KeyChange { int visits; int count; };
    for (const KeyChange& change : {KeyChange{4, 60}, KeyChange{9, 0}, KeyChange{1, 15}}) {
        SCOPED_TRACE(change.visits);
        master->Edit();
        master->FieldByName("Visits")->SetAsInteger(change.visits);
        master->Post();
        EXPECT_EQ(walked(false), details(QString::number(change.visits)));
        EXPECT_EQ(detail->RecordCount(), change.count);
    }
    // A detail added for the current master shows up, and takes the master's key.
    detail->Append();
    detail->FieldByName("OrderDate")->SetAsString("12/31/2021");
    detail->FieldByName("Total")->SetAsFloat(5);
    detail->Post();
    EXPECT_EQ(detail->RecordCount(), 16);
    EXPECT_EQ(walked(false).back(), 5);
    master->Next();
    master->Prior();
    EXPECT_EQ(detail->RecordCount(), 16);
}

// After a post the record shows what the database holds, whatever kind of field changed, and the
// walk goes on from the row's place in the order, also when its key changed.
TEST_P(CursorWalk, APostedRecordShowsWhatTheDatabaseHolds) {
    struct Case {
        const char* field;
        Variant value;
    };
    const Case cases[] = {
        {"City", Variant("Bend  ")}, {"City", Variant()},          {"Visits", Variant(42)},
        {"Visits", Variant()},       {"Amount", Variant(12.25)},   {"BirthDate", Variant("1999-12-31")},
        {"Active", Variant(false)},  {"FirstName", Variant("Zed")}, {"LastName", Variant("Aardvark")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        db->ExecuteNative("DELETE FROM People");
        AddPeople();
        auto table = Table("People", "Last First");  // adams, Baker, Clark, O'Brien, Smith
        table->Open();
        table->Next();
        table->Edit();
        table->FieldByName(c.field)->SetValue(c.value);
        table->Post();
        auto fresh = Table("People", "Last First");
        fresh->Open();
        ASSERT_TRUE(fresh->Locate("ID", table->FieldByName("ID")->Value()));
        for (int f = 0; f < table->FieldCount(); ++f)
            EXPECT_EQ(table->Fields()[f]->AsString(), fresh->Fields()[f]->AsString()) << f;
        table->Next();
        fresh->Next();
        EXPECT_EQ(table->Eof(), fresh->Eof());
        EXPECT_EQ(table->FieldByName("ID")->AsInteger(), fresh->FieldByName("ID")->AsInteger());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CursorWalk, qor::test::AllEngines(), qor::test::EngineTestName);
