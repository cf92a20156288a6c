// Record IDs from the counter table, series numbers, the highest ID in use and the cases that
// use an ID.
#include "TableFixture.h"
#include "data/AdminTransaction.h"
#include "data/RecordIds.h"
#include "tests/support/EngineSql.h"
#include "platform/db/EDBEngineError.h"
#include "platform/db/TDataSource.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/EngineSql.h"
#include <QCoreApplication>
#include <QProcess>
#include <set>

using qor::test::Column;
using qor::test::KeyIndex;
using qor::test::Script;
using qor::test::TableFixture;

namespace {

std::vector<qor::db::TableDef> IdTables() {
    auto tables = qor::test::TableFixtureTables();
    auto idTable = [](const QString& name, const QString& idField) {
        qor::db::TableDef table;
        table.name = name;
        table.fields = {Column(idField, aftInteger), Column("DeceasedId", aftInteger)};
        table.indexes = {KeyIndex(idField, idField, false)};
        return table;
    };
    tables.push_back(idTable("Professional", "ID"));
    tables.push_back(idTable("Payor", "PayorID"));
    tables.push_back(idTable("atneed", "ID"));
    tables.push_back(idTable("Preneed", "PreneedID"));
    tables.push_back(idTable("StdService", "ID"));
    tables.push_back(idTable("PersonEr", "PersonId"));
    qor::db::TableDef next;
    next.name = "NextNumber";
    next.fields = {Column("NextNumber", aftAutoInc)};
    tables.push_back(next);
    qor::db::TableDef system;
    system.name = "System";
    system.fields = {Column("LastFuneralNo", aftCharacter, 15), Column("LastPreneedNo", aftCharacter, 15)};
    tables.push_back(system);
    return tables;
}

class RecordIds : public TableFixture {
protected:
    void SetUp() override {
        OpenData(IdTables());
        db->ExecuteNative("INSERT INTO System (LastFuneralNo, LastPreneedNo) VALUES (NULL, NULL)");
    }
    int Count(const QString& sql) { return db->QueryNative(sql).rows.at(0).at(0).AsInteger(); }
    QString Stored(const QString& field) {
        return db->QueryNative("SELECT " + field + " FROM System").rows.at(0).at(0).AsString();
    }
};

TEST_P(RecordIds, NewIdsIncreaseAndTheCounterTableStaysEmpty) {
    const int first = GetNewID();
    const int second = GetNewID();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NextNumber"), 0);
}

// A draw is one question to the server, in the caller's transaction or on its own.
TEST_P(RecordIds, ADrawIsOneExchange) {
    if (!qor::test::OnServer(*db)) GTEST_SKIP() << "a data folder makes no exchanges";
    const int first = GetNewID();
    ASSERT_GT(first, 0);
    qor::db::Database& shared = QORTable::TrevalinConnection->Db();
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "on its own");
        if (inTransaction) shared.Begin();
        const uint64_t before = shared.RoundTrips();
        EXPECT_GT(GetNewID(), first);
        EXPECT_EQ(shared.RoundTrips() - before, 1u);
        if (inTransaction) shared.Commit();
    }
}

TEST_P(RecordIds, NoIdIsHandedOutTwiceAfterRowsAreDeleted) {
    std::set<int> ids;
    for (int i = 0; i < 20; ++i) {
        const int id = GetNewID();
        EXPECT_TRUE(ids.insert(id).second) << id;
        // Someone clears the counter table (as a pack after a crash would): still no repeat.
        if (i % 5 == 0) db->ExecuteNative("DELETE FROM NextNumber");
    }
}

// A record stored under the next ID by other means than a draw (an import, another program): the
// next new ID goes past it, in every table whose IDs the counter hands out, whether the row came
// in new or was changed to that ID.
TEST_P(RecordIds, NoNewIdIsOneARecordHoldsAlready) {
    const std::pair<const char*, const char*> served[] = {{"Places", "ID"},   {"Professional", "ID"},
                                                          {"Payor", "PayorID"}, {"atneed", "ID"},
                                                          {"Preneed", "PreneedID"}, {"StdService", "ID"}};
    for (const auto& [table, field] : served) {
        SCOPED_TRACE(table);
        const int inserted = GetNewID() + 1;
        db->ExecuteNative(QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, field), {inserted});
        const int changed = GetNewID() + 1;
        db->ExecuteNative(QString("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, field), {changed, inserted});
        EXPECT_GT(GetNewID(), changed);
    }
}

TEST_P(RecordIds, AFailedPostGivesNoIdAndDeletesNoOtherRow) {
    // A row left behind by another workstation stays; the counter cannot post (read-only file).
    db->ExecuteNative("INSERT INTO NextNumber (NextNumber) VALUES (500)");
    qor::test::CreateRefusingTrigger(*db, "refuse", qor::test::IdDrawEvent(*db), "disk full");
    Script().ExpectEngineError("");
    EXPECT_EQ(GetNewID(), 0);
    EXPECT_EQ(Script().Shown().size(), 1u) << "the refusal is told once";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NextNumber WHERE NextNumber = 500"), 1);
}

// Run only as the child of TwoProcessesNeverDrawTheSameId: draws IDs on the data of the
// program folder it is given and writes them, one a line, to the file it is given.
TEST(RecordIdChild, DrawIds) {
    const QString folder = qEnvironmentVariable("QOR_ID_CHILD_FOLDER");
    const QString out = qEnvironmentVariable("QOR_ID_CHILD_OUT");
    if (folder.isEmpty() || out.isEmpty()) GTEST_SKIP() << "runs as a child process only";
    qor::test::TableStateGuard guard;
    qor::SetProgramFolder(folder);
    QStringList ids;
    for (int i = 0; i < 500; ++i) ids << QString::number(GetNewID());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ids.join('\n').toUtf8());
}

TEST_P(RecordIds, TwoProcessesNeverDrawTheSameId) {
    QProcess children[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QOR_ID_CHILD_FOLDER", tree.Bin());
        env.insert("QOR_ID_CHILD_OUT", tree.File(QString("ids%1.txt").arg(i)));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        children[i].setProcessEnvironment(env);
        children[i].setProcessChannelMode(QProcess::MergedChannels);
        children[i].setWorkingDirectory(tree.Bin());  // the current folder may be a removed temp folder
        children[i].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecordIdChild.DrawIds"});
    }
    std::set<int> ids;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(children[i].waitForFinished(-1));
        EXPECT_EQ(children[i].exitCode(), 0) << children[i].readAll().toStdString();
        const QStringList lines = qor::test::InstallTree::Read(tree.File(QString("ids%1.txt").arg(i))).split('\n');
        EXPECT_EQ(lines.size(), 500);
        for (const QString& line : lines) {
            EXPECT_GT(line.toInt(), 0);
            ids.insert(line.toInt());
        }
    }
    EXPECT_EQ(ids.size(), 1000u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NextNumber"), 0);
}

// An ID is drawn inside the group of writes that uses it: a group that is rolled back leaves no
// gap in the IDs, as it leaves no rows.
TEST_P(RecordIds, AnIdDrawnInAGroupThatIsRolledBackIsDrawnAgain) {
    auto places = Table("Places");  // a form's table makes the shared connection first
    ASSERT_TRUE(places->Open());
    int drawn = 0;
    {
        qor::AdminTransaction group("Entering a case");
        drawn = GetNewID();
        ASSERT_GT(drawn, 0);
    }  // never committed
    EXPECT_EQ(GetNewID(), drawn);
    EXPECT_EQ(GetNewID(), drawn + 1);
}

TEST(NextInSeries, IncrementsTheLastDigitRun) {
    const struct {
        const char* text;
        const char* next;
    } cases[] = {
        {"2026-0000", "2026-0001"}, {"P2026-0009", "P2026-0010"}, {"2026-9999", "2026-10000"},
        {"0099", "0100"},           {" 12 ", "13"},                {"5A", "6"},
        {"A1B", "A2"},              {"ABC", "ABC"},                {"", ""},
        {"9", "10"},                {"P2026-99999999999", "P2026-100000000000"},  // beyond 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(NextInSeries(c.text), c.next) << c.text;
}

TEST_P(RecordIds, NewAutonumberStartsOrContinuesTheSeriesWithoutSaving) {
    Script().SetNow(EncodeDate(2026, 5, 1));
    EXPECT_EQ(GetNewAutonumber("LastFuneralNo", ""), "2026-0001");
    EXPECT_EQ(GetNewAutonumber("LastPreneedNo", "P"), "P2026-0001");
    EXPECT_EQ(Stored("LastFuneralNo"), "");
    db->ExecuteNative("UPDATE System SET LastFuneralNo = '2025-0042'");
    EXPECT_EQ(GetNewAutonumber("LastFuneralNo", ""), "2025-0043");

    Script().ExpectMessage("Field NoSuchField is missing");
    EXPECT_EQ(GetNewAutonumber("NoSuchField", ""), "");
}

TEST_P(RecordIds, SaveNewAutonumberNeverMovesTheSeriesBack) {
    SaveNewAutonumber("LastFuneralNo", "2026-0005");
    EXPECT_EQ(Stored("LastFuneralNo"), "2026-0005");
    SaveNewAutonumber("LastFuneralNo", "2026-0003");  // a slower workstation
    EXPECT_EQ(Stored("LastFuneralNo"), "2026-0005");
    SaveNewAutonumber("LastFuneralNo", "2026-10000");
    EXPECT_EQ(Stored("LastFuneralNo"), "2026-10000");

    Script().ExpectMessage("Field NoSuchField is missing").ExpectMessage("Didn't Find Field");
    EXPECT_FALSE(SaveNewAutonumber("NoSuchField", "1"));
}

// A write of the series that is refused: on its own it is reported and gives false; as a step of
// a caller's unit of work it is raised to the caller unreported, so that the caller stops the
// whole unit and tells the user once. The stored number moves in neither case.
TEST_P(RecordIds, ARefusedSeriesIsReportedAloneAndRaisedToTheCallersWork) {
    db->ExecuteNative("UPDATE System SET LastFuneralNo = '2026-0003'");
    qor::test::CreateRefusingTrigger(*db, "refuse_series", "BEFORE UPDATE ON System", "disk full");
    Script().ExpectEngineError("disk full");
    EXPECT_FALSE(SaveNewAutonumber("LastFuneralNo", "2026-0004"));
    Script().ExpectEngineError("disk full");
    EXPECT_FALSE(RestartAutonumber("LastFuneralNo", "2026-0001"));
    EXPECT_EQ(Script().Shown().size(), 2u);

    auto places = Table("Places");  // a form's table makes the shared connection first
    ASSERT_TRUE(places->Open());
    {
        qor::AdminTransaction group("Entering a case");
        EXPECT_THROW(SaveNewAutonumber("LastFuneralNo", "2026-0004"), EDBEngineError);
        EXPECT_THROW(RestartAutonumber("LastFuneralNo", "2026-0001"), EDBEngineError);
    }
    EXPECT_EQ(Script().Shown().size(), 2u) << Script().ShownTexts().join('|').toStdString();
    EXPECT_EQ(Stored("LastFuneralNo"), "2026-0003");

    qor::test::DropTrigger(*db, "refuse_series", "System");
    EXPECT_TRUE(SaveNewAutonumber("LastFuneralNo", "2026-0004"));
    EXPECT_EQ(Stored("LastFuneralNo"), "2026-0004");
}

// Run only as the child of TwoProcessesNeverMoveTheSeriesBack: saves every other number of one
// series, ascending, on the data of the program folder it is given.
TEST(RecordIdChild, SaveSeries) {
    const QString folder = qEnvironmentVariable("QOR_ID_CHILD_FOLDER");
    const QString first = qEnvironmentVariable("QOR_ID_CHILD_FIRST");
    if (folder.isEmpty() || first.isEmpty()) GTEST_SKIP() << "runs as a child process only";
    qor::test::TableStateGuard guard;
    qor::SetProgramFolder(folder);
    for (int number = first.toInt(); number < 600; number += 2)
        SaveNewAutonumber("LastFuneralNo", QString("2026-%1").arg(number, 4, 10, QChar('0')));
}

// Two workstations saving the series at once: on SQLite for now. On the server the second
// one's edit of the System row is refused at once as locked, rather than waiting its turn as
// the data folder's write transaction does; that belongs to the work on several workstations.
class SeriesOfTwoProcesses : public RecordIds {};

TEST_P(SeriesOfTwoProcesses, TwoProcessesNeverMoveTheSeriesBack) {
    // Every change of the stored number is kept, so that a save that read the number before
    // the other workstation wrote a higher one, and wrote after it, shows.
    db->ExecuteNative("CREATE TABLE SeriesChanges (Before TEXT, After TEXT)");
    qor::test::CreateTrigger(*db, "keep_series", "AFTER UPDATE OF LastFuneralNo ON System", QString(),
                             "INSERT INTO SeriesChanges VALUES (old.LastFuneralNo, new.LastFuneralNo);",
                             "INSERT INTO SeriesChanges VALUES (old.LastFuneralNo, new.LastFuneralNo);");
    QProcess children[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QOR_ID_CHILD_FOLDER", tree.Bin());
        env.insert("QOR_ID_CHILD_FIRST", QString::number(i + 1));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        children[i].setProcessEnvironment(env);
        children[i].setProcessChannelMode(QProcess::MergedChannels);
        children[i].setWorkingDirectory(tree.Bin());
        children[i].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecordIdChild.SaveSeries"});
    }
    for (auto& child : children) {
        ASSERT_TRUE(child.waitForFinished(-1));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
    EXPECT_EQ(Stored("LastFuneralNo"), "2026-0599");
    const auto backwards =
        db->QueryNative("SELECT Before, After FROM SeriesChanges WHERE Before IS NOT NULL AND After < Before").rows;
    EXPECT_TRUE(backwards.empty()) << backwards.size() << " saves moved the series back, first from "
                                   << backwards.front().at(0).AsString().toStdString() << " to "
                                   << backwards.front().at(1).AsString().toStdString();
}

TEST_P(RecordIds, HighestIdOverEveryIdTable) {
    EXPECT_EQ(GetHighestID(nullptr), 0);
    AddPerson("Smith", "John");
    db->ExecuteNative("INSERT INTO Places (ID) VALUES (40)");
    db->ExecuteNative("INSERT INTO Preneed (PreneedID) VALUES (77), (12), (-5)");
    db->ExecuteNative("INSERT INTO Payor (PayorID) VALUES (-100)");
    EXPECT_EQ(GetHighestID(nullptr), 77);
    EXPECT_EQ(FindHighValue(nullptr, "Places", "ID"), 40);
}

TEST_P(RecordIds, HighestValueLeavesTheTableAsItWas) {
    db->ExecuteNative("INSERT INTO Places (ID) VALUES (3), (9), (4)");
    auto places = Table("Places", "Places");
    places->SetIndexName("ID");
    EXPECT_EQ(places->HighestValue(), 9);
    EXPECT_FALSE(places->Active());
    ASSERT_TRUE(places->Open());
    places->First();
    EXPECT_EQ(places->HighestValue(), 9);
    EXPECT_TRUE(places->Active());
}

TEST(ContractIdString, IsTwelveDigits) {
    EXPECT_EQ(QORTable::MakeContractIdString(4711), "000000004711");
    EXPECT_EQ(QORTable::MakeContractIdString(0), "000000000000");
}

TEST_P(RecordIds, IdInUseCountsDistinctCasesLeavingOneOut) {
    db->ExecuteNative("INSERT INTO PersonEr (PersonId, DeceasedId) VALUES (17, 12), (17, 12), (17, 30), (17, 31), (18, 40)");
    EXPECT_EQ(SqlIdInUse("PersonEr", "PersonId", 17, 0), 3);
    EXPECT_EQ(SqlIdInUse("PersonEr", "PersonId", 17, 12), 2);
    EXPECT_EQ(SqlIdInUse("PersonEr", "PersonId", 99, 0), 0);
}

TEST_P(RecordIds, IdInUseRefusesNamesTheDictionaryLacks) {
    const char* const bad[][2] = {{"NoTable", "PersonId"},
                                  {"PersonEr", "NoField"},
                                  {"PersonEr", "PersonId = PersonId or 1"},
                                  {"PersonEr; delete from Person", "PersonId"}};
    AddPerson("Smith", "John");
    for (const auto& names : bad) {
        Script().ExpectMessage("Counting cases: \n");
        EXPECT_EQ(SqlIdInUse(names[0], names[1], 17, 0), -1) << names[0] << " " << names[1];
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
}

TEST_P(RecordIds, StatusNamesTheDataSourceState) {
    EXPECT_EQ(GetStatus(nullptr), "null datasource");
    auto places = Table("Places", "Places");
    TDataSource source;
    source.SetDataSet(places.get());
    EXPECT_EQ(GetStatus(&source), "dsInactive");
    ASSERT_TRUE(places->Open());
    places->Insert();
    EXPECT_EQ(GetStatus(&source), "dsInsert");
    places->Cancel();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, RecordIds, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, SeriesOfTwoProcesses, ::testing::Values(qor::test::Engine::Sqlite),
                         qor::test::EngineTestName);
