// Files written whole or not at all: a write that does not fit leaves the earlier file, or none,
// never a part of one, and says why in the system's words; a new print or export beside an
// earlier one keeps both.
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileSharing.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qor::test::FileSizeLimit;
using qor::test::TempFolder;

// Every file of the folder, hidden ones too, with its bytes.
std::map<QString, QByteArray> Contents(const QString& folder) {
    std::map<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        contents[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return contents;
}

const QByteArray kTooMuch(64 * 1024, 'x');

TEST(AtomicFile, AWriteThatDoesNotFitLeavesTheEarlierFileOrNoneAndNamesTheReason) {
    TempFolder sources;
    sources.Write("big.txt", kTooMuch);
    const QString bigSource = sources.File("big.txt");
    // Each writer of the file, giving its failure's message.
    const struct {
        const char* writer;
        std::function<QString(const QString& path)> write;
    } cases[] = {
        {"bytes",
         [](const QString& path) {
             QString error;
             EXPECT_TRUE(!qor::WriteFileWhole(path, kTooMuch, &error));
             return error;
         }},
        {"a streaming writer",
         [](const QString& path) {
             qor::AtomicFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             for (int i = 0; i < 64; ++i) file.write(QByteArray(1024, 'y'));
             EXPECT_FALSE(file.Commit());
             return file.Error();
         }},
        {"a copy",
         [&bigSource](const QString& path) {
             QString error;
             EXPECT_FALSE(qor::CopyFileWhole(bigSource, path, true, &error));
             return error;
         }},
        {"an ini file",
         [](const QString& path) {
             try {
                 TIniFile ini(path);
                 ini.WriteString("Settings", "Long", QString::fromLatin1(kTooMuch));
             } catch (const EIniFileException& error) {
                 return error.Message;
             }
             return QString();
         }},
    };
    for (const auto& c : cases) {
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(c.writer) + (earlier ? " over an earlier file" : " where none was"));
            TempFolder folder;
            const QString path = folder.File("target.ini");
            if (earlier) folder.Write("target.ini", "[Settings]\nShort=kept\n");
            const auto before = Contents(folder.Path());
            QString error;
            {
                const FileSizeLimit full(4096);
                error = c.write(path);
            }
            EXPECT_EQ(error, "Cannot write " + path + ": " + FileSizeLimit::Reason());
            EXPECT_TRUE(Contents(folder.Path()) == before);
        }
    }
}

TEST(AtomicFile, AFileReplacedKeepsItsPermissionsAndACopyTakesItsSources) {
    TempFolder folder;
    folder.Write("private.txt", "old");
    QFile::setPermissions(folder.File("private.txt"), QFile::ReadOwner | QFile::WriteOwner);
    const QFileDevice::Permissions ownerOnly = QFile::permissions(folder.File("private.txt"));
    ASSERT_TRUE(qor::WriteFileWhole(folder.File("private.txt"), "new"));
    EXPECT_EQ(QFile::permissions(folder.File("private.txt")), ownerOnly);
    EXPECT_EQ(folder.Read("private.txt"), "new");

    // Over a target that anyone may read, a copy of a private file is as private as its source.
    folder.Write("public.txt", "old");
    QFile::setPermissions(folder.File("public.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_TRUE(qor::CopyFileWhole(folder.File("private.txt"), folder.File("public.txt"), true));
    EXPECT_EQ(QFile::permissions(folder.File("public.txt")), ownerOnly);
    EXPECT_EQ(folder.Read("public.txt"), "new");

    // Asked not to replace, a copy leaves the file that is there as it was.
    QString error;
    EXPECT_FALSE(qor::CopyFileWhole(folder.File("private.txt"), folder.File("public.txt"), false, &error));
    EXPECT_EQ(error, "Cannot write " + folder.File("public.txt") + ": File exists");
}

// Restores the process's creation mask when it goes.
class MaskScope {
public:
    explicit MaskScope(mode_t mask) : saved_(::umask(mask)) {}
    ~MaskScope() { ::umask(saved_); }
    MaskScope(const MaskScope&) = delete;
    MaskScope& operator=(const MaskScope&) = delete;

private:
    mode_t saved_;
};

mode_t ModeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

// A data folder shut to others and open to its group is shared with that group on purpose; any
// other (one others may enter, one its group may not) is kept to its owner.
TEST(FileSharing, TheDataFolderSaysWhoBesidesItsOwnerMayUseWhatIsMade) {
    const std::pair<mode_t, mode_t> masks[] = {{0700, 077}, {0755, 077}, {0775, 077},  {0701, 077}, {02770, 007},
                                               {0770, 007}, {02750, 027}, {0710, 067}, {0777, 077}};
    for (const auto& [folder, mask] : masks) EXPECT_EQ(qor::CreationMaskFor(folder), mask) << std::oct << folder;

    TempFolder temp;
    const MaskScope restore(022);
    EXPECT_EQ(qor::KeepCreationsToDataFolder(temp.File("not yet")), 077u) << "a folder to be made is private";
    EXPECT_EQ(qor::CreationMask(), 077u);
    ASSERT_TRUE(QDir().mkpath(temp.File("group")));
    ASSERT_EQ(::chmod(QFile::encodeName(temp.File("group")).constData(), 02770), 0);
    EXPECT_EQ(qor::KeepCreationsToDataFolder(temp.File("group")), 007u);
    EXPECT_EQ(qor::CreationMask(), 007u);
}

// A new file, a copy and a file given its permissions get no more than the creation mask lets
// them, and nothing for others whatever the mask; a file replaced keeps the mode it had.
TEST(AtomicFile, WhatIsMadeIsNoMoreOpenThanTheCreationMaskLetsItBeAndNeverOpenToOthers) {
    TempFolder folder;
    folder.Write("source.txt", "shipped");
    ASSERT_EQ(::chmod(QFile::encodeName(folder.File("source.txt")).constData(), 0664), 0);
    const struct {
        mode_t mask;
        mode_t written, copied, given;  // given: owner and group may read and write
    } cases[] = {{077, 0600, 0600, 0600}, {007, 0660, 0660, 0660}, {027, 0640, 0640, 0640}, {0, 0660, 0660, 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << std::oct << c.mask);
        const MaskScope scope(c.mask);
        for (const char* name : {"written", "copied", "given"}) QFile::remove(folder.File(name));
        ASSERT_TRUE(qor::WriteFileWhole(folder.File("written"), "text"));
        ASSERT_TRUE(qor::CopyFileWhole(folder.File("source.txt"), folder.File("copied"), false));
        qor::AtomicFile given(folder.File("given"));
        given.SetPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                             QFile::ReadOther | QFile::WriteOther);
        ASSERT_TRUE(given.open(QIODevice::WriteOnly) && given.write("text") == 4 && given.Commit());
        EXPECT_EQ(ModeOf(folder.File("written")), c.written);
        EXPECT_EQ(ModeOf(folder.File("copied")), c.copied);
        EXPECT_EQ(ModeOf(folder.File("given")), c.given);
    }
    // An administrator's mode on a file is kept when the file is written again.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.File("written")).constData(), 0644), 0);
    const MaskScope scope(077);
    ASSERT_TRUE(qor::WriteFileWhole(folder.File("written"), "again"));
    EXPECT_EQ(ModeOf(folder.File("written")), 0644u);
}

// Puts its own disk steps in for as long as it lives, and notes each: a file's sync with the
// bytes the file holds by then, a folder's sync, a rename.
class DiskStepRecorder {
public:
    DiskStepRecorder()
        : saved_(qor::SetDiskSteps({[this](int fd) { return Sync(fd); },
                                    [this](const char* from, const char* to) { return Rename(from, to); }})) {}
    ~DiskStepRecorder() { qor::SetDiskSteps(saved_); }
    DiskStepRecorder(const DiskStepRecorder&) = delete;
    DiskStepRecorder& operator=(const DiskStepRecorder&) = delete;

    QStringList steps;

private:
    int Sync(int fd) {
        struct stat status {};
        ::fstat(fd, &status);
        steps << (S_ISDIR(status.st_mode) ? QString("sync folder") : QString("sync file of %1 bytes").arg(status.st_size));
        return saved_.sync(fd);
    }
    int Rename(const char* from, const char* to) {
        steps << "rename";
        return saved_.rename(from, to);
    }

    qor::DiskSteps saved_;
};

// After a power cut a saved file is the old one or the whole new one, never an empty one: its
// bytes reach the disk before its name does, and the name before the save reports success.
TEST(AtomicFile, TheBytesReachTheDiskBeforeTheNameAndTheNameBeforeTheSaveEnds) {
    TempFolder folder;
    const QByteArray bytes(100 * 1024, 'z');  // more than one buffer's worth
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "where none was");
        if (earlier) folder.Write("saved.dat", "old");
        DiskStepRecorder recorder;
        ASSERT_TRUE(qor::WriteFileWhole(folder.File("saved.dat"), bytes));
        EXPECT_EQ(recorder.steps, QStringList({QString("sync file of %1 bytes").arg(bytes.size()), "rename", "sync folder"}));
    }
}

// A file reached through a link is written where the link leads, and the link stays, as the user
// set it up. In a folder others can write, a link may be anyone's: nothing is written through it.
TEST(AtomicFile, ALinkIsWrittenThroughOnlyWhereOthersCannotWrite) {
    const struct {
        const char* folder;
        mode_t mode;
        bool writtenThrough;
    } cases[] = {
        {"the user's own folder", 0700, true},
        {"a folder all may write, as /tmp", 01777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TempFolder folder;
        folder.Write("real/settings.ini", "old");
        ASSERT_TRUE(QDir().mkpath(folder.File("links")));
        ASSERT_EQ(::chmod(QFile::encodeName(folder.File("links")).constData(), c.mode), 0);
        ASSERT_TRUE(QFile::link(folder.File("real/settings.ini"), folder.File("links/settings.ini")));
        QString error;
        EXPECT_EQ(qor::WriteFileWhole(folder.File("links/settings.ini"), "new", &error), c.writtenThrough) << error.toStdString();
        EXPECT_TRUE(QFileInfo(folder.File("links/settings.ini")).isSymLink());
        EXPECT_EQ(folder.Read("real/settings.ini"), c.writtenThrough ? "new" : "old");
        if (!c.writtenThrough) {
            EXPECT_EQ(error, "Cannot write " + folder.File("links/settings.ini") + ": " + qor::SystemErrorText(ELOOP));
        }
    }
}

TEST(AtomicFile, AnUnusedNameKeepsTheEarlierFiles) {
    TempFolder folder;
    for (const char* name : {"Contract 2026-0001.pdf", "Contract 2026-0002.pdf", "Contract 2026-0002 (2).pdf", "notes"})
        folder.Write(name, "earlier");
    const struct {
        const char* wanted;
        const char* given;
    } cases[] = {
        {"Contract 2026-0001.pdf", "Contract 2026-0001 (2).pdf"},
        {"Contract 2026-0002.pdf", "Contract 2026-0002 (3).pdf"},
        {"Contract 2026-0003.pdf", "Contract 2026-0003.pdf"},
        {"notes", "notes (2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qor::UnusedFileName(folder.File(c.wanted)), folder.File(c.given)) << c.wanted;
}

}  // namespace
