#include "InstallTree.h"
#include "data/Aliaslookup.h"
#include "data/Datapaths.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // /tmp is everybody's: the name goes into the user's own folder there, which the test leaves
    // as it found it.
    const QString own = QString("/tmp/qor-%1").arg(::geteuid());
    const bool ownWasThere = QFileInfo::exists(own);
    EXPECT_TRUE(InTempDir("f.xml").startsWith(own)) << InTempDir("f.xml").toStdString();
    EXPECT_TRUE(InTempDir("f.xml").endsWith("/f.xml"));
    if (!ownWasThere) QDir().rmdir(own);
}

// Whether the folder is a real folder (no link), the user's, that nobody else may enter.
bool IsUsersPrivateFolder(const QString& folder) {
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

// In a temporary folder others can write, a name of ours is never one somebody else planted: it
// goes into a folder of the user's own there, and whatever stands under that folder's name
// (a link, even to a private folder of the user's, a file, a folder its group or others may enter
// or another user's) is left alone for a new folder of the user's own.
TEST(DataPaths, NamesInATempFolderOthersCanWriteGoIntoAFolderOfTheUsersOwn) {
    const QString ownName = QString("qor-%1").arg(::geteuid());
    const struct {
        const char* standing;  // what stands under the own folder's name before the run
        std::function<bool(const InstallTree& tree, const QString& own)> plant;  // false: not possible here
        bool usable;
    } cases[] = {
        {"nothing", [](const InstallTree&, const QString&) { return true; }, true},
        {"the user's own folder of an earlier run",
         [](const InstallTree&, const QString& own) { return QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0700) == 0; },
         true},
        {"a link to a folder",
         [](const InstallTree& tree, const QString& own) { return QFile::link(tree.File("victim"), own); }, false},
        {"a link to a folder of the user's that nobody else may enter",
         [](const InstallTree& tree, const QString& own) {
             return ::chmod(QFile::encodeName(tree.File("victim")).constData(), 0700) == 0 && QFile::link(tree.File("victim"), own);
         },
         false},
        {"a folder of the user's that its group may enter",
         [](const InstallTree&, const QString& own) { return QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0750) == 0; },
         false},
        {"a folder of the user's that its group may write",
         [](const InstallTree&, const QString& own) { return QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0770) == 0; },
         false},
        {"a file",
         [](const InstallTree&, const QString& own) {
             InstallTree::Write(own, "planted");
             return true;
         },
         false},
        {"a folder of the user's that others may write",
         [](const InstallTree&, const QString& own) { return QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0777) == 0; },
         false},
        {"another user's folder",
         [](const InstallTree&, const QString& own) {
             const passwd* nobody = ::getpwnam("nobody");
             return ::geteuid() == 0 && nobody && QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(own).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("standing there: ") + c.standing);
        InstallTree tree;
        const QString shared = tree.File("shared");
        qor::test::MakeSharedLikeTmp(shared);
        QDir().mkpath(tree.File("victim"));
        const QString own = shared + "/" + ownName;
        if (!c.plant(tree, own)) continue;  // another user's folder: only the superuser can make one
        EnvVar temp("TEMP", shared), lowerTemp("temp", std::nullopt);

        const QString path = InTempDir("Death.form.print");
        const QString folder = QFileInfo(path).path();
        if (c.usable)
            EXPECT_EQ(folder, own);
        else
            EXPECT_TRUE(folder.startsWith(own + "-")) << folder.toStdString();
        EXPECT_TRUE(IsUsersPrivateFolder(folder));
        EXPECT_TRUE(qor::WriteFileWhole(path, "printed"));
        EXPECT_EQ(InTempDir("Death.form.print"), path) << "the same folder for the whole run";
        EXPECT_TRUE(QDir(tree.File("victim")).isEmpty());
    }
}

// The folder of the user's own that a run made in a temporary folder others can write goes with
// the run when it is empty then; one that holds something, or that was there before, stays.
TEST(DataPaths, TheUsersOwnTempFolderAnEmptyRunMadeGoesWithIt) {
    const QString ownName = QString("qor-%1").arg(::geteuid());
    const struct {
        const char* run;
        bool there;   // the folder is there before the run
        bool writes;  // the run leaves a file in it
        bool stays;
    } cases[] = {
        {"a run that made the folder and left nothing in it", false, false, false},
        {"a run that made the folder and left a file in it", false, true, true},
        {"a run that found the folder there", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        InstallTree tree;
        const QString shared = tree.File("shared");
        qor::test::MakeSharedLikeTmp(shared);
        const QString own = shared + "/" + ownName;
        if (c.there) ASSERT_TRUE(QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0700) == 0);
        EnvVar temp("TEMP", shared), lowerTemp("temp", std::nullopt);
        // The run is a child that exits as a program does (std::exit), with its exit handlers. (A
        // child forked from a program with threads may end in an abort while its static objects go,
        // after those handlers: how it ends is not what is looked at.)
        EXPECT_EXIT(
            {
                const QString path = InTempDir("Death.form.print");
                if (c.writes) qor::WriteFileWhole(path, "printed");
                std::exit(0);
            },
            [](int) { return true; }, "");
        EXPECT_EQ(QFileInfo::exists(own), c.stays);
        EXPECT_EQ(QFileInfo(InTempDir("Death.form.print")).path(), own) << "the run's folder is the user's own";
    }
}

// A temporary folder of the user's own that nobody else may write is used as it is.
TEST(DataPaths, ATempFolderOnlyTheUserCanWriteIsUsedAsItIs) {
    InstallTree tree;
    QDir().mkpath(tree.File("mine"));
    ::chmod(QFile::encodeName(tree.File("mine")).constData(), 0755);
    EnvVar temp("TEMP", tree.File("mine")), lowerTemp("temp", std::nullopt);
    EXPECT_EQ(InTempDir("Temp.cut"), tree.File("mine/Temp.cut"));
}

// A print file one user's run leaves in the shared temporary folder (the superuser's, say) does not
// stop the next user's run: each writes in a folder of their own.
TEST(DataPaths, OneUsersPrintFileDoesNotStopTheNextUsers) {
    qor::test::TempFolder shared;
    qor::test::MakeSharedLikeTmp(shared.Path());
    EnvVar temp("TEMP", shared.Path()), lowerTemp("temp", std::nullopt);
    // What an earlier run left where every run once wrote: a file the next user cannot write.
    shared.Write("Death.form.print", "an earlier run's");
    QFile::setPermissions(shared.File("Death.form.print"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(qor::WriteFileWhole(InTempDir("Death.form.print"), "the first run's"));
    qor::test::TempFolder home;
    qor::test::AsOrdinaryUser(home.Path(), [&] {
        QString error;
        EXPECT_TRUE(qor::WriteFileWhole(InTempDir("Death.form.print"), "the next run's", &error)) << error.toStdString();
        EXPECT_EQ(qor::test::InstallTree::Read(InTempDir("Death.form.print")), "the next run's");
    });
    EXPECT_EQ(shared.Read("Death.form.print"), "an earlier run's");
    // Run by the superuser, the two runs were two users', each with a file of their own.
    if (::geteuid() == 0) {
        EXPECT_EQ(qor::test::InstallTree::Read(InTempDir("Death.form.print")), "the first run's");
    }
}

}  // namespace
