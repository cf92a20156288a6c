// The start-up checks on temporary installations: each check with and without the piece it
// checks, with prompting on and off; a check never passes for something that is missing.
#include "InstallTree.h"
#include "data/AliasHooks.h"
#include "data/ConnectionChecks.h"
#include "data/Datapaths.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorpaths.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/ScriptedUi.h"
#include <QLabel>
#include <gtest/gtest.h>

using qor::test::InstallTree;
using qor::test::LineColor;
using qor::test::LogLines;
using qor::test::Script;

namespace {

// An installation with its empty data set, a log control, and an alias editor that records
// what it was shown and answers as the test says.
class StartupChecks : public ::testing::Test {
protected:
    void SetUp() override {
        qor::test::MakeDataFolder(tree.Root() + "/EmptyAdvData", {"Person", "Funeral"}, 0);
        qor::SetAliasEditor([this](qor::AliasEditFields& fields) {
            shown.push_back(fields);
            return editorAnswer;
        });
    }
    void TearDown() override { qor::SetAliasEditor(nullptr); }

    void WriteAlias(const QString& name, const QString& stored, const QString& type = "Local") const {
        TIniFile ini(tree.AdsIni());
        ini.WriteString("Databases", name, stored);
        ini.WriteString(name + "_info", "ServerType", type);
    }
    QString Data() const { return tree.File("Data"); }
    QString Dictionary() const { return tree.File("Data/qor.add"); }
    QStringList Lines() const { return LogLines(log); }
    QString LastLine() const { return Lines().isEmpty() ? QString() : Lines().last(); }
    QColor LastColor() const { return LineColor(log, log.LineCount() - 1); }

    InstallTree tree;
    QORDBRichEdit log;
    std::vector<qor::AliasEditFields> shown;
    int editorAnswer = mrOk;
};

const QString DataDictionaryNotFound = "Dictionary: ";

TEST_F(StartupChecks, MissingDataAliasGoesToTheEditorOnItsDefaultFolder) {
    EXPECT_TRUE(CheckAdvDataAlias(QorPrompt, &log));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].aliasName, "Qor");
    EXPECT_EQ(shown[0].connection, "Local");
    EXPECT_EQ(shown[0].path, DefaultDataDir());
    EXPECT_TRUE(shown[0].typeChangeAllowed);
    EXPECT_EQ(TIniFile(tree.AdsIni()).ReadString("Databases", "Qor", ""), tree.Bin() + "/data/qor.add;D");
    EXPECT_EQ(LastLine(), "Alias:  present");

    // Present now: no editor, and the stored path is shown as it is spelt.
    shown.clear();
    EXPECT_TRUE(CheckAdvDataAlias(QorPrompt, &log));
    EXPECT_TRUE(shown.empty());
}

TEST_F(StartupChecks, CancelledEditorLeavesTheAliasMissingAndTheCheckFailed) {
    editorAnswer = mrCancel;
    EXPECT_FALSE(CheckAdvDataAlias(QorNoPrompt, &log));
    EXPECT_EQ(LastLine(), "Alias:  missing");
    EXPECT_FALSE(QFileInfo::exists(tree.AdsIni()));

    Script().ExpectMessage("Failed to initialize local alias");
    EXPECT_FALSE(CheckAdvLocalAlias(QorNoPrompt, &log));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].path, DefaultLocalDataDir());
    EXPECT_FALSE(shown[1].typeChangeAllowed);
    EXPECT_EQ(LastLine(), "Failed to initialize local alias");
}

TEST_F(StartupChecks, LocalAliasSavedFromTheEditorStoresItsFolder) {
    EXPECT_TRUE(CheckAdvLocalAlias(QorNoPrompt, &log));
    EXPECT_EQ(TIniFile(tree.AdsIni()).ReadString("Databases", "QorLocal", ""), tree.Root() + "/Data;A");
    EXPECT_EQ(LastLine(), "Local Data Alias Set To : " + tree.Root() + "/Data");
}

// The main data folder: a missing one is created at once, or after a Yes; a No, a missing
// alias or a folder that cannot be made fails the check.
TEST_F(StartupChecks, DataDirectoryIsCreatedOrTheCheckFails) {
    struct Case {
        const char* name;
        QorUsePrompt prompt;
        int answer;  // 0: no question expected
        bool result;
    };
    for (const Case& c : {Case{"no", QorPrompt, IDNO, false}, Case{"yes", QorPrompt, IDYES, true},
                          Case{"no prompt", QorNoPrompt, 0, true}}) {
        SCOPED_TRACE(c.name);
        QDir(Data()).removeRecursively();
        WriteAlias("Qor", Dictionary() + ";D");
        if (c.answer) Script().ExpectMessage("Data Directory - " + Data() + ": not found. Create it?", c.answer);
        EXPECT_EQ(CheckAdvDataDirectory(c.prompt, &log), c.result);
        EXPECT_EQ(QFileInfo(Data()).isDir(), c.result);
        EXPECT_EQ(Lines().at(Lines().size() - 2), Data() + (c.result ? " created" : " not created"));
        EXPECT_EQ(LastLine(), c.result ? "Main Data Directory passed" : "Main Data Directory failed");
    }
    // There now: nothing asked.
    EXPECT_TRUE(CheckAdvDataDirectory(QorPrompt, &log));
}

TEST_F(StartupChecks, DataDirectoryFailsWithoutAliasOrWhenItCannotBeMade) {
    EXPECT_FALSE(CheckAdvDataDirectory(QorNoPrompt, &log));
    EXPECT_EQ(LastLine(), "Main Data Directory failed");

    InstallTree::Write(tree.File("blocker"), "a file where a folder should be");
    WriteAlias("Qor", tree.File("blocker/Data/qor.add;D"));
    EXPECT_FALSE(CheckAdvDataDirectory(QorNoPrompt, &log));
    EXPECT_TRUE(Lines().contains(tree.File("blocker/Data") + " not created"));

    // A server alias has no folder here to test.
    WriteAlias("Qor", "//10.0.0.7/qor/qor.add;D", "Remote");
    EXPECT_TRUE(CheckAdvDataDirectory(QorPrompt, &log));
    EXPECT_EQ(LastLine(), "Main Data Directory passed");
}

// The dictionary: copied from the empty data set at once or after a Yes; a No, a missing alias
// or a copy that leaves it missing fails the check in red.
TEST_F(StartupChecks, MissingDictionaryIsCopiedFromTheEmptyDataSet) {
    struct Case {
        const char* name;
        QorUsePrompt prompt;
        int answer;
        bool result;
    };
    WriteAlias("Qor", Dictionary() + ";D");
    for (const Case& c : {Case{"no", QorPrompt, IDNO, false}, Case{"yes", QorPrompt, IDYES, true},
                          Case{"no prompt", QorNoPrompt, 0, true}}) {
        SCOPED_TRACE(c.name);
        QDir(Data()).removeRecursively();
        QDir().mkpath(Data());
        if (c.answer) Script().ExpectMessage(DataDictionaryNotFound + Dictionary() + " not found. Copy?", c.answer);
        EXPECT_EQ(CheckAdvDataDictionary(c.prompt, &log), c.result);
        // The red "not found" line stays above the copy's report; without a copy the result replaces it.
        EXPECT_EQ(Lines().contains("Reading Alias: Qor done Not Found"), c.result);
        EXPECT_EQ(LastLine(), "\tQor Data Dictionary - " + Dictionary() + (c.result ? " - Passed" : " - Failed"));
        EXPECT_EQ(LastColor(), c.result ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(QFileInfo(Dictionary()).isFile(), c.result);
        if (c.result) {
            EXPECT_EQ(qor::test::RowCount(Data(), "Person"), 0);
        }
    }
    // In place: nothing asked, nothing copied.
    EXPECT_TRUE(CheckAdvDataDictionary(QorPrompt, &log));
    EXPECT_EQ(LastLine(), "\tQor Data Dictionary - " + Dictionary() + " - Passed");
}

// A file that is there but is no dictionary is not "Found": the check fails in red with the
// reason, asks nothing and copies nothing over it.
TEST_F(StartupChecks, AnEmptyDictionaryFileFailsAndStaysEmpty) {
    WriteAlias("Qor", Dictionary() + ";D");
    QDir().mkpath(Data());
    InstallTree::Write(Dictionary(), "");
    for (const QorUsePrompt prompt : {QorPrompt, QorNoPrompt}) {
        SCOPED_TRACE(int(prompt));
        EXPECT_FALSE(CheckAdvDataDictionary(prompt, &log));
        const QStringList lines = Lines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[lines.size() - 2], "\tQor Data Dictionary - " + Dictionary() + " - Failed");
        EXPECT_TRUE(LastLine().startsWith("\tThe file " + Dictionary() + " is empty")) << LastLine().toStdString();
        EXPECT_EQ(LastColor(), QColor(Qt::red));
        EXPECT_FALSE(lines.join('\n').contains(" - Found"));
        EXPECT_EQ(QFileInfo(Dictionary()).size(), 0);
    }
}

TEST_F(StartupChecks, DictionaryCheckNeverPassesForAMissingAliasOrFolder) {
    // The fresh object's dictionary flag is false, yet the alias is missing: that fails.
    EXPECT_FALSE(CheckAdvDataDictionary(QorNoPrompt, &log));
    EXPECT_EQ(LastLine(), "\tQor - Alias Not Found");
    EXPECT_EQ(LastColor(), QColor(Qt::red));

    // The copy cannot make its folder: still missing, so failed.
    InstallTree::Write(tree.File("blocker"), "a file where a folder should be");
    const QString blocked = tree.File("blocker/Data/qor.add");
    WriteAlias("Qor", blocked + ";D");
    EXPECT_FALSE(CheckAdvDataDictionary(QorNoPrompt, &log));
    EXPECT_EQ(LastLine(), "\tQor Data Dictionary - " + blocked + " - Failed");
}

TEST_F(StartupChecks, FolderAndServerAliasesHaveNoDictionaryHereToCopy) {
    WriteAlias("QorLocal", Data() + ";A");
    EXPECT_TRUE(CheckAdvLocalDictionary(QorPrompt, &log));
    EXPECT_EQ(LastLine(), "Reading Alias: QorLocal done");

    WriteAlias("Qor", "//10.0.0.7/qor/qor.add;D", "Internet");
    EXPECT_TRUE(CheckAdvDataDictionary(QorPrompt, &log));
    EXPECT_EQ(LastLine(), "\tQor Data Dictionary - //10.0.0.7/qor/qor.add - Internet");
}

// The local folders: Docs, Clipart and Vespra are filled only when missing, the letters are
// copied every time, and the check fails when the alias or a folder is missing afterwards.
TEST_F(StartupChecks, LocalDirectoryFillsWhatIsMissing) {
    InstallTree::Write(tree.Root() + "/clipart/dove.png", "png");
    InstallTree::Write(tree.Root() + "/vespra/cards.ini", "cards");
    InstallTree::Write(tree.Root() + "/Docs/Thanks.ltr", "letter");
    const QString local = tree.File("Local");
    WriteAlias("QorLocal", local + ";A");
    QDir().mkpath(local + "/Docs");

    EXPECT_TRUE(CheckAdvLocalDirectory(QorPrompt, &log));
    EXPECT_EQ(InstallTree::Read(local + "/Clipart/dove.png"), "png");
    EXPECT_EQ(InstallTree::Read(local + "/Vespra/cards.ini"), "cards");
    EXPECT_EQ(InstallTree::Read(local + "/Thanks.ltr"), "letter");
    EXPECT_EQ(LastLine(), "Local Data: " + local + " ok");

    // Folders that are there are left alone; the letters are offered again, kept when there.
    QFile::remove(local + "/Clipart/dove.png");
    InstallTree::Write(local + "/Thanks.ltr", "edited");
    InstallTree::Write(tree.Root() + "/Docs/New.ltr", "new letter");
    EXPECT_TRUE(CheckAdvLocalDirectory(QorPrompt, &log));
    EXPECT_FALSE(QFileInfo::exists(local + "/Clipart/dove.png"));
    EXPECT_EQ(InstallTree::Read(local + "/Thanks.ltr"), "edited");
    EXPECT_EQ(InstallTree::Read(local + "/New.ltr"), "new letter");
}

TEST_F(StartupChecks, LocalDirectoryFailsWithoutAliasOrFolder) {
    EXPECT_FALSE(CheckAdvLocalDirectory(QorNoPrompt, &log));
    EXPECT_EQ(LastLine(), "Local Data:  not ok");

    InstallTree::Write(tree.File("blocker"), "a file where a folder should be");
    WriteAlias("QorLocal", tree.File("blocker/Local;A"));
    Script().ExpectMessage("Unable to create");
    Script().ExpectMessage("Unable to create");
    Script().ExpectMessage("Unable to create");
    EXPECT_FALSE(CheckAdvLocalDirectory(QorNoPrompt, &log));
    EXPECT_EQ(LastLine(), "Local Data: " + tree.File("blocker/Local") + " not ok");
}

TEST_F(StartupChecks, ALabelGetsTheLinesButNoCopyReport) {
    InstallTree::Write(tree.Root() + "/clipart/dove.png", "png");
    WriteAlias("QorLocal", tree.File("Local;A"));
    QLabel label;
    EXPECT_TRUE(CheckAdvLocalDirectory(QorNoPrompt, &label));
    EXPECT_EQ(label.text(), "Local Data: " + tree.File("Local") + " ok");
    EXPECT_TRUE(QFileInfo::exists(tree.File("Local/Clipart/dove.png")));
}

TEST_F(StartupChecks, CheckAliasMakesAMissingAliasFolderAndDictionary) {
    EXPECT_TRUE(CheckAlias("QOR", QorNoPrompt, &log));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].path, DefaultDataDir());
    EXPECT_EQ(qor::test::RowCount(DefaultDataDir(), "Funeral"), 0);
    EXPECT_EQ(LastLine(), "\tQOR Data Dictionary - " + DefaultDataDir() + "/qor.add - Passed");

    // A declined folder stops the check before the dictionary.
    QDir(DefaultDataDir()).removeRecursively();
    Script().ExpectMessage("Data Directory - " + DefaultDataDir() + ": not found. Create it?", IDNO);
    EXPECT_FALSE(CheckAlias("QOR", QorPrompt, &log));
    EXPECT_EQ(LastLine(), "\tQOR Data Directory - " + DefaultDataDir() + " - Failed");
    EXPECT_EQ(LastColor(), QColor(Qt::red));

    // Cancelling the editor of a missing alias fails it.
    editorAnswer = mrCancel;
    EXPECT_FALSE(CheckAlias("Other", QorNoPrompt, &log));
    EXPECT_EQ(shown.back().path, "");
    EXPECT_EQ(LastLine(), "\tOther - Alias Not Found");
}

TEST_F(StartupChecks, CopyAdvLocalDataDoesNothing) {
    EXPECT_FALSE(CopyAdvLocalData(QorNoPrompt, &log));
    EXPECT_EQ(log.LineCount(), 0);
}

}  // namespace
