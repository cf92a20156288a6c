// Ini files: the ini object whose empty value deletes a key, the one-call functions and the
// local configuration file.
#include "foundation/QorFormStateIni.h"
#include "foundation/QorIniFile.h"
#include "foundation/Qorini.h"
#include "foundation/SupportTelephone.h"
#include "platform/rtl/Exception.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using qor::test::Script;
using qor::test::TempFolder;

namespace {

TEST(QorIniFileTest, EmptyValueDeletesTheKeyButKeepsTheSection) {
    TempFolder folder;
    const QString path = folder.File("Report.ini");
    QorIniFile ini(path);
    ini.SetString("Printer", "Name", "Laser");
    ini.SetString("Printer", "Copies", "2");
    // Section and key are found whatever their case.
    EXPECT_EQ(ini.GetString("printer", "NAME", "none"), "Laser");
    ini.SetString("Printer", "Name", "");
    ini.SetString("Printer", "Copies", "");
    // Deleting a key that was never written must pass quietly.
    ini.SetString("Printer", "NeverThere", "");
    EXPECT_EQ(ini.GetString("Printer", "Name", "none"), "none");
    // Trimming drops the line end, leaving the bare section header once both keys are gone.
    EXPECT_EQ(folder.Read("Report.ini").trimmed(), QByteArray("[Printer]"));
}

TEST(QorIniFileTest, SectionsAndSectionValuesInFileOrder) {
    TempFolder folder;
    // Neither the sections nor the keys are in alphabetical order, so a sorted result would fail.
    folder.Write("a.ini", "[Zeta]\r\nb=2\r\na=1\r\n[Alpha]\r\nx=\r\n");
    QorIniFile ini(folder.File("a.ini"));
    // Given null, the call makes a list that the caller has to delete.
    std::unique_ptr<TStringList> made(ini.GetSections(nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ToQStringList(), QStringList({"Zeta", "Alpha"}));

    TStringList given;
    given.Add("old");
    // A given list is emptied first, so "old" is gone. QorComponentState::ReadStrings differs
    // here: it adds to the list.
    EXPECT_EQ(ini.GetSectionValues("zeta", &given), &given);
    EXPECT_EQ(given.ToQStringList(), QStringList({"b=2", "a=1"}));
    EXPECT_EQ(ini.GetSectionValues("Missing")->Count(), 0);
}

TEST(IniFunctions, StringsKeepEmptyEntriesAndEraseDeletes) {
    TempFolder folder;
    const QString path = folder.File("RoderavAvud.ini");
    IniWriteString(path, "Letters", "Folder", "/data/Docs");
    // Unlike QorIniFile::SetString, this function stores an empty value as "Last=". It then reads
    // back as empty text and not as the default; removing a key takes IniEraseKey.
    IniWriteString(path, "Letters", "Last", "");
    EXPECT_EQ(IniReadString(path, "Letters", "Folder", ""), "/data/Docs");
    EXPECT_EQ(IniReadString(path, "Letters", "Last", "default"), "");
    EXPECT_TRUE(folder.Read("RoderavAvud.ini").contains("Last="));
    IniEraseKey(path, "Letters", "Folder");
    IniEraseKey(path, "Letters", "NotThere");
    EXPECT_EQ(IniReadString(path, "Letters", "Folder", "gone"), "gone");
    EXPECT_EQ(IniReadString(folder.File("missing.ini"), "S", "K", "fallback"), "fallback");
}

TEST(IniFunctions, UnwritableFileShowsTheKeyAndReturns) {
    TempFolder folder;
    // The folders in this path do not exist and are not created by the write. The failure is shown
    // in a message naming the key, and the call returns normally.
    const QString path = folder.File("no/such/folder/x.ini");
    Script().ExpectMessage("PrinterName");
    IniWriteString(path, "Setup", "PrinterName", "Laser");
    Script().ExpectMessage("Ratio");
    IniWriteFloat(path, "Setup", "Ratio", 1.5f);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(IniFunctions, FloatsAreStoredAsGeneralTextOfTheWidenedValue) {
    TempFolder folder;
    const QString path = folder.File("f.ini");
    IniWriteFloat(path, "S", "Half", 1.5f);
    IniWriteFloat(path, "S", "Tenth", 0.1f);
    EXPECT_EQ(IniReadString(path, "S", "Half", ""), "1.5");
    // 0.1f is not exactly 0.1. Widened to double and written with 15 significant digits it becomes
    // this text, which narrows back to the same float when read.
    EXPECT_EQ(IniReadString(path, "S", "Tenth", ""), "0.100000001490116");
    EXPECT_EQ(IniReadFloat(path, "S", "Tenth", 0), 0.1f);
    EXPECT_EQ(IniReadFloat(path, "S", "Missing", 2.25f), 2.25f);
    IniWriteString(path, "S", "Bad", "abc");
    // The default stands in for a missing key only; text that is no number raises.
    EXPECT_THROW(IniReadFloat(path, "S", "Bad", 0), EConvertError);
}

TEST(IniFunctions, BooleansTravelAsTrueAndFalse) {
    TempFolder folder;
    const QString path = folder.File("b.ini");
    EXPECT_TRUE(IniReadBool(path, "S", "Missing", true));
    EXPECT_FALSE(IniReadBool(path, "S", "Missing", false));
    IniWriteBool(path, "S", "On", true);
    IniWriteBool(path, "S", "Off", false);
    EXPECT_EQ(IniReadString(path, "S", "On", ""), "True");
    EXPECT_EQ(IniReadString(path, "S", "Off", ""), "False");
    // Each fallback is the opposite of the stored value, so the file must have been read.
    EXPECT_TRUE(IniReadBool(path, "S", "On", false));
    EXPECT_FALSE(IniReadBool(path, "S", "Off", true));
    IniWriteString(path, "S", "Yes", "yes");
    IniWriteString(path, "S", "One", "1");
    EXPECT_TRUE(IniReadBool(path, "S", "Yes", false));
    // Reading follows the first-character rule of ParseBool, so "1" is false here even with a true
    // fallback. QorComponentState::ReadBool takes the same "1" as true, so the two readers cannot
    // be exchanged freely.
    EXPECT_FALSE(IniReadBool(path, "S", "One", true));
}

TEST(AdsLocal, ReadsTheConfigurationInPlace) {
    TempFolder folder;
    const QByteArray config = "[Server]\r\nType=local\r\n";
    folder.Write("AdsLocal.cfg", config);
    EXPECT_EQ(ReadAdsLocal("server", "type"), "local");
    EXPECT_EQ(ReadAdsLocal("Server", "Missing"), "");
    // The configuration must keep its exact bytes, and the next check makes sure no ini copy of it
    // is left beside it.
    EXPECT_EQ(folder.Read("AdsLocal.cfg"), config);
    EXPECT_FALSE(QFileInfo::exists(folder.File("AdsLocal.ini")));
}

TEST(AdsLocal, MissingConfigurationGivesEmptyTextAndLeavesNothingBehind) {
    TempFolder folder;
    folder.Write("AdsLocal.ini", "[Server]\r\nType=stale\r\n");  // an old leftover is not read
    EXPECT_EQ(ReadAdsLocal("Server", "Type"), "");
    // Lists the folder to show that the failed read created no file.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"AdsLocal.ini"}));
}

// The support number lives in RoderavAvud.ini beside FormState.ini; without one the messages
// still say whom to call.
TEST(SupportTelephoneTest, ReadFromRoderavAvudIniOrTheDesk) {
    TempFolder folder;
    EXPECT_EQ(qor::RoderavAvudIniPath(), folder.File("RoderavAvud.ini"));
    EXPECT_EQ(qor::SupportTelephone(), "the support desk");
    // A number made of blanks counts as none, so the fallback text still appears.
    IniWriteString(qor::RoderavAvudIniPath(), "Support", "Telephone", "  ");
    EXPECT_EQ(qor::SupportTelephone(), "the support desk");
    IniWriteString(qor::RoderavAvudIniPath(), "Support", "Telephone", "(503) 555-0100");
    EXPECT_EQ(qor::SupportTelephone(), "(503) 555-0100");
}

}  // namespace
