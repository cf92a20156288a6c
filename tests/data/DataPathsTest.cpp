#include "InstallTree.h"
#include "data/Aliaslookup.h"
#include "data/Datapaths.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/ScriptedUi.h"
#include <gtest/gtest.h>

using qor::test::EnvVar;
using qor::test::InstallTree;

namespace {

void SetAliasValue(const InstallTree& tree, const QString& alias, const QString& value) {
    TIniFile(tree.AdsIni()).WriteString("Databases", alias, value);
}

TEST(DataPaths, MainDataFolderWhateverTheAliasNames) {
    InstallTree tree;
    const QString data = tree.File("Funeral/Data");
    for (const QString& value : {data + "/qor.add;D", data + "/;A", data + ";A", data + "/QOR.ADD;D"}) {
        SetAliasValue(tree, "QOR", value);
        EXPECT_EQ(InDataDir("Person.adt"), data + "/Person.adt") << value.toStdString();
    }
    SetAliasValue(tree, "QOR", data + "/QOR.ADD;D");
    EXPECT_EQ(InDataDir(), data);
}

TEST(DataPaths, MissingMainAliasLeavesItsMark) {
    InstallTree tree;
    EXPECT_EQ(InDataDir("Person.adt"), "not found/Person.adt");
    EXPECT_TRUE(qor::NamesMissingAlias(InDataDir()));
    EXPECT_TRUE(qor::NamesMissingAlias(InDataDir("a/b")));
    EXPECT_FALSE(qor::NamesMissingAlias("/data/not found"));
    EXPECT_FALSE(qor::NamesMissingAlias("not founder"));
}

TEST(DataPaths, LocalFoldersDefaultToTheInstallRoot) {
    InstallTree tree;
    const QString root = tree.Root();
    EXPECT_EQ(DefaultLocalDataDir(), root + "/Data");
    EXPECT_EQ(InLocalDataDir("x.user"), root + "/Data/x.user");
    EXPECT_EQ(InVespraDir(), root + "/Data/Vespra");
    EXPECT_EQ(InClipartDir("a.bmp"), root + "/Data/Clipart/a.bmp");
    EXPECT_EQ(InstalledDocsDir("a.ltr"), root + "/Data/Docs/a.ltr");
    EXPECT_EQ(UninstalledDocsDir("a.xml"), root + "/Docs/a.xml");

    SetAliasValue(tree, "QorLocal", tree.File("Local/qor.add;D"));
    EXPECT_EQ(InLocalDataDir("x.user"), tree.File("Local/x.user"));
    EXPECT_EQ(InVespraDir("c.ini"), tree.File("Local/Vespra/c.ini"));
    EXPECT_EQ(UninstalledDocsDir("a.xml"), root + "/Docs/a.xml");
}

TEST(DataPaths, RelativeLocalFolderIsTakenFromTheProgramFolder) {
    InstallTree tree;
    qor::test::CurrentFolderGuard folderGuard;
    SetAliasValue(tree, "QorLocal", "../Data;A");
    // Not made yet: the path still lands beside the program, and the current folder stays.
    const QString before = QDir::currentPath();
    EXPECT_EQ(InLocalDataDir(), tree.Root() + "/Data");
    EXPECT_EQ(QDir::currentPath(), before);

    QDir().mkpath(tree.Root() + "/Data");
    EXPECT_EQ(InLocalDataDir("x.user"), tree.Root() + "/Data/x.user");
    EXPECT_EQ(QDir::currentPath(), tree.Root() + "/Data");

    SetAliasValue(tree, "QorLocal", "Local;A");  // relative without "..": used as it is
    EXPECT_EQ(InLocalDataDir("x"), "Local/x");
}

TEST(DataPaths, LegacyMainFolder) {
    InstallTree tree;
    EXPECT_EQ(InBdeDataDir("a.dbf"), "a.dbf");
    TIniFile(tree.AdsIni()).WriteString(qor::LegacyAliasSection(), "QOR", "/legacy");
    EXPECT_EQ(InBdeDataDir("a.dbf"), "/legacy/a.dbf");
}

TEST(DataPaths, TempAndAppdataFromTheEnvironment) {
    InstallTree tree;
    {
        EnvVar temp("TEMP", tree.File("t")), lowerTemp("temp", std::nullopt);
        EnvVar appdata("APPDATA", tree.File("roaming")), lowerAppdata("appdata", std::nullopt);
        EXPECT_EQ(InTempDir("f.xml"), tree.File("t/f.xml"));
        EXPECT_EQ(InAppdataDir("a.ini"), tree.File("roaming/a.ini"));
    }
    {
        EnvVar temp("TEMP", std::nullopt), lowerTemp("temp", tree.File("lt"));
        EXPECT_EQ(InTempDir("f.xml"), tree.File("lt/f.xml"));
    }
    EnvVar temp("TEMP", std::nullopt), lowerTemp("temp", std::nullopt), tmpdir("TMPDIR", tree.File("tmpdir"));
    EnvVar appdata("APPDATA", std::nullopt), lowerAppdata("appdata", std::nullopt);
    EXPECT_EQ(InTempDir("f.xml"), tree.File("tmpdir/f.xml"));
    {
        EnvVar xdg("XDG_DATA_HOME", tree.File("xdg"));
        EXPECT_EQ(InAppdataDir("a.ini"), tree.File("xdg/a.ini"));
    }
    EnvVar xdg("XDG_DATA_HOME", std::nullopt), home("HOME", tree.File("home"));
    EXPECT_EQ(InAppdataDir(), tree.File("home/.local/share"));
    EnvVar noTmpdir("TMPDIR", std::nullopt);
    EXPECT_EQ(InTempDir("f.xml"), "/tmp/f.xml");
}

}  // namespace
