/*
 * Tests the functions that look up, change and list database aliases. SetUp() writes an alias file
 * with three entries into a temporary installation, the functions work on that file, and Stored()
 * reads the raw entry back to show what was really saved. Some tests also install a hook, which is
 * cleared again because it refers to variables of the test.
 */
#include "InstallTree.h"
#include "data/AliasHooks.h"
#include "data/Aliaslookup.h"
#include "data/QorAlias.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/TAdsConnection.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "tests/support/ScriptedUi.h"
#include <gtest/gtest.h>

using qor::test::InstallTree;

namespace {

class AliasLookup : public ::testing::Test {
protected:
    // The value's ending tells the kind of path: ";A" a folder, ";D" a dictionary file. The keys
    // are out of order, and the second section holds a key that must not be taken for an alias.
    void SetUp() override {
        tree.WriteAdsIni("[Databases]\r\nqorlocal=" + tree.File("Local") + ";A\r\nQOR=" + tree.File("Data/qor.add") +
                         ";D\r\nBooks=" + tree.File("Books") + ";A\r\n[Unrelated]\r\nNotAlias=QOR\r\n");
    }
    // The restart hook is set through a free function and outlives the test that installs it. Its
    // lambda refers to local variables, so it must be gone before another test can set it off.
    void TearDown() override { qor::SetSharedConnectionsRestart(nullptr); }
    // Opens the file anew on each call and returns the entry with its suffix, independently of the
    // lookup functions being tested.
    QString Stored(const QString& alias) const { return TIniFile(tree.AdsIni()).ReadString("Databases", alias, ""); }

    InstallTree tree;
};

TEST_F(AliasLookup, NamesInOrderWithoutValues) {
    const auto names = GetAliasNames();
    EXPECT_EQ(names->ToQStringList(), QStringList({"Books", "QOR", "qorlocal"}));
    TStringList mine;
    mine.Add("replaced");
    // A list passed in is returned as the same pointer, with its old contents replaced and its
    // sorting switched on.
    EXPECT_EQ(GetAliasNames(&mine), &mine);
    EXPECT_EQ(mine.ToQStringList(), QStringList({"Books", "QOR", "qorlocal"}));
    EXPECT_TRUE(mine.Sorted());
}

TEST_F(AliasLookup, IsAliasOnlyForKeysOfDatabases) {
    EXPECT_TRUE(IsAlias("qor"));
    EXPECT_TRUE(IsAdvAlias("QORLOCAL"));
    EXPECT_FALSE(IsAlias("Unrelated"));   // a section name
    EXPECT_FALSE(IsAlias("NotAlias"));    // a key of another section
    EXPECT_FALSE(IsAlias(tree.File("Books")));  // a value
    EXPECT_FALSE(IsAlias(""));
}

TEST_F(AliasLookup, PathsAndFolders) {
    // The lookup drops the suffix, and the folder variant also drops the dictionary name:
    // "Data/qor.add;D" gives "Data/qor.add" and then "Data".
    EXPECT_EQ(GetAlias("qor"), tree.File("Data/qor.add"));
    EXPECT_EQ(GetAliasDirectory("QOR"), tree.File("Data"));
    EXPECT_EQ(GetAliasDirectory("QorLocal"), tree.File("Local"));
    // An unknown alias gives the text "not found", not an empty string or an exception, so a
    // caller has to compare before using the result as a path.
    EXPECT_EQ(GetAlias("Nobody"), "not found");
    EXPECT_EQ(GetAliasDirectory("Nobody"), "not found");
}

TEST_F(AliasLookup, SetAliasRestartsSharedConnectionsWhenTheMainDictionaryIsThere) {
    int restarts = 0;
    QWidget* restartLog = nullptr;
    qor::SetSharedConnectionsRestart([&](QWidget* log) { ++restarts, restartLog = log; });
    QORDBRichEdit log;

    // The alias is saved although nothing exists at the new place, but the connections are not
    // restarted.
    SetAlias("Qor", tree.File("New/qor.add"), &log);  // no dictionary there yet
    EXPECT_EQ(Stored("QOR"), tree.File("New/qor.add") + ";D");
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(qor::test::LogLines(log).last(),
              "Setting Alias \"Qor\" to \"" + tree.File("New/qor.add") + "\" - done");

    // Once the dictionary exists, the same call restarts the connections, even though the stored
    // value does not change.
    qor::test::MakeDataFolder(tree.File("New"), {"Person"}, 0);
    SetAlias("Qor", tree.File("New/qor.add"), &log);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(restartLog, &log);
    // For the main alias a folder is completed to its dictionary, so the entry again ends in
    // "qor.add;D".
    SetAlias("Qor", tree.File("New"), &log);  // the folder of the same dictionary
    EXPECT_EQ(Stored("QOR"), tree.File("New/qor.add") + ";D");
    EXPECT_EQ(restarts, 2);

    // The same folder given to another alias is stored as it stands, with ";A", and causes no
    // restart although a dictionary lies there.
    SetAlias("Books", tree.File("New"), nullptr);  // not the main alias
    EXPECT_EQ(Stored("Books"), tree.File("New") + ";A");
    EXPECT_EQ(restarts, 2);
}

TEST_F(AliasLookup, SetAliasKeepsARemoteAliasOnItsServer) {
    auto remote = MakeAliasIni();
    remote->AliasName = "Far";
    remote->SetLan("10.0.0.2", "6262");
    remote->SaveAlias();
    // The path passed in is disregarded because the alias already points to a server; the entry
    // keeps the server's path.
    SetAlias("Far", "/somewhere/else", nullptr);
    EXPECT_EQ(Stored("Far"), "//10.0.0.2/qor/qor.add;D");
}

TEST_F(AliasLookup, ForceAliasDirectoryCreatesTheFolder) {
    qor::test::CurrentFolderGuard folderGuard;
    // With the tree as the current folder, a folder wrongly made from the relative text "not
    // found" would appear inside the tree, where the check further down looks for it.
    QDir::setCurrent(tree.File(""));
    QORDBRichEdit log;
    EXPECT_TRUE(ForceAliasDirectory("QOR", &log));
    EXPECT_TRUE(QFileInfo(tree.File("Data")).isDir());
    EXPECT_EQ(qor::test::LogLines(log).last(), "Alias \"QOR\" at \"" + tree.File("Data") + "\" - Exists");

    EXPECT_FALSE(ForceAliasDirectory("Nobody", &log));
    EXPECT_EQ(qor::test::LogLines(log).last(), "Alias \"Nobody\" at \"not found\" - Failed");
    EXPECT_FALSE(QFileInfo::exists(tree.File("not found")));

    // A plain file stands where a parent folder is needed, so the folder cannot be created and the
    // call returns false. Missing parents alone are no obstacle, as "Deep/Er/Books" shows.
    InstallTree::Write(tree.File("blocker"), "x");
    EXPECT_FALSE(SetAliasAndPath("Books", tree.File("blocker/Books"), &log));
    EXPECT_TRUE(SetAliasAndPath("Books", tree.File("Deep/Er/Books"), &log));
    EXPECT_TRUE(QFileInfo(tree.File("Deep/Er/Books")).isDir());
}

TEST_F(AliasLookup, LegacyAliasesComeFromTheirSection) {
    EXPECT_FALSE(IsBdeAlias("QOR"));
    // Even with the flag set no message is scripted here, since the legacy section does not exist
    // yet.
    EXPECT_EQ(GetBdeAlias("QOR", true), "");  // no legacy configuration: nothing to complain about

    TIniFile(tree.AdsIni()).WriteString(qor::LegacyAliasSection(), "Old", "/legacy/dbf");
    EXPECT_TRUE(IsBdeAlias("old"));
    EXPECT_EQ(GetBdeAlias("OLD", true), "/legacy/dbf");
    EXPECT_FALSE(IsBdeAlias("QOR"));
    EXPECT_EQ(GetBdeAlias("QOR", false), "");
    // Now that the section exists, a missing name is reported when the flag is true and passed
    // over silently when it is false. Both return an empty string.
    qor::test::Script().ExpectMessage("Error searching for alias path.\n");
    EXPECT_EQ(GetBdeAlias("QOR", true), "");
}

TEST_F(AliasLookup, TableNamesOfTheMainDictionary) {
    qor::test::MakeDataFolder(tree.File("Data"), {"Person", "Books"}, 0);
    const auto names = GetTableNames();
    EXPECT_TRUE(names->ToQStringList().contains("Person", Qt::CaseInsensitive));
    EXPECT_TRUE(names->ToQStringList().contains("Books", Qt::CaseInsensitive));

    // The second half supplies a connection that has a path but is not open. GetTableNames() opens
    // it and leaves it open, and the count of 2 shows that "stale" was removed.
    TAdsConnection shared;
    shared.SetConnectPath(tree.File("Data"));
    qor::SetAdminConnectionSource([&] { return &shared; });
    TStringList list;
    list.Add("stale");
    GetTableNames(&list);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(shared.IsConnected());
    // The hook returns the address of a local connection, so it has to be cleared before that
    // object is destroyed.
    qor::SetAdminConnectionSource(nullptr);
}

}  // namespace
