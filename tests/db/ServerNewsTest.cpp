// How a workstation learns of other sessions' commits: from the server's snapshot, read when it
// asks and with a record's lock or a write's answer, never from a queue of notifications that
// another user can fill or a session that listens and never reads can hold back.
#include "EngineFixtures.h"
#include "ServerSessions.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/postgres/PgCommitsSeen.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/postgres/PgDdl.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <thread>

using namespace qor::db;

namespace {

QString NewsValue(Database& db, const QString& sql)
{
    return db.QueryNative(sql).rows.at(0).at(0).AsString();
}

// A session of the data role of its own, as any user with the data password opens one.
class DataRoleSession {
public:
    explicit DataRoleSession(const ServerTarget& target)
    {
        const QByteArray link = QString("host='%1' port=%2 dbname='%3' user=Trevalin")
                                    .arg(qor::test::Server().socketFolder).arg(qor::test::Server().port)
                                    .arg(target.database).toUtf8();
        conn_.reset(PQconnectdb(link.constData()));
        EXPECT_EQ(PQstatus(conn_.get()), CONNECTION_OK) << PQerrorMessage(conn_.get());
    }
    void Run(const char* sql) { PQclear(PQexec(conn_.get(), sql)); }
    // The first value the statement answers with, as text; empty where it answers none.
    QString Value(const char* sql)
    {
        PGresult* result = PQexec(conn_.get(), sql);
        const QString value = PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        PQclear(result);
        return value;
    }
    // The server's message where it refused the statement; empty where it ran.
    QString Refusal(const char* sql)
    {
        PGresult* result = PQexec(conn_.get(), sql);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? QString()
                                                                       : QString::fromUtf8(PQerrorMessage(conn_.get()));
    }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_{nullptr, &PQfinish};
};

// The data role sends large notifications on a channel, one a commit, until it is told to stop,
// while a session of its own listens on every channel and never reads, so that the server's queue
// fills behind it.
class NotificationFlood {
public:
    NotificationFlood(const ServerTarget& target, const char* channel) : stalled_(target), sender_(target)
    {
        stalled_.Run("LISTEN qor_data; LISTEN qor_structure");
        const QByteArray notify = QByteArray("SELECT pg_notify('") + channel + "', repeat('x', 7999))";
        flooding_ = std::thread([this, notify] {
            while (!stop_)
                sender_.Run(notify.constData());
        });
    }
    ~NotificationFlood()
    {
        stop_ = true;
        flooding_.join();
    }

private:
    DataRoleSession stalled_;
    DataRoleSession sender_;
    std::atomic<bool> stop_ = false;
    std::thread flooding_;
};

int CountFromFirst(TAdsTable& table)
{
    int rows = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++rows;
    return rows;
}

// Another session that commits one row after another into a table, without a pause, until it is
// told to stop; the test waits for its commits by count, never for a while.
class BusyWriter {
public:
    BusyWriter(const ServerTarget& target, const char* insert) : writer_(test::SecondSession(target)), insert_(insert)
    {
        working_ = std::thread([this] {
            while (!stop_) {
                writer_->ExecuteNative(insert_);
                ++commits_;
            }
        });
    }
    ~BusyWriter()
    {
        stop_ = true;
        working_.join();
    }
    // Returns once the writer committed count more; fails the test when it does not in a minute.
    void AwaitCommits(int count)
    {
        const int64_t until = commits_ + count;
        QDeadlineTimer bound(60000);
        while (commits_ < until && !bound.hasExpired())
            QThread::yieldCurrentThread();
        ASSERT_GE(commits_.load(), until) << "the busy writer stopped committing";
    }

private:
    std::unique_ptr<postgres::PgDatabase> writer_;
    QString insert_;
    std::atomic<bool> stop_ = false;
    std::atomic<int64_t> commits_ = 0;
    std::thread working_;
};

uint64_t Exchanges(Database& db, const std::function<void()>& work)
{
    const uint64_t before = db.RoundTrips();
    work();
    return db.RoundTrips() - before;
}

class ServerNewsTest : public test::ServerDatabaseTest {
protected:
    // Which of the tables the news of others' commits moved for the workstation while the work ran,
    // as it asks after it.
    static QString TablesMoved(postgres::PgDatabase& workstation, const QStringList& tables, const std::function<void()>& work)
    {
        workstation.DataVersion();
        std::vector<uint64_t> before;
        for (const QString& table : tables)
            before.push_back(workstation.SeenOthersTableVersion(table));
        work();
        workstation.DataVersion();
        QStringList moved;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            if (workstation.SeenOthersTableVersion(tables[i]) != before[size_t(i)])
                moved << tables[i];
        }
        return moved.join(',');
    }
    // The record's prune as it runs ten minutes on: every snapshot it took is old enough to be its
    // floor, and it runs until it has taken every row it may. Returns how many runs that took.
    int PruneTenMinutesOn(DataRoleSession& session)
    {
        AgeNewsMarks();
        int runs = 1;
        while (session.Value("SELECT qor_news_prune()") == "t" && runs < 1000)
            ++runs;
        return runs;
    }
    QString RecordRows() { return NewsValue(*db, "SELECT count(*) FROM qor_dd_changes"); }
    // Every snapshot the prunes took is that much older (past ten minutes unless told), but for those
    // a prune held open has locked: the server's clock cannot be moved.
    void AgeNewsMarks(int minutes = 11)
    {
        qor::test::RunAsSuperuser(target.database, QString("UPDATE qor_dd_news_marks SET taken = taken - interval '%1 minutes'"
                                                           " WHERE ctid = ANY (ARRAY(SELECT ctid FROM qor_dd_news_marks"
                                                           " FOR UPDATE SKIP LOCKED))").arg(minutes));
    }
    // The newest floor of the record and how far its sweep went, as "floor|swept".
    QString FloorAndSwept()
    {
        return NewsValue(*db, "SELECT floor::text || '|' || swept::text FROM qor_dd_news_sweep"
                              " ORDER BY taken DESC, swept DESC LIMIT 1");
    }
    // Whether the floor and sweep now see every transaction the earlier floor saw ended, and went
    // at least as far.
    bool NoFloorBehind(const QString& earlier)
    {
        const QStringList then = earlier.split('|');
        const QStringList now = FloorAndSwept().split('|');
        return NewsValue(*db, QString("SELECT (pg_snapshot_xmax('%1') >= pg_snapshot_xmax('%2') AND '%3'::xid8 >= '%4'::xid8"
                                      " AND NOT EXISTS (SELECT 1 FROM pg_snapshot_xip('%1') x"
                                      " WHERE pg_visible_in_snapshot(x, '%2')))::text")
                                  .arg(now[0], then[0], now[1], then[1])) == "true";
    }
};

}  // namespace

// Snapshots as the server gives them ("oldest running:next to begin:running ones"): a transaction
// of another that ended since the last one seen is news, whether it was running then or began
// after; one still running, or this session's own, is not.
TEST(PgCommitsSeen, TellsTheEndsOfOthersTransactionsFromSnapshots)
{
    struct Case {
        const char* name;
        const char* then;
        const char* now;
        std::vector<uint64_t> own;
        bool news;
    };
    const Case cases[] = {
        {"nothing moved", "100:105:101,103", "100:105:101,103", {}, false},
        {"one running then ended", "100:105:101,103", "100:105:103", {}, true},
        {"the oldest running ended", "100:105:100,103", "103:105:103", {}, true},
        {"one begun since ended", "100:105:", "100:106:", {}, true},
        {"one begun since still runs", "100:105:", "100:106:105", {}, false},
        {"this session's own ended", "100:105:", "100:106:", {105}, false},
        {"own and another's ended", "100:105:", "100:107:", {105}, true},
        {"own running then ended", "100:105:102", "105:105:", {102}, false},
        {"a snapshot that cannot be read", "100:105:", "garbage", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        postgres::PgCommitsSeen seen;
        EXPECT_TRUE(seen.OthersEndedBy(c.then)) << "the first snapshot is news";
        for (const uint64_t own : c.own)
            seen.NoteOwn(own);
        EXPECT_EQ(seen.OthersEndedBy(c.now), c.news);
        if (c.news)
            continue;
        EXPECT_FALSE(seen.OthersEndedBy(c.now)) << "a snapshot seen twice";
    }
}

// Whatever the data role sends on the channels the program once listened on, and however full a
// session that listens and never reads lets the server's queue grow, a workstation listens to
// nothing, its statements are answered, and a walk from the first record after another session's
// commit counts what it stored; so does one after an update and a delete.
TEST_F(ServerNewsTest, NoFloodOrFullQueueHidesAChangeOrStopsAWorkstation)
{
    struct Case {
        const char* name;
        const char* flooded;  // the channel, or none
    };
    const Case cases[] = {{"a quiet queue", nullptr}, {"a flood on the data's channel", "qor_data"},
                          {"a flood on the structure's channel", "qor_structure"}};
    const ServerTarget asData = test::AsDataRole(target);
    auto other = Database::Open(asData.ToText(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<NotificationFlood> flood;
        if (c.flooded)
            flood.emplace(target, c.flooded);
        auto workstation = std::shared_ptr<Database>(test::SecondSession(asData));
        TAdsTable table;
        table.SetDatabase(workstation);
        table.SetTableName("Person");
        table.Open();
        const int before = CountFromFirst(table);
        other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Stored elsewhere')");
        EXPECT_EQ(CountFromFirst(table), before + 1);
        other->ExecuteNative("UPDATE Person SET FirstName = 'Changed' WHERE LastName = 'Stored elsewhere'");
        bool changedSeen = false;
        for (table.First(); !table.Eof(); table.Next())
            changedSeen = changedSeen || table.FieldByName("FirstName")->AsString() == "Changed";
        EXPECT_TRUE(changedSeen);
        other->ExecuteNative("DELETE FROM Person WHERE LastName = 'Stored elsewhere'");
        EXPECT_EQ(CountFromFirst(table), before);
        EXPECT_EQ(NewsValue(*workstation, "SELECT count(*) FROM pg_listening_channels()"), "0");
        EXPECT_EQ(NewsValue(*workstation, "SELECT count(*) FROM pg_attribute WHERE attrelid = 'person'::regclass AND attnum > 0")
                      .toInt() > 0, true);
    }
}

// The news comes before what is read at it: a commit made after the version was taken and before
// the rows were read shows as a change at the next question, never as rows current at a version
// that already counts them.
TEST_F(ServerNewsTest, ACommitBetweenTheVersionAndTheReadIsSeenAtTheNextQuestion)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto workstation = test::SecondSession(asData);
    auto other = test::SecondSession(asData);
    const uint64_t taken = workstation->DataVersion();
    other->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Between')");
    EXPECT_EQ(NewsValue(*workstation, "SELECT count(*) FROM Person WHERE LastName = 'Between'"), "1");
    EXPECT_NE(workstation->DataVersion(), taken);
    const uint64_t quiet = workstation->DataVersion();
    EXPECT_EQ(workstation->DataVersion(), quiet) << "nothing committed since";
    workstation->ExecuteNative("INSERT INTO Person (LastName) VALUES ('Own')");
    const uint64_t afterOwn = workstation->DataVersion();
    EXPECT_EQ(workstation->SeenOthersVersion(), workstation->SeenOthersVersion());
    const uint64_t othersBefore = workstation->SeenOthersVersion();
    EXPECT_EQ(workstation->DataVersion(), afterOwn);
    EXPECT_EQ(workstation->SeenOthersVersion(), othersBefore) << "its own commit is no news of others";
}

// A detail opened at its master's record costs the one exchange that reads its rows, which also
// brings the news; walking it to its end and back to its master's next record asks nothing more.
// 20 record counts cost 20 exchanges. Neither grows while another table of the database, or another
// database of the server, takes commits without a pause between them; what another session commits
// to the tables read is still seen at the next count and the next walk from the first record.
TEST_F(ServerNewsTest, ExchangesDoNotGrowWithCommitsThatTouchNothingRead)
{
    constexpr int masters = 30;
    db->Begin();
    for (int id = 1; id <= masters; ++id) {
        db->ExecuteNative("INSERT INTO Atneed (ID, FuneralNo) VALUES (?, ?)", {Variant(id), Variant(QString("F%1").arg(id))});
        for (int line = 1; line <= 3; ++line)
            db->ExecuteNative("INSERT INTO AnXactions (ID, SaleCode) VALUES (?, ?)", {Variant(id), Variant(QString("L%1").arg(line))});
    }
    for (int id = 1; id <= 5; ++id)
        db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, ?)", {Variant(id), Variant(QString("Place %1").arg(id))});
    db->Commit();
    const ServerTarget asData = test::AsDataRole(target);
    const ServerTarget elsewhere = qor::test::NewServerDatabase();
    Database::Open(elsewhere.ToText(), test::FixtureTables()).reset();
    auto other = test::SecondSession(asData);

    auto workstation = std::shared_ptr<Database>(test::SecondSession(asData));
    TAdsTable contracts;
    contracts.SetDatabase(workstation);
    contracts.SetTableName("Atneed");
    contracts.SetIndexName("ID");
    contracts.Open();
    TDataSource source;
    source.SetDataSet(&contracts);
    TAdsTable lines;
    lines.SetDatabase(workstation);
    lines.SetTableName("AnXactions");
    lines.SetIndexName("ID");
    lines.SetMasterSource(&source);
    lines.SetMasterFields("ID");
    lines.Open();
    TAdsTable places;
    places.SetDatabase(workstation);
    places.SetTableName("Places");
    places.SetIndexName("Id");
    places.Open();

    struct Cost {
        uint64_t walk = 0;
        uint64_t counts = 0;
        uint64_t masterDetail = 0;
    };
    const auto measure = [&](BusyWriter* busy) {
        Cost cost;
        const auto between = [&] {
            if (busy)
                busy->AwaitCommits(3);
        };
        cost.walk = Exchanges(*workstation, [&] { EXPECT_EQ(CountFromFirst(places), 5); });
        for (int count = 0; count < 20; ++count) {
            between();
            cost.counts += Exchanges(*workstation, [&] { EXPECT_EQ(places.RecordCount(), 5); });
        }
        between();
        int details = 0;
        int walked = 0;
        cost.masterDetail = Exchanges(*workstation, [&] {
            for (contracts.First(); !contracts.Eof(); contracts.Next()) {
                for (lines.First(); !lines.Eof(); lines.Next())
                    ++details;
                if (++walked % 10 == 0)
                    between();
            }
        });
        EXPECT_EQ(details, 3 * masters);
        return cost;
    };
    measure(nullptr);  // each statement prepared once
    const Cost quiet = measure(nullptr);
    EXPECT_EQ(quiet.counts, 20u) << "a count brings the news with its answer";
    EXPECT_LE(quiet.masterDetail, masters + 4u) << "one exchange a master record, and the masters' windows";
    EXPECT_LE(quiet.walk, 2u) << "the walk's windows, which bring the news; no question of its own";
    struct Case {
        const char* name;
        ServerTarget target;
        const char* insert;
    };
    for (const Case& c : {Case{"another table of the database", asData, "INSERT INTO Funeral (DeceasedName) VALUES ('Busy')"},
                          Case{"another database of the server", elsewhere, "INSERT INTO Places (Name) VALUES ('Busy')"}}) {
        SCOPED_TRACE(c.name);
        BusyWriter busy(c.target, c.insert);
        busy.AwaitCommits(3);
        const Cost loaded = measure(&busy);
        EXPECT_EQ(loaded.counts, quiet.counts);
        EXPECT_EQ(loaded.walk, quiet.walk);
        EXPECT_EQ(loaded.masterDetail, quiet.masterDetail);
    }
    other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (6, 'Place 6')");
    EXPECT_EQ(places.RecordCount(), 6);
    other->ExecuteNative("UPDATE AnXactions SET SaleCode = 'Changed' WHERE ID = 1 AND SaleCode = 'L3'");
    other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (7, 'Place 7')");
    EXPECT_EQ(CountFromFirst(places), 7);
    contracts.First();
    QStringList codes;
    for (lines.First(); !lines.Eof(); lines.Next())
        codes << lines.FieldByName("SaleCode")->AsString();
    EXPECT_EQ(codes.join(','), "L1,L2,Changed");
}

// The tables another session's transactions wrote are what moves a table's version: a commit to
// one table leaves the rows of another current. A write undone with its savepoint is no news; a
// transaction begun before the question and committed after it, and one that sat idle in its
// transaction, are seen at the next question. The record cannot be written by the data role, nor
// its trigger called.
TEST_F(ServerNewsTest, OnlyTheTablesOthersWroteMoveTheirVersions)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto workstation = test::SecondSession(asData);
    auto other = test::SecondSession(asData);
    workstation->DataVersion();
    const auto moved = [&](const std::function<void()>& work) {
        const uint64_t places = workstation->TableVersion("Places");
        const uint64_t funeral = workstation->TableVersion("Funeral.adt");
        work();
        QStringList tables;
        if (workstation->TableVersion("Places") != places)
            tables << "Places";
        if (workstation->SeenTableVersion("Funeral") != funeral)
            tables << "Funeral";
        return tables.join(',');
    };
    EXPECT_EQ(moved([] {}), "");
    EXPECT_EQ(moved([&] { other->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Elsewhere')"); }), "Funeral");
    EXPECT_EQ(moved([&] { other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')"); }), "Places");
    EXPECT_EQ(moved([&] {
        other->Begin();
        other->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Undone')");
        other->Rollback();
    }), "");
    EXPECT_EQ(moved([&] {
        other->Begin();
        other->Begin();
        other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Undone')");
        other->Rollback();
        other->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Kept')");
    }), "") << "still running: nothing yet";
    EXPECT_EQ(moved([&] { other->Commit(); }), "Funeral") << "the savepoint rolled back took its table's record";
    // Begun before the question, committed after it; and a session idle in its transaction.
    other->Begin();
    other->ExecuteNative("UPDATE Places SET Name = 'Grove'");
    EXPECT_EQ(moved([] {}), "");
    EXPECT_EQ(moved([&] { other->Commit(); }), "Places");
    DataRoleSession idle(target);
    idle.Run("BEGIN; DELETE FROM Funeral");
    EXPECT_EQ(moved([] {}), "");
    EXPECT_EQ(moved([&] { idle.Run("COMMIT"); }), "Funeral");
    // The workstation's own commit is no news of others, for its table or any other.
    const uint64_t othersPlaces = workstation->SeenOthersTableVersion("Places");
    workstation->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (3, 'Own')");
    workstation->DataVersion();
    EXPECT_EQ(workstation->SeenOthersTableVersion("Places"), othersPlaces);

    for (const char* forbidden : {"INSERT INTO qor_dd_changes VALUES ('1', 'places')", "DELETE FROM qor_dd_changes",
                                  "UPDATE qor_dd_news_floor SET floor = '0'", "SELECT qor_table_changed()",
                                  "INSERT INTO qor_dd_news_sweep SELECT now(), pg_current_snapshot(), '0'",
                                  "DELETE FROM qor_dd_news_sweep", "INSERT INTO qor_dd_news_marks SELECT now(), '1:1:'",
                                  "UPDATE qor_dd_news_sweep SET held = '{}'",
                                  "SELECT qor_news_take(ARRAY(SELECT ctid FROM qor_dd_changes), '1:1:')"}) {
        SCOPED_TRACE(forbidden);
        DataRoleSession dataRole(target);
        EXPECT_NE(dataRole.Refusal(forbidden), "");
    }
}

// The answer to a write sent outside a transaction brings the news of what others committed before
// it: a window whose table another workstation changed just before is read again at its edge.
TEST_F(ServerNewsTest, NewsThatComesWithAWriteRefreshesTheWindows)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel'), (2, 'Grove')");
    const ServerTarget asData = test::AsDataRole(target);
    auto workstation = std::shared_ptr<Database>(test::SecondSession(asData));
    auto other = test::SecondSession(asData);
    TAdsTable places;
    places.SetDatabase(workstation);
    places.SetTableName("Places");
    places.SetIndexName("Id");
    places.Open();
    places.Next();
    ASSERT_EQ(places.FieldByName("Name")->AsString(), "Grove");
    other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (3, 'Hill')");
    const uint64_t seen = workstation->SeenOthersTableVersion("Places");
    const uint64_t ownTable = workstation->SeenOthersTableVersion("Funeral");
    workstation->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Own')");
    EXPECT_NE(workstation->SeenOthersTableVersion("Places"), seen) << "the write's answer brought the news";
    EXPECT_EQ(workstation->SeenOthersTableVersion("Funeral"), ownTable) << "its own write is no news of others";
    places.Next();
    EXPECT_FALSE(places.Eof());
    EXPECT_EQ(places.FieldByName("Name")->AsString(), "Hill");
    // So does a commit's.
    other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (4, 'Meadow')");
    const uint64_t beforeCommit = workstation->SeenOthersTableVersion("Places");
    workstation->Begin();
    workstation->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Own again')");
    EXPECT_EQ(workstation->SeenOthersTableVersion("Places"), beforeCommit) << "inside a transaction a write brings none";
    workstation->Commit();
    EXPECT_NE(workstation->SeenOthersTableVersion("Places"), beforeCommit);
}

// A table opened after another session changed its structure (another process's administrator,
// or another data set of this one) is opened as the server defines it now, with no question of
// its own: the structure's stamp comes with the first rows.
TEST_F(ServerNewsTest, ATableOpensAsTheServerDefinesItNowWhoeverChangedIt)
{
    db->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    auto second = std::shared_ptr<Database>(test::SecondSession(target));
    const auto fields = [&](const std::shared_ptr<Database>& handle) {
        TAdsTable places;
        places.SetDatabase(handle);
        places.SetTableName("Places");
        places.Open();
        EXPECT_EQ(places.FieldByName("Name")->AsString(), "Chapel");
        return places.FieldCount();
    };
    const int before = fields(second);
    const uint64_t opening = Exchanges(*second, [&] { fields(second); });
    db->Restructure("Places", "Region, Character, 10", "", "");
    EXPECT_EQ(fields(second), before + 1);
    EXPECT_EQ(fields(db), before + 1);
    EXPECT_EQ(Exchanges(*second, [&] { fields(second); }), opening) << "the stamp rides on the open's own read";
}

// The workstation's own writes, outside a transaction and in one, are no news of others even when
// another session's commit ends in the same while (the news its own commit brings included): only
// the other's table moves.
TEST_F(ServerNewsTest, ItsOwnWritesAreNoNewsBesideAnothersCommit)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto workstation = std::shared_ptr<postgres::PgDatabase>(test::SecondSession(asData));
    auto other = test::SecondSession(asData);
    TAdsTable funeral;
    funeral.SetDatabase(workstation);
    funeral.SetTableName("Funeral");
    funeral.Open();
    const QStringList tables = {"Places", "Funeral"};
    EXPECT_EQ(TablesMoved(*workstation, tables, [&] {
        workstation->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Own, alone')");
        workstation->Begin();
        workstation->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Own, in a transaction')");
        other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
        workstation->Commit();
    }), "Places");
    const uint64_t ownTable = workstation->SeenOthersTableVersion("Funeral");
    EXPECT_EQ(CountFromFirst(funeral), 2);
    other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Grove')");
    workstation->ExecuteNative("UPDATE Funeral SET DeceasedName = 'Own, changed' WHERE DeceasedName = 'Own, alone'");
    workstation->DataVersion();
    EXPECT_EQ(workstation->SeenOthersTableVersion("Funeral"), ownTable) << "an own update beside another's commit";
    EXPECT_EQ(CountFromFirst(funeral), 2);
}

// A transaction that writes several tables (a contract and its lines, one table again after
// another) moves every table it wrote, and only those, for the other workstations.
TEST_F(ServerNewsTest, EveryTableOneTransactionWroteMoves)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto workstation = test::SecondSession(asData);
    auto other = test::SecondSession(asData);
    const QStringList tables = {"Atneed", "AnXactions", "Places", "Funeral"};
    struct Case {
        const char* name;
        std::vector<const char*> writes;
        const char* moved;
    };
    const Case cases[] = {
        {"a contract and its lines",
         {"INSERT INTO Atneed (ID, FuneralNo) VALUES (1, 'F1')", "INSERT INTO AnXactions (ID, SaleCode) VALUES (1, 'L1')",
          "INSERT INTO AnXactions (ID, SaleCode) VALUES (1, 'L2')"},
         "Atneed,AnXactions"},
        {"the first table again after another",
         {"UPDATE Places SET Name = 'x'", "INSERT INTO Funeral (DeceasedName) VALUES ('Between')",
          "INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')"},
         "Places,Funeral"},
        {"three tables, each once",
         {"DELETE FROM AnXactions", "DELETE FROM Atneed", "DELETE FROM Places"}, "Atneed,AnXactions,Places"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TablesMoved(*workstation, tables, [&] {
            other->Begin();
            for (const char* write : c.writes)
                other->ExecuteNative(write);
            other->Commit();
        }), c.moved);
    }
}

// The record's rows go ten minutes on whatever a session of the data role holds open or locks (a
// transaction left open, the prune's old lock, every lock it may take on the record's tables, a
// prune of its own left open in its transaction), and
// the prune never takes a row a workstation that asked since its floor has yet to hear of: a change
// committed after that workstation's last question is told as news of its table alone; a writer
// open across prunes keeps its row until it ended and the others heard of it; a workstation that
// has not asked since the floor takes every table as changed.
TEST_F(ServerNewsTest, ThePruneTakesWhatIsTenMinutesOldAndNothingAWorkstationHasYetToHear)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto workstation = test::SecondSession(asData);
    auto other = test::SecondSession(asData);
    DataRoleSession pruner(target);
    DataRoleSession heldOpen(target);
    DataRoleSession locker(target);
    const QStringList tables = {"Places", "Funeral"};
    heldOpen.Run("BEGIN; INSERT INTO Funeral (DeceasedName) VALUES ('Held open')");
    locker.Run("SELECT pg_advisory_lock(3, 0)");
    locker.Run("BEGIN; LOCK TABLE qor_dd_changes, qor_dd_news_sweep, qor_dd_news_floor IN ACCESS SHARE MODE");
    for (const char* lock : {"SELECT * FROM qor_dd_news_sweep FOR UPDATE", "SELECT * FROM qor_dd_changes FOR KEY SHARE",
                             "LOCK TABLE qor_dd_news_sweep IN ROW EXCLUSIVE MODE", "SELECT * FROM qor_dd_news_marks",
                             "INSERT INTO qor_dd_news_held VALUES ('1')", "SELECT * FROM qor_dd_news_held FOR UPDATE",
                             "SELECT qor_news_hold('{1}')"}) {
        SCOPED_TRACE(lock);
        EXPECT_NE(DataRoleSession(target).Refusal(lock), "");
    }
    PruneTenMinutesOn(pruner);
    DataRoleSession heldPrune(target);
    AgeNewsMarks();
    heldPrune.Run("BEGIN; SELECT qor_news_prune()");

    EXPECT_EQ(TablesMoved(*workstation, tables, [&] {
        other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
        PruneTenMinutesOn(pruner);
    }), "Places") << "a change since the last question, the floor taken before it";
    PruneTenMinutesOn(pruner);
    EXPECT_EQ(RecordRows(), "0") << "the rows of every transaction that ended before the floor are gone";

    EXPECT_EQ(TablesMoved(*workstation, tables, [&] {
        heldOpen.Run("COMMIT");
        PruneTenMinutesOn(pruner);
    }), "Funeral") << "the writer left open across prunes";
    PruneTenMinutesOn(pruner);
    EXPECT_EQ(RecordRows(), "0") << "its row goes once a floor sees it ended";

    EXPECT_EQ(TablesMoved(*workstation, tables, [&] {
        other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (2, 'Grove')");
        PruneTenMinutesOn(pruner);
        PruneTenMinutesOn(pruner);
        EXPECT_EQ(RecordRows(), "0");
    }), "Places,Funeral") << "idle past the floor: every table";
    EXPECT_EQ(TablesMoved(*workstation, tables, [] {}), "") << "and then nothing more";
}

// One prune takes a bounded batch of the record's rows and says that it left some; a workstation
// then prunes again at its next question rather than a minute on, until the record is down to what
// is news to someone.
TEST_F(ServerNewsTest, APruneTakesABoundedBatchAndTheNextQuestionTheNext)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto other = test::SecondSession(asData);
    for (int id = 1; id <= 30; ++id)
        other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (?, 'Place')", {Variant(id)});
    constexpr int perTransaction = 200;
    qor::test::RunAsSuperuser(target.database, QString("INSERT INTO qor_dd_changes SELECT c.xid, 'other' || n FROM"
                                                       " qor_dd_changes c, generate_series(2, %1) n").arg(perTransaction));
    const int rows = RecordRows().toInt();
    ASSERT_GE(rows, 30 * perTransaction);
    DataRoleSession pruner(target);
    PruneTenMinutesOn(pruner);  // takes the snapshot that sees them all ended
    AgeNewsMarks();
    EXPECT_EQ(pruner.Value("SELECT qor_news_prune()"), "t");
    const int afterOne = RecordRows().toInt();
    EXPECT_GE(afterOne, rows - postgres::kNewsPrunedAtOnce - perTransaction);
    EXPECT_LT(afterOne, rows);

    auto workstation = test::SecondSession(asData);  // its first question prunes
    const int afterOpen = RecordRows().toInt();
    EXPECT_LT(afterOpen, afterOne);
    workstation->DataVersion();
    EXPECT_LT(RecordRows().toInt(), afterOpen) << "the next question went on";
    for (int question = 0; question < rows / postgres::kNewsPrunedAtOnce + 2; ++question)
        workstation->DataVersion();
    EXPECT_EQ(RecordRows(), "0");
}

// A catalogue made before the record (or before its present form, or with a table whose writes
// leave no record) is given it at the administrator's next open: then another session's commit is
// news of the tables it wrote alone, every table's included. Until then a workstation takes any
// commit of another as news of every table.
TEST_F(ServerNewsTest, AnOlderCatalogueGetsTheRecordAtTheAdministratorsOpen)
{
    struct Case {
        const char* name;
        const char* older;
    };
    const Case cases[] = {
        {"before the record", "DROP FUNCTION qor_table_changed() CASCADE; DROP FUNCTION qor_news_prune();"
                              " DROP TABLE qor_dd_changes, qor_dd_news_sweep, qor_dd_news_marks, qor_dd_news_floor"},
        {"a record whose floor is the oldest transaction running", "DROP TABLE qor_dd_news_sweep, qor_dd_news_marks"},
        {"a table that leaves no record", "DROP TRIGGER \"places$news\" ON places; DROP TRIGGER \"places$newsall\" ON places"},
        {"a sweep that keeps no list of the rows it left to others, and a row it left below the sweep",
         "ALTER TABLE qor_dd_news_sweep DROP COLUMN held, DROP COLUMN step;"
         " INSERT INTO qor_dd_news_sweep SELECT now(), pg_current_snapshot(), pg_snapshot_xmax(pg_current_snapshot());"
         " INSERT INTO qor_dd_changes VALUES ('3', 'left below the sweep')"},
    };
    const QStringList tables = {"Places", "Funeral"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerTarget older = qor::test::NewServerDatabase();
        Database::Open(older.ToText(), test::FixtureTables()).reset();
        qor::test::RunAsSuperuser(older.database, c.older);
        const ServerTarget asData = test::AsDataRole(older);
        auto other = test::SecondSession(asData);
        {
            auto before = test::SecondSession(asData);
            const QString moved = TablesMoved(*before, tables, [&] {
                other->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('Before')");
            });
            EXPECT_TRUE(moved == "Funeral" || moved == "Places,Funeral") << moved.toStdString();
        }
        test::SecondSession(older).reset();
        DataRoleSession pruner(older);
        EXPECT_EQ(pruner.Refusal("SELECT qor_news_prune()"), "");
        EXPECT_EQ(pruner.Value("SELECT count(*) FROM qor_dd_changes WHERE table_name = 'left below the sweep'"), "0");
        auto workstation = test::SecondSession(asData);
        EXPECT_EQ(TablesMoved(*workstation, tables, [&] {
            other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
        }), "Places");
        EXPECT_EQ(TablesMoved(*workstation, tables, [&] {
            other->ExecuteNative("INSERT INTO Funeral (DeceasedName) VALUES ('After')");
        }), "Funeral");
    }
}

// A snapshot the data role chose (one exported by a transaction it keeps open and imported by
// another that prunes, or a mark of it a record of an older form kept) never becomes the floor:
// the floor never sees less than before, nor does the sweep go back, and a workstation that asked
// between that snapshot and the floor is told of a change committed since, whose row the floor
// took. A prune in a transaction that reads one snapshot throughout takes no mark.
TEST_F(ServerNewsTest, NoSnapshotTheDataRoleChoseMovesTheFloorBackOrHidesACommittedChange)
{
    struct Case {
        const char* name;
        bool imported;  // else a mark of it left from before
    };
    const Case cases[] = {{"a snapshot exported and imported by the data role", true},
                          {"a mark of that snapshot left from before", false}};
    const ServerTarget asData = test::AsDataRole(target);
    const QStringList tables = {"Places", "Funeral"};
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto workstation = test::SecondSession(asData);
        auto other = test::SecondSession(asData);
        DataRoleSession pruner(target);
        DataRoleSession exporter(target);
        PruneTenMinutesOn(pruner);
        AgeNewsMarks(2);  // what the exported snapshot sees of the marks: none in the last minute
        const QString exported = exporter.Value("BEGIN ISOLATION LEVEL REPEATABLE READ; SELECT pg_export_snapshot()");
        const QString old = exporter.Value("SELECT pg_current_snapshot()");
        ASSERT_FALSE(exported.isEmpty());
        const QString moved = TablesMoved(*workstation, tables, [&] {
            other->ExecuteNative(QString("INSERT INTO Places (Id, Name) VALUES (%1, 'Missed')").arg(++id));
            PruneTenMinutesOn(pruner);  // takes a snapshot that sees it committed
            PruneTenMinutesOn(pruner);  // whose floor takes its row
            const QString newer = FloorAndSwept();
            AgeNewsMarks(2);  // the next prune takes a snapshot
            if (c.imported) {
                DataRoleSession importer(target);
                importer.Run(("BEGIN ISOLATION LEVEL REPEATABLE READ; SET TRANSACTION SNAPSHOT '" + exported + "'").toUtf8());
                EXPECT_EQ(importer.Value("SELECT pg_current_snapshot()"), old);
                importer.Value("SELECT qor_news_prune()");
                importer.Run("COMMIT");
                EXPECT_EQ(NewsValue(*db, "SELECT count(*) FROM qor_dd_news_marks WHERE seen::text = '" + old + "'"), "0");
            } else {
                qor::test::RunAsSuperuser(target.database, "INSERT INTO qor_dd_news_marks VALUES (clock_timestamp(), '" + old + "')");
            }
            PruneTenMinutesOn(pruner);
            EXPECT_TRUE(NoFloorBehind(newer)) << newer.toStdString() << " then " << FloorAndSwept().toStdString();
        });
        EXPECT_TRUE(moved.contains("Places")) << moved.toStdString();
        exporter.Run("ROLLBACK");
    }
}

// A mark bears the server's time when its snapshot is taken, not when the transaction that took
// it began: a prune in a transaction begun earlier marks a snapshot no older than it says.
TEST_F(ServerNewsTest, AMarkIsStampedWhenItsSnapshotIsTaken)
{
    DataRoleSession held(target);
    AgeNewsMarks();
    held.Run("BEGIN");
    const QString began = held.Value("SELECT now()");
    QDeadlineTimer bound(60000);
    while (held.Value("SELECT clock_timestamp() > now()") != "t" && !bound.hasExpired())
        QThread::yieldCurrentThread();
    held.Value("SELECT qor_news_prune()");
    held.Run("COMMIT");
    EXPECT_EQ(NewsValue(*db, "SELECT (max(taken) > '" + began + "'::timestamptz)::text FROM qor_dd_news_marks"), "true");
}

// The rows a prune deleted in a transaction held open while the others' prunes went past them, and
// then undone, go at the next prunes, whether it held one batch of the sweep, several, or the rows
// of a transaction that ran at the floor it moved from.
TEST_F(ServerNewsTest, RowsAPruneHeldOpenAndUndidGoAtTheNextPrunes)
{
    struct Case {
        const char* name;
        int heldCalls;
        bool writerAtFloor;
    };
    const Case cases[] = {{"one batch", 1, false}, {"three batches", 3, false},
                          {"the rows of a transaction running at the floor", 1, true},
                          {"the rows of more transactions than a prune tries again at once", 2, false}};
    const ServerTarget asData = test::AsDataRole(target);
    auto other = test::SecondSession(asData);
    DataRoleSession pruner(target);
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PruneTenMinutesOn(pruner);
        if (c.writerAtFloor) {
            DataRoleSession writer(target);
            writer.Run("BEGIN; INSERT INTO Funeral (DeceasedName) VALUES ('Running at the floor')");
            AgeNewsMarks();
            pruner.Value("SELECT qor_news_prune()");  // its mark sees the writer running
            writer.Run("COMMIT");
            PruneTenMinutesOn(pruner);
            ASSERT_EQ(RecordRows(), "1") << "kept: the floor saw it running";
        } else if (c.heldCalls == 2) {
            // Each its own transaction, one row each: the list holds more than one batch of them.
            qor::test::RunAsSuperuser(target.database, QString("DO $$ BEGIN FOR i IN 1..%1 LOOP"
                                                               " INSERT INTO places (id, name) VALUES (100000 + i, 'Place');"
                                                               " COMMIT; END LOOP; END $$").arg(postgres::kNewsPrunedAtOnce + 500));
            PruneTenMinutesOn(pruner);
        } else {
            for (int row = 0; row < 30; ++row)
                other->ExecuteNative(QString("INSERT INTO Places (Id, Name) VALUES (%1, 'Place')").arg(++id));
            qor::test::RunAsSuperuser(target.database, "INSERT INTO qor_dd_changes SELECT c.xid, 'other' || n FROM"
                                                       " qor_dd_changes c, generate_series(2, 250) n");
            PruneTenMinutesOn(pruner);  // takes the snapshot that sees them all ended
        }
        AgeNewsMarks();
        DataRoleSession heldPrune(target);
        heldPrune.Run("BEGIN");
        for (int call = 0; call < c.heldCalls; ++call)
            heldPrune.Value("SELECT qor_news_prune()");
        PruneTenMinutesOn(pruner);
        heldPrune.Run("ROLLBACK");
        ASSERT_NE(RecordRows(), "0") << "the undone prune's rows are back";
        PruneTenMinutesOn(pruner);
        EXPECT_EQ(RecordRows(), "0");
    }
}

// A writer open while a workstation asks, committed after: its news is told to that workstation
// whether the floor that takes its row was taken while it ran (its row is kept until the floor
// sees it ended) or after it committed (the workstation, whose snapshot saw it running, takes
// every table as changed, even where nothing else ended between that snapshot and the floor).
TEST_F(ServerNewsTest, AWriterOpenWhileAWorkstationAskedIsToldToItAfterAnAgedPrune)
{
    struct Case {
        const char* name;
        bool markWhileOpen;
        const char* moved;  // its table alone, or every table
    };
    const Case cases[] = {{"the floor taken while it ran", true, "Funeral"},
                          {"the floor taken after it committed", false, "Places,Funeral"}};
    const ServerTarget asData = test::AsDataRole(target);
    const QStringList tables = {"Places", "Funeral"};
    auto workstation = test::SecondSession(asData);
    DataRoleSession pruner(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing else may end between the workstation's question and the floor's snapshot where
        // that snapshot is to see no later transaction ended: tried again until the server was quiet.
        bool quiet = c.markWhileOpen;
        QString moved;
        QDeadlineTimer bound(60000);
        do {
            PruneTenMinutesOn(pruner);
            workstation->DataVersion();  // its next question is a minute off its prune
            DataRoleSession writer(target);
            writer.Run("BEGIN; INSERT INTO Funeral (DeceasedName) VALUES ('Open across')");
            AgeNewsMarks();
            if (c.markWhileOpen)
                pruner.Value("SELECT qor_news_prune()");
            const QString before = NewsValue(*db, "SELECT pg_snapshot_xmax(pg_current_snapshot())");
            moved = TablesMoved(*workstation, tables, [&] {
                writer.Run("COMMIT");
                if (!c.markWhileOpen) {
                    pruner.Value("SELECT qor_news_prune()");
                    quiet = NewsValue(*db, "SELECT pg_snapshot_xmax(seen) FROM qor_dd_news_marks ORDER BY taken DESC LIMIT 1")
                            == before;
                }
                PruneTenMinutesOn(pruner);
            });
        } while (!quiet && !bound.hasExpired());
        ASSERT_TRUE(quiet) << "the server never stayed quiet from a question to the next snapshot";
        EXPECT_EQ(moved, c.moved);
    }
}

// Nothing goes before its floor is ten minutes old: five minutes on, the row of a commit is kept;
// eleven minutes on, it goes.
TEST_F(ServerNewsTest, NothingGoesBeforeTheFloorIsTenMinutesOld)
{
    const ServerTarget asData = test::AsDataRole(target);
    auto other = test::SecondSession(asData);
    DataRoleSession pruner(target);
    PruneTenMinutesOn(pruner);
    PruneTenMinutesOn(pruner);
    ASSERT_EQ(RecordRows(), "0");
    other->ExecuteNative("INSERT INTO Places (Id, Name) VALUES (1, 'Chapel')");
    const auto pruneAll = [&] {
        while (pruner.Value("SELECT qor_news_prune()") == "t") {
        }
    };
    AgeNewsMarks(2);
    pruneAll();  // takes a snapshot that sees it committed
    AgeNewsMarks(5);
    pruneAll();
    EXPECT_EQ(RecordRows(), "1") << "no snapshot that sees it committed is ten minutes old yet";
    AgeNewsMarks(6);
    pruneAll();
    EXPECT_EQ(RecordRows(), "0");
}

// A mark that sees less than the floor never becomes the floor, even where the server was quiet
// between them (no transaction ID handed out, so both end at the same transaction): a mark of an
// older snapshot in whose running list stands a writer the floor sees ended would take the floor
// back for that writer, and a workstation that saw it running would not be told of it, its rows
// gone with the floor it had missed.
TEST_F(ServerNewsTest, AMarkOfTheFloorsEndThatSawAWriterRunningNeverBecomesTheFloor)
{
    const ServerTarget asData = test::AsDataRole(target);
    const QStringList tables = {"Places", "Funeral"};
    auto workstation = test::SecondSession(asData);
    DataRoleSession pruner(target);
    DataRoleSession writer(target);
    PruneTenMinutesOn(pruner);
    writer.Run("BEGIN; INSERT INTO Funeral (DeceasedName) VALUES ('Running then')");
    // A later transaction ended, so that the writer stands in the snapshot's running list.
    DataRoleSession(target).Run("INSERT INTO Places (Id, Name) VALUES (1, 'Ended after')");
    const QString older = DataRoleSession(target).Value("SELECT pg_current_snapshot()::text");
    ASSERT_NE(older.section(':', 2), "") << older.toStdString();
    const QString moved = TablesMoved(*workstation, tables, [&] {
        writer.Run("COMMIT");
        // The floor a prune took once the writer had ended, at the same end as the older snapshot,
        // its rows swept; and a mark of that older snapshot, newer than the floor and old enough.
        qor::test::RunAsSuperuser(target.database,
                                  "DELETE FROM qor_dd_news_sweep; DELETE FROM qor_dd_news_marks; DELETE FROM qor_dd_changes;"
                                  " INSERT INTO qor_dd_news_sweep (taken, floor, swept) SELECT clock_timestamp() - interval"
                                  " '20 minutes', (x || ':' || x || ':')::pg_snapshot, x::xid8 FROM (SELECT pg_snapshot_xmax('"
                                  + older + "')::text AS x) s;"
                                  " INSERT INTO qor_dd_news_marks VALUES (clock_timestamp() - interval '11 minutes', '"
                                  + older + "')");
        pruner.Value("SELECT qor_news_prune()");
    });
    EXPECT_EQ(moved, "Places,Funeral") << "the floor sees the writer ended that the workstation saw running";
    EXPECT_EQ(NewsValue(*db, "SELECT floor::text FROM qor_dd_news_sweep ORDER BY taken DESC, swept DESC LIMIT 1"),
              NewsValue(*db, "SELECT x || ':' || x || ':' FROM (SELECT pg_snapshot_xmax('" + older + "')::text AS x) s"));
}

// The administrator's open of a catalogue of an older form takes what bringing it up to date
// needs at once, or gives up at once and says so: a session of the data role left in a transaction
// that read the record's sweep (as a workstation's question reads it) never has the workstations
// wait behind the upgrade. Once it ended, the next open brings the catalogue up to date.
TEST_F(ServerNewsTest, AnUpgradeQueuesNoWorkstationBehindATransactionLeftOpen)
{
    const ServerTarget older = qor::test::NewServerDatabase();
    Database::Open(older.ToText(), test::FixtureTables()).reset();
    qor::test::RunAsSuperuser(older.database, "DROP TABLE qor_dd_news_held");
    DataRoleSession holder(older);
    const QString pid = holder.Value("SELECT pg_backend_pid()");
    holder.Run("BEGIN; SELECT count(*) FROM qor_dd_news_sweep");
    const test::Refusal refused = test::ServerFailure([&] { test::SecondSession(older).reset(); });
    EXPECT_EQ(refused.code, EADSDatabaseError::TableLocked) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains("older form") && refused.message.contains("try again"))
        << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(", in a transaction since ") &&
                refused.message.contains("server process " + pid + "."))
        << "the administrator is told whose session is in the way: " << refused.message.toStdString();
    auto workstation = test::SecondSession(test::AsDataRole(older));
    workstation->DataVersion();
    EXPECT_EQ(NewsValue(*workstation, "SELECT count(*) FROM pg_locks WHERE NOT granted"), "0") << "nothing waits";
    holder.Run("COMMIT");
    test::SecondSession(older).reset();
    EXPECT_EQ(NewsValue(*workstation, "SELECT (to_regclass('qor_dd_news_held') IS NOT NULL)::text"), "true");
}
