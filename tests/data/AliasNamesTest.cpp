// Folder and alias names that a text search or a careless write would take apart: dictionary
// names are cut off by the path's last component, and alias names the file cannot hold are
// refused before anything is written.
#include "InstallTree.h"
#include "data/Datapaths.h"
#include "data/QorAlias.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include <gtest/gtest.h>

using qor::test::InstallTree;

namespace {

// Only the last part of a path decides whether it names a dictionary. "funeral.addons" contains
// ".add" without counting, and "/srv/x.add/" ends in a slash, so it is a folder and gets ";A".
TEST(AliasNames, ADotAddInAFolderNameIsNoDictionary) {
    // Each row holds the function, its input and the expected output. A suffix is removed only at
    // the very end: "/srv/a;Data/Local;A" loses its ";A" but keeps ";Data", and "/srv/b;A/x" stays
    // whole.
    const std::tuple<QString (*)(const QString&), QString, QString> cases[] = {
        {AddDictionarySuffix, "/srv/funeral.addons/Data", "/srv/funeral.addons/Data;A"},
        {AddDictionarySuffix, "/srv/funeral.addons/Data/qor.add", "/srv/funeral.addons/Data/qor.add;D"},
        {AddDictionarySuffix, "/srv/x.add/", "/srv/x.add/;A"},
        {RemoveDictionaryName, "/srv/funeral.addons/Data", "/srv/funeral.addons/Data"},
        {RemoveDictionaryName, "/srv/funeral.addons/Data/QOR.ADD", "/srv/funeral.addons/Data"},
        {RemoveDictionaryName, "\\\\server\\funeral.add\\Data", "\\\\server\\funeral.add\\Data"},
        {RemoveDictionarySuffix, "/srv/a;Data/Local;A", "/srv/a;Data/Local"},
        {RemoveDictionarySuffix, "/srv/b;A/x", "/srv/b;A/x"},
    };
    for (const auto& [function, in, out] : cases) EXPECT_EQ(function(in), out) << in.toStdString();
    // This overload also takes off the ";D" suffix, and its second argument has no effect on the
    // result.
    EXPECT_EQ(RemoveDictionaryName("/srv/funeral.addons/Data/qor.add;D", "ignored"), "/srv/funeral.addons/Data");
    EXPECT_EQ(AddDictionaryName("/srv/funeral.addons/Data", "qor.add"), "/srv/funeral.addons/Data/qor.add");
}

TEST(AliasNames, AliasesInFoldersWithDotAddRoundTrip) {
    InstallTree tree;
    auto qor = MakeAliasIni();
    qor->AliasName = "QOR";
    // A folder is enough for the main alias: saving appends the dictionary name and marks the
    // entry ";D".
    qor->Path = "/srv/funeral.addons/Data";
    ASSERT_TRUE(qor->SaveAlias());
    auto local = MakeAliasIni();
    local->AliasName = "QorLocal";
    // The semicolon belongs to the folder name. The saved entry ends in ";Dept;A", and reading it
    // back must remove the last part only.
    local->Path = "/srv/funeral.addons/Local;Dept";
    ASSERT_TRUE(local->SaveAlias());

    TIniFile ini(tree.AdsIni());
    EXPECT_EQ(ini.ReadString("Databases", "QOR", ""), "/srv/funeral.addons/Data/qor.add;D");
    EXPECT_EQ(ini.ReadString("Databases", "QorLocal", ""), "/srv/funeral.addons/Local;Dept;A");
    // One object reads both aliases in turn, so IsDictionary has to be set afresh by each read:
    // first false, then true.
    auto back = MakeAliasIni();
    ASSERT_TRUE(back->ReadAlias("QorLocal"));
    EXPECT_EQ(back->Path, "/srv/funeral.addons/Local;Dept");
    EXPECT_FALSE(back->IsDictionary);
    ASSERT_TRUE(back->ReadAlias("QOR"));
    EXPECT_TRUE(back->IsDictionary);
    // File paths are built from the saved aliases: the dictionary name is cut off the main one
    // before the file name is added, and ";Dept" survives in the local one.
    EXPECT_EQ(InDataDir("Person.adt"), "/srv/funeral.addons/Data/Person.adt");
    EXPECT_EQ(InLocalDataDir("x.user"), "/srv/funeral.addons/Local;Dept/x.user");
}

TEST(AliasNames, NamesTheFileCannotHoldAreRefusedBeforeAnythingIsWritten) {
    InstallTree tree;
    tree.WriteAdsIni("[Databases]\r\nQOR=/Data/qor.add;D\r\n[QOR_info]\r\nUsername=Trevalin\r\n");
    const QString original = tree.ReadAdsIni();
    // An alias name becomes a key in [Databases] and part of a section name such as [QOR_info]. A
    // line break would start another entry, "=" would end the key early, "]" would close the
    // section header, and a leading ";" would turn the line into a comment. Blanks at either end
    // and the empty name are refused as well.
    const QString names[] = {"Evil=/tmp/x;A\r\nQOR", "Grant=yes", " QOR", "QOR ", "Books]", "[QOR]",
                             ";QOR", "a\nQOR", ""};
    for (const QString& name : names) {
        EXPECT_FALSE(IsValidAliasName(name)) << name.toStdString();
        auto alias = MakeAliasIni();
        alias->AliasName = name;
        alias->Path = "/tmp/evil";
        qor::test::Script().ExpectMessage("is not a valid alias name");
        EXPECT_FALSE(alias->SaveAlias()) << name.toStdString();
        // The whole text of the file is compared, so even a partial write before the refusal would
        // show.
        EXPECT_EQ(tree.ReadAdsIni(), original) << name.toStdString();
    }
    auto remote = MakeAliasIni();
    remote->AliasName = "Branch";
    // The server address also serves as a section name, so a bracket or line break in it is
    // refused just as in an alias name.
    remote->SetLan("10.0.0.1]\r\n[QOR_info", "6262");
    qor::test::Script().ExpectMessage("is not a valid server address");
    EXPECT_FALSE(remote->SaveAlias());
    EXPECT_EQ(tree.ReadAdsIni(), original);
    // Blanks, digits, dots, hyphens and underscores are accepted inside a name.
    for (const char* name : {"Books", "Qor Local 2", "a.b-c_d"}) EXPECT_TRUE(IsValidAliasName(name)) << name;
}

}  // namespace
