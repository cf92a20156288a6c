// The dictionary component: its alias at construction, Start with its report, and the table
// lists of a component and of an alias.
#include "InstallTree.h"
#include "data/QorAdsDictionary.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "tests/support/ScriptedUi.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

using qor::test::InstallTree;
using qor::test::LogLines;
using qor::test::Script;

namespace {

// The member tree is built before SetUp runs, so the program folder is already set when ads.ini is
// written. Each test starts with QOR naming a dictionary of two tables with two rows each.
class DictionaryComponent : public ::testing::Test {
protected:
    void SetUp() override {
        qor::test::MakeDataFolder(tree.File("Data"), {"Person", "Funeral"}, 2);
        TIniFile(tree.AdsIni()).WriteString("Databases", "QOR", tree.File("Data/qor.add;D"));
    }
    // Sorts a copy, so the list under test keeps its own order and the comparison does not depend
    // on the order in which tables are reported.
    QStringList SortedNames(const TStringList& list) const {
        QStringList names = list.ToQStringList();
        names.sort(Qt::CaseInsensitive);
        return names;
    }
    InstallTree tree;
    // Must stay in sorted order, because it is compared with the result of SortedNames; SetUp
    // creates the two the other way round.
    const QStringList tables{"Funeral", "Person"};
};

TEST_F(DictionaryComponent, StartsOnTheDataAliasWhenThereIsOne) {
    QorAdsDictionary bound;
    EXPECT_EQ(bound.AliasName(), "QOR");
    EXPECT_EQ(bound.AdsServerTypes(), (TAdsServerTypes{stADS_REMOTE, stADS_LOCAL, stADS_AIS}));
    EXPECT_FALSE(bound.LoginPrompt());

    // The alias is picked up at construction, so removing ads.ini between the two constructions is
    // what leaves the second one without an alias.
    QFile::remove(tree.AdsIni());
    QorAdsDictionary unbound;
    EXPECT_EQ(unbound.AliasName(), "");
    // Narrows the set first, so that Loaded has something to undo: one type before the call, all
    // three after it.
    unbound.SetAdsServerTypes(TAdsServerTypes{stADS_LOCAL});
    unbound.Loaded();
    EXPECT_EQ(unbound.AdsServerTypes(), (TAdsServerTypes{stADS_REMOTE, stADS_LOCAL, stADS_AIS}));
}

TEST_F(DictionaryComponent, StartReportsEachOutcome) {
    QORDBRichEdit log;
    QorAdsDictionary dictionary;
    EXPECT_TRUE(dictionary.Start("QOR", &log));
    EXPECT_EQ(LogLines(log), (QStringList{"Connecting Dictionary: QOR - ok", ""}));
    EXPECT_EQ(QDir::currentPath(), tree.Bin());

    // An alias whose folder holds no dictionary: a red line, a message box, the closing line.
    TIniFile(tree.AdsIni()).WriteString("Databases", "Empty", tree.File("Nothing;A"));
    // The folder has to exist, so that the failure comes from the missing dictionary and not from
    // a missing folder.
    QDir().mkpath(tree.File("Nothing"));
    // Without this the line numbers below would count from the lines of the first Start.
    log.ClearLines();
    Script().ExpectMessage("Failed to connect to Dictionary: Empty - ");
    EXPECT_FALSE(dictionary.Start("Empty", &log));
    const QStringList lines = LogLines(log);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Connecting Dictionary: Empty");
    EXPECT_TRUE(lines[1].startsWith("Failed to connect to Dictionary: Empty - ")) << lines[1].toStdString();
    EXPECT_EQ(qor::test::LineColor(log, 1), QColor(Qt::red));
    EXPECT_EQ(lines[2], "");
    // A failed Start must not create a dictionary in the folder it was pointed at.
    EXPECT_FALSE(QFileInfo::exists(tree.File("Nothing/qor.add")));
}

TEST_F(DictionaryComponent, TableListKeepsTheConnectedState) {
    QorAdsDictionary dictionary;
    const std::unique_ptr<TStringList> fresh = dictionary.GetTableList();
    EXPECT_EQ(SortedNames(*fresh), tables);
    EXPECT_FALSE(dictionary.IsConnected());

    TStringList given;
    // An entry that must vanish: if the list were appended to instead of refilled, it would show
    // up as a third name.
    given.Add("stale");
    dictionary.Connect();
    EXPECT_EQ(dictionary.GetTableList(&given), &given);
    EXPECT_EQ(SortedNames(given), tables);
    EXPECT_TRUE(dictionary.IsConnected());
}

TEST_F(DictionaryComponent, TableListOfAnAlias) {
    TStringList given;
    given.Add("stale");
    EXPECT_EQ(GetTableList("QOR", &given), &given);
    EXPECT_EQ(SortedNames(given), tables);
    EXPECT_EQ(SortedNames(*GetTableList("qor")), tables);
    // A failed connect reaches the caller and leaves no dictionary behind.
    const int children = QCoreApplication::instance()->children().size();
    EXPECT_ANY_THROW(GetTableList("Missing"));
    // A dictionary left over as a child of the application would make this count one higher.
    EXPECT_EQ(QCoreApplication::instance()->children().size(), children);
}

TEST_F(DictionaryComponent, CreateDictionaryBelongsToTheApplication) {
    // Deleting a QObject takes it off its parent's list of children, so the unique_ptr and the
    // application do not both delete it.
    std::unique_ptr<QorAdsDictionary> dictionary(CreateDictionary(tree.File("Data")));
    EXPECT_EQ(dictionary->parent(), QCoreApplication::instance());
    EXPECT_EQ(dictionary->ConnectPath(), tree.File("Data"));
    EXPECT_FALSE(dictionary->IsConnected());
    EXPECT_EQ(SortedNames(*dictionary->GetTableList()), tables);
}

}  // namespace
