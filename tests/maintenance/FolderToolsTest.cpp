// The data-folder tools on temporary installation trees, with scripted answers.
#include "controls/Qorradiogroup.h"
#include "controls/Temporarybackupexistsform.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorini.h"
#include "maintenance/Dbfutils.h"
#include "platform/component/TBitBtn.h"
#include "platform/db/TableFiles.h"
#include "platform/rtl/TDateTime.h"
#include "controls/BusyButton.h"
#include "tests/data/InstallTree.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include <QLabel>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

using qor::test::InstallTree;
using qor::test::Script;

// Gives each test a fresh tree whose alias file points QOR at Main and QorLocal at Local. SetUp
// writes the aliases but creates neither folder, so a test that needs data there makes it first,
// and a test of a missing folder needs no extra step.
class FolderToolsTest : public ::testing::Test {
protected:
    void SetUp() override { WriteAliases(Main()); }

    // Writes the alias text anew, so a test can call it again before running a tool. The extra
    // text follows a finished line and may therefore open a section of its own, as the Remote case
    // does with [QOR_info].
    void WriteAliases(const QString& main, const QString& extra = QString()) const
    {
        tree.WriteAdsIni("[Databases]\r\nQOR=" + main + ";A\r\nQorLocal=" + Local() + ";A\r\n" + extra);
    }
    QString Main() const { return tree.File("Main"); }
    QString Local() const { return tree.File("Local"); }
    QString Install(const QString& name) const { return tree.Root() + "/" + name; }
    static void Put(const QString& path, const QString& text = "new") { InstallTree::Write(path, text); }
    static QString Get(const QString& path) { return InstallTree::Read(path); }
    QStringList Lines() const { return qor::test::LogLines(log); }

    InstallTree tree;
    qor::test::TableStateGuard guard;
    QORDBRichEdit log;
};

// ReadWrite opens the file without truncating it, so the text stays as it was and the time alone
// changes. A failed ASSERT leaves this helper, not the calling test, which goes on with the
// failure recorded.
void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The two sides hold different text under equal times, which shows that age decides and content is
// not compared. The result is true when something was copied and false when nothing was.
TEST_F(FolderToolsTest, UpdateFilesCopiesOnlyWhatIsMissingOrNewer)
{
    // One stamp, a day old, serves all four files. A later shift of 60 seconds then makes a source
    // newer while still lying in the past.
    const QDateTime when = QDateTime::currentDateTime().addDays(-1);
    for (const char* name : {"a.txt", "b.txt"}) {
        Put(tree.File("Src/") + name, "new");
        Put(tree.File("Dst/") + name, "old");
        SetModified(tree.File("Src/") + name, when);
        SetModified(tree.File("Dst/") + name, when);
    }
    // The backslash and the upper-case mask must still find a.txt and b.txt, hence "0 of 2" and
    // not "0 of 0". The first two log lines are skipped in the comparison.
    EXPECT_FALSE(UpdateFiles(tree.File("Src") + "\\*.TXT", tree.File("Dst"), &log, true));
    EXPECT_EQ(Lines().mid(2), QStringList({"\ta.txt, not Updated", "\tb.txt, not Updated", "Updated 0 of 2", ""}));

    log.clear();
    // Each file now has a different reason to be copied: a.txt is a minute newer than its target,
    // and b.txt has no target at all. Both count, which gives "2 of 2".
    SetModified(tree.File("Src/a.txt"), when.addSecs(60));
    QFile::remove(tree.File("Dst/b.txt"));
    EXPECT_TRUE(UpdateFiles(tree.File("Src/*.txt"), tree.File("Dst"), &log, true));
    EXPECT_EQ(Lines().mid(2), QStringList({"Updated a.txt to " + tree.File("Dst"), "Updated b.txt to " + tree.File("Dst"),
                                           "Updated 2 of 2", ""}));
    EXPECT_EQ(Get(tree.File("Dst/a.txt")), "new");
}

// The setup files exist on both sides, "new" in the program folder and "old" under Local, so the
// text found afterwards tells whether a file was overwritten. The letter and the clipart have no
// earlier copy and should arrive whatever the answers are.
class CopyMiscTest : public FolderToolsTest {
protected:
    void SetUp() override
    {
        FolderToolsTest::SetUp();
        Put(Install("Docs/letter.ltr"));
        for (const char* name : {"card.pc", "card.font", "card.layout"}) {
            Put(Install("Vespra/") + name, "new");
            Put(Local() + "/Vespra/" + name, "old");
        }
        Put(Install("clipart/dove.bmp"));  // spelt in another case on disk
    }
    // Scripts one question for each setup group: data covers card.pc, font covers card.font and
    // layout covers card.layout.
    void ExpectQuestions(int data, int font, int layout)
    {
        Script().ExpectMessage("overwrite any existing Vespra data setups?", data);
        Script().ExpectMessage("overwrite any existing font setups?", font);
        Script().ExpectMessage("overwrite any existing layout setups?", layout);
    }
    QString SetupFile(const char* name) const { return Get(Local() + "/Vespra/" + name); }
};

// With yes, no, no, card.pc alone turns "new". A mix of answers is needed here, since three equal
// ones could not show an answer applied to the wrong group.
TEST_F(CopyMiscTest, EachAnswerDecidesItsOwnGroup)
{
    ExpectQuestions(IDYES, IDNO, IDNO);
    CopyMisc(&log);
    EXPECT_EQ(SetupFile("card.pc"), "new");
    EXPECT_EQ(SetupFile("card.font"), "old");
    EXPECT_EQ(SetupFile("card.layout"), "old");
    EXPECT_TRUE(QFileInfo::exists(Local() + "/letter.ltr"));
    EXPECT_TRUE(QFileInfo::exists(Local() + "/Clipart/dove.bmp"));
    for (const auto& shown : Script().Shown()) EXPECT_EQ(shown.caption, "Trevalin");
    // The pattern keeps the starred lines, the 32-dash rules and the "Copying" lines whose next
    // letter is B, V, O or C. That drops the lines about single files and leaves the order of the
    // sections to compare.
    const QStringList headings = Lines().filter(QRegularExpression("^(\\*\\*|Copying [BVOC]|-{32})"));
    EXPECT_EQ(headings, QStringList({"** Miscellaneous File Copying **", "Copying Bills, Letters, Obits",
                                     "Copying Old Custom Files to " + Local(), QString(32, '-'),
                                     "Copying Vespra Data setups", QString(32, '-'), "Copying Vespra Font Setups",
                                     QString(32, '-'), "Copying Vespra Layouts", QString(32, '-'), "Copying Clipart",
                                     "** Miscellaneous File Copying Complete **"}));
}

// The log is optional: with a null pointer the same questions come up and the same files are
// copied.
TEST_F(CopyMiscTest, WithoutALogEverythingIsCopied)
{
    ExpectQuestions(IDYES, IDYES, IDYES);
    CopyMisc(nullptr);
    for (const char* name : {"card.pc", "card.font", "card.layout"}) EXPECT_EQ(SetupFile(name), "new") << name;
    EXPECT_TRUE(QFileInfo::exists(Local() + "/letter.ltr"));
    EXPECT_TRUE(QFileInfo::exists(Local() + "/Clipart/dove.bmp"));
}

// The result speaks of files copied, not of errors met. An empty source therefore gives false,
// although the run goes through all seven groups and logs their titles.
TEST_F(FolderToolsTest, CopyVespraFilesSucceedsOnlyWhenFilesWereCopied)
{
    QDir().mkpath(tree.File("Empty"));
    EXPECT_FALSE(CopyVespraFiles(tree.File("Empty"), qfoReplace, &log));
    const QStringList titles = {"Prayer Card Files:", "Acknowledgement Card Files:", "Memorial Right Side Files:",
                                "Memorial Left Side Files:", "Register Book Files:", "Miscellaneous Files:",
                                "Font Files:"};
    for (const QString& title : titles) EXPECT_TRUE(Lines().contains(title)) << title.toStdString();
    EXPECT_EQ(Lines().first(), "Copying Vespra files from \"" + tree.File("Empty") + "\" to \"" + Main());
    EXPECT_EQ(Lines().last(), "Vespra files copied UNSUCCESSFULLY");
    // Nothing in this test made Main, so the tool creates the target folder even when it finds no
    // file to put there.
    EXPECT_TRUE(QFileInfo(Main()).isDir());

    Put(tree.File("Setups/mary.pc"));
    Put(tree.File("Setups/mary.rbp"));
    log.clear();
    EXPECT_TRUE(CopyVespraFiles(tree.File("Setups"), qfoReplace, &log));
    EXPECT_EQ(Lines().last(), "Vespra files copied successfully");
    EXPECT_TRUE(QFileInfo::exists(Main() + "/mary.rbp"));

    log.clear();  // kept files are files not copied
    EXPECT_FALSE(CopyVespraFiles(tree.File("Setups"), qfoKeep, &log));
    EXPECT_EQ(Lines().last(), "Vespra files copied UNSUCCESSFULLY");
}

// Makes the folder Backup beforehand so that the name is already taken, and fixes the clock so
// that the dated names can be predicted: 29 February 2024, 10:30:05 gives the suffix
// 2024-02-29-103005. EncodeDate yields whole days and EncodeTime a fraction of a day, so their sum
// is the full moment.
class BackupDirTest : public FolderToolsTest {
protected:
    void SetUp() override
    {
        FolderToolsTest::SetUp();
        QDir().mkpath(Main());
        QDir().mkpath(tree.File("Backup"));
        Script().SetNow(EncodeDate(2024, 2, 29) + EncodeTime(10, 30, 5, 0));
    }
    // The choice form answered with an action, or closed by its close box (-1).
    static void Answer(int action)
    {
        // The answer runs later, when the tool shows the form, so the action is captured by value;
        // a reference to the parameter would dangle by then.
        Script().ExpectForm(
            [action](QDialog& form) {
                auto& choice = static_cast<TTemporaryBackupExists&>(form);
                if (action < 0) return choice.reject();
                choice.ActionGroup->SetItemIndex(action);
                choice.OkButton->click();
            },
            "Temporary Backup");
    }
};

// Item 0 and the close box both end with result 0, item 2 goes on with the existing folder, and
// item 1 makes a dated one.
TEST_F(BackupDirTest, TheChoicesForAnExistingFolder)
{
    struct Case { int action; int result; const char* folder; };
    // The order of the cases matters. The clock stands still, so the second request for a dated
    // folder meets the one just made and gets "-2" added to its name.
    for (const Case& c : {Case{0, 0, "Backup"}, Case{-1, 0, "Backup"}, Case{2, 2, "Backup"},
                          Case{1, 1, "Backup 2024-02-29-103005"}, Case{1, 1, "Backup 2024-02-29-103005-2"}}) {
        SCOPED_TRACE(c.action);
        log.clear();
        Answer(c.action);
        QString name = "Backup";
        EXPECT_EQ(CreateBackupDir(name, &log), c.result);
        // The name is both input and output: "Backup" comes back as a full path, even when the
        // user has ended the process.
        EXPECT_EQ(name, tree.File(c.folder));
        EXPECT_TRUE(QFileInfo(name).isDir());
        EXPECT_EQ(Lines().contains("Process Terminated"), c.result == 0);
    }
    // The alias file names the folder of the last case, so the -2 folder has taken the place of
    // the one made before it.
    EXPECT_TRUE(tree.ReadAdsIni().contains("QORBackup=" + tree.File("Backup 2024-02-29-103005-2")));
}

// A free name gives result 1 with no form scripted. A name with a slash, a backslash or "..", or
// an empty one, gives 0 and is handed back unchanged, unlike an accepted name, which becomes a
// full path.
TEST_F(BackupDirTest, ANewFolderIsMadeWithoutAQuestionAndAPathIsRefused)
{
    QString name = "Fresh";
    EXPECT_EQ(CreateBackupDir(name, &log), 1);
    EXPECT_TRUE(QFileInfo(tree.File("Fresh")).isDir());
    for (const char* refused : {"../Elsewhere", "a/b", "a\\b", "..", ""}) {
        QString path = refused;
        EXPECT_EQ(CreateBackupDir(path, &log), 0) << refused;
        EXPECT_EQ(path, refused);
    }
    EXPECT_FALSE(QFileInfo::exists(tree.File("Elsewhere")));
    EXPECT_EQ(qor::test::LineColor(log, log.LineCount() - 1), QColor(Qt::red));
}

// The answer alone becomes the result: yes returns true although no backup folder is made and
// nothing is logged. A caller must not read true as proof that a copy exists.
TEST_F(FolderToolsTest, BackupOverANonLocalConnectionOnlyAsks)
{
    WriteAliases(Main(), "[QOR_info]\r\nServerType=Remote\r\n");
    QDir().mkpath(Main());
    for (int answer : {IDNO, IDYES}) {
        Script().ExpectMessage("Unable to backup data over non-local connection.", answer);
        QString name = "Backup";
        EXPECT_EQ(BackupDataFiles(name, &log), answer == IDYES);
    }
    EXPECT_FALSE(QFileInfo::exists(tree.File("Backup")));
    EXPECT_EQ(log.LineCount(), 0);
}

// Inserts rows in transactions of seven through a connection of its own until stopped.
class BatchWriter {
public:
    // The thread starts inside the initialiser list and uses stop_ and batches_ at once, which
    // works because thread_ is declared after them and so is built last. Moving it above them
    // would let Run read members not yet initialised.
    explicit BatchWriter(const QString& database) : thread_([this, database] { Run(database); }) {}
    // Joins the thread before the members it uses go away. It also covers a test that leaves
    // early, since destroying a std::thread that is still joinable ends the program.
    ~BatchWriter() { Stop(); }
    // May be called twice, by the test and then by the destructor; the second call finds nothing
    // left to join.
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int Batches() const { return batches_; }

private:
    void Run(const QString& database)
    {
        sqlite3* db = nullptr;
        sqlite3_open(database.toUtf8().constData(), &db);
        // While the backup holds a lock, the writer waits up to ten seconds for it instead of
        // failing at once.
        sqlite3_busy_timeout(db, 10000);
        while (!stop_) {
            // IMMEDIATE takes the write lock at the start, so the wait for another connection
            // happens here and not between two of the seven inserts.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 0; i < 7; ++i)
                sqlite3_exec(db, "INSERT INTO Things (ID, Name) VALUES (1, 'late')", nullptr, nullptr, nullptr);
            // Counts a batch after its commit has succeeded, so the rows of a counted batch are in
            // the database by the time the test sees the number.
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) ++batches_;
        }
        sqlite3_close(db);
    }
    std::atomic<bool> stop_{false};
    std::atomic<int> batches_{0};
    std::thread thread_;
};

// Returns the first column of the first row, or an empty string when the query cannot be prepared
// or has no row. The file is opened read-only, so looking at a backup does not create or change
// it. The statement is finalised before the close, which SQLite would otherwise refuse.
QString QueryText(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    QString text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

// The table starts with 700 rows, a multiple of seven, and each transaction adds seven more. A
// copy that caught part of a transaction would hold a count that seven does not divide.
TEST_F(FolderToolsTest, ABackupTakenWhileAnotherConnectionWritesHoldsOnlyCommittedRows)
{
    qor::test::MakeDataFolder(Main(), {"Things"}, 700);
    Put(Main() + "/notes.txt");
    Put(Main() + "/docs/letter.ltr");
    // Waiting for three batches makes sure that the writer is at work before the backup starts,
    // and gives the lower bound of 700 + 21 = 721 rows used below.
    BatchWriter writer(Main() + "/qor.add");
    while (writer.Batches() < 3) std::this_thread::yield();
    QString name = "Backup";
    const bool backedUp = BackupDataFiles(name, &log);
    writer.Stop();
    ASSERT_TRUE(backedUp) << Lines().join("\n").toStdString();
    EXPECT_TRUE(Lines().contains("Backup Complete"));
    const QString copy = tree.File("Backup/qor.add");
    // A write-ahead log left beside the copy could hold rows that the main file lacks; the backup
    // has to be complete in one file.
    EXPECT_FALSE(QFileInfo::exists(copy + "-wal"));
    EXPECT_EQ(QueryText(copy, "PRAGMA integrity_check"), "ok");
    const int rows = QueryText(copy, "SELECT count(*) FROM Things").toInt();
    EXPECT_GE(rows, 700 + 3 * 7);
    EXPECT_EQ(rows % 7, 0);
    EXPECT_TRUE(QFileInfo::exists(tree.File("Backup/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(tree.File("Backup/docs/letter.ltr")));
}

// A backup is open to nobody its data is not: each copy has the mode of its source. The
// database's mode is one a new file would not get anyway (owner-only is what a temporary file
// starts with).
TEST_F(FolderToolsTest, ABackupKeepsTheModeOfEveryFileItCopies)
{
    qor::test::MakeDataFolder(Main(), {"Things"}, 3);
    Put(Main() + "/notes.txt");
    Put(Main() + "/docs/letter.ltr");
    const struct {
        const char* file;
        QFileDevice::Permissions mode;
    } files[] = {
        {"qor.add", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
        {"notes.txt", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
        {"docs/letter.ltr", QFile::ReadOwner},
    };
    for (const auto& f : files) ASSERT_TRUE(QFile::setPermissions(Main() + "/" + f.file, f.mode)) << f.file;
    QString name = "Backup";
    ASSERT_TRUE(BackupDataFiles(name, &log)) << Lines().join("\n").toStdString();
    // The modes are compared with what the source reports, not with the table above, because Qt
    // may add the flags of the current user to the ones that were set.
    for (const auto& f : files)
        EXPECT_EQ(QFile::permissions(tree.File("Backup/") + f.file), QFile::permissions(Main() + "/" + f.file)) << f.file;
    EXPECT_EQ(QueryText(tree.File("Backup/qor.add"), "SELECT count(*) FROM Things"), "3");
}

// A data set that has gone is restored from the backup written last, whatever the order of the
// backups' names.
TEST_F(FolderToolsTest, TheNewestBackupIsTheOneWrittenLast)
{
    // The ages are 30, 1 and 7 days, so the newest folder is neither the first nor the last by
    // name, and picking by either end of the list would fail.
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char* folder;
        int daysOld;
    } backups[] = {{"Backup 1", 30}, {"Backup 2", 1}, {"Backup 3", 7}};
    for (const auto& backup : backups) {
        qor::test::MakeDataFolder(tree.File(backup.folder), {"Things"}, 1);
        // The time is set after the folder has been made, because creating the table writes the
        // database and would give it the present time.
        SetModified(tree.File(backup.folder) + "/qor.add", now.addDays(-backup.daysOld));
    }
    EXPECT_EQ(qor::NewestDataBackup(), tree.File("Backup 2"));
}

// A backup the disk has no room for leaves no part of a database behind, and says why.
TEST_F(FolderToolsTest, ABackupThatDoesNotFitLeavesNoPartOfTheDatabase)
{
    // Enough rows to make the database larger than the 16 KB allowed below, so the copy is sure to
    // hit the limit.
    qor::test::MakeDataFolder(Main(), {"Things"}, 2000);
    QString name = "Backup";
    bool backedUp = true;
    {
        // The limit lasts until the closing brace. The result is declared outside so that the
        // checks run with normal file sizes again.
        const qor::test::FileSizeLimit full(16 * 1024);
        backedUp = BackupDataFiles(name, &log);
    }
    EXPECT_FALSE(backedUp);
    EXPECT_TRUE(Lines().contains("Backup FAILED"));
    EXPECT_EQ(Lines().filter(qor::test::FileSizeLimit::Reason()).size(), 1) << Lines().join("\n").toStdString();
    // Hidden files are listed too, so a partial copy under a name starting with a dot would also
    // be noticed.
    EXPECT_EQ(QDir(tree.File("Backup")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The database file holds plain text, so the copy fails on its content and not for lack of room.
TEST_F(FolderToolsTest, ABackupThatFailsSaysSo)
{
    Put(Main() + "/qor.add", "not a database");
    QString name = "Backup";
    EXPECT_FALSE(BackupDataFiles(name, &log));
    const int failed = Lines().indexOf("Backup FAILED");
    // Stops here when the line is missing, because indexOf would then give -1, which is no line
    // whose colour can be read.
    ASSERT_GE(failed, 0);
    EXPECT_EQ(qor::test::LineColor(log, failed), QColor(Qt::red));
    EXPECT_FALSE(Lines().contains("Backup Complete"));
}

// The folder of the same name blocks the letter, while the table can still be copied. One part
// failing makes the whole result false, but the part that worked stays; with the obstacle gone, a
// second run over the existing copy succeeds.
TEST_F(FolderToolsTest, CopyAllDataFilesNeedsBothCopies)
{
    qor::test::MakeDataFolder(Main(), {"Things"}, 3);
    Put(Main() + "/docs/letter.ltr");
    QDir().mkpath(tree.File("Copy/docs/letter.ltr"));  // a folder where the letter must go
    EXPECT_FALSE(CopyAllDataFiles(Main(), tree.File("Copy"), &log));
    EXPECT_EQ(qor::test::RowCount(tree.File("Copy"), "Things"), 3);  // the data copy itself went through
    QDir(tree.File("Copy/docs/letter.ltr")).removeRecursively();
    EXPECT_TRUE(CopyAllDataFiles(Main(), tree.File("Copy"), &log));
}

// The result is true when all three files were there to delete. Plain has an index but no memo
// field, so its .adm is missing and the call gives false although the table itself is gone.
TEST_F(FolderToolsTest, QorDeleteDbfReportsEachOfTheThreeFiles)
{
    qor::db::TableDef plain = qor::test::SimpleTable("Plain");
    plain.indexes.push_back({});
    plain.indexes.back().name = "ID";
    plain.indexes.back().expression = "ID";
    // Copied after the index was added, so Notes has one as well; the memo field then gives it the
    // third file that Plain lacks.
    qor::db::TableDef notes = plain;
    notes.name = "Notes";
    notes.fields.push_back({});
    notes.fields.back().name = "Body";
    notes.fields.back().type = aftMemo;
    QDir().mkpath(Main());
    qor::db::Database::Open(Main(), {plain, notes});

    EXPECT_FALSE(QorDeleteDbf("Plain", &log));
    EXPECT_EQ(Lines(), QStringList({Main() + "/Plain.adt: deleted", Main() + "/Plain.adi: deleted",
                                    Main() + "/Plain.adm: not found"}));
    EXPECT_FALSE(qor::db::DataFileExists(Main() + "/Plain.adt"));
    EXPECT_TRUE(QorDeleteDbf("Notes", nullptr));
    log.clear();
    EXPECT_FALSE(QorDeleteDbf("Plain", &log));
    EXPECT_EQ(Lines().filter("not found").size(), 3);
}

TEST(ShortVersionNo, DropsPunctuationAndSpaces)
{
    EXPECT_EQ(ShortVersionNo("4.2 b"), "42b");
    EXPECT_EQ(ShortVersionNo("10.0.1 (beta)"), "1001beta");
    EXPECT_EQ(ShortVersionNo(""), "");
}

// Supplies what the tools need for a new data folder: EmptyAdvData with an empty books table as
// the source, and the support number that the failure messages quote.
class NewDataDirTest : public FolderToolsTest {
protected:
    void SetUp() override
    {
        FolderToolsTest::SetUp();
        IniWriteString(qor::RoderavAvudIniPath(), "Support", "Telephone", "555-0100");
        qor::test::MakeDataFolder(Install("EmptyAdvData"), {"books"}, 0);
    }
};

// A refusal brings the message with the support number and leaves no folder behind. On consent the
// folder is made and filled, and the three setup questions follow; they are answered no here.
TEST_F(NewDataDirTest, CreatingTheMainDataFolderAsksAndFillsIt)
{
    Script().ExpectMessage("Data directories [" + Main() + "] not found. Do you wish to create them?", IDNO);
    Script().ExpectMessage("Data Directory Creation failed. Call Tech Support at 555-0100");
    EXPECT_FALSE(CreateAndFillDataDir(&log));
    EXPECT_FALSE(QFileInfo::exists(Main()));

    Script().ExpectMessage("Do you wish to create them?", IDYES);
    for (int i = 0; i < 3; ++i) Script().ExpectMessage("Do you want to overwrite", IDNO);
    EXPECT_TRUE(CreateAndFillDataDir(&log));
    EXPECT_EQ(qor::test::RowCount(Main(), "books"), 0);
    for (const char* folder : {"Clipart", "Vespra", "Docs"}) EXPECT_TRUE(QFileInfo(Local() + "/" + folder).isDir());
    EXPECT_EQ(log.LineCount(), 0);  // the log is not used
}

TEST_F(NewDataDirTest, AFolderThatCannotBeMadeSendsTheUserToSupport)
{
    // A plain file stands where a parent folder is needed, so File/Main cannot be made whatever
    // rights the test runs with.
    Put(tree.File("File"), "a file, not a folder");
    WriteAliases(tree.File("File/Main"));
    Script().ExpectMessage("Directory Creation failed. Call QOR tech support at 555-0100");
    QLabel label;
    MakeNewDataDir(&label);
    EXPECT_TRUE(label.text().isEmpty());
    Script().ExpectMessage("Unable to create " + tree.File("File/Main") + ". Copy failed");
    EXPECT_FALSE(FillDataDir(qfoReplace, &log));
}

// Main is missing here too, yet no question about creating it is scripted, unlike for
// CreateAndFillDataDir. The label carries the outcome, in blue, where the other tool gives a
// result.
TEST_F(NewDataDirTest, MakeNewDataDirFillsWithoutQuestionsButTheSetupOnes)
{
    for (int i = 0; i < 3; ++i) Script().ExpectMessage("Do you want to overwrite", IDNO);
    QLabel label;
    MakeNewDataDir(&label);
    EXPECT_EQ(label.text(), "Copying Files - Done");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(qor::test::RowCount(Main(), "books"), 0);
}

}  // namespace
