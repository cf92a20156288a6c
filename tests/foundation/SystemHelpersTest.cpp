// Ownership-tree searches, control values, comma and string lists, and the system helpers.
#include "foundation/Qorsystem.h"
#include "platform/component/TComponent.h"
#include "platform/component/TForm.h"
#include "platform/component/TPanel.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TStringList.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <unistd.h>

using qor::test::Script;
using qor::test::TempFolder;

namespace {

// Pins the free helpers that read comma lists, search the ownership tree, read control values and
// ask the system for names, programs and settings. Each test builds its own forms and lists, but
// the scripted clock and messages and the settings file path lie outside the test, so they must be
// set before the call that uses them. Named makes the plain components that the tree tests look
// for.
TComponent* Named(QObject* owner, const QString& name) {
    auto* component = new TComponent(owner);
    component->SetName(name);
    return component;
}

// ---------------------------------------------------------------- comma and string lists

TEST(CommaLists, ItemsComeOffTheFrontInTurn) {
    // The getters take the list by reference and cut off what they read: after GetDouble the rest
    // is "2,abc", so the order of calls decides which item each one sees.
    QString list = "1.5,2,abc";
    EXPECT_FLOAT_EQ(GetDouble(list), 1.5f);
    EXPECT_EQ(GetInt(list), 2);
    EXPECT_EQ(GetString(list), "abc");
    EXPECT_EQ(list, "");
    EXPECT_EQ(GetInt(list), 0);
    EXPECT_EQ(GetString(list), "");
    EXPECT_EQ(list, "");

    QString gaps = "a,,b, c ";
    EXPECT_EQ(GetString(gaps), "a");
    EXPECT_EQ(GetString(gaps), "");
    EXPECT_EQ(GetString(gaps), "b");
    EXPECT_EQ(GetString(gaps), " c ");  // not trimmed

    // An item that is no number gives 0 but is still taken off, so the next call reads 7 and not
    // "x" again.
    QString numbers = "x, 7 ,0.1,";
    EXPECT_EQ(GetInt(numbers), 0);
    EXPECT_EQ(GetInt(numbers), 7);
    EXPECT_FLOAT_EQ(GetDouble(numbers), 0.1f);
    EXPECT_EQ(numbers, "");
}

TEST(CommaLists, ToDoubleNeverFails) {
    struct Case { const char* text; double expected; };
    const Case cases[] = {{"2.25", 2.25}, {"  -3 ", -3}, {"", 0}, {"   ", 0}, {"1,5", 0},
                          {"abc", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ToDouble(c.text), c.expected) << c.text;
}

TEST(StringLists, AddNoDupeTestsContainmentWithoutCase) {
    TStringList list;
    list.Add("Smithson");
    // A line that contains the new text, in any case, blocks it: "smith" lies inside "Smithson",
    // so nothing is added. An empty text is contained in any line, so it enters an empty list
    // only.
    EXPECT_EQ(AddNoDupe(list, "smith"), -1);
    EXPECT_EQ(AddNoDupe(list, "Jones"), 1);
    EXPECT_EQ(list[1], "Jones");
    EXPECT_EQ(AddNoDupe(list, "JONES"), -1);
    EXPECT_EQ(AddNoDupe(list, ""), -1);
    EXPECT_EQ(list.Count(), 2);
    TStringList empty;
    EXPECT_EQ(AddNoDupe(empty, ""), 0);
    EXPECT_EQ(AddLine(empty, nullptr), -1);
    EXPECT_EQ(empty.Count(), 1);
}

TEST(StringLists, GetStringByPrefixTakesTheLineOut) {
    TStringList list;
    list.Add("Name=Ann");
    list.Add("Age=7");
    list.Add("Age=8");
    EXPECT_EQ(GetString(list, "Age="), "7");
    EXPECT_EQ(list.ToQStringList(), QStringList({"Name=Ann", "Age=8"}));
    EXPECT_EQ(GetString(list, "age="), "");  // case-sensitive
    EXPECT_EQ(GetString(list, "City="), "");
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringLists, ExtractIsOneBased) {
    EXPECT_EQ(Extract("Hello world", 7, 5), "world");
    EXPECT_EQ(Extract("Hello", 1, 2), "He");
    // A start of 0 counts as 1, and a length past the end is cut to what remains: from 4, "lo".
    EXPECT_EQ(Extract("Hello", 0, 2), "He");
    EXPECT_EQ(Extract("Hello", 4, 10), "lo");
    EXPECT_EQ(Extract("Hello", 9, 1), "");
    EXPECT_EQ(Extract("Hello", 1, -1), "");
}

// ---------------------------------------------------------------- ownership tree

TEST(OwnershipTree, FindComponentGlobalSearchesDepthFirst) {
    TForm form;
    form.SetName("CaseForm");
    auto* frame = new TPanel(&form);
    frame->SetName("Frame");
    TComponent* inner = Named(frame, "Target");
    Named(&form, "Target");  // a later sibling of the frame
    auto* deep = new QLineEdit;
    deep->setObjectName("DeepEdit");
    qor::SetOwner(deep, inner);

    // The frame comes before the sibling and its whole subtree is searched first, so the nested
    // Target wins over the one directly under the form.
    EXPECT_EQ(FindComponentGlobal(&form, "Target"), inner);
    EXPECT_EQ(FindComponentGlobal(&form, "DeepEdit"), deep);
    EXPECT_EQ(FindComponentGlobal(&form, "target"), nullptr);  // case-sensitive
    EXPECT_EQ(FindComponentGlobal(&form, "CaseForm"), nullptr);  // the root is not tested
    EXPECT_EQ(FindComponentGlobal(nullptr, "Frame"), frame);     // through the application
}

TEST(OwnershipTree, LoadComponentsListsByClassInSearchOrder) {
    TForm form;
    auto* panel = new TPanel(&form);
    panel->SetName("Panel1");
    auto* first = new QLineEdit(panel);
    first->setObjectName("EditA");
    auto* second = new QLineEdit(&form);
    second->setObjectName("EditB");
    Named(&form, "NotAnEdit");

    // With a null list the function makes one that the caller must delete; a list passed in is
    // appended to and returned itself, so the caller must not delete the result as a new one.
    std::unique_ptr<TStringList> edits(LoadComponents(&form, "qlineedit", nullptr));
    EXPECT_EQ(edits->ToQStringList(), QStringList({"EditA", "EditB"}));
    EXPECT_EQ(edits->Objects(0), first);
    TStringList given;
    given.Add("kept");
    EXPECT_EQ(LoadComponents(&form, "TPanel", &given), &given);
    EXPECT_EQ(given.ToQStringList(), QStringList({"kept", "Panel1"}));
}

TEST(OwnershipTree, FormsOwnersAndActiveControl) {
    TForm form;
    form.SetName("Editor");
    auto* panel = new TPanel(&form);
    auto* edit = new QLineEdit(panel);
    TComponent* component = Named(edit, "Deep");
    EXPECT_EQ(GetMyForm(component), &form);
    EXPECT_EQ(GetMyForm(&form), &form);
    TComponent loose;
    EXPECT_EQ(GetMyForm(&loose), nullptr);
    EXPECT_EQ(GetActiveControl(&loose), nullptr);
    edit->setFocus();
    EXPECT_EQ(GetActiveControl(component), edit);

    EXPECT_EQ(OwnerName(panel), "Editor");
    EXPECT_EQ(OwnerName(nullptr), "No Owner");
    EXPECT_EQ(OwnerName(&loose), "No Owner");
}

// ---------------------------------------------------------------- control values

TEST(ControlValues, RadioGroupEditAndClock) {
    QGroupBox group;
    auto* first = new QRadioButton("At-need", &group);
    new QRadioButton("Preneed", &group);
    EXPECT_EQ(GetRadioGroupSelection(&group), "");
    EXPECT_EQ(GetRadioGroupSelection(nullptr), "");
    first->setChecked(true);
    EXPECT_EQ(GetRadioGroupSelection(&group), "At-need");

    QLineEdit edit("typed");
    EXPECT_EQ(GetEditText(&edit), "typed");
    EXPECT_EQ(GetEditText(nullptr), "");

    // Today returns the scripted value whole, so it does not equal the bare date. TimeStamp reads
    // the same clock and ignores its argument; 13:05 becomes 1:05 PM.
    const TDateTime now = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0);
    Script().SetNow(now);
    EXPECT_DOUBLE_EQ(Today(), now);  // the time of day stays
    EXPECT_EQ(TimeStamp("ignored"), "2/29/2024 1:05:00 PM");
}

// ---------------------------------------------------------------- system

TEST(SystemHelpers, NamesAndVersion) {
    // Zeroing the array and passing one byte less than its size keep the name terminated even when
    // it is cut; GetComputer itself returns at most 99 characters.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(GetComputer(), QString::fromLocal8Bit(host).left(99));
    EXPECT_FALSE(ThisUserName().isEmpty());
    EXPECT_NE(ThisUserName(), "unknown");
    int major = -1;
    int minor = -1;
    ASSERT_TRUE(GetWindowsVer(major, minor));
    EXPECT_GT(major, 0);
    EXPECT_GE(minor, 0);
    EXPECT_EQ(GetLastVersion(), "");
    SaveVersionNumber("9.9");
    EXPECT_EQ(GetLastVersion(), "");
}

TEST(SystemHelpers, ExecuteAndWaitRunsWithArgumentsAndNoShell) {
    TempFolder folder;
    // The name holds blanks too, so without the quotes added below it would reach touch as several
    // arguments and this file would not exist.
    const QString marker = folder.File("it ran; rm -rf nothing");
    // The semicolon reaches touch as part of one argument; no shell ever sees it.
    ASSERT_TRUE(ExecuteAndWait("touch", "\"" + marker + "\""));
    EXPECT_TRUE(QFile::exists(marker));

    Script().ExpectMessage("Cannot execute /no/such/program: 2");
    EXPECT_FALSE(ExecuteAndWait("/no/such/program", "x"));
}

TEST(SystemHelpers, RegistryStringsComeFromOurSettingsFile) {
    TempFolder folder;
    qor::SetRegistryFilePath(folder.File("registry.ini"));
    folder.Write("registry.ini",
                 "[HKEY_LOCAL_MACHINE\\Software\\Qor]\r\nDataPath=/srv/qor\r\n");
    // The root key and the path together name the section, so the same path under another root
    // finds nothing and gives an empty text.
    EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, "Software\\Qor", "DataPath"), "/srv/qor");
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Software\\Qor", "DataPath"), "");
    EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, "Software\\Other", "DataPath"), "");
    qor::SetRegistryFilePath(folder.File("missing.ini"));
    EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, "Software\\Qor", "DataPath"), "");
    EXPECT_FALSE(QFile::exists(folder.File("missing.ini")));
    // The path outlives this test, so it is reset here; later reads would otherwise still go to a
    // file in this test's folder.
    qor::SetRegistryFilePath(QString());
}

}  // namespace
