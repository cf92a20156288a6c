// The funeral table: case numbering from the two series, the case-list filter, the copies of a
// changed case number, the upgrade of older tables and the lookup by deceased.
#include "CaseFixture.h"
#include "tests/support/EngineSql.h"
#include "platform/db/schema/SchemaBuilder.h"
#include "records/QORFuneralTable.h"
#include "data/AdminTransaction.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/rtl/ProgramFolder.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include "platform/db/DatabaseCopy.h"
#include "tests/support/TestServer.h"
#include <QMetaProperty>
#include <QProcess>
#include <optional>
#include <set>

using qor::test::CaseFixture;
using qor::test::LogLines;
using qor::test::Script;

namespace {

namespace schema = qor::db::schema;

// Tests set the last numbers used, post cases through QORFuneralTable, and then read the Funeral
// and System tables by SQL. System keeps two separate series: LastFuneralNo for at-need cases,
// such as 2026-0042, and LastPreneedNo for preneed cases, such as P2026-0008.
class FuneralTable : public CaseFixture {
protected:
    // The name matters only where a test has two of these tables open at the same time.
    std::unique_ptr<QORFuneralTable> OpenFunerals(const QString& name = "Funerals") {
        auto table = std::make_unique<QORFuneralTable>();
        table->SetName(name);
        EXPECT_TRUE(table->Open());
        return table;
    }
    void SetSeries(const QString& lastFuneral, const QString& lastPreneed) {
        // An empty text is stored as NULL, which stands for a series that has not begun.
        db->ExecuteNative("UPDATE System SET LastFuneralNo = ?, LastPreneedNo = ?",
                          {lastFuneral.isEmpty() ? Variant() : Variant(lastFuneral),
                           lastPreneed.isEmpty() ? Variant() : Variant(lastPreneed)});
    }
    // A new case: the number the series proposes, or the typed one in its place.
    QString PostNewCase(QORFuneralTable& table, int deceasedId, bool drawAtneed, bool isAtneed,
                        const QString& typed = QString()) {
        // InsertNewFuneral starts the row and puts its proposal into FuneralNo, so a typed number
        // has to be set after it to take its place.
        table.InsertNewFuneral(drawAtneed);
        if (!typed.isEmpty()) table.FieldByName("FuneralNo")->SetAsString(typed);
        table.FieldByName("DeceasedID")->SetAsInteger(deceasedId);
        table.GetAtneed()->SetAsBoolean(isAtneed);
        table.Post();
        return Value("SELECT FuneralNo FROM Funeral WHERE DeceasedID = ?", {Variant(deceasedId)});
    }
};

// A data set made from the schema has its unique case and contract numbers from whoever made it
// (on a server, the administrator); a workstation's open leaves them be, so that the server logs
// no refused index from a workstation's role.
TEST_P(FuneralTable, ANewDataSetHasItsUniqueNumbersAndAnOpenMakesNone) {
    // The copy is opened without table definitions, so the indexes checked below have to come with
    // the copied content.
    const auto copy = qor::db::Database::Open(qor::test::NewDataLocation(GetParam(), tree.File("Copy")),
                                              std::vector<qor::db::TableDef>());
    qor::db::CopyDatabaseContent(*db, *copy);
    for (const char* index : {"funeral_funeralno_unique", "atneed_contractno_unique", "preneed_contractno_unique"}) {
        EXPECT_TRUE(qor::test::IndexIsMade(*db, index)) << index << " where the data set was made";
        EXPECT_TRUE(qor::test::IndexIsMade(*copy, index)) << index << " where it was copied to";
    }
    QFile serverLog(qor::test::Server().home + "/server.log");
    const bool onServer = GetParam() == qor::test::Engine::Postgres;
    // The server's log is shared with everything that ran before, so its size is taken first and
    // only what the open adds is read.
    const qint64 before = onServer ? QFileInfo(serverLog.fileName()).size() : 0;
    // Opening and closing is all a workstation does here; it must not try to make an index.
    OpenFunerals()->Close();
    if (!onServer) return;
    ASSERT_TRUE(serverLog.open(QIODevice::ReadOnly));
    serverLog.seek(before);
    const QByteArray logged = serverLog.readAll();
    // PostgreSQL writes this when a role that does not own the table tries to make an index on it.
    EXPECT_FALSE(logged.contains("must be owner of table funeral")) << logged.toStdString();
}

TEST_P(FuneralTable, NumbersNewCasesFromTheSeriesTheyWereDrawnFrom) {
    // drawAtneed picks the series the proposal comes from, and isAtneed is the mark on the case.
    // The stored number decides which series moves on: P2026-0100 typed on an at-need case
    // advances the preneed series. A typed number behind the last one, 2026-0005 against
    // 2026-0041, moves nothing. After 2026-9999 the number grows to five digits instead of
    // starting again.
    const struct {
        const char* what;
        const char* lastFuneral;
        const char* lastPreneed;
        bool drawAtneed;
        bool isAtneed;
        const char* typed;
        const char* stored;
        const char* afterFuneral;
        const char* afterPreneed;
    } cases[] = {
        {"first at-need of the year", "", "", true, true, "", "2026-0001", "2026-0001", ""},
        {"first preneed of the year", "", "", false, false, "", "P2026-0001", "", "P2026-0001"},
        {"at-need continues", "2026-0041", "P2026-0007", true, true, "", "2026-0042", "2026-0042", "P2026-0007"},
        {"preneed continues", "2026-0041", "P2026-0007", false, false, "", "P2026-0008", "2026-0041", "P2026-0008"},
        {"four digits roll over", "2026-9999", "", true, true, "", "2026-10000", "2026-10000", ""},
        {"typed at a change of year", "2025-0212", "", true, true, "2026-0001", "2026-0001", "2026-0001", ""},
        {"typed behind the series", "2026-0041", "", true, true, "2026-0005", "2026-0005", "2026-0041", ""},
        // The at-need number stays in its own series even when the case is not marked at-need.
        {"at-need number on an unmarked case", "2026-0041", "P2026-0007", true, false, "", "2026-0042",
         "2026-0042", "P2026-0007"},
        {"preneed number typed on an at-need case", "2026-0041", "P2026-0007", true, true, "P2026-0100",
         "P2026-0100", "2026-0041", "P2026-0100"},
    };
    int deceasedId = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Several rounds store the same number, such as 2026-0042, so the earlier cases must go or
        // the unique index would refuse it.
        db->ExecuteNative("DELETE FROM Funeral");
        SetSeries(c.lastFuneral, c.lastPreneed);
        auto table = OpenFunerals();
        EXPECT_EQ(PostNewCase(*table, ++deceasedId, c.drawAtneed, c.isAtneed, c.typed), c.stored);
        EXPECT_EQ(System("LastFuneralNo"), c.afterFuneral);
        EXPECT_EQ(System("LastPreneedNo"), c.afterPreneed);
    }
}

TEST_P(FuneralTable, ProposingANumberWritesNothing) {
    SetSeries("2026-0041", "");
    auto table = OpenFunerals();
    // The same answer twice shows that asking does not use the number up.
    EXPECT_EQ(table->GetNewFuneralNo(true), "2026-0042");
    EXPECT_EQ(table->GetNewFuneralNo(true), "2026-0042");
    // Starting a case and giving it up leaves the series alone as well. The number is taken only
    // with the post, so a cancelled case makes no gap.
    table->InsertNewFuneral(true);
    table->Cancel();
    EXPECT_EQ(System("LastFuneralNo"), "2026-0041");
}

TEST_P(FuneralTable, ACaseWithoutANumberLeavesBothSeries) {
    SetSeries("2026-0041", "P2026-0007");
    auto table = OpenFunerals();
    // A plain Insert proposes no number, and the post does not make one up: the case is stored,
    // and both series stay as they were.
    table->Insert();
    table->FieldByName("DeceasedID")->SetAsInteger(5);
    table->GetAtneed()->SetAsBoolean(true);
    table->Post();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Funeral"), 1);
    EXPECT_EQ(System("LastFuneralNo"), "2026-0041");
    EXPECT_EQ(System("LastPreneedNo"), "P2026-0007");
}

TEST_P(FuneralTable, TwoTablesProposingTheSameNumberStoreTwoNumbers) {
    SetSeries("2026-0041", "");
    auto first = OpenFunerals("First");
    auto second = OpenFunerals("Second");
    first->InsertNewFuneral(true);
    second->InsertNewFuneral(true);
    // Neither case is posted yet, so both tables read 2026-0041 as the last number and propose
    // 2026-0042.
    EXPECT_EQ(first->FieldByName("FuneralNo")->AsString(), second->FieldByName("FuneralNo")->AsString());
    for (auto* table : {first.get(), second.get()}) {
        table->FieldByName("DeceasedID")->SetAsInteger(table == first.get() ? 1 : 2);
        table->GetAtneed()->SetAsBoolean(true);
        table->Post();
        EXPECT_FALSE(table->PostFailed());
    }
    // The first post takes 2026-0042. The second finds its proposal taken and moves on to
    // 2026-0043 by itself, without a message, because the user never chose the number.
    EXPECT_EQ(qor::test::JoinedColumn(*db, "SELECT FuneralNo FROM Funeral ORDER BY DeceasedID"), "2026-0042,2026-0043");
    EXPECT_EQ(System("LastFuneralNo"), "2026-0043");
}

TEST_P(FuneralTable, ATypedNumberThatIsTakenIsRefusedAndTheSeriesStays) {
    SetSeries("2026-0041", "");
    auto table = OpenFunerals();
    // This case takes 2026-0042, so the next proposal is 2026-0043 and the number typed below
    // differs from it. That difference marks it as typed, and it is refused instead of being
    // replaced by the next free one.
    PostNewCase(*table, 1, true, true);
    table->InsertNewFuneral(true);
    table->FieldByName("FuneralNo")->SetAsString("2026-0042");  // typed: the user's own choice
    table->FieldByName("DeceasedID")->SetAsInteger(2);
    table->GetAtneed()->SetAsBoolean(true);
    Script().ExpectEngineError("UNIQUE constraint failed: Funeral.FuneralNo");
    table->Post();
    EXPECT_TRUE(table->PostFailed()) << Script().ShownTexts().join('|').toStdString();
    table->Cancel();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Funeral"), 1);
    // The series stands where the first case left it; the refused post did not advance it.
    EXPECT_EQ(System("LastFuneralNo"), "2026-0042");
}

// A case whose number cannot be stored in its series is not stored either, whether it is posted
// alone or as one step of a larger unit of work: the user hears of the refusal once, the case
// stays in insert state with what was typed, and the series stays where it was. Once the refusal
// is gone, the same post stores both. A table on a connection of its own writes the series there,
// in its post's transaction (on a server the shared connections are two sessions).
TEST_P(FuneralTable, ACaseWhoseSeriesIsRefusedIsNotStored) {
    enum Where { Alone, InAGroup, OnTheAdministratorsConnection };
    for (const Where where : {Alone, InAGroup, OnTheAdministratorsConnection}) {
        SCOPED_TRACE(where == Alone ? "alone" : where == InAGroup ? "in a group of writes" : "on the administrator's connection");
        // Each round starts with no cases and the same last number, so the three ways of posting
        // are compared on equal terms.
        db->ExecuteNative("DELETE FROM Funeral");
        SetSeries("2026-0003", "");
        // The trigger refuses the update of the series and not the insert of the case. The case
        // can therefore be missing afterwards only because both writes belong together.
        qor::test::CreateRefusingTrigger(*db, "refuse_series", "BEFORE UPDATE ON System", "disk full");
        auto table = std::make_unique<QORFuneralTable>();
        table->SetName("Funerals");
        // The connection is chosen before the table is opened on it.
        if (where == OnTheAdministratorsConnection) table->SetAdsConnection(QORTable::AdssysConnection);
        ASSERT_TRUE(table->Open());
        std::optional<qor::AdminTransaction> group;
        // The group is begun only in its own round and stays empty in the others. The post then
        // becomes a part of this transaction instead of ending one itself.
        if (where == InAGroup) group.emplace("Entering a case");
        const size_t shownBefore = Script().Shown().size();
        Script().ExpectEngineError("disk full");
        EXPECT_EQ(PostNewCase(*table, 7, true, true), "<none>");
        EXPECT_TRUE(table->PostFailed());
        // Exactly one more message than before: the refusal must not be told again by the table,
        // the series or the group.
        EXPECT_EQ(Script().Shown().size(), shownBefore + 1) << Script().ShownTexts().join('|').toStdString();
        if (group) {
            // The group is marked as failed, so its commit returns false and nothing of it is
            // kept. It is ended before the tables are counted.
            group->Fail();
            EXPECT_FALSE(group->Commit());
            group.reset();
        }
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Funeral"), 0);
        EXPECT_EQ(System("LastFuneralNo"), "2026-0003");

        // With the trigger gone the post can succeed, and the next round can set the series again.
        qor::test::DropTrigger(*db, "refuse_series", "System");
        // Nothing is entered a second time. The row is still in insert state with deceased 7 and
        // its number, so posting it again is enough.
        table->Post();
        EXPECT_FALSE(table->PostFailed());
        EXPECT_EQ(Value("SELECT FuneralNo FROM Funeral WHERE DeceasedID = 7"), "2026-0004");
        EXPECT_EQ(System("LastFuneralNo"), "2026-0004");
    }
}

// The refusal as a workstation meets it on the server: another session holds the System row
// and does not let it go. The user who stops waiting hears once whose hold stopped the case, and
// neither the case nor its number is stored.
TEST_P(FuneralTable, ACaseWhoseSeriesRowAnotherSessionHoldsIsNotStored) {
    if (GetParam() != qor::test::Engine::Postgres) GTEST_SKIP() << "a row held by another session is the server's";
    SetSeries("2026-0003", "");
    auto table = OpenFunerals();
    // This makes PostgreSQL give up waiting for a lock after 100 milliseconds. The last argument
    // applies it to the whole session and not just to one transaction.
    QORTable::TrevalinConnection->Db().QueryNative("SELECT set_config('lock_timeout', '100ms', false)");
    const auto holder = qor::db::Database::Open(location);
    // FOR UPDATE holds the row only as long as its transaction is open, so the lock needs a
    // connection of its own and lasts until the rollback below.
    holder->Begin();
    holder->QueryNative("SELECT LastFuneralNo FROM System FOR UPDATE");
    // The order counts: first comes the question whether to go on waiting, answered with Cancel,
    // and then the error that ends the post.
    Script()
        .ExpectMessage("Another workstation holds a record of the table System and has not let it go for a while.",
                       IDCANCEL)
        .ExpectEngineError("Another workstation holds a record of the table System");
    EXPECT_EQ(PostNewCase(*table, 7, true, true), "<none>");
    EXPECT_TRUE(table->PostFailed());
    // Two texts in all, the question and the refusal.
    EXPECT_EQ(Script().Shown().size(), 2u) << Script().ShownTexts().join('|').toStdString();
    holder->Rollback();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Funeral"), 0);
    EXPECT_EQ(System("LastFuneralNo"), "2026-0003");
}

// Run only as the child of TwoProcessesNeverStoreTheSameNumber: posts 200 at-need cases on the
// data of the program folder it is given, with deceased IDs from its base on.
TEST(FuneralNumberChild, PostCases) {
    // The parent hands over the folder and the first ID in the environment. In an ordinary run the
    // folder is not set and the test is skipped.
    const QString folder = qEnvironmentVariable("QOR_CASE_CHILD_FOLDER");
    const int base = qEnvironmentVariableIntValue("QOR_CASE_CHILD_BASE");
    if (folder.isEmpty()) GTEST_SKIP() << "runs as a child process only";
    qor::test::TableStateGuard guard;
    // The folder has to be set before the table opens, since that is how the child finds its
    // parent's data.
    qor::SetProgramFolder(folder);
    QORFuneralTable table;
    ASSERT_TRUE(table.Open());
    for (int i = 1; i <= 200; ++i) {
        table.InsertNewFuneral(true);
        // The bases are 1000 and 2000, so the children use the IDs 1001 to 1200 and 2001 to 2200
        // and never the same one.
        table.FieldByName("DeceasedID")->SetAsInteger(base + i);
        table.GetAtneed()->SetAsBoolean(true);
        table.Post();
        // A refused post ends the child at once, and its exit code tells the parent.
        ASSERT_FALSE(table.PostFailed()) << i;
    }
}

TEST_P(FuneralTable, TwoProcessesNeverStoreTheSameNumber) {
    // Counting from 0 makes the last number equal to the number of cases stored.
    SetSeries("2026-0000", "");
    QProcess children[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QOR_CASE_CHILD_FOLDER", tree.Bin());
        env.insert("QOR_CASE_CHILD_BASE", QString::number(1000 * (i + 1)));
        // The child needs no display with this platform plugin.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        children[i].setProcessEnvironment(env);
        children[i].setProcessChannelMode(QProcess::MergedChannels);
        children[i].setWorkingDirectory(tree.Bin());
        // The child is this same test program, limited to the one test by name. Both are started
        // before either is waited for, so they compete for the numbers.
        children[i].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FuneralNumberChild.PostCases"});
    }
    for (auto& child : children) {
        // The wait has no time limit, as the children may hold each other up.
        ASSERT_TRUE(child.waitForFinished(-1));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
    // 400 cases with 400 different numbers, and the last one is 0400: no number was given twice
    // and none was skipped.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Funeral"), 400);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT FuneralNo) FROM Funeral"), 400);
    EXPECT_EQ(System("LastFuneralNo"), "2026-0400");
}

TEST_P(FuneralTable, FilterJoinsTheDateRangeAndTheStatus) {
    auto table = OpenFunerals();
    const TDateTime from = EncodeDate(2026, 1, 1), to = EncodeDate(2026, 1, 31);
    // A date of 0 adds no condition, and the parts that are present are joined with "and". Dates
    // are written month first and without leading zeros, 1/31/2026. The value 9 is none of the
    // named statuses and adds no condition either, so only the date is left.
    const struct {
        QorPnStatus status;
        TDateTime from, to;
        const char* filter;
    } cases[] = {
        {QorAllPreneedAtneed, 0, 0, ""},
        {QorAllPreneedAtneed, from, 0, "DeathDate >= '1/1/2026'"},
        {QorWasPreneed, from, to,
         "DeathDate >= '1/1/2026' and DeathDate <= '1/31/2026' and IsAtneed = True and HasPreneed = True"},
        {QorNeitherPnAr, 0, 0, "IsAtneed = False and HasPreneed = False"},
        {static_cast<QorPnStatus>(9), 0, to, "DeathDate <= '1/31/2026'"},
    };
    for (const auto& c : cases) {
        table->SetFuneralFilter(c.from, c.to, c.status);
        EXPECT_EQ(table->Filter(), c.filter) << int(c.status);
        // The first character of the expected text is tested: where the text is empty, the table
        // must not be filtered at all.
        EXPECT_EQ(table->Filtered(), *c.filter != 0) << int(c.status);
    }
}

TEST_P(FuneralTable, StatusStreamsByNameAndRebuildsTheFilter) {
    auto table = OpenFunerals();
    // The property is looked up by its name through Qt's meta object, without calling the setter
    // directly. For this the enum has to be known to Qt, with its values' names.
    const QMetaProperty property =
        table->metaObject()->property(table->metaObject()->indexOfProperty("PreneedFilter"));
    ASSERT_TRUE(property.isEnumType());
    EXPECT_STREQ(property.enumerator().valueToKey(QorUnservicedPn), "QorUnservicedPn");
    // Writing the property has to do the same as the setter and rebuild the filter at once.
    EXPECT_TRUE(property.write(table.get(), QVariant::fromValue(QorAllAtneed)));
    EXPECT_EQ(table->Filter(), "IsAtneed = True");
}

TEST_P(FuneralTable, FilterKeepsTheCasesOfTheStatus) {
    // Cases 1 and 3 have a preneed, and only case 3 died before 2026. The status alone therefore
    // keeps two cases, and a start of January 2026 leaves case 1.
    db->ExecuteNative("INSERT INTO Funeral (DeceasedID, IsAtneed, HasPreneed, DeathDate) VALUES "
                      "(1, TRUE, TRUE, '2026-01-05'), (2, TRUE, FALSE, '2026-01-06'), (3, FALSE, TRUE, '2025-12-30')");
    auto table = OpenFunerals();
    table->SetPreneedFilter(QorAllPreneed);
    EXPECT_EQ(table->RecordCount(), 2);
    table->SetFromDate(EncodeDate(2026, 1, 1));
    EXPECT_EQ(table->RecordCount(), 1);
    // With the status and the date both back at their neutral values the filter is switched off,
    // and case 2 shows again too.
    table->SetPreneedFilter(QorAllPreneedAtneed);
    table->SetFromDate(0);
    EXPECT_FALSE(table->Filtered());
    EXPECT_EQ(table->RecordCount(), 3);
}

class FuneralCopies : public FuneralTable {
protected:
    void SetUp() override {
        FuneralTable::SetUp();
        funerals = OpenFunerals();  // the tables' shared connections, which the statements run on
        // Funerals exist for deceased 1 and 2 only, while each of the three tables with copies
        // also has a row for deceased 3. That row shows what happens to a case without a funeral.
        db->ExecuteNative("INSERT INTO Funeral (DeceasedID, FuneralNo) VALUES (1, '2026-0001'), (2, '2026-0002')");
        for (const char* table : {"PersonEr", "Atneed", "Preneed"})
            db->ExecuteNative(QString("INSERT INTO %1 (DeceasedID, FuneralNo) VALUES (1, 'old'), (2, 'old'), (3, 'old')")
                                  .arg(table));
    }
    // The order by deceased makes the position in the text tell the case: the second number
    // belongs to deceased 2.
    QString Numbers(const QString& table) {
        return qor::test::JoinedColumn(*db, "SELECT FuneralNo FROM " + table + " ORDER BY DeceasedID");
    }
    std::unique_ptr<QORFuneralTable> funerals;
};

TEST_P(FuneralCopies, OneCaseOrEveryCaseWithAFuneral) {
    // The argument is a deceased ID, and 0 stands for every case. The result is the number of rows
    // updated.
    EXPECT_EQ(SqlFuneralUpdateEr(2), 1);
    EXPECT_EQ(Numbers("PersonEr"), "old,2026-0002,old");
    // One row in Atneed and one in Preneed, since the contracts are in two tables.
    EXPECT_EQ(SqlFuneralUpdateContracts(2), 2);
    EXPECT_EQ(Numbers("Atneed"), "old,2026-0002,old");
    // Row 2 is counted again although it already had the right number. Row 3 has no funeral to
    // copy from and keeps "old" rather than being emptied.
    EXPECT_EQ(SqlFuneralUpdateEr(0), 2);
    EXPECT_EQ(Numbers("PersonEr"), "2026-0001,2026-0002,old");
    // Two rows in each of the two contract tables.
    EXPECT_EQ(SqlFuneralUpdateContracts(0), 4);
    EXPECT_EQ(Numbers("Preneed"), "2026-0001,2026-0002,old");
}

TEST_P(FuneralCopies, AnEditedNumberIsCopiedWithoutTouchingTheSeries) {
    SetSeries("2026-0002", "");
    auto& table = funerals;
    // The rows were inserted by SQL after the table was opened, so it has to read them first.
    table->Refresh();
    ASSERT_TRUE(table->LocateInt("DeceasedID", 2));
    table->Edit();
    table->FieldByName("FuneralNo")->SetAsString("2026-0099");
    table->Post();
    // The number from before the edit is still at hand after the post.
    EXPECT_EQ(QORFuneralTable::RememberedFuneralNo, "2026-0002");
    for (const char* copy : {"PersonEr", "Atneed", "Preneed"}) EXPECT_EQ(Numbers(copy), "old,2026-0099,old") << copy;
    // 2026-0099 is ahead of the series, but changing an existing case does not advance it;
    // otherwise the next new case would become 2026-0100.
    EXPECT_EQ(System("LastFuneralNo"), "2026-0002");
}

TEST_P(FuneralCopies, AnUnchangedNumberIsNotCopied) {
    auto& table = funerals;
    table->Refresh();
    ASSERT_TRUE(table->LocateInt("DeceasedID", 2));
    table->Edit();
    // Another field is changed here. The copies differ from the case's number, yet they stay
    // "old", so it is a change of the number that starts the copying, not a difference.
    table->FieldByName("ServiceType")->SetAsString("Burial");
    table->Post();
    EXPECT_EQ(Numbers("PersonEr"), "old,old,old");
}

TEST_P(FuneralTable, FindFuneralRecordWithAndWithoutATable) {
    db->ExecuteNative("INSERT INTO Funeral (DeceasedID, FuneralNo) VALUES (7, '2026-0007')");
    // Without a table the function only answers whether the case exists. With one, it opens the
    // table if need be and leaves it on the row found.
    EXPECT_TRUE(FindFuneralRecord(7, nullptr));
    EXPECT_FALSE(FindFuneralRecord(8, nullptr));
    QORFuneralTable table;
    EXPECT_TRUE(FindFuneralRecord(7, &table));
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.FieldByName("FuneralNo")->AsString(), "2026-0007");
}

// ---- Upgrade ------------------------------------------------------------------------------------

class FuneralUpgrade : public CaseFixture {
protected:
    // Replaces the current table with one of an older layout: shorter fields, a field named Group,
    // and no unique index. The second number is left to the test, so that it can repeat the first
    // one.
    void MakeOldFuneral(const QString& secondNumber) {
        db->DropTable("Funeral");
        qor::db::TableDef old;
        old.name = "Funeral";
        old.fields = {schema::Char("FuneralNo", 11), schema::Int("DeceasedID"), schema::Char("Group", 20),
                      schema::Char("DeceasedName", 30), schema::Bool("IsAtneed")};
        db->CreateTable(old);
        // GROUP is a reserved word in SQL, so the field name has to be quoted. The third row has
        // neither a number nor a group, to show that missing values pass through the upgrade.
        db->ExecuteNative("INSERT INTO Funeral (FuneralNo, DeceasedID, \"Group\", DeceasedName) VALUES "
                          "('2020-0001', 1, 'North', 'Abel, Ann'), (?, 2, 'South', 'Baker, Bo'), "
                          "(NULL, 3, NULL, 'Cole, Cy')",
                          {Variant(secondNumber)});
    }
    QORDBRichEdit log;
};

TEST_P(FuneralUpgrade, OldLayoutGetsTheCurrentFieldsAndKeepsEveryRow) {
    MakeOldFuneral("2020-0002");
    UpgradeFuneral(&log);
    const auto def = db->TableDefinition("Funeral");
    ASSERT_TRUE(def);
    // The field gets a new name and its contents move along, as the joined rows below show for
    // North and South.
    EXPECT_EQ(def->FindField("Group"), nullptr);
    ASSERT_NE(def->FindField("CustomGroup"), nullptr);
    EXPECT_EQ(def->FindField("CustomGroup")->type, aftCiCharacter);
    // The name grows from 30 to 40 characters and the case number from 11 to 15, so no old value
    // can be cut off.
    EXPECT_EQ(def->FindField("DeceasedName")->length, 40);
    EXPECT_EQ(def->FindField("FuneralNo")->length, 15);
    EXPECT_EQ(def->FindField("FuneralNo")->type, aftCiCharacter);
    // In SQL, joining text with NULL gives NULL. The coalesce calls turn a missing value into a
    // dash, so the third row still appears.
    EXPECT_EQ(qor::test::JoinedColumn(*db,
                                      "SELECT DeceasedID || ':' || coalesce(FuneralNo, '-') || ':' || "
                                      "coalesce(CustomGroup, '-') || ':' || DeceasedName FROM Funeral ORDER BY DeceasedID",
                                      "|"),
              "1:2020-0001:North:Abel, Ann|2:2020-0002:South:Baker, Bo|3:-:-:Cole, Cy");
    const QStringList lines = LogLines(log);
    EXPECT_EQ(lines.first(), "Checking Funeral");
    EXPECT_EQ(lines.last(), "Checking Funeral - Done");

    // The layout is current now: a second run changes nothing and writes only its two lines.
    QORDBRichEdit again;
    UpgradeFuneral(&again);
    EXPECT_EQ(LogLines(again), QStringList({"Checking Funeral", "Checking Funeral - Done"}));
    // And the numbers are unique from now on.
    EXPECT_THROW(db->ExecuteNative("INSERT INTO Funeral (FuneralNo, DeceasedID) VALUES ('2020-0001', 9)"),
                 EDatabaseError);
}

TEST_P(FuneralUpgrade, DuplicateNumbersAreListedInsteadOfFailing) {
    // Cases 1 and 2 now share 2020-0001, which rules out a unique index on the number.
    MakeOldFuneral("2020-0001");
    UpgradeFuneral(&log);
    const QStringList lines = LogLines(log);
    // The duplicates are reported for someone to settle. The upgrade still runs to its end, with
    // all three rows kept and the fields widened.
    EXPECT_TRUE(lines.contains("Case number 2020-0001 is used by 2 cases")) << lines.join('|').toStdString();
    EXPECT_EQ(lines.last(), "Checking Funeral - Done");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Funeral"), 3);
    EXPECT_EQ(db->TableDefinition("Funeral")->FindField("FuneralNo")->length, 15);
}

TEST_P(FuneralUpgrade, ATableThatWillNotOpenIsReportedInRedWithoutDone) {
    // With the table gone, the upgrade cannot open what it is meant to change.
    db->DropTable("Funeral");
    UpgradeFuneral(&log);
    const QStringList lines = LogLines(log);
    // The log has just the opening line and the error. A closing "Done" would make a failed
    // upgrade look finished.
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[1].startsWith("Unable to open funeral")) << lines[1].toStdString();
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::red));
}

}  // namespace

// FuneralNumberChild is a plain TEST and is not listed here, so it keeps the exact name by which
// the parent process starts it.
INSTANTIATE_TEST_SUITE_P(Engines, FuneralTable, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, FuneralCopies, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, FuneralUpgrade, qor::test::AllEngines(), qor::test::EngineTestName);
