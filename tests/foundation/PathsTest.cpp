// Paths and files: path text, file information, deletion, file lists, the folder guard and
// the install paths.
#include "foundation/QorFileList.h"
#include "foundation/Qorpaths.h"
#include "foundation/SaveRestoreDir.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/SysUtils.h"
#include "support/OrdinaryUser.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

using qor::test::Script;
using qor::test::TempFolder;

namespace {

// One row of a path table. The call is stored as a function, so it runs inside the test that
// checks it and not while the table is being built.
struct PathCase {
    const char* function;
    std::function<QString()> call;
    const char* expected;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of PathCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.function << " -> " << c.expected; }

class PathText : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathText, GivesTheExpectedText) {
    EXPECT_EQ(GetParam().call(), QString(GetParam().expected)) << GetParam().function;
}

// The # turns the expression into text as it is written, so a failing row names the exact call.
// The lambda captures nothing, which means the arguments have to be literals or globals.
#define CASE(expr, expected) PathCase{#expr, [] { return expr; }, expected}

// One slash is put in when neither side has one at the join, and a slash on either side is enough.
// An empty part returns the other part as it stands, so "/a" with "" gets no slash at its end.
INSTANTIATE_TEST_SUITE_P(Splice, PathText, ::testing::Values(
    CASE(PathSplice("", "x"), "x"),
    CASE(PathSplice("/a/", "x"), "/a/x"),
    CASE(PathSplice("/a", "x"), "/a/x"),
    CASE(PathSplice("/a", ""), "/a"),
    CASE(PathSplice("/", "x"), "/x"),
    CASE(PathSplice("/a", "/x"), "/a/x"),
    CASE(PathSplice("/a/", "/x"), "/a//x"),           // nothing is removed at the join
    CASE(PathSplice("/a", "b/c.txt"), "/a/b/c.txt")));

INSTANTIATE_TEST_SUITE_P(TrailingSlash, PathText, ::testing::Values(
    CASE(RemoveTrailingBackslash("/a/"), "/a"),
    CASE(RemoveTrailingBackslash("/a"), "/a"),
    CASE(RemoveTrailingBackslash("/"), "/"),            // the root stays
    CASE(RemoveTrailingBackslash("/a//"), "/a//"),      // two slashes stay
    CASE(RemoveTrailingBackslash("a/"), "a"),
    CASE(RemoveTrailingBackslash(""), "")));

// The two functions differ in what they return: QorExtractDir gives the folder without a closing
// slash, ParentDir gives it with one. Both pass over a slash at the end of the input, so "/a/b/"
// gives "/a" and "/Prog/Bin/" gives "/Prog/". The root is its own parent, and a bare name has
// none, which gives empty text.
INSTANTIATE_TEST_SUITE_P(Folders, PathText, ::testing::Values(
    CASE(QorExtractDir("/a/f.txt"), "/a"),
    CASE(QorExtractDir("/a/b/"), "/a"),
    CASE(QorExtractDir("/"), "/"),
    CASE(QorExtractDir("/f.txt"), "/"),
    CASE(QorExtractDir("f.txt"), ""),
    CASE(ParentDir("/Prog/Bin/"), "/Prog/"),
    CASE(ParentDir("/Prog/Bin"), "/Prog/"),
    CASE(ParentDir("/Prog"), "/"),
    CASE(ParentDir("/"), "/"),
    CASE(ParentDir("Bin"), "")));

// The extension starts at the last dot of the file name; dots in folder names do not count, and
// ".hidden" is therefore all extension. ChangeExt takes the new extension with or without its dot,
// removes the old one when given empty text, and leaves a path without a file name as it is.
// ChangePath with an empty folder leaves the bare name.
INSTANTIATE_TEST_SUITE_P(Names, PathText, ::testing::Values(
    CASE(GetFileNameNoExt("/a/report.ltr"), "report"),
    CASE(GetFileNameNoExt("/a/report"), "report"),
    CASE(GetFileNameNoExt("/a.dir/report"), "report"),
    CASE(GetFileNameNoExt("/a/books.adt.adt"), "books.adt"),
    CASE(GetFileNameNoExt("/a/my.doc.d"), "my.doc"),    // the extension goes from the end
    CASE(GetFileNameNoExt("/a/.hidden"), ""),
    CASE(ChangeExt("/a/f.txt", "dbf"), "/a/f.dbf"),
    CASE(ChangeExt("/a/f.txt", ".dbf"), "/a/f.dbf"),
    CASE(ChangeExt("/a/f", "adt"), "/a/f.adt"),
    CASE(ChangeExt("f.txt", "adt"), "f.adt"),
    CASE(ChangeExt("/a/f.txt", ""), "/a/f"),
    CASE(ChangeExt("/a/", "adt"), "/a/"),
    CASE(ChangePath("/a/f.txt", "/b"), "/b/f.txt"),
    CASE(ChangePath("f.txt", "/b/"), "/b/f.txt"),
    CASE(ChangePath("/a/f.txt", ""), "f.txt")));

#undef CASE

// The program folder is shared by the process, so the old value is kept and set again at the end.
// The checks in between use EXPECT, which carries on after a failure; an ASSERT could leave the
// test before the folder is restored.
TEST(InstallPaths, FollowTheProgramFolder) {
    const QString saved = qor::ProgramFolder();
    qor::SetProgramFolder("/Prog/Bin");
    EXPECT_EQ(InExeDir(), "/Prog/Bin/");
    EXPECT_EQ(InExeDir("ads.ini"), "/Prog/Bin/ads.ini");
    EXPECT_EQ(InInstallDir("sub/f.txt"), "/Prog/Bin/sub/f.txt");
    EXPECT_EQ(InQorDir(), "/Prog/");
    EXPECT_EQ(InQorDir("Docs"), "/Prog/Docs");
    // EmptyAdvData lies beside the program folder, under its parent, while the default data folder
    // lies inside the program folder.
    EXPECT_EQ(InEmptyDataDir("qor.add"), "/Prog/EmptyAdvData/qor.add");
    EXPECT_EQ(InEmptyDataDir(), "/Prog/EmptyAdvData");
    EXPECT_EQ(DefaultDataDir(), "/Prog/Bin/data");
    qor::SetProgramFolder(saved);
}

TEST(FileInfo, ExistenceDateAndSize) {
    TempFolder folder;
    folder.Write("f.txt", "12345");
    const QString path = folder.File("f.txt");
    QFile file(path);
    // Qt can set a file time on an open file only. These steps are asserted because the date
    // checks further down mean nothing without the stamp.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime stamp(QDate(2023, 7, 4), QTime(14, 30, 0));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    EXPECT_TRUE(CheckPath(path));
    EXPECT_TRUE(CheckPath(folder.Path()));
    EXPECT_FALSE(CheckPath(folder.File("missing")));
    EXPECT_TRUE(CheckDrive(path));
    EXPECT_FALSE(CheckDrive(""));

    // A TDateTime counts days, with the time of day as the fraction, so adding the two encoded
    // parts gives the full moment.
    EXPECT_DOUBLE_EQ(GetFileDateTime(path), EncodeDate(2023, 7, 4) + EncodeTime(14, 30, 0, 0));
    EXPECT_EQ(GetFileDateTime(folder.File("missing")), 0);
    EXPECT_EQ(GetFileDateTimeStr(path, "yyyy-mm-dd hh:nn"), "2023-07-04 14:30");
    EXPECT_EQ(GetFileDateTimeStr(folder.File("missing"), "yyyy"), "Does Not Exist");
    EXPECT_EQ(GetFileStats(path), path + "\n\t7/4/2023 2:30:00 PM\n\t5 bytes");
    EXPECT_EQ(GetFileStats(folder.File("missing")), folder.File("missing") + "\n\tDoes Not Exist");

    EXPECT_EQ(GetFileSize(path), 5);
    // The size of a missing file is -1 because 0 is the true size of an empty file. The date
    // functions use 0 for missing instead.
    EXPECT_EQ(GetFileSize(folder.File("missing")), -1);
    EXPECT_EQ(GetFileSize(folder.Path()), -1);  // a folder is not a file
    // A pattern is accepted as well: it finds f.txt in spite of the different case and gives the
    // size of that match.
    EXPECT_EQ(GetFileSize(folder.File("*.TXT")), 5);
    EXPECT_EQ(GetFileSize(folder.File("*.dbf")), -1);
}

TEST(FileInfo, SetFileDateTimeGivesAnotherFileTheSameDate) {
    TempFolder folder;
    folder.Write("master.form", "Name: A\n");
    folder.Write("installed.form", "Name: B\n");
    const QString master = folder.File("master.form");
    const QString installed = folder.File("installed.form");
    QFile file(master);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sub-second parts, as file systems keep them: the copy must compare equal, not earlier.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6, 789)),
                                 QFileDevice::FileModificationTime));
    file.close();

    ASSERT_TRUE(SetFileDateTime(installed, GetFileDateTime(master)));
    // The comparison is exact, so whatever GetFileDateTime keeps of the 789 milliseconds has to
    // survive being written to the other file and read again.
    EXPECT_EQ(GetFileDateTime(installed), GetFileDateTime(master));
    EXPECT_FALSE(GetFileDateTime(master) > GetFileDateTime(installed));
    EXPECT_EQ(folder.Read("installed.form"), "Name: B\n");
    EXPECT_FALSE(SetFileDateTime(folder.File("missing"), GetFileDateTime(master)));
    // Zero is what GetFileDateTime returns for a missing file. Refusing it means that copying the
    // date of a missing file fails and leaves the target's date alone.
    EXPECT_FALSE(SetFileDateTime(installed, 0));
}

TEST(FileInfo, FileExistsMsgShowsTheThreePartsJoined) {
    TempFolder folder;
    folder.Write("here.txt", "x");
    EXPECT_TRUE(FileExistsMsg("Missing ", folder.File("here.txt"), "!"));
    Script().ExpectMessage("Missing " + folder.File("gone.txt") + "!");
    EXPECT_FALSE(FileExistsMsg("Missing ", folder.File("gone.txt"), "!"));
}

TEST(FileInfo, CreateEmptyFlatFileKeepsExistingBytes) {
    TempFolder folder;
    folder.Write("kept.txt", "content\r\n");
    // An existing file counts as success and keeps its bytes, so the call can be repeated on a
    // file in use. Missing folders on the way are not created, as the last check shows.
    EXPECT_TRUE(CreateEmptyFlatFile(folder.File("kept.txt")));
    EXPECT_EQ(folder.Read("kept.txt"), QByteArray("content\r\n"));
    EXPECT_TRUE(CreateEmptyFlatFile(folder.File("new.txt")));
    EXPECT_TRUE(QFileInfo(folder.File("new.txt")).isFile());
    EXPECT_EQ(QFileInfo(folder.File("new.txt")).size(), 0);
    EXPECT_FALSE(CreateEmptyFlatFile(folder.File("no/such/folder.txt")));
}

TEST(FileLists, SortedNormalFilesMatchedWithoutRegardToCase) {
    TempFolder folder;
    // The names A.LTR and a.ltr need a file system that tells case apart; elsewhere they would be
    // one file and the counts below would be lower.
    for (const char* name : {"b.ltr", "A.LTR", "c.txt", ".hidden.ltr", "a.ltr"})
        folder.Write(name, "x");
    QDir(folder.Path()).mkdir("dir.ltr");
    QorFileList list(folder.File("*.ltr"));
    // Three match: the hidden file and the folder dir.ltr are left out although their names fit
    // the pattern.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[2], "b.ltr");
    // Lower case is used because the order of two names that differ only in case is not fixed.
    EXPECT_EQ(QStringList({list[0], list[1]}).join(",").toLower(), "a.ltr,a.ltr");  // both kept

    list.GetFileNames(folder.File("*.*"));
    // The three .ltr files and c.txt; hidden files and folders stay out here too.
    EXPECT_EQ(list.Count(), 4);
    AddFileNames(list, folder.File("*.txt"));  // already listed: not added again
    EXPECT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.Sorted());
}

TEST(FileLists, EntriesFoundInTheirCaseOnDisk) {
    TempFolder folder;
    folder.Write("Form.BMP", "x");
    QDir(folder.Path()).mkdir("Docs");
    // When no entry of the wanted kind matches, the result is the folder joined with the name as
    // given, so the caller gets a usable path for a file it may be about to create. An empty name
    // gives the folder itself.
    const std::tuple<QString, QString, QString> cases[] = {
        {"file in another case", qor::FileAnyCase(folder.Path(), "form.bmp"), folder.File("Form.BMP")},
        {"missing file as given", qor::FileAnyCase(folder.Path(), "other.bmp"), folder.File("other.bmp")},
        {"a folder is no file", qor::FileAnyCase(folder.Path(), "DOCS"), folder.File("DOCS")},
        {"folder in another case", qor::SubFolderAnyCase(folder.Path(), "docs"), folder.File("Docs")},
        {"a file is no folder", qor::SubFolderAnyCase(folder.Path(), "form.bmp"), folder.File("form.bmp")},
        {"empty name", qor::FileAnyCase(folder.Path(), ""), folder.Path()}};
    for (const auto& [what, found, expected] : cases) EXPECT_EQ(found, expected) << what.toStdString();
}

TEST(Deletion, DeleteFilesRemovesWhatMatchesOnly) {
    TempFolder folder;
    for (const char* name : {"a.tmp", "B.TMP", "keep.txt", ".hidden.tmp"}) folder.Write(name, "x");
    EXPECT_TRUE(DeleteFiles(folder.File("*.tmp")));
    // Without the Hidden flag the listing would leave out the dot file, and the test could not
    // tell that it had been spared.
    QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, QStringList({".hidden.tmp", "keep.txt"}));
    // A pattern that matches nothing counts as success.
    EXPECT_TRUE(DeleteFiles(folder.File("*.none")));
}

TEST(Deletion, DeleteDirRemovesFilesAndFolder) {
    TempFolder folder;
    // A folder that is not there is already in the wanted state, so the result is true.
    EXPECT_TRUE(DeleteDir(folder.File("missing")));
    folder.Write("gone/a.txt", "x");
    folder.Write("gone/noext", "x");
    EXPECT_TRUE(DeleteDir(folder.File("gone")));
    EXPECT_FALSE(QFileInfo::exists(folder.File("gone")));
    folder.Write("trailing/a.txt", "x");
    EXPECT_TRUE(DeleteDir(folder.File("trailing/")));
    EXPECT_FALSE(QFileInfo::exists(folder.File("trailing")));
}

TEST(Deletion, DeleteDirLeavesSubFoldersAndSaysSo) {
    TempFolder folder;
    folder.Write("busy/a.txt", "x");
    folder.Write("busy/sub/b.txt", "x");
    const QString current = QDir::currentPath();
    Script().ExpectMessage("Unable to remove directory: " + folder.File("busy"));
    EXPECT_FALSE(DeleteDir(folder.File("busy")));
    // The deletion is not all or nothing: the folder's own files are gone by the time the folder,
    // still holding sub, turns out not to be removable.
    EXPECT_FALSE(QFileInfo::exists(folder.File("busy/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(folder.File("busy/sub/b.txt")));
    // The failed call must also leave the process in the folder it was in before.
    EXPECT_EQ(QDir::currentPath(), current);
}

TEST(Deletion, UndeletableFileStopsWithAMessage) {
    TempFolder folder;
    folder.Write("locked/a.txt", "x");
    // Permission bits do not stop a superuser, for whom the deletion would succeed, so the body
    // runs as an ordinary user.
    qor::test::AsOrdinaryUser(folder.Path(), [&] {
        // Deleting a file needs write permission on its folder, not on the file, so the folder is
        // the one that loses it.
        QFile::setPermissions(folder.File("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Script().ExpectMessage("Unable to delete: " + folder.File("locked/a.txt"));
        EXPECT_FALSE(DeleteFiles(folder.File("locked/*.txt")));
        // Write permission is given back so that the folder's contents can be removed afterwards.
        QFile::setPermissions(folder.File("locked"), QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
}

TEST(FolderGuard, RestoresTheCurrentFolder) {
    TempFolder folder;
    const QString current = QDir::currentPath();
    {
        SaveRestoreDir guard(folder.Path());
        // The temporary path may run through a symbolic link, while the current folder is reported
        // with links resolved, hence the canonical path.
        EXPECT_EQ(QDir::currentPath(), QDir(folder.Path()).canonicalPath());
        QDir::setCurrent("/");
    }
    EXPECT_EQ(QDir::currentPath(), current);
    {
        Script().ExpectMessage("Unable to change to directory: " + folder.File("missing"));
        // A failed change shows the message and leaves the current folder as it was, yet the guard
        // still restores on leaving the block, undoing the change made after it.
        SaveRestoreDir guard(folder.File("missing"));
        EXPECT_EQ(QDir::currentPath(), current);
        QDir::setCurrent(folder.Path());
    }
    EXPECT_EQ(QDir::currentPath(), current);
    { SaveRestoreDir guard; QDir::setCurrent(folder.Path()); }
    // A guard made without a folder changes nothing on entry and restores on exit in the same way.
    EXPECT_EQ(QDir::currentPath(), current);
}

}  // namespace
