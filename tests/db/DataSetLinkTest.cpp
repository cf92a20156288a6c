// Data sources and field links, master-detail, queries, record locks and exclusive use.
#include "DataSetFixture.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TFieldDataLink.h"
#include "tests/support/EngineData.h"
#include "tests/support/EngineSql.h"
#include <QAbstractEventDispatcher>

using namespace qor::test;

class DataSetLinks : public EngineDataSetFixture {
protected:
    void AddOrders() {
        AddOrder(1, "2024-01-05", 10);
        AddOrder(3, "2024-02-01", 30);
        AddOrder(1, "2023-12-31", 11);
        AddOrder(5, "2024-03-01", 50);
    }
};

TEST_P(DataSetLinks, DetailFollowsTheMastersCurrentRow) {
    AddPeople();
    AddOrders();
    auto people = Table("People", "ID");
    TDataSource source;
    source.SetDataSet(people.get());
    auto orders = Table("Orders");
    // The order a link is set up in: no source, no fields, the index, the source, the fields.
    orders->SetMasterSource(nullptr);
    orders->SetMasterFields("");
    orders->SetIndexName("PERSONID");
    orders->SetMasterSource(&source);
    orders->SetMasterFields("ID");
    people->Open();
    orders->Open();
    EXPECT_EQ(Column(*orders, "Total"), QStringList({"11", "10"}));  // ordered by date within person 1
    people->Next();  // person 2 has no orders
    EXPECT_TRUE(orders->IsEmpty());
    people->Next();
    EXPECT_EQ(Column(*orders, "Total"), QStringList({"30"}));
    orders->Insert();  // a new detail row takes the master's key
    EXPECT_EQ(orders->FieldByName("PersonID")->AsInteger(), 3);
    orders->FieldByName("Total")->SetAsFloat(31);
    orders->Post();
    EXPECT_EQ(orders->RecordCount(), 2);
    people->DisableControls();
    people->Last();
    EXPECT_EQ(orders->RecordCount(), 2);  // not told while the master's controls are disabled
    people->EnableControls();
    EXPECT_EQ(Column(*orders, "Total"), QStringList({"50"}));
    orders->SetMasterSource(nullptr);
    EXPECT_EQ(orders->RecordCount(), 5);
}

// A detail may leave its read until it is looked at; whichever way it is looked at, it shows
// the rows of the master's current record. One with a scroll handler is read at each move.
TEST_P(DataSetLinks, ADetailShowsItsMastersRowsWhicheverWayItIsLookedAt) {
    AddPeople();
    AddOrders();
    auto people = Table("People", "ID");
    TDataSource source;
    source.SetDataSet(people.get());
    auto linked = [&] {
        auto detail = Table("Orders", "PERSONID");
        detail->SetMasterSource(&source);
        detail->SetMasterFields("ID");
        return detail;
    };
    auto orders = linked();
    auto followed = linked();
    QStringList scrolledTo;
    followed->AfterScroll = [&](TDataSet* set) {
        scrolledTo << (set->IsEmpty() ? QString("none") : set->FieldByName("Total")->AsString());
    };
    people->Open();
    orders->Open();
    followed->Open();
    struct Look {
        const char* what;
        std::function<QString()> look;
        QStringList expected;  // at persons 3, 2 and 1
    };
    auto total = [&] { return orders->FieldByName("Total")->AsString(); };
    const Look looks[] = {
        {"field", total, {"30", "", "11"}},
        {"empty", [&] { return QString(orders->IsEmpty() ? "empty" : "rows"); }, {"rows", "empty", "rows"}},
        {"end", [&] { return QString(orders->Eof() ? "eof" : "row"); }, {"row", "eof", "row"}},
        {"count", [&] { return QString::number(orders->RecordCount()); }, {"1", "0", "2"}},
        {"position", [&] { return QString::number(orders->RecNo()); }, {"1", "0", "1"}},
        {"next", [&] { orders->Next(); return total(); }, {"30", "", "10"}},
        {"field, then a walk", [&] {
             QStringList walked(total());
             for (orders->Next(); !orders->Eof(); orders->Next()) walked << total();
             orders->First();
             return walked.join(' ') + " / " + total();
         }, {"30 / 30", " / ", "11 10 / 11"}},
        {"edit", [&] {
             orders->Edit();
             const QString value = total();
             orders->Cancel();
             return value;
         }, {"30", "", "11"}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        people->First();
        people->MoveBy(2);
        EXPECT_EQ(look.look(), look.expected[0]);
        people->Prior();
        EXPECT_EQ(look.look(), look.expected[1]);
        people->Prior();
        EXPECT_EQ(look.look(), look.expected[2]);
    }
    scrolledTo.clear();
    people->First();
    people->MoveBy(2);
    people->Prior();
    people->Prior();
    EXPECT_EQ(scrolledTo, QStringList({"30", "none", "11"}));
}

// Masters with no detail, one, a few and more than a window of them (some on the same date, so
// that the order falls back on the row id): however the details are looked at, shown through a
// data source or not, one master after another, each shows exactly its own rows in order, with
// their numbers, forward and back.
TEST_P(DataSetLinks, AWalkOfMastersAndDetailsReadsEveryDetailAsStored) {
    AddPeople();
    const int counts[] = {70, 0, 1, 3, 40};  // persons 1..5
    for (int person = 1; person <= 5; ++person)
        for (int i = 0; i < counts[person - 1]; ++i)
            AddOrder(person, QString("2024-01-%1").arg(1 + (i * 7) % 20, 2, 10, QChar('0')), person * 1000 + i);
    QList<QStringList> stored;  // per person, "order@number" in the index's order
    for (int person = 1; person <= 5; ++person) {
        QStringList rows;
        const auto found = db->QueryNativeRows("SELECT OrderID FROM Orders WHERE PersonID = ? ORDER BY OrderDate, rowid",
                                               {Variant(person)});
        for (const auto& row : found) rows << QString("%1@%2").arg(row[0].AsString()).arg(rows.size() + 1);
        stored << rows;
    }
    auto people = Table("People", "ID");
    TDataSource source;
    source.SetDataSet(people.get());
    auto orders = Table("Orders", "PERSONID");
    orders->SetMasterSource(&source);
    orders->SetMasterFields("ID");
    TDataSource shown;
    people->Open();
    orders->Open();
    auto current = [&] { return QString("%1@%2").arg(orders->FieldByName("OrderID")->AsString()).arg(orders->RecNo()); };
    auto firstOnly = [&] { return orders->IsEmpty() ? QStringList() : QStringList(current()); };
    auto forward = [&] {
        QStringList rows;
        for (orders->First(); !orders->Eof(); orders->Next()) rows << current();
        return rows;
    };
    auto firstThenOn = [&] {  // the first record's field, then a walk on from it
        QStringList rows;
        if (orders->IsEmpty()) return rows;
        rows << current();
        for (orders->Next(); !orders->Eof(); orders->Next()) rows << current();
        return rows;
    };
    auto backward = [&] {
        QStringList rows;
        orders->Last();
        for (int n = orders->RecordCount(); !orders->Bof(); orders->Prior(), --n)
            rows.prepend(orders->FieldByName("OrderID")->AsString() + "@" + QString::number(n));
        return rows;
    };
    auto stepAndBack = [&] {  // one step on from the first record and back to it
        QStringList rows = firstOnly();
        if (rows.isEmpty()) return rows;
        orders->Next();
        if (!orders->Eof()) rows << current();
        orders->Prior();
        rows << current();
        return rows;
    };
    auto expectStepAndBack = [&](const QStringList& all) {
        QStringList rows = all.mid(0, std::min<qsizetype>(2, all.size()));
        if (!all.isEmpty()) rows << all[0];
        return rows;
    };
    for (const bool inForm : {false, true}) {
        shown.SetDataSet(inForm ? orders.get() : nullptr);
        // Each master looked at one way, the next another, so that each way follows each other.
        const std::vector<std::function<QStringList()>> ways = {firstOnly, forward, firstOnly, firstThenOn,
                                                                backward, firstOnly, stepAndBack};
        for (int round = 0; round < 3; ++round) {
            int way = round;
            for (people->First(); !people->Eof(); people->Next(), ++way) {
                const int person = people->FieldByName("ID")->AsInteger();
                SCOPED_TRACE(QString("in form %1, person %2, way %3").arg(inForm).arg(person).arg(way % ways.size()).toStdString());
                const QStringList& all = stored[person - 1];
                const QStringList seen = ways[way % ways.size()]();
                switch (way % ways.size()) {
                case 0: case 2: case 5: EXPECT_EQ(seen, all.mid(0, 1)); break;
                case 6: EXPECT_EQ(seen, expectStepAndBack(all)); break;
                default: EXPECT_EQ(seen, all); break;
                }
            }
        }
    }
}

TEST_P(DataSetLinks, DataSourceEventsCanBeDetachedAndDisablingNests) {
    AddPeople();
    auto people = Table("People", "Last First");
    TDataSource source;
    int changes = 0;
    QList<TDataSetState> states;
    source.OnDataChange = [&](QObject*, TField*) { ++changes; };
    source.OnStateChange = [&](QObject*) { states << source.State(); };
    source.SetDataSet(people.get());
    people->Open();
    people->Next();
    const int afterNext = changes;
    EXPECT_GT(afterNext, 0);
    auto saved = source.OnDataChange;
    source.OnDataChange = nullptr;
    people->Next();
    EXPECT_EQ(changes, afterNext);
    source.OnDataChange = saved;
    people->DisableControls();
    people->DisableControls();
    people->Next();
    people->EnableControls();
    EXPECT_TRUE(people->ControlsDisabled());
    EXPECT_EQ(changes, afterNext);
    people->EnableControls();
    EXPECT_FALSE(people->ControlsDisabled());
    EXPECT_EQ(changes, afterNext + 1);  // told once when the last disable ends
    people->Edit();
    people->Cancel();
    EXPECT_EQ(states, QList<TDataSetState>({dsBrowse, dsEdit, dsBrowse}));
}

TEST_P(DataSetLinks, FieldDataLinkShowsEditsAndWritesBack) {
    AddPeople();
    auto people = Table("People", "Last First");
    TDataSource source;
    source.SetDataSet(people.get());
    TFieldDataLink link;
    QString shown;
    QString typed;
    int editingChanges = 0;
    link.OnDataChange = [&] { shown = link.Field() ? link.Field()->DisplayText() : QString(); };
    link.OnEditingChange = [&] { ++editingChanges; };
    link.OnUpdateData = [&] { link.Field()->SetAsString(typed); };
    link.SetDataSource(&source);
    link.SetFieldName("City");
    people->Open();
    EXPECT_EQ(shown, "Portland");
    people->Next();
    EXPECT_EQ(shown, "salem");
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(editingChanges, 1);
    typed = "Typed";
    link.Modified();
    people->Post();  // the control's pending text goes in before the post
    EXPECT_EQ(people->FieldByName("City")->AsString(), "Typed");
    EXPECT_FALSE(link.Editing());
    people->Close();
    EXPECT_EQ(link.Field(), nullptr);
}

TEST_P(DataSetLinks, QueryResultFromOneTableIsWrittenBack) {
    AddPeople();
    TAdsQuery query;
    query.SetDatabase(db);
    query.SQL().Add("select * from people where BirthDate >= '1/1/1950' order by LastName");
    query.Open();
    EXPECT_TRUE(query.Live());
    EXPECT_EQ(query.RecordCount(), 4);
    EXPECT_EQ(query.FieldByName("BirthDate")->DataType(), ftDate);  // types from the dictionary
    ASSERT_TRUE(query.Locate("LastName", Variant("baker"), loCaseInsensitive));
    EXPECT_EQ(query.RecNo(), 2);
    query.Edit();
    query.FieldByName("City")->SetAsString("Written");
    query.Post();
    EXPECT_EQ(query.FieldByName("City")->AsString(), "Written");
    EXPECT_EQ(db->QueryNative("SELECT City FROM People WHERE LastName = 'Baker'").rows[0][0].AsString(), "Written");
    query.Append();
    query.FieldByName("LastName")->SetAsString("Young");
    query.Post();
    EXPECT_GT(query.FieldByName("ID")->AsInteger(), 5);  // read back from the table
    query.Delete();
    EXPECT_EQ(db->QueryNative("SELECT count(*) FROM People").rows[0][0].AsInteger(), 5);
    query.Close();

    TAdsQuery totals;
    totals.SetDatabase(db);
    totals.SQL().Add("select City, count(*) as Cases from people group by City");
    totals.Open();
    EXPECT_FALSE(totals.Live());
    EXPECT_THROW(totals.Edit(), EDatabaseError);
}

TEST_P(DataSetLinks, QueryIndexedAndLinkedToAMaster) {
    AddPeople();
    AddOrders();
    TAdsQuery contracts;
    contracts.SetDatabase(db);
    contracts.SQL().Add("select ID, LastName from people order by ID");
    contracts.Open();
    TDataSource source;
    source.SetDataSet(&contracts);
    TAdsQuery sums;
    sums.SetDatabase(db);
    sums.SQL().Add("select PersonID as ID, sum(Total) as Amount from orders group by PersonID");
    sums.Open();
    sums.AddIndex("ID", "ID");
    sums.SetIndexName("ID");
    sums.SetMasterSource(&source);
    sums.SetMasterFields("ID");
    EXPECT_EQ(sums.FieldByName("Amount")->AsFloat(), 21);
    contracts.SetRecNo(3);
    EXPECT_EQ(sums.FieldByName("Amount")->AsFloat(), 30);
    contracts.Next();
    EXPECT_TRUE(sums.IsEmpty());
}

TEST_P(DataSetLinks, EditLocksAndExclusiveUse) {
    AddPeople();
    auto first = Table("People", "ID");
    auto second = Table("People", "ID");
    first->Open();
    second->Open();
    first->Edit();
    EXPECT_TRUE(second->AdsIsRecordLocked());
    EXPECT_THROW(second->Edit(), EADSDatabaseError);
    EXPECT_EQ(second->State(), dsBrowse);
    first->Cancel();
    EXPECT_FALSE(second->AdsIsRecordLocked());
    second->Close();
    auto exclusive = Table("People");
    exclusive->SetExclusive(true);
    EXPECT_THROW(exclusive->Open(), EADSDatabaseError);
    EXPECT_FALSE(exclusive->Active());
    first->Close();
    exclusive->Open();
    EXPECT_THROW(second->Open(), EADSDatabaseError);
    exclusive->EmptyTable();
    EXPECT_TRUE(exclusive->IsEmpty());
    EXPECT_TRUE(exclusive->Exists());
    EXPECT_FALSE(Table("Nothing")->Exists());
}

TEST_P(DataSetLinks, TablesReachTheirDataThroughAConnection) {
    AddPeople();
    TAdsTable table;
    table.SetTableName("People");
    EXPECT_THROW(table.Open(), EDatabaseError);  // no connection yet
    EXPECT_FALSE(table.Active());
    TAdsConnection connection;
    qor::test::ServeTheServerPort();
    connection.SetConnectPath(qor::test::ConnectPathOf(location));
    connection.SetUsername("Trevalin");
    table.SetAdsConnection(&connection);
    table.Open();  // connects the connection first
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(table.RecordCount(), 5);
    connection.Disconnect();
    EXPECT_FALSE(table.Active());  // disconnecting closes the data sets of the connection
    table.Open();                  // and opening again connects again
    table.Last();
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 5);
    TAdsTable other;
    other.SetTableName("People");
    other.SetAdsConnection(&connection);
    QStringList names;
    other.GetIndexNames(names);  // a closed table reaches the dictionary, connecting first
    EXPECT_EQ(names.size(), 4);
    EXPECT_TRUE(other.Exists());
}

TEST_P(DataSetLinks, AQueryEditLocksTheRowOfItsTable) {
    AddPeople();
    TAdsQuery query;
    query.SetDatabase(db);
    query.SQL().Add("select LastName, City from people where ID >= 3 order by ID");
    query.Open();
    EXPECT_EQ(query.TableName(), "People");
    auto table = Table("People", "ID");
    table->Open();
    query.Edit();  // the row of ID 3, the first of the result
    EXPECT_FALSE(table->AdsIsRecordLocked());  // ID 1 is free
    ASSERT_TRUE(table->Locate("ID", Variant(3)));
    EXPECT_TRUE(table->AdsIsRecordLocked());
    EXPECT_THROW(table->Edit(), EADSDatabaseError);
    query.Cancel();
    table->Edit();
    EXPECT_TRUE(query.AdsIsRecordLocked());
    table->Cancel();
}

TEST_P(DataSetLinks, ARecordDeletedOrEditedElsewhereIsNotLostSilently) {
    AddPeople();
    auto first = Table("People", "ID");
    auto second = Table("People", "ID");
    first->Open();
    second->Open();
    first->Edit();
    EXPECT_THROW(second->Delete(), EADSDatabaseError);  // the record another cursor edits stays
    EXPECT_EQ(second->RecordCount(), 5);
    first->Cancel();
    second->Delete();
    EXPECT_THROW(first->Edit(), EDatabaseError);  // the row is gone
    EXPECT_EQ(first->State(), dsBrowse);
    first->Next();
    first->Edit();
    first->FieldByName("City")->SetAsString("Lost?");
    db->ExecuteNative("DELETE FROM People WHERE ID = 2");  // by a statement, past the record lock
    EXPECT_THROW(first->Post(), EDatabaseError);
    EXPECT_EQ(first->State(), dsEdit);  // the change is still there to save elsewhere
}

// A detail shown beside its master (its controls on a data source, as a form shows them) reads its
// rows as the master moves. A walk of them that follows, from the first record, is answered from
// those rows, with no exchange of its own, an empty detail's too; once the program has waited for
// the user, the first record asks again whether they still stand.
TEST_P(DataSetLinks, ADetailWalkedRightAfterItsMastersMoveAsksNothingMore) {
    AddPeople();
    AddOrders();
    AddOrder(3, "2024-02-02", 31);
    AddOrder(3, "2024-02-03", 32);
    auto people = Table("People", "ID");
    TDataSource master;
    master.SetDataSet(people.get());
    auto orders = Table("Orders", "PERSONID");
    orders->SetMasterSource(&master);
    orders->SetMasterFields("ID");
    TDataSource shown;
    shown.SetDataSet(orders.get());
    people->Open();
    orders->Open();
    EXPECT_EQ(Column(*orders, "Total"), QStringList({"11", "10"}));
    const QStringList expected[] = {{}, {"30", "31", "32"}, {}, {"50"}};
    for (const QStringList& totals : expected) {
        people->Next();
        const uint64_t before = db->RoundTrips();
        EXPECT_EQ(Column(*orders, "Total"), totals);
        EXPECT_EQ(db->RoundTrips(), before) << "person " << people->FieldByName("ID")->AsInteger();
    }
    emit QAbstractEventDispatcher::instance()->aboutToBlock();  // the program waits for the user
    const uint64_t before = db->RoundTrips();
    orders->First();
    EXPECT_EQ(db->RoundTrips() - before, OnServer(*db) ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetLinks, qor::test::AllEngines(), qor::test::EngineTestName);
