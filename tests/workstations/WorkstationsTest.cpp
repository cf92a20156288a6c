// Several workstations on one server database at once, each a process of its own
// (qor_workstation) entering cases through the record tables: the numbers they draw, the totals
// they store and the locks they leave.
#include "data/AdminTransaction.h"
#include "data/QorAlias.h"
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/rtl/ProgramFolder.h"
#include "records/QORFuneralTable.h"
#include "records/Qorpersontable.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/EngineData.h"
#include "tests/support/TestEngines.h"
#include "records/UniqueNumbers.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using qor::db::Database;

constexpr int kWorkstations = 8;
constexpr int kCasesEach = 25;
// Workstations killed at a random moment of their work (about 45 s under the sanitizers);
// QOR_KILL_TRIALS sets another number for a run by hand.
constexpr int kKillTrials = 100;
// The moments to kill at: from the program's start to past the end of its first case.
constexpr int kLatestKillMs = 900;

// What a case enters (the sample host's case run): a deceased and two relatives, one at-need
// contract, whose lines (with the two sales taxes) leave this balance.
constexpr int kPeoplePerCase = 3;
constexpr double kContractAmount = 4760;
constexpr double kBalance = 3760;

QString WorkstationProgram() { return QCoreApplication::applicationDirPath() + "/qor_workstation"; }

// Workstation processes whose program folder (Prog, in the test's own folder) holds the ads.ini
// of their funeral home.
class WorkstationPrograms {
protected:
    QString ProgramFolder() const { return temp.File("Prog"); }

    // Over the network the workstations check the server by the installation's authority.
    void NameServerAuthority() const {
        temp.Write("Prog/Security.ini", "[Database Server]\r\nCAFile=" + qor::test::Server().caFile.toUtf8() + "\r\n");
    }

    std::unique_ptr<QProcess> StartWorkstation(int station, int cases) {
        return Start({ProgramFolder(), QString::number(cases), temp.File(QStringLiteral("Exports%1").arg(station))});
    }

    std::unique_ptr<QProcess> Start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(WorkstationProgram(), arguments);
        EXPECT_TRUE(process->waitForStarted()) << process->errorString().toStdString();
        return process;
    }

    // Waits for a workstation to end; its output.
    QString Finish(QProcess& process) {
        process.waitForFinished(-1);
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        return output;
    }

    // Runs one workstation to its end; its output.
    QString RunWorkstation(int station, int cases) { return Finish(*StartWorkstation(station, cases)); }

    // This process as one more workstation of the funeral home.
    void JoinAsWorkstation() const {
        qunsetenv("adsini_path");
        qor::SetProgramFolder(ProgramFolder());
    }

    // The case numbers of an open case list, walked from its first case.
    static std::string Walk(QORFuneralTable& funerals) {
        QStringList numbers;
        for (funerals.First(); !funerals.Eof(); funerals.Next()) numbers << funerals.FieldByName("FuneralNo")->AsString();
        return numbers.join(' ').toStdString();
    }

    // This year's first at-need case numbers.
    static std::string CaseNumbers(int count) {
        QStringList numbers;
        for (int n = 1; n <= count; ++n)
            numbers << QString::number(QDate::currentDate().year()) + QStringLiteral("-%1").arg(n, 4, 10, QChar('0'));
        return numbers.join(' ').toStdString();
    }

    qor::test::TempFolder temp;
};

// A server database made from the schema as the administrator makes it for a funeral home,
// and a program folder whose alias QOR names it for the data role, as a workstation has it.
class ServerWorkstations : public ::testing::Test, protected WorkstationPrograms {
protected:
    void SetUp() override {
        qor::db::ServerTarget target = qor::test::NewServerDatabase(QStringLiteral("ADSSYS"));
        location = target.ToText();
        admin = Database::Open(location);
        admin->ExecuteNative("INSERT INTO System (LastFuneralNo, LastPreneedNo) VALUES (NULL, NULL)");
        // As the upgrade makes them on an installation's data.
        EXPECT_TRUE(qor::EnsureUniqueValues(*admin, "Funeral", "FuneralNo").isEmpty());
        EXPECT_TRUE(qor::EnsureUniqueValues(*admin, "Atneed", "ContractNo").isEmpty());
        // The alias as the alias editor writes a remote one: the share names the database.
        const QString path = "//127.0.0.1/" + target.database + "/qor.add";
        temp.Write("Prog/ads.ini", ("[Databases]\r\nQOR=" + path + ";D\r\n[QOR_info]\r\nUsername=Trevalin\r\n"
                                    "ServerType=Remote\r\n[" + Path2Url(path) + "]\r\nLAN_IP=127.0.0.1\r\nLAN_PORT=" +
                                    QString::number(qor::test::Server().port) + "\r\n")
                                       .toUtf8());
        NameServerAuthority();
    }

    std::string Column(const QString& sql) {
        QStringList values;
        for (const auto& row : admin->QueryNative(sql).rows) values << row.at(0).AsString();
        return values.join(' ').toStdString();
    }
    int Count(const QString& sql) { return admin->QueryNative(sql).rows.at(0).at(0).AsInteger(); }

    // Advisory locks held on this database by any session but the checking one; records only
    // (their locks have one 64-bit key, where table uses and series have two numbers).
    int LocksLeft(bool recordsOnly = false) {
        return Count(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                                    "WHERE l.locktype = 'advisory' AND d.datname = current_database() "
                                    "AND l.pid <> pg_backend_pid()") +
                     (recordsOnly ? " AND l.objsubid = 1" : ""));
    }

    // The server notices a killed workstation's session when it next reads from it; wait for that.
    int LocksLeftOnceSessionsEnd(bool recordsOnly = false) {
        QElapsedTimer waited;
        waited.start();
        int locks = LocksLeft(recordsOnly);
        while (locks > 0 && waited.elapsed() < 10000) {
            QThread::msleep(20);
            locks = LocksLeft(recordsOnly);
        }
        return locks;
    }

    // Every case whole: its numbers in one series without a gap, one contract under the case's
    // number with the right totals and lines, its people and its funeral; every ID once.
    void ExpectWholeCases(int cases) {
        const QString year = QString::number(QDate::currentDate().year());
        QStringList expected;
        for (int n = 1; n <= cases; ++n) expected << year + QStringLiteral("-%1").arg(n, 4, 10, QChar('0'));
        EXPECT_EQ(Column("SELECT FuneralNo FROM Funeral ORDER BY FuneralNo"), expected.join(' ').toStdString());
        EXPECT_EQ(Column("SELECT ContractNo FROM Atneed ORDER BY ContractNo"), expected.join(' ').toStdString());
        EXPECT_EQ(Column("SELECT LastFuneralNo FROM System"), expected.last().toStdString());
        EXPECT_EQ(Count("SELECT count(*) FROM Atneed a JOIN Funeral f ON f.DeceasedID = a.DeceasedID "
                        "AND f.FuneralNo = a.ContractNo"),
                  cases);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Atneed WHERE OriginalCharge <> %1 OR CurrentBalance <> %2")
                            .arg(kContractAmount).arg(kBalance)),
                  0);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Atneed a WHERE (SELECT sum(x.Amount) FROM AnXactions x "
                                       "WHERE x.ID = a.ID) <> %1").arg(kBalance)),
                  0);
        EXPECT_EQ(Count("SELECT count(*) FROM AnXactions x WHERE NOT EXISTS (SELECT 1 FROM Atneed a WHERE a.ID = x.ID)"),
                  0);
        EXPECT_EQ(Count("SELECT count(DISTINCT PersonID) FROM Person"), cases * kPeoplePerCase);
        EXPECT_EQ(Count("SELECT count(*) FROM Person"), cases * kPeoplePerCase);
        EXPECT_EQ(Count("SELECT count(*) FROM Person p JOIN Atneed a ON CAST(a.ID AS integer) = p.PersonID"), 0);
        // Two relatives, the informant, the purchaser and the cemetery.
        EXPECT_EQ(Count("SELECT count(*) FROM PersonEr"), cases * 5);
        for (const char* table : {"Details", "Disposition", "Military"})
            EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), cases) << table;
        EXPECT_EQ(Count("SELECT count(*) FROM NextNumber"), 0);
    }

    // The entries of every export file the workstations put in place, by contract number: the
    // comma format gives each entry a line with its number ("n,date,location,number,...").
    std::map<QString, int> ExportedEntries() {
        std::map<QString, int> entries;
        QDirIterator files(temp.File("."), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(',');
                if (fields.size() > 4 && !fields[3].isEmpty()) ++entries[QString::fromUtf8(fields[3])];
            }
        }
        return entries;
    }
    std::map<QString, int> PostedEntries() {
        std::map<QString, int> entries;
        for (const auto& row : admin->QueryNative("SELECT ContractNo, count(*) FROM AnXactions WHERE Posted "
                                                  "AND (Amount <> 0 OR Cost <> 0) GROUP BY ContractNo").rows)
            entries[row.at(0).AsString().trimmed()] = row.at(1).AsInteger();
        return entries;
    }
    static std::string Text(const std::map<QString, int>& entries) {
        QStringList lines;
        for (const auto& [number, count] : entries) lines << QStringLiteral("%1 %2").arg(number).arg(count);
        return lines.join('\n').toStdString();
    }
    QStringList LeftBesideExports() {
        QStringList left;
        QDirIterator files(temp.File("."), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains("/Export/") && (files.fileName().startsWith('.') || path.endsWith(".tmp") ||
                                              path.endsWith(".earlier")))
                left << path;
        }
        return left;
    }

    std::shared_ptr<Database> admin;
    QString location;
};

// Eight workstations enter twenty-five cases each at the same time. The first case of the home,
// which also makes its places, director and sale codes, is entered before they start.
TEST_F(ServerWorkstations, CasesEnteredAtOnceTakeEveryNumberOnce) {
    RunWorkstation(0, 1);
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int station = 1; station <= kWorkstations; ++station) stations.push_back(StartWorkstation(station, kCasesEach));
    for (auto& process : stations) {
        process->waitForFinished(-1);
        const QString output = QString::fromUtf8(process->readAll());
        EXPECT_EQ(process->exitCode(), 0) << output.toStdString();
        EXPECT_EQ(output.count(QStringLiteral("CASE ")), kCasesEach) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("DIALOG"))) << output.toStdString();
    }
    ExpectWholeCases(1 + kWorkstations * kCasesEach);
    EXPECT_EQ(LocksLeft(), 0);
}

// Workstations enter preneed arrangements at the same time: the preneed series gives every case
// its own number without a gap, and each contract takes its case's number once.
TEST_F(ServerWorkstations, PreneedNumbersDrawnAtOnceAreEachTakenOnce) {
    constexpr int kStations = 6;
    constexpr int kEach = 8;
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int station = 0; station < kStations; ++station)
        stations.push_back(Start({ProgramFolder(), "--preneed", QString::number(kEach)}));
    QStringList reported;  // by the workstations, as their users saw them
    for (auto& process : stations) {
        const QString output = Finish(*process);
        EXPECT_EQ(output.count(QStringLiteral("PRENEED ")), kEach) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("DIALOG"))) << output.toStdString();
        for (const QString& line : output.split(u'\n'))
            if (line.startsWith(QStringLiteral("PRENEED "))) reported << line.mid(8);
    }
    const QString year = QString::number(QDate::currentDate().year());
    QStringList expected;
    for (int n = 1; n <= kStations * kEach; ++n) expected << "P" + year + QStringLiteral("-%1").arg(n, 4, 10, QChar('0'));
    const std::string numbers = expected.join(' ').toStdString();
    reported.sort();
    QStringList pairs;
    for (const QString& number : expected) pairs << number + " " + number;
    EXPECT_EQ(reported.join('\n').toStdString(), pairs.join('\n').toStdString());
    EXPECT_EQ(Column("SELECT FuneralNo FROM Funeral ORDER BY FuneralNo"), numbers);
    EXPECT_EQ(Column("SELECT ContractNo FROM Preneed ORDER BY ContractNo"), numbers);
    EXPECT_EQ(Column("SELECT LastPreneedNo FROM System"), expected.last().toStdString());
    EXPECT_EQ(Column("SELECT LastFuneralNo FROM System"), "");
    EXPECT_EQ(Count("SELECT count(DISTINCT PreneedID) FROM Preneed"), kStations * kEach);
    EXPECT_EQ(Count("SELECT count(*) FROM Preneed p JOIN Funeral f ON f.DeceasedID = p.DeceasedID "
                    "AND f.FuneralNo = p.ContractNo AND f.FuneralNo = p.FuneralNo AND NOT f.IsAtneed AND f.HasPreneed"),
              kStations * kEach);
    EXPECT_EQ(LocksLeft(), 0);
}

// The fields of a table as the dictionary lists them and as the server made them, read by a
// session of its own.
std::pair<QStringList, QStringList> CatalogueAndColumns(const QString& location, const QString& table) {
    auto session = qor::test::SeparateSession(location);
    QStringList catalogue;
    for (const auto& field : session->TableDefinition(table)->fields) catalogue << field.name.toLower();
    QStringList columns;
    for (const auto& row : session->QueryNative("SELECT column_name FROM information_schema.columns WHERE table_name = ? "
                                                "AND column_name <> 'rowid' ORDER BY ordinal_position",
                                                {Variant(table.toLower())}).rows)
        columns << row.at(0).AsString();
    catalogue.sort();
    columns.sort();
    return {catalogue, columns};
}

// Workstations killed (SIGKILL) at random moments of entering cases, or of restructuring a table
// as the administrator: every case is there whole or not at all, the numbers go on without a gap,
// the dictionary lists the fields the table has, and a killed workstation holds no lock.
TEST_F(ServerWorkstations, AWorkstationKilledMidCaseLeavesNoHalfCaseAndNoLock) {
    RunWorkstation(0, 1);
    const int trials = qEnvironmentVariableIsSet("QOR_KILL_TRIALS") ? qEnvironmentVariableIntValue("QOR_KILL_TRIALS")
                                                                    : kKillTrials;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int kept = 1;
    int killed = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const bool restructure = trial % 4 == 3;
        auto process = restructure ? Start({ProgramFolder(), "--restructure", "5"}) : StartWorkstation(trial + 1, 2);
        const int moment = random.bounded(kLatestKillMs);
        const bool finished = process->waitForFinished(moment);
        if (!finished) {
            process->kill();
            ++killed;
        }
        process->waitForFinished(-1);
        const QString output = QString::fromUtf8(process->readAll());
        if (finished) {
            EXPECT_EQ(process->exitCode(), 0) << output.toStdString();
        }
        kept += output.count(QStringLiteral("CASE "));
        ASSERT_EQ(LocksLeftOnceSessionsEnd(), 0) << "trial " << trial << " killed at " << moment << " ms, seed " << seed;
    }
    const int cases = Count("SELECT count(*) FROM Funeral");
    EXPECT_GE(cases, kept) << "seed " << seed;
    std::printf("%d of %d workstations killed; %d cases kept (seed %u)\n", killed, trials, cases, seed);
    ExpectWholeCases(cases);
    const auto [catalogue, columns] = CatalogueAndColumns(location, QStringLiteral("Details"));
    EXPECT_EQ(catalogue.join(' ').toStdString(), columns.join(' ').toStdString());
    // The data goes on as before: the next workstation's case takes the next number.
    RunWorkstation(0, 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Funeral"), cases + 1);
    // Its posting run settled every run a kill stopped: each posted line is in the exports once,
    // no export holds a line that is not posted, and nothing of a run is left beside them.
    EXPECT_EQ(Text(ExportedEntries()), Text(PostedEntries())) << "seed " << seed;
    EXPECT_EQ(LeftBesideExports(), QStringList()) << "seed " << seed;
}

// A person in edit on one workstation is refused to another with the edit's message until the
// first posts (the other then reads the posted name at its refresh), cancels, or is killed.
TEST_F(ServerWorkstations, ARecordInEditIsRefusedToAnotherWorkstationUntilItsEditEnds) {
    RunWorkstation(0, 1);
    const int person = Count("SELECT min(PersonID) FROM Person");
    JoinAsWorkstation();
    qor::test::TableStateGuard state;
    QORPersonTable people;
    ASSERT_TRUE(people.Open());
    ASSERT_TRUE(people.Locate(QStringLiteral("PersonID"), Variant(person)));
    for (const QString ending : {"post", "cancel", "kill"}) {
        SCOPED_TRACE(ending.toStdString());
        QProcess editor;
        editor.setProcessChannelMode(QProcess::MergedChannels);
        editor.start(WorkstationProgram(), {ProgramFolder(), "--edit", QString::number(person)});
        QString said;
        while (!said.contains("EDITING") && editor.waitForReadyRead(-1)) said += QString::fromUtf8(editor.readAll());
        ASSERT_TRUE(said.contains("EDITING")) << said.toStdString();

        EXPECT_TRUE(people.RecordLocked());
        qor::test::Script().ExpectMessage("[dsBrowse]: The record is locked by another user: Person");
        people.Edit();
        EXPECT_EQ(people.State(), dsBrowse);

        if (ending == "kill") {
            editor.kill();
            editor.waitForFinished(-1);
            EXPECT_EQ(LocksLeftOnceSessionsEnd(true), 0);
        } else {
            editor.write((ending + "\n").toUtf8());
            editor.waitForFinished(-1);
            EXPECT_EQ(editor.exitCode(), 0) << QString::fromUtf8(editor.readAll()).toStdString();
        }
        EXPECT_FALSE(people.RecordLocked());
        people.Refresh();
        if (ending == "post") {
            EXPECT_EQ(people.FieldByName("LastName")->AsString(), "Edited");
        }
        people.Edit();
        EXPECT_EQ(people.State(), dsEdit);
        people.Cancel();
    }
    EXPECT_EQ(people.FieldByName("LastName")->AsString(), "Edited");
}

// Cases another workstation enters while this one has the case list open are there at this
// one's next walk, without a refresh.
TEST_F(ServerWorkstations, RowsPostedElsewhereAreSeenAtTheNextMove) {
    RunWorkstation(0, 1);
    JoinAsWorkstation();
    qor::test::TableStateGuard state;
    QORFuneralTable funerals;
    funerals.SetIndexName(QStringLiteral("FUNERAL NO"));
    ASSERT_TRUE(funerals.Open());
    EXPECT_EQ(Walk(funerals), CaseNumbers(1));
    RunWorkstation(1, 2);
    EXPECT_EQ(Walk(funerals), CaseNumbers(3));
    EXPECT_EQ(funerals.RecordCount(), 3);
}

// A table restructured by another workstation (the administrator's) while this one has it open
// is refused (a structure change needs the table free); once this one has closed it, the
// change goes through and this one's next open and write are made for the new structure.
TEST_F(ServerWorkstations, AStructureChangedElsewhereIsReadAfreshBeforeWriting) {
    JoinAsWorkstation();
    qor::test::TableStateGuard state;
    QORTable details;
    details.SetTableName(QStringLiteral("Details"));
    ASSERT_TRUE(details.Open());
    EXPECT_THROW(admin->Restructure("Details", "Remarks, character, 20", "DeathCounty", ""), EADSDatabaseError);
    details.Close();
    admin->Restructure("Details", "Remarks, character, 20", "DeathCounty", "");
    ASSERT_TRUE(details.Open());
    EXPECT_NE(details.FindField("Remarks"), nullptr);
    EXPECT_EQ(details.FindField("DeathCounty"), nullptr);
    details.Insert();
    details.FieldByName("Remarks")->SetAsString(QStringLiteral("Written"));
    details.FieldByName("DeceasedID")->SetAsInteger(7);
    details.Post();
    EXPECT_FALSE(details.PostFailed());
    EXPECT_EQ(Column("SELECT Remarks FROM Details WHERE DeceasedID = 7"), "Written");
}

// A person folded into another inside a group of writes, as the address book's replace does it:
// the copies of the kept person's name reach the case rows the folds moved to it, and a group
// that is undone leaves no copy behind. On a server the data and administrator connections are
// two sessions, and only the group's own sees the rows it moved.
TEST_F(ServerWorkstations, APersonFoldedInsideAGroupIsCopiedIntoTheRowsItMoved) {
    qunsetenv("adsini_path");
    qor::SetProgramFolder(ProgramFolder());
    qor::test::TableStateGuard state;
    admin->ExecuteNative("INSERT INTO Person (PersonID, FirstName, LastName, LastFirstMiddle, DeathDate) VALUES "
                         "(5, 'John', 'Obrien', 'Obrien, John', '2024-03-01'), "
                         "(9, 'Jon', 'Obrien', 'Obrien, Jon', '2024-02-28')");
    QORTable().CheckConnection();
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "undone");
        admin->ExecuteNative("DELETE FROM Funeral");
        admin->ExecuteNative("DELETE FROM Payor");
        for (const int id : {5, 9}) {
            admin->ExecuteNative("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName) VALUES (?, ?, 'old')",
                                 {Variant(QString("F%1").arg(id)), Variant(id)});
            admin->ExecuteNative("INSERT INTO Payor (PayorID, PersonID, SortName) VALUES (?, ?, 'old')",
                                 {Variant(100 + id), Variant(id)});
        }
        qor::AdminTransaction group(QStringLiteral("Replacing person 9 with person 5"));
        EXPECT_EQ(SqlPersonUpdateFuneral(5, 9), 2);
        EXPECT_EQ(SqlPersonUpdateOther(5, 9), 2);
        if (!kept) group.Fail();
        EXPECT_EQ(group.Commit(), kept);
        const std::string copied = kept ? "Obrien, John Obrien, John" : "old old";
        EXPECT_EQ(Column("SELECT DeceasedName FROM Funeral ORDER BY FuneralNo"), copied);
        EXPECT_EQ(Column("SELECT SortName FROM Payor ORDER BY PayorID"), copied);
        EXPECT_EQ(Column("SELECT DeceasedID FROM Funeral ORDER BY FuneralNo"), kept ? "5 5" : "5 9");
    }
}

// Workstations of a funeral home whose alias QOR names a data folder or a server database.
class Workstations : public ::testing::TestWithParam<qor::test::Engine>, protected WorkstationPrograms {
protected:
    void SetUp() override {
        const QString location = qor::test::NewDataLocation(GetParam(), temp.File("Data"));
        Database::Open(location)->ExecuteNative("INSERT INTO System (LastFuneralNo, LastPreneedNo) VALUES (NULL, NULL)");
        temp.Write("Prog/ads.ini", qor::test::DataAliases(location).toUtf8());
        if (GetParam() == qor::test::Engine::Postgres) NameServerAuthority();
    }
};

// A workstation inside a transaction of its own (a group of writes) sees at its next walk of an
// open case list the cases other workstations committed, as it does outside one. A data folder
// lets no other workstation commit while this one holds its write transaction: the other's case
// waits, and comes at the first walk after this one's commit.
TEST_P(Workstations, CasesCommittedElsewhereAreSeenInsideATransaction) {
    RunWorkstation(0, 1);
    JoinAsWorkstation();
    qor::test::TableStateGuard state;
    QORFuneralTable funerals;
    funerals.SetIndexName(QStringLiteral("FUNERAL NO"));
    ASSERT_TRUE(funerals.Open());
    EXPECT_EQ(Walk(funerals), CaseNumbers(1));
    RunWorkstation(1, 1);

    qor::AdminTransaction own(QStringLiteral("Looking on"));
    ASSERT_FALSE(own.Failed());
    EXPECT_EQ(Walk(funerals), CaseNumbers(2));  // committed before this transaction began
    auto other = StartWorkstation(2, 1);
    if (GetParam() == qor::test::Engine::Postgres) {
        Finish(*other);
        EXPECT_EQ(Walk(funerals), CaseNumbers(3));
        EXPECT_EQ(funerals.RecordCount(), 3);
        EXPECT_TRUE(own.Commit());
    } else {
        EXPECT_EQ(Walk(funerals), CaseNumbers(2));
        EXPECT_TRUE(own.Commit());
        Finish(*other);
    }
    EXPECT_EQ(Walk(funerals), CaseNumbers(3));
    EXPECT_EQ(funerals.RecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, Workstations, qor::test::AllEngines(), qor::test::EngineTestName);

}  // namespace
