/*
 * Runs TIniFile against a real settings.ini in a temporary folder. A typical test puts raw bytes
 * on disk, builds the object on that path, calls it, and then compares what it returns and the
 * exact bytes left in the file. Because the bytes are read while the object is still alive, a
 * write has to reach the disk within the call itself. Together the tests fix the name matching,
 * the text forms of typed values, the layout that survives a rewrite, the encoding, and the
 * behaviour when a write fails.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TIniFile.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so folder_ and the settings.ini inside it
// are not shared between tests.
class IniFileTest : public ::testing::Test {
protected:
    QString Path() const { return folder_.File("settings.ini"); }
    void WriteFile(const QByteArray& bytes) const { folder_.Write("settings.ini", bytes); }
    QByteArray FileBytes() const { return folder_.Read("settings.ini"); }

    qor::test::TempFolder folder_;
};

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase) {
    WriteFile("[Printer]\r\nPaperBin=Upper\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("PRINTER", "paperbin", "x"), "Upper");
    // The key already exists as PaperBin, so the stored spelling wins over the caller's PAPERBIN
    // and the line is replaced where it stands. Copies is new, so it takes the caller's spelling.
    ini.WriteString("printer", "PAPERBIN", "Lower");
    ini.WriteString("PRINTER", "Copies", "2");
    EXPECT_EQ(FileBytes(), "[Printer]\r\nPaperBin=Lower\r\nCopies=2\r\n");
    EXPECT_EQ(ini.Keys("printer"), (QStringList{"PaperBin", "Copies"}));
}

TEST_F(IniFileTest, WritesKeepCommentsUnknownLinesAndSectionOrder) {
    WriteFile("; settings of the host\r\n"
              "[Window]\r\n"
              "Left = 10\r\n"
              "some line the program does not know\r\n"
              "\r\n"
              "; about letters\r\n"
              "[Letters]\r\n"
              "Last=welcome.ltr\r\n"
              "; end of letters\r\n"
              "[Empty]\r\n"
              "\r\n"
              "\r\n");
    TIniFile ini(Path());
    // Top has to land before the blank line, not at the very end of the section, so that the
    // comment about letters stays directly above [Letters]. Under Letters no blank line follows
    // the closing comment, so Folder goes below that comment.
    ini.WriteString("Window", "Top", "20");
    // Rewriting a line normalises it: "Left = 10" comes back as "Left=15", with the blanks around
    // the equals sign gone and the stored spelling kept.
    ini.WriteString("window", "left", "15");
    ini.WriteString("Letters", "Folder", "/data/letters");
    // This section holds nothing but two blank lines. The key goes straight under the header and
    // both blank lines stay after it, ahead of the appended [New].
    ini.WriteString("Empty", "Key", "value");
    ini.WriteString("New", "Key", "1");
    EXPECT_EQ(FileBytes(), "; settings of the host\r\n"
                           "[Window]\r\n"
                           "Left=15\r\n"
                           "some line the program does not know\r\n"
                           "Top=20\r\n"
                           "\r\n"
                           "; about letters\r\n"
                           "[Letters]\r\n"
                           "Last=welcome.ltr\r\n"
                           "; end of letters\r\n"
                           "Folder=/data/letters\r\n"
                           "[Empty]\r\n"
                           "Key=value\r\n"
                           "\r\n"
                           "\r\n"
                           "[New]\r\n"
                           "Key=1\r\n");
}

TEST_F(IniFileTest, ValuesAreTrimmedAndLoseMatchingQuotes) {
    WriteFile("[S]\n"
              "spaced =   two words  \n"
              "double=\" padded \"\n"
              "single='x'\n"
              "unbalanced=\"open\n"
              "empty=\n"
              "formula=a=b\n"
              "; commented=1\n"
              "noequals\n"
              "[Other]\n"
              "dup=second\n");
    TIniFile ini(Path());
    // Blanks are trimmed before the quotes come off, so the blanks inside " padded " survive. A
    // lone opening quote is kept as text, and a line splits at its first equals sign, so formula
    // gives a=b. The empty key is present and therefore gives an empty string, not the fallback;
    // dup sits in [Other] and is not found under S.
    const std::pair<const char*, const char*> cases[] = {
        {"spaced", "two words"}, {"double", " padded "}, {"single", "x"},
        {"unbalanced", "\"open"}, {"empty", ""}, {"formula", "a=b"},
        {"; commented", "fallback"}, {"noequals", "fallback"}, {"dup", "fallback"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(ini.ReadString("s", key, "fallback"), expected) << key;
    EXPECT_EQ(ini.ReadString("missing", "spaced", "fallback"), "fallback");
    EXPECT_EQ(ini.Keys("S"), (QStringList{"spaced", "double", "single", "unbalanced", "empty", "formula"}));
}

TEST_F(IniFileTest, BoolReadsIntegersAndFallsBackOnAnythingElse) {
    // Here -1 stands for "returns whatever fallback was passed". Any nonzero integer counts as
    // true, so 2, -1 and 0x10 all give 1, while words, an empty value, 1.0 and 1a are not integers
    // and give the fallback.
    const std::pair<const char*, int> cases[] = {
        // stored text, expected with fallback false / true (-1: the fallback)
        {"1", 1}, {"0", 0}, {"2", 1}, {"-1", 1}, {"0x10", 1}, {"0x0", 0}, {" 0 ", 0},
        {"true", -1}, {"false", -1}, {"yes", -1}, {"", -1}, {"1.0", -1}, {"1a", -1},
    };
    TIniFile ini(Path());
    for (const auto& [text, expected] : cases) {
        ini.WriteString("Flags", "Value", text);
        // Trying both fallbacks tells a parsed value from a returned default: "2" gives true both
        // times, while "yes" follows the fallback from false to true.
        for (const bool fallback : {false, true}) {
            const bool want = expected < 0 ? fallback : expected == 1;
            EXPECT_EQ(ini.ReadBool("Flags", "Value", fallback), want) << text << " " << fallback;
        }
    }
    EXPECT_TRUE(ini.ReadBool("Flags", "Missing", true));
    ini.WriteBool("Flags", "On", true);
    ini.WriteBool("Flags", "Off", false);
    EXPECT_EQ(ini.ReadString("Flags", "On", ""), "1");
    EXPECT_EQ(ini.ReadString("Flags", "Off", ""), "0");
}

TEST_F(IniFileTest, IntegersReadDecimalAndHex) {
    // The fallback 99 differs from the value of each valid row, so a 99 can only mean that parsing
    // failed. The whole text has to be a number, which rules out 12abc and a bare 0x. Eight hex F
    // digits fill all 32 bits and come back as the signed value -1.
    const std::pair<const char*, int> cases[] = {
        {"42", 42}, {"-7", -7}, {"0x1F", 31}, {"0XfF", 255}, {"0xFFFFFFFF", -1},
        {"abc", 99}, {"12abc", 99}, {"0x", 99}, {"0xG", 99}, {"", 99},
    };
    TIniFile ini(Path());
    for (const auto& [text, expected] : cases) {
        ini.WriteString("N", "Value", text);
        EXPECT_EQ(ini.ReadInteger("N", "Value", 99), expected) << text;
    }
    ini.WriteInteger("N", "Written", -12);
    EXPECT_EQ(ini.ReadString("N", "Written", ""), "-12");
}

TEST_F(IniFileTest, FloatsAndDatesUseTheClassicTextForms) {
    TIniFile ini(Path());
    ini.WriteFloat("V", "Rate", 1.5);
    // Dates are stored month first and without leading zeros, so 5 March 2024 becomes 3/5/2024.
    ini.WriteDate("V", "Born", EncodeDate(2024, 3, 5));
    ini.WriteDateTime("V", "Stamp", EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0));
    EXPECT_EQ(ini.ReadString("V", "Rate", ""), "1.5");
    EXPECT_EQ(ini.ReadString("V", "Born", ""), "3/5/2024");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "Rate", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadDate("V", "Born", 0), EncodeDate(2024, 3, 5));
    // 14:30 is about 0.604167 of a day and has no exact binary form, so a tolerance is needed;
    // 1e-9 of a day is under a tenth of a millisecond.
    EXPECT_NEAR(ini.ReadDateTime("V", "Stamp", 0), EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0), 1e-9);

    ini.WriteString("V", "Bad", "not a number");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "Bad", 2.25), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadDate("V", "Bad", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("V", "Missing", 8), 8);
}

TEST_F(IniFileTest, ListsErasesAndTestsForSectionsAndKeys) {
    // The section name comes twice, as [One] and [ONE], and the key A comes twice within the first
    // block. Listing and reading use the first of each, while deleting must remove the repeats as
    // well.
    WriteFile("[One]\r\nA=1\r\nb = 2\r\na=dup\r\n[two]\r\nC=3\r\n[Bare]\r\n[ONE]\r\nD=4\r\n");
    TIniFile ini(Path());
    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list.ToQStringList(), (QStringList{"One", "two", "Bare"}));
    ini.ReadSection("one", list);
    // The list passed in is replaced, not extended: the section names from the call before are
    // gone. D is absent because it stands in the later [ONE] block.
    EXPECT_EQ(list.ToQStringList(), (QStringList{"A", "b"}));
    ini.ReadSectionValues("ONE", list);
    EXPECT_EQ(list.ToQStringList(), (QStringList{"A=1", "b=2"}));

    EXPECT_TRUE(ini.SectionExists("TWO"));
    EXPECT_FALSE(ini.SectionExists("Bare"));  // a section counts only with a key in it
    EXPECT_FALSE(ini.SectionExists("Three"));
    EXPECT_TRUE(ini.ValueExists("one", "B"));
    EXPECT_FALSE(ini.ValueExists("one", "C"));

    ini.DeleteKey("ONE", "a");
    EXPECT_FALSE(ini.ValueExists("One", "A"));  // the duplicate went too
    // Both blocks go, including D=4. Had the second one stayed, it would now surface as the
    // section's content.
    ini.EraseSection("one");
    EXPECT_EQ(ini.Sections(), (QStringList{"two", "Bare"}));
    EXPECT_EQ(FileBytes(), "[two]\r\nC=3\r\n[Bare]\r\n");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("S", "K", "none"), "none");
    EXPECT_TRUE(ini.Sections().isEmpty());
    // Deleting from a file that does not exist must neither raise nor leave an empty file behind;
    // the first real write is what creates it.
    ini.DeleteKey("S", "K");
    ini.EraseSection("S");
    EXPECT_FALSE(QFile::exists(Path()));
    ini.WriteString("S", "K", "v");
    EXPECT_EQ(FileBytes(), "[S]\r\nK=v\r\n");
}

TEST_F(IniFileTest, Windows1252FileIsReadAndRewrittenAsUtf8) {
    // The literal is split before "al" because the letter a is a hex digit and would otherwise be
    // taken into the \xE9 escape. A lone E9 or 80 byte is not valid UTF-8, which is what marks
    // this text as Windows-1252.
    WriteFile("[Names]\r\nCity=Montr\xE9" "al\r\nSign=\x80\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("Names", "City", ""), QString::fromUtf8("Montréal"));
    EXPECT_EQ(ini.ReadString("Names", "Sign", ""), QString::fromUtf8("€"));
    ini.WriteString("Names", "Street", QString::fromUtf8("Rue Saint-Hélène"));
    // The old lines are converted along with the new one: E9 becomes C3 A9 and 80 becomes E2 82
    // AC. Adding just the new line in UTF-8 would leave two encodings in one file.
    EXPECT_EQ(FileBytes(), QByteArray("[Names]\r\nCity=Montr\xC3\xA9" "al\r\nSign=\xE2\x82\xAC\r\n"
                                      "Street=Rue Saint-H\xC3\xA9l\xC3\xA8ne\r\n"));
}

TEST_F(IniFileTest, SeesWritesOfAnotherObjectAndNeverUndoesThem) {
    // Both objects are built before the file exists. If second wrote from what it knew at that
    // time, its write would drop A=1, so the file's current content has to be taken into account
    // at each call.
    TIniFile first(Path());
    TIniFile second(Path());
    first.WriteString("S", "A", "1");
    second.WriteString("S", "B", "2");
    EXPECT_EQ(first.ReadString("S", "B", ""), "2");
    first.WriteString("S", "A", "3");
    EXPECT_EQ(second.ReadString("S", "B", ""), "2");
    EXPECT_EQ(second.ReadString("S", "A", ""), "3");
}

TEST_F(IniFileTest, LineBreakInAValueCannotForgeOtherEntries) {
    TIniFile ini(Path());
    ini.WriteString("S", "Folder", "x\r\n[Security]\nPassword=open");
    EXPECT_FALSE(ini.SectionExists("Security"));
    // Each CR and each LF turns into one blank, so CR LF leaves two and the single LF leaves one.
    // The value stays on its own line and its bracketed text is not read as a section.
    EXPECT_EQ(ini.ReadString("S", "Folder", ""), "x  [Security] Password=open");
}

TEST_F(IniFileTest, WriteToReadOnlyFileRaisesAndKeepsTheFile) {
    const QByteArray original = "[S]\r\nK=old\r\n";
    WriteFile(original);
    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    TIniFile ini(Path());
    try {
        ini.WriteString("S", "K", "new");
        // FAIL leaves the test at once. A plain try block is used because the message has to be
        // inspected: it must name the file's path.
        FAIL() << "no exception";
    } catch (const EIniFileException& error) {
        EXPECT_TRUE(error.Message.contains(Path())) << error.Message.toStdString();
    }
    EXPECT_THROW(ini.EraseSection("S"), EIniFileException);
    EXPECT_EQ(FileBytes(), original);
    // After the failed write the object still answers with the stored value, so "new" must not
    // linger in memory.
    EXPECT_EQ(ini.ReadString("S", "K", ""), "old");
}

TEST_F(IniFileTest, WriteIntoMissingOrReadOnlyFolderRaises) {
    TIniFile missing(folder_.File("no such folder/settings.ini"));
    EXPECT_THROW(missing.WriteString("S", "K", "v"), EIniFileException);

    const QByteArray original = "[S]\r\nK=old\r\n";
    folder_.Write("locked/settings.ini", original);
    const QString locked = folder_.File("locked");
    // Permission bits do not hold back the superuser, so the locked folder is tried inside this
    // helper.
    qor::test::AsOrdinaryUser(folder_.Path(), [&] {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        TIniFile ini(locked + "/settings.ini");
        EXPECT_THROW(ini.WriteString("S", "K", "new"), EIniFileException);
        // Removing a file needs write permission on its folder, so without this the folder's
        // content could not be deleted afterwards.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    EXPECT_EQ(folder_.Read("locked/settings.ini"), original);
}

}  // namespace
