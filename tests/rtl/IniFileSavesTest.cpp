// How an ini file reaches the disk: names the format cannot hold are refused, a batch of writes
// is one atomic save or none, and a file changed behind the object's back is read again.
#include "platform/rtl/Exception.h"
#include "platform/rtl/TIniFile.h"
#include "support/FolderEvents.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class IniFileSaves : public ::testing::Test {
protected:
    QString Path() const { return folder_.File("settings.ini"); }
    QByteArray FileBytes() const { return folder_.Read("settings.ini"); }

    qor::test::TempFolder folder_;
};

TEST_F(IniFileSaves, NamesTheFormatCannotHoldAreRefusedAndNothingIsWritten) {
    const QByteArray original = "[Databases]\r\nQOR=/data/qor.add;D\r\n";
    folder_.Write("settings.ini", original);
    struct Case { QString section, key; };
    const Case refused[] = {
        {"Databases", "Grant=yes"},            // would be the key Grant
        {"Databases", "[Admin]"},              // would start a section
        {"Databases", ";c"},                   // a comment, never read back
        {"Databases", " ;c"},
        {"Databases", "x\r\nQOR"},             // would add a line of its own
        {"Databases", "x\nQOR"},
        {"Main]x", "Key"},                     // read back as the section "Main"
        {"Main\r\n[Databases", "Key"},
    };
    TIniFile ini(Path());
    for (const Case& c : refused) {
        try {
            ini.WriteString(c.section, c.key, "/evil;D");
            ADD_FAILURE() << "accepted " << c.section.toStdString() << " / " << c.key.toStdString();
        } catch (const EIniFileException& error) {
            EXPECT_TRUE(error.Message.contains(Path())) << error.Message.toStdString();
        }
        EXPECT_FALSE(TIniFile::IsValidSectionName(c.section) && TIniFile::IsValidKey(c.key));
    }
    EXPECT_EQ(FileBytes(), original);

    // Names the format does hold read back as written.
    const Case held[] = {{"a=b", "k"}, {"[x", "k"}, {";s", "k"}, {"S", "a]b"}, {"S", "x[y;z"}};
    for (const Case& c : held) {
        ini.WriteString(c.section, c.key, "v");
        EXPECT_EQ(TIniFile(Path()).ReadString(c.section, c.key, "missing"), "v")
            << c.section.toStdString() << " / " << c.key.toStdString();
    }
}

TEST_F(IniFileSaves, ABatchIsSavedOnceAtCommit) {
    TIniFile ini(Path());
    ini.WriteString("S", "Before", "1");
    qor::test::FolderEvents events(folder_.Path());
    ASSERT_TRUE(events.Watching());
    {
        TIniFile::Batch batch(ini);
        for (int i = 0; i < 200; ++i) ini.WriteInteger("List", "Item" + QString::number(i), i);
        ini.DeleteKey("S", "Before");
        EXPECT_EQ(ini.ReadInteger("List", "Item199", -1), 199);  // the object sees its own writes
        EXPECT_EQ(TIniFile(Path()).ReadString("S", "Before", ""), "1");  // the file does not yet
        {
            TIniFile::Batch inner(ini);
            ini.WriteString("S", "Inner", "x");
            inner.Commit();
        }
        EXPECT_TRUE(events.Take().isEmpty());
        batch.Commit();
    }
    const QStringList seen = events.Take();
    EXPECT_EQ(qor::test::FolderEvents::Appearances(seen, "settings.ini"), 1) << seen.join(", ").toStdString();
    TIniFile reread(Path());
    EXPECT_EQ(reread.ReadInteger("List", "Item0", -1), 0);
    EXPECT_EQ(reread.ReadInteger("List", "Item199", -1), 199);
    EXPECT_EQ(reread.ReadString("S", "Inner", ""), "x");
    EXPECT_FALSE(reread.ValueExists("S", "Before"));
}

TEST_F(IniFileSaves, ABatchLeftByAnExceptionChangesNothing) {
    TIniFile ini(Path());
    ini.WriteString("S", "Kept", "1");
    const QByteArray before = FileBytes();
    try {
        TIniFile::Batch batch(ini);
        ini.WriteString("S", "Kept", "2");
        ini.WriteString("S", "Added", "3");
        ini.WriteString("S", "Bad=Key", "4");  // raises: the batch is dropped
        batch.Commit();
        FAIL() << "no exception";
    } catch (const EIniFileException&) {
    }
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(ini.ReadString("S", "Kept", ""), "1");
    EXPECT_EQ(ini.ReadString("S", "Added", "none"), "none");
    ini.WriteString("S", "After", "5");  // later writes save at once again
    EXPECT_EQ(TIniFile(Path()).ReadString("S", "After", ""), "5");
}

TEST_F(IniFileSaves, AFileChangedInPlaceIsReadAgain) {
    folder_.Write("settings.ini", "[S]\r\nK=aaaa\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("S", "K", ""), "aaaa");
    for (const char* value : {"bbbb", "cccc"}) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // same file, same size
        file.seek(7);
        file.write(value);
        file.close();
        EXPECT_EQ(ini.ReadString("S", "K", ""), value);
    }
    QFile::remove(Path());
    EXPECT_EQ(ini.ReadString("S", "K", "gone"), "gone");
}

}  // namespace
