// Query results: made inside the engine without a write lock, typed, editable and refreshed.
#include "DataSetFixture.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/rtl/TDateTime.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

using namespace qor::test;

namespace {

// Set only in the child's environment by WriterProcess; an ordinary test run finds it missing and
// goes on to the tests.
constexpr const char* HoldWriteVariable = "QOR_TEST_HOLD_WRITE";

// This test program started with QOR_TEST_HOLD_WRITE=<database file> is the other process: it
// holds a write transaction with an uncommitted row until its input closes.
int HoldWriteTransaction(const char* file) {
    // A failed open ends the child with exit code 2 and a failed insert with 3. Either way
    // "holding" is never printed, so the parent's Holding() returns false.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    sqlite3_busy_timeout(db, 15000);
    // BEGIN IMMEDIATE takes the write lock at once, so the lock is held before the parent is told
    // to go on.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO People (LastName) VALUES ('Uncommitted')", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return 3;
    std::puts("holding");
    // Output to a pipe is buffered in full; without the flush the parent would wait in vain for
    // the line while this process waits for its input.
    std::fflush(stdout);
    // End of input comes when the parent closes its write channel, or when the parent ends, so the
    // lock does not outlive the test program.
    while (std::getchar() != EOF) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

// Runs while static objects are initialised, before main and so before any test starts. In the
// child, _Exit then leaves without running the tests or any static destructors.
[[maybe_unused]] const bool otherProcess = [] {
    if (const char* file = std::getenv(HoldWriteVariable)) std::_Exit(HoldWriteTransaction(file));
    return false;
}();

class WriterProcess {
public:
    explicit WriterProcess(const QString& file) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(HoldWriteVariable, file);
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(), {});
    }
    // Closing the channel ends the child's read loop, which lets it roll back and close the
    // database itself; kill is only for a child that has not finished within 30 seconds.
    ~WriterProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000)) process_.kill();
    }
    // Waits until a whole line has arrived, as output may come in pieces. A child that exits early
    // or stays silent for 30 seconds gives false; trimming drops the line ending, whichever the
    // platform writes.
    bool Holding() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(30000)) return false;
        return process_.readLine().trimmed() == "holding";
    }

private:
    QProcess process_;
};

}  // namespace

class QueryResults : public EngineDataSetFixture {
protected:
    // The query is returned closed, so that a test can still add an index before opening it.
    std::unique_ptr<TAdsQuery> Query(const QString& sql) {
        auto query = std::make_unique<TAdsQuery>();
        query->SetDatabase(db);
        query->SQL().Add(sql);
        return query;
    }
};

TEST_P(QueryResults, OpenWhileAnotherProcessHoldsAWriteTransaction) {
    AddPeople();
    // A data folder's writer is another process; the server's, another session.
    std::unique_ptr<WriterProcess> writer;
    // Both holders live to the end of the test body, so the transaction stays open through every
    // query below.
    std::unique_ptr<qor::db::Database> session;
    if (GetParam() == Engine::Sqlite) {
        writer = std::make_unique<WriterProcess>(db->FilePath());
        ASSERT_TRUE(writer->Holding());
    } else {
        session = SeparateSession(location);
        session->Begin();
        session->ExecuteNative("INSERT INTO People (LastName) VALUES ('Uncommitted')");
    }
    // The uncommitted row would add a person and a city (its City is null).
    const QString statements[] = {
        "select * from people order by LastName",                             // live: rows of one table
        "select City, count(*) as Cases from people group by City order by City",  // made by the engine
    };
    for (const QString& sql : statements) {
        auto query = Query(sql);
        query->Open();
        EXPECT_EQ(query->RecordCount(), 5) << sql.toStdString();
        // Refreshing reads the rows anew, which must neither wait for the writer nor pick up its
        // row.
        query->Refresh();
        EXPECT_EQ(query->RecordCount(), 5) << sql.toStdString();
        query->Close();
    }
    auto table = Table("People", "ID");
    table->Open();
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST_P(QueryResults, ColumnsTakeTheirTypesFromTheDictionaryOrTheirValues) {
    AddPeople();
    // The self-join on ID pairs each person with one row, so every group holds a single person:
    // Weighted for John is 1 visit * 1.5 = 1.5.
    auto query = Query("select p.LastName, p.BirthDate, count(*) as Cases, sum(p.Visits) * 1.5 as Weighted, "
                       "'Mr. ' || p.FirstName as Greeting, null as Unset, p.City, q.City "
                       "from people p join people q on q.ID = p.ID "
                       "group by p.ID, p.LastName, p.BirthDate, p.FirstName, p.City, q.City order by p.ID");
    query->Open();
    EXPECT_FALSE(query->Live());
    struct Expected {
        const char* name;
        TFieldType type;
        int size;
    };
    // Computed columns have no declared size: Greeting gets 8, the length of "Mr. John", and a
    // column of nothing but nulls becomes a string of size 1. The second City is renamed City_2 to
    // keep names unique.
    const Expected fields[] = {
        {"LastName", ftString, 20}, {"BirthDate", ftDate, 0}, {"Cases", ftInteger, 0},
        {"Weighted", ftFloat, 0},   {"Greeting", ftString, 8}, {"Unset", ftString, 1},
        {"City", ftString, 20},     {"City_2", ftString, 20},
    };
    ASSERT_EQ(query->FieldCount(), static_cast<int>(std::size(fields)));
    for (const Expected& e : fields) {
        TField* field = query->FieldByName(e.name);
        EXPECT_EQ(field->DataType(), e.type) << e.name;
        if (e.type == ftString) {
            EXPECT_EQ(field->Size(), e.size) << e.name;
        }
    }
    EXPECT_EQ(query->FieldByName("Greeting")->AsString(), "Mr. John");
    EXPECT_EQ(query->FieldByName("Weighted")->AsFloat(), 1.5);
    EXPECT_EQ(query->FieldByName("BirthDate")->AsDateTime(), EncodeDate(1950, 1, 31));
}

TEST_P(QueryResults, LiveResultIsEditedRefreshedAndOrderedByAnAddedIndex) {
    AddPeople();
    auto query = Query("select ID, LastName, City from people where City <> 'Bend' order by ID");
    query->AddIndex("BY CITY", "City", ixCaseInsensitive);
    query->Open();
    ASSERT_TRUE(query->Live());
    query->SetIndexName("BY CITY");
    // The chosen index replaces the statement's order by ID; since it ignores case, Salem and
    // salem stand side by side.
    EXPECT_EQ(Column(*query, "City"), QStringList({"Eugene", "Portland", "Salem", "salem"}));
    ASSERT_TRUE(query->Locate("LastName", Variant("Baker")));
    query->Edit();
    // Baker's city was "salem"; Albany sorts before Eugene, so the posted row moves to record 1.
    query->FieldByName("City")->SetAsString("Albany");
    query->Post();
    EXPECT_EQ(query->RecNo(), 1);  // at its new place in the order
    EXPECT_EQ(db->QueryNative("SELECT City FROM People WHERE ID = 3").rows[0][0].AsString(), "Albany");
    // Changed behind the query's back, so only Refresh can bring the new name in.
    db->ExecuteNative("UPDATE People SET LastName = 'Bakerson' WHERE ID = 3");
    query->Refresh();
    EXPECT_EQ(query->FieldByName("LastName")->AsString(), "Bakerson");  // the same row, read again
    query->SetFilterText("City like 's%'");  // City respects case
    query->SetFiltered(true);
    // The one lower-case salem became Albany above, so nothing matches 's%' while Salem remains
    // for 'S%'.
    EXPECT_TRUE(query->IsEmpty());
    query->SetFilterText("City like 'S%'");
    EXPECT_EQ(Column(*query, "City"), QStringList({"Salem"}));
    query->SetFilterText("LastName like 'SMI%'");  // LastName does not
    EXPECT_EQ(Column(*query, "LastName"), QStringList({"Smith"}));
}

TEST_P(QueryResults, StatementsThatReturnNoRowsOrFailAreReported) {
    AddPeople();
    auto broken = Query("select Nowhere from people");
    EXPECT_THROW(broken->Open(), EADSDatabaseError);
    EXPECT_FALSE(broken->Active());
    auto two = Query("select * from people; delete from people");
    EXPECT_THROW(two->Open(), EADSDatabaseError);
    // All five people are still there: the second statement was refused together with the first,
    // not run after it.
    EXPECT_EQ(db->QueryNative("SELECT count(*) FROM People").rows[0][0].AsInteger(), 5);
    auto empty = Query(" ");
    EXPECT_THROW(empty->Open(), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryResults, AllEngines(), EngineTestName);
