/*
 * Checks the functions that copy files and that fill, replace and clear data folders, each time on
 * a fresh temporary installation. Tables in the data folder start with two rows and those of the
 * empty data set with none, so a row count tells where a table came from: 2 means it was kept, 0
 * that it was replaced or brought in. The functions find their folders through the aliases QOR and
 * QorLocal in ads.ini, and a test redirects them by rewriting an alias. Message boxes are answered
 * by a script, so expectations have to be queued, in the order of the boxes, before the call that
 * shows them.
 */
#include "InstallTree.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "data/QorLocateInt.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "platform/db/TableFiles.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/ScriptedUi.h"
#include <QLabel>
#include <gtest/gtest.h>

using qor::test::InstallTree;
using qor::test::LogLines;
using qor::test::RowCount;

namespace {

// The data folder made in SetUp lacks pictures and has Custom instead. The first shows whether a
// missing table is brought in, the second whether a table unknown to the empty data set is left
// alone.
const QStringList EmptySetTables = {"books", "Person", "vespra", "rb", "pictures"};

// An installation with its empty data set, documents, stationery and clip-art, a main data
// folder in use (Data) and a local data folder (Local).
class FolderFill : public ::testing::Test {
protected:
    void SetUp() override {
        qor::test::MakeDataFolder(tree.Root() + "/EmptyAdvData", EmptySetTables, 0);
        qor::test::MakeDataFolder(Data(), {"books", "Person", "vespra", "rb", "Custom"}, 2);
        // The file x.txt is the odd one out: FillMiscDir has to leave it behind while it copies
        // the other five.
        for (const char* name : {"a.ltr", "b.list", "c.bill", "d.pnbill", "e.obit", "x.txt"})
            InstallTree::Write(tree.Root() + "/Docs/" + name, name);
        InstallTree::Write(tree.Root() + "/vespra/v1.dat", "v1");
        InstallTree::Write(tree.Root() + "/Clipart/c1.bmp", "c1");
        SetAlias("QOR", Data() + "/qor.add;D");
        // Local is only named here and not created, so the fill functions have to make it
        // themselves.
        SetAlias("QorLocal", tree.File("Local;A"));
    }
    // Writing a key that exists replaces its value, which is how single tests point QOR or
    // QorLocal somewhere else.
    void SetAlias(const QString& alias, const QString& value) {
        TIniFile(tree.AdsIni()).WriteString("Databases", alias, value);
    }
    QString Data() const { return tree.File("Data"); }
    QString EmptySet() const { return tree.Root() + "/EmptyAdvData"; }

    InstallTree tree;
};

// ---- Plain files -------------------------------------------------------------------------------

TEST_F(FolderFill, CopyFilesUnderEachPolicy) {
    struct Case {
        QorFileOverwrite policy;
        bool result;
        QString contentOfA;
        bool bCopied;
        QStringList notCopied;
        QString summary;
    };
    // Two files match and only a.txt already exists in the target. Replace copies both; keep
    // copies just B.TXT, hence 1 of 2 and a false result; skip copies neither, although nothing
    // stands in the way of B.TXT. The value 7, which is none of the named policies, has to end
    // like keep.
    const Case cases[] = {
        {qfoReplace, true, "new a", true, {}, "Copied 2 of 2"},
        {qfoKeep, false, "old a", true, {"\ta.txt, not copied"}, "Copied 1 of 2"},
        {QorFileOverwrite(7), false, "old a", true, {"\ta.txt, not copied"}, "Copied 1 of 2"},
        {qfoSkip, false, "old a", false, {"\ta.txt, not copied"}, "Copied 0 of 2"},
    };
    for (const Case& c : cases) {
        const QString source = tree.File("src"), target = tree.File("dst");
        // Puts every case back to the same start; otherwise B.TXT from the case before would still
        // be in the target.
        QDir(target).removeRecursively();
        InstallTree::Write(source + "/a.txt", "new a");
        // The upper-case extension checks that the pattern *.txt matches in any letter case; if it
        // did not, the totals would say 1 instead of 2.
        InstallTree::Write(source + "/B.TXT", "new b");
        InstallTree::Write(target + "/a.txt", "old a");
        QORDBRichEdit log;
        EXPECT_EQ(CopyFiles(source + "/*.txt", target, c.policy, &log, true), c.result) << c.policy;
        EXPECT_EQ(InstallTree::Read(target + "/a.txt"), c.contentOfA) << c.policy;
        EXPECT_EQ(QFileInfo::exists(target + "/B.TXT"), c.bCopied) << c.policy;
        const QStringList lines = LogLines(log);
        EXPECT_EQ(lines.first(), "Copying " + source + "/*.txt to " + target);
        EXPECT_EQ(lines.last(), c.summary);
        // Under skip only a.txt gets such a line, although B.TXT is not copied either.
        QStringList notCopied = lines.filter("not copied");
        EXPECT_EQ(notCopied, c.notCopied) << c.policy;
        if (!notCopied.isEmpty()) {
            // LogLines and LineColor number the lines alike, so the index of the text is also the
            // line whose colour is read.
            EXPECT_EQ(qor::test::LineColor(log, lines.indexOf(notCopied[0])), QColor(Qt::red));
        }
    }
}

TEST_F(FolderFill, CopyFilesOfNothingAndIntoOtherControls) {
    QORDBRichEdit log;
    // Finding no match counts as success: zero of zero files failed, even though neither folder
    // exists.
    EXPECT_TRUE(CopyFiles(tree.File("src/*.none"), tree.File("dst"), qfoKeep, &log, true));
    EXPECT_EQ(LogLines(log), QStringList({"Copying " + tree.File("src/*.none") + " to " + tree.File("dst"),
                                          "Copied 0 of 0"}));
    // A label shows the progress line; counts and "not copied" lines are the log control's alone.
    InstallTree::Write(tree.File("src/a.txt"), "a");
    QDir().mkpath(tree.File("dst"));
    QLabel label;
    EXPECT_TRUE(CopyFiles(tree.File("src/*.txt"), tree.File("dst"), qfoKeep, &label, true));
    EXPECT_EQ(label.text(), "Copied a.txt to " + tree.File("dst"));
    // The copy made for the label left a.txt in the target, so keep now refuses it and the result
    // is false. Passing no control at all is allowed.
    EXPECT_FALSE(CopyFiles(tree.File("src/*.txt"), tree.File("dst"), qfoKeep, nullptr, true));
}

TEST_F(FolderFill, ForceCopyMakesTheFolderOrHalts) {
    InstallTree::Write(tree.File("src/a.txt"), "a");
    // Three levels are missing here, and all of them have to be made.
    EXPECT_TRUE(ForceCopy(tree.File("src/*.*"), tree.File("deep/er/dst"), qfoKeep, nullptr, false));
    EXPECT_TRUE(QFileInfo::exists(tree.File("deep/er/dst/a.txt")));

    // A plain file stands where a parent folder is needed, so blocker/dst cannot be created.
    InstallTree::Write(tree.File("blocker"), "a file");
    QORDBRichEdit log;
    const QString halted = "Unable to create " + tree.File("blocker/dst") + ". Process halted.";
    EXPECT_FALSE(ForceCopy(tree.File("src/*.*"), tree.File("blocker/dst"), qfoKeep, &log, false));
    EXPECT_EQ(LogLines(log).last(), halted);
    EXPECT_EQ(qor::test::LineColor(log, 0), QColor(Qt::red));
    // Without a log control, and with the last argument true, the same text comes as a message box
    // instead.
    qor::test::Script().ExpectMessage(halted);
    EXPECT_FALSE(ForceCopy(tree.File("src/*.*"), tree.File("blocker/dst"), qfoKeep, nullptr, true));
}

TEST_F(FolderFill, MissingAliasNeverBecomesAFolder) {
    // Declared before the folder changes, because it saves the current folder when it is
    // constructed. It is also destroyed before the fixture's tree, so the temporary folder is no
    // longer current when it goes away.
    qor::test::CurrentFolderGuard folderGuard;
    QDir::setCurrent(tree.File(""));
    InstallTree::Write(tree.File("src/a.txt"), "a");
    // Without this key the data path becomes a text starting with "not found", which is also a
    // valid relative folder name. The current folder was moved into the tree so that a folder
    // wrongly created under that name would turn up where the last check looks.
    TIniFile(tree.AdsIni()).DeleteKey("Databases", "QOR");

    qor::test::Script().ExpectMessage("Unable to use not found: its alias is not in ads.ini");
    EXPECT_FALSE(ForceCopy(tree.File("src/*.*"), InDataDir(), qfoReplace, nullptr, true));
    qor::test::Script().ExpectMessage("Unable to use not found/Docs");
    EXPECT_FALSE(CopyFiles(tree.File("src/*.*"), InDataDir("Docs"), qfoReplace, nullptr, true));
    qor::test::Script().ExpectMessage("Unable to use not found");
    EXPECT_FALSE(CopyEmptyData("*.*", qfoReplace, nullptr));
    qor::test::Script().ExpectMessage("Unable to use not found");
    // Returns nothing, so the message is the only sign that it refused.
    Exterminate("nothing.*");
    EXPECT_FALSE(QFileInfo::exists(tree.File("not found")));
}

// ---- Filling the local data folder ---------------------------------------------------------------

TEST_F(FolderFill, FillTheLocalFoldersFromTheInstallation) {
    QORDBRichEdit log;
    EXPECT_TRUE(FillMiscDir(qfoKeep, &log));
    // The heading names only the *.ltr pattern, although files of five extensions are copied.
    EXPECT_EQ(LogLines(log).first(), "Copying Bills, Letters, Obits, etc from \"" + tree.Root() +
                                         "/Docs/*.ltr\" to \"" + tree.File("Local"));
    for (const char* name : {"a.ltr", "b.list", "c.bill", "d.pnbill", "e.obit"})
        EXPECT_TRUE(QFileInfo::exists(tree.File("Local/") + name)) << name;
    EXPECT_FALSE(QFileInfo::exists(tree.File("Local/x.txt")));
    // Stands for a document the user has changed. The second fill must keep it, and returns false
    // because all five files are already there.
    InstallTree::Write(tree.File("Local/a.ltr"), "mine");
    EXPECT_FALSE(FillMiscDir(qfoKeep, nullptr));
    EXPECT_EQ(InstallTree::Read(tree.File("Local/a.ltr")), "mine");

    log.clear();
    EXPECT_TRUE(FillVespraDir(qfoKeep, &log));
    EXPECT_EQ(LogLines(log).first(), "Copying vespra files from \"" + tree.Root() + "/vespra\" to \"" +
                                         tree.File("Local/Vespra"));
    EXPECT_EQ(InstallTree::Read(tree.File("Local/Vespra/v1.dat")), "v1");
    EXPECT_TRUE(FillClipartDir(qfoKeep, nullptr));  // the install's "Clipart" in any case
    EXPECT_EQ(InstallTree::Read(tree.File("Local/Clipart/c1.bmp")), "c1");
    // False does not mean that nothing happened: the folder exists afterwards.
    EXPECT_FALSE(FillDocsDir(qfoKeep, nullptr));
    EXPECT_TRUE(QFileInfo(tree.File("Local/Docs")).isDir());
}

TEST_F(FolderFill, FillReportsAFolderThatCannotBeMade) {
    InstallTree::Write(tree.File("blocker"), "a file");
    // The local folder is now a plain file, so no Vespra folder can be made inside it.
    SetAlias("QorLocal", tree.File("blocker;A"));
    const QString text = "Unable to create " + tree.File("blocker/Vespra") + ". Copy failed";
    // The text is expected twice, in a message box and as the last line of the log.
    qor::test::Script().ExpectMessage(text);
    QORDBRichEdit log;
    EXPECT_FALSE(FillVespraDir(qfoReplace, &log));
    EXPECT_EQ(LogLines(log).last(), text);
}

// ---- Data folders --------------------------------------------------------------------------------

TEST_F(FolderFill, EmptyTableReplacesOnlyThatTable) {
    QORDBRichEdit log;
    EXPECT_TRUE(CopyEmptyData("books.*", qfoReplace, &log));
    EXPECT_EQ(RowCount(Data(), "books"), 0);
    EXPECT_EQ(RowCount(Data(), "Person"), 2);
    EXPECT_EQ(RowCount(Data(), "Custom"), 2);
    const QStringList lines = LogLines(log);
    ASSERT_EQ(lines.size(), 3);
    // Compared in lower case, so the log may spell the table's file name in any letter case.
    EXPECT_EQ(lines[0].toLower(), "books.adt");
    EXPECT_EQ(lines[1].toLower(), ("\t" + EmptySet() + "/books.adt, copied").toLower());
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::blue));
    EXPECT_EQ(lines[2], "Done.");
}

TEST_F(FolderFill, KeepPolicyLeavesEveryTable) {
    QORDBRichEdit log;
    EXPECT_FALSE(CopyEmptyData("books.*", qfoKeep, &log));
    EXPECT_EQ(RowCount(Data(), "books"), 2);
    EXPECT_EQ(LogLines(log).size(), 2) << "a kept file gets no line beyond its name";
    EXPECT_FALSE(CopyEmptyData("*.*", qfoSkip, nullptr));  // acts as keep
    // The result is false as soon as existing tables are kept, even though pictures is copied in
    // over the course of these calls.
    EXPECT_FALSE(CopyEmptyData("*.*", qfoKeep, nullptr));
    for (const char* table : {"books", "Person", "vespra", "rb", "Custom"}) EXPECT_EQ(RowCount(Data(), table), 2);
    EXPECT_EQ(RowCount(Data(), "pictures"), 0) << "the table the folder lacked is brought in";
}

TEST_F(FolderFill, ReplacingTheDictionaryLosesNoTable) {
    // The pattern picks the dictionary, qor.add, and not the tables. Their rows have to survive
    // the exchange of the dictionary.
    EXPECT_TRUE(CopyEmptyData("qor.a*", qfoReplace, nullptr));
    for (const char* table : {"books", "Person", "vespra", "rb", "Custom"}) EXPECT_EQ(RowCount(Data(), table), 2);
    // RowCount gives -1 for a table that is not there, so 0 proves that pictures now exists and is
    // empty.
    EXPECT_EQ(RowCount(Data(), "pictures"), 0);

    EXPECT_TRUE(CopyEmptyData("*.*", qfoReplace, nullptr));
    for (const char* table : {"books", "Person", "vespra", "rb"}) EXPECT_EQ(RowCount(Data(), table), 0);
    EXPECT_EQ(RowCount(Data(), "Custom"), 2) << "a table outside the empty data set stays";
}

TEST_F(FolderFill, EmptyDataSetIntoANewFolder) {
    // NewData does not exist yet. With nothing in the way, keep copies everything and returns
    // true.
    SetAlias("QOR", tree.File("NewData/qor.add;D"));
    EXPECT_TRUE(CopyEmptyData("*.*", qfoKeep, nullptr));
    for (const QString& table : EmptySetTables) EXPECT_EQ(RowCount(tree.File("NewData"), table), 0);

    // The data folder as a whole copied through CopyFiles: one database, every table.
    QORDBRichEdit log;
    EXPECT_TRUE(CopyFiles(Data() + "/*.*", tree.File("Copy"), qfoKeep, &log, true));
    for (const char* table : {"books", "Person", "Custom"}) EXPECT_EQ(RowCount(tree.File("Copy"), table), 2);
    // A table counts as one item however the pattern is written, and Copy already has books from
    // the call before, hence 0 of 1.
    EXPECT_FALSE(CopyFiles(Data() + "/books.*", tree.File("Copy"), qfoKeep, &log, true));
    EXPECT_EQ(LogLines(log).last(), "Copied 0 of 1");
}

TEST_F(FolderFill, ClearVespraAsksTwice) {
    // The second question is asked even when the first is refused, so both answers have to be
    // queued.
    qor::test::Script().ExpectMessage("It will clear out all data in the Vespra & RB data files", IDNO);
    qor::test::Script().ExpectMessage("Do you want to clear out the old pictures file?", IDNO);
    ClearVespra(nullptr);
    EXPECT_EQ(RowCount(Data(), "vespra"), 2);

    QORDBRichEdit log;
    qor::test::Script().ExpectMessage("Are you sure you want to do that?", IDYES);
    qor::test::Script().ExpectMessage("old pictures file", IDYES);
    ClearVespra(&log);
    EXPECT_EQ(RowCount(Data(), "vespra"), 0);
    EXPECT_EQ(RowCount(Data(), "rb"), 0);
    // The data folder had no pictures table at the start, so 0 instead of -1 shows that an empty
    // one is put in place.
    EXPECT_EQ(RowCount(Data(), "pictures"), 0);
    EXPECT_EQ(RowCount(Data(), "Person"), 2);
    const QStringList lines = LogLines(log);
    EXPECT_TRUE(lines.contains("*** Clearing Vespra data file ***"));
    EXPECT_TRUE(lines.contains("* Card Previews Removed *"));
    EXPECT_EQ(lines.last(), "* Picture File Removed *");

    // The two answers are independent: No to the first still lets the second remove the pictures.
    // With no log to write to, the closing line arrives as a third message box.
    qor::test::Script().ExpectMessage("Are you sure", IDNO);
    qor::test::Script().ExpectMessage("old pictures file", IDYES);
    qor::test::Script().ExpectMessage("* Picture File Removed *");
    ClearVespra(nullptr);
}

TEST_F(FolderFill, ExterminateDeletesInBothFolders) {
    InstallTree::Write(Data() + "/old.txt", "x");
    InstallTree::Write(EmptySet() + "/old.txt", "x");
    // One pattern has to work on plain files as well as on tables, and in the data folder as well
    // as in the empty data set.
    Exterminate("old.*");
    EXPECT_FALSE(QFileInfo::exists(Data() + "/old.txt"));
    EXPECT_FALSE(QFileInfo::exists(EmptySet() + "/old.txt"));
    Exterminate("rb.*");
    // The table rb was created through the database and not written as a file called rb.adt, so
    // the check asks DataFileExists instead of QFileInfo.
    EXPECT_FALSE(qor::db::DataFileExists(Data() + "/rb.adt"));
    EXPECT_FALSE(qor::db::DataFileExists(EmptySet() + "/rb.adt"));
    EXPECT_EQ(RowCount(Data(), "Person"), 2);
}

TEST_F(FolderFill, ClipArtPicked) {
    // Cancelling gives an empty name, while a picked file comes back with its path unchanged.
    qor::test::Script().ExpectCancel(qor::DialogKind::OpenFile);
    EXPECT_EQ(GetClipArtFileName(), "");
    qor::test::Script().ExpectOpenFile(tree.File("Local/Clipart/c1.bmp"));
    EXPECT_EQ(GetClipArtFileName(), tree.File("Local/Clipart/c1.bmp"));
}

TEST_F(FolderFill, LocateByOneField) {
    auto db = qor::db::Database::Open(Data(), false);
    // ID 100 goes in ahead of 10 and begins with the same digits, so a search by prefix for 10
    // would stop at smith instead of Smithers.
    db->Execute("insert into Person (ID, Name) values (100, 'smith')");
    db->Execute("insert into Person (ID, Name) values (10, 'Smithers')");
    TAdsTable table;
    table.SetDatabase(db);
    table.SetTableName("Person");
    table.Open();
    EXPECT_TRUE(QorLocateInt(&table, "ID", 10));
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Smithers");
    EXPECT_FALSE(QorLocateInt(&table, "ID", 3)) << "an integer is found whole, never by its first digits";
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 10) << "a miss keeps the current row";
    // Text is matched by its beginning and in any letter case. "SMITH" fits both names and yields
    // the first, ID 100, although row 10 was current; "smithe" no longer fits smith and so yields
    // ID 10.
    EXPECT_TRUE(QorLocateString(&table, "Name", "SMITH"));
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 100);
    EXPECT_TRUE(QorLocateString(&table, "Name", "smithe"));
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 10);
    EXPECT_FALSE(QorLocateString(&table, "Name", "Jones"));
}

}  // namespace
