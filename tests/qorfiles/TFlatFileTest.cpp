// The flat output file: formatted text stored as given, in Windows-1252, with the create mode
// starting the file empty.
#include "qorfiles/TFlatFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(FlatFile, WritesFormattedTextExactlyInWindows1252) {
    qor::test::TempFolder folder;
    folder.Write("out.txt", "left over from before\r\n");
    {
        TFlatFile file(nullptr, folder.File("out.txt"), fmCreate);
        EXPECT_TRUE(file.WriteFormat("%d,\"%s\"\t%s", 7, "caf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac", "0.50"));
        EXPECT_TRUE(file.WriteFormat("\r\n"));
        EXPECT_TRUE(file.WriteFormat("%s\n", "\xe4\xb8\xad"));  // no Windows-1252 character
    }  // deleting the object closes the file
    EXPECT_EQ(folder.Read("out.txt"), QByteArray("7,\"caf\xe9 \x96 \x80\"\t0.50\r\n?\n"));
}

TEST(FlatFile, OtherModesWriteOnAtTheEnd) {
    qor::test::TempFolder folder;
    folder.Write("out.txt", "first\r\n");
    TFlatFile file(nullptr, folder.File("out.txt"), 0x0002);
    EXPECT_TRUE(file.WriteFormat("second\r\n"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(folder.Read("out.txt"), QByteArray("first\r\nsecond\r\n"));
}

// An export that the disk has no room for leaves the file as it was before, in both modes,
// and says why.
TEST(FlatFile, AnExportThatDoesNotFitLeavesTheEarlierFile) {
    for (const quint16 mode : {fmCreate, quint16(0x0002)}) {
        SCOPED_TRACE(mode == fmCreate ? "made anew" : "written on at the end");
        qor::test::TempFolder folder;
        folder.Write("out.txt", "first\r\n");
        {
            const qor::test::FileSizeLimit full(4096);
            TFlatFile file(nullptr, folder.File("out.txt"), mode);
            for (int line = 0; line < 1000; ++line) file.WriteFormat("line %d of the export\r\n", line);
            EXPECT_FALSE(file.Close());
            EXPECT_EQ(file.Error(), "Cannot write " + folder.File("out.txt") + ": " + qor::test::FileSizeLimit::Reason());
        }
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
        EXPECT_EQ(folder.Read("out.txt"), QByteArray("first\r\n"));
    }
}

TEST(FlatFile, AFileThatCannotBeMadeReportsEveryWrite) {
    qor::test::TempFolder folder;
    TFlatFile file(nullptr, folder.File("missing/out.txt"), fmCreate);
    EXPECT_FALSE(file.WriteFormat("text"));
    EXPECT_FALSE(file.Close());
}

}  // namespace
