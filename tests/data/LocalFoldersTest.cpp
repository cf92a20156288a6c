// The local data folder's own folders are found in any letter case, and a copy that replaces a
// file never leaves the folder without it.
#include "InstallTree.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/FolderEvents.h"
#include "tests/support/QtPrinters.h"
#include <QDir>
#include <gtest/gtest.h>

using qor::test::InstallTree;

namespace {

TEST(LocalFolders, ExistingFoldersAreFoundInAnyCase) {
    InstallTree tree;
    TIniFile(tree.AdsIni()).WriteString("Databases", "QorLocal", tree.File("Local;A"));
    // Not there yet: spelt as the system spells them.
    EXPECT_EQ(InVespraDir("c.ini"), tree.File("Local/Vespra/c.ini"));
    EXPECT_EQ(InClipartDir(), tree.File("Local/Clipart"));
    EXPECT_EQ(InstalledDocsDir(), tree.File("Local/Docs"));

    for (const char* folder : {"Local/VESPRA", "Local/clipart", "Local/docs"}) QDir().mkpath(tree.File(folder));
    EXPECT_EQ(InVespraDir("c.ini"), tree.File("Local/VESPRA/c.ini"));
    EXPECT_EQ(InClipartDir(), tree.File("Local/clipart"));
    EXPECT_EQ(InstalledDocsDir("a.ltr"), tree.File("Local/docs/a.ltr"));

    // Filling goes into the folder that is there, not into a second one beside it.
    InstallTree::Write(tree.Root() + "/vespra/v1.dat", "v1");
    EXPECT_TRUE(FillVespraDir(qfoKeep, nullptr));
    EXPECT_EQ(InstallTree::Read(tree.File("Local/VESPRA/v1.dat")), "v1");
    EXPECT_FALSE(QFileInfo::exists(tree.File("Local/Vespra")));
}

TEST(LocalFolders, ReplacingAFileRenamesTheCopyOverIt) {
    InstallTree tree;
    InstallTree::Write(tree.File("From/a.txt"), "new a");
    InstallTree::Write(tree.File("To/a.txt"), "old a");
    qor::test::FolderEvents events(tree.File("To"));
    ASSERT_TRUE(events.Watching());
    EXPECT_TRUE(CopyFiles(tree.File("From/*.txt"), tree.File("To"), qfoReplace, nullptr, false));
    EXPECT_EQ(InstallTree::Read(tree.File("To/a.txt")), "new a");
    const QStringList seen = events.Take();
    EXPECT_FALSE(seen.contains("deleted a.txt")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("moved to a.txt")) << seen.join(", ").toStdString();
    EXPECT_EQ(QDir(tree.File("To")).entryList(QDir::Files), QStringList{"a.txt"});
}

}  // namespace
