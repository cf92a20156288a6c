/*
 * Covers the combo boxes and the edits with a button: how picked or typed text reaches a dataset
 * field, how items are stepped through and selected, and what the file, folder and colour choosers
 * do with a dialog's answer. The data tests tie a control to a table through a TDataSource and
 * then read the table's state to see whether anything was written. The dialog tests queue one
 * answer in Script() before each DropDown, including a cancel, and compare text and events
 * afterwards. Keys and focus changes are sent as events, since no window is shown.
 */
#include "controls/Qorcolorcombo.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qordircombodlg.h"
#include "controls/Qorfilecombo.h"
#include "controls/Qorfilecombodlg.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/db/TDataSource.h"
#include "tests/db/DataSetFixture.h"
#include "tests/support/ScriptedUi.h"
#include <QDir>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

using qor::test::Script;

namespace {

// A line edit inserts the event's text rather than its key code, so a printable key needs both.
// Delete carries no text.
void PressKey(QWidget& control, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&control, &press);
}

class ComboDataTest : public qor::test::DataSetFixture {};

}  // namespace

TEST_F(ComboDataTest, PickWritesTheFieldOnlyWhenAcceptedAndBound) {
    AddPeople();
    auto table = Table();
    table->Open();
    TDataSource source;
    source.SetDataSet(table.get());
    QORDBComboBox combo;
    combo.SetItemTexts({"Albany", "Bend"});
    combo.SetDataSource(&source);
    combo.SetDataField("City");

    // Choosing an item does not touch the table. CloseUp(false) is a list closed without
    // accepting, and only CloseUp(true) puts the table into edit state and writes "Bend".
    combo.SetItemIndex(1);
    combo.CloseUp(false);
    EXPECT_EQ(table->State(), dsBrowse);
    combo.CloseUp(true);
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->FieldByName("City")->AsString(), "Bend");
    table->Cancel();

    // Takes away the two halves of the binding in turn, first the field name and then the dataset.
    // Accepting must leave the table in browse state both times.
    combo.SetDataField("");
    combo.CloseUp(true);
    combo.SetDataField("City");
    source.SetDataSet(nullptr);
    combo.CloseUp(true);
    EXPECT_EQ(table->State(), dsBrowse);
}

TEST_F(ComboDataTest, TypedTextReachesTheFieldWhenLeft) {
    AddPeople();
    auto table = Table();
    table->Open();
    TDataSource source;
    source.SetDataSet(table.get());
    QORDBComboBox combo;
    QORDBComboDlg dialog;
    combo.SetDataSource(&source);
    combo.SetDataField("City");
    dialog.SetDataSource(&source);
    dialog.SetDataField("LastName");
    // Selecting everything first makes the typed letter replace the field's value instead of being
    // added to it.
    combo.lineEdit()->selectAll();
    PressKey(combo, Qt::Key_B, "B");
    // The typed text is written when focus leaves, so the event is sent by hand. The edit with the
    // button gets the same event further down.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&combo, &leave);
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->FieldByName("City")->AsString(), "B");
    // Back to browse state, so that the second control starts without a pending edit.
    table->Cancel();

    dialog.selectAll();
    PressKey(dialog, Qt::Key_Z, "Z");
    QCoreApplication::sendEvent(&dialog, &leave);
    EXPECT_EQ(table->FieldByName("LastName")->AsString(), "Z");
    table->Cancel();
}

TEST(ComboBase, StepsWrapAroundAndObjectsSelect) {
    QORDBComboBox combo;
    EXPECT_TRUE(combo.AutoDropDown());
    combo.Prior();
    EXPECT_EQ(combo.ItemIndex(), -1);  // an empty list has no current item
    QObject a, b, c, stranger;
    combo.AddItem("a", &a);
    combo.AddItem("b", &b);
    combo.AddItem("c", &c);
    struct Case { int from; bool next; int to; };
    // With three items, Next from 2 wraps to 0 and Prior from 0 wraps to 2. With no current item
    // (-1), Next takes the first and Prior the last.
    const Case cases[] = {{2, true, 0}, {0, false, 2}, {-1, true, 0}, {-1, false, 2}, {1, true, 2}};
    for (const Case& step : cases) {
        combo.SetItemIndex(step.from);
        step.next ? combo.Next() : combo.Prior();
        EXPECT_EQ(combo.ItemIndex(), step.to) << step.from;
    }
    combo.SetSelectedObject(&b);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.GetSelectedObject(), &b);
    // An object that belongs to no item clears the selection instead of leaving b current.
    combo.SetSelectedObject(&stranger);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.GetSelectedObject(), nullptr);
}

TEST(ComboBase, DeleteEmptiesTheTextOtherKeysPassOn) {
    QORDBComboBox combo;
    combo.SetText("typed");
    PressKey(combo, Qt::Key_Delete);
    EXPECT_EQ(combo.Text(), "");
    PressKey(combo, Qt::Key_X, "x");
    EXPECT_EQ(combo.Text(), "x");

    QORDBComboDlg dialog;
    dialog.SetText("typed");
    // With the cursor at the start, an ordinary line edit would remove just the t and leave
    // "yped"; here Delete empties the whole text.
    dialog.setCursorPosition(0);
    PressKey(dialog, Qt::Key_Delete);
    EXPECT_EQ(dialog.Text(), "");
    PressKey(dialog, Qt::Key_Y, "y");
    EXPECT_EQ(dialog.Text(), "y");
}

TEST(ComboBase, BeforeCustomDlgRunsFirst) {
    QORDBComboDlg combo;
    QStringList calls;
    combo.OnCustomDlg = [&](QObject* sender) { calls << "custom"; EXPECT_EQ(sender, &combo); };
    // With no BeforeCustomDlg set, the click goes straight to OnCustomDlg. The second click adds
    // "before" and then "custom" to the list.
    combo.Button()->click();
    combo.BeforeCustomDlg = [&](QObject*) { calls << "before"; };
    combo.Button()->click();
    EXPECT_EQ(calls, QStringList({"custom", "before", "custom"}));
}

TEST(FileCombo, ListsMatchingNamesAndRaisesChangeOnlyAfterDropDown) {
    qor::test::TempFolder folder;
    folder.Write("b.user", "");
    // The mask ignores case, so a.USER matches *.user, and the list comes back sorted rather than
    // in the order of writing.
    folder.Write("a.USER", "");
    folder.Write("notes.txt", "");
    QWidget parent;
    QORFileCombo combo(&parent);
    combo.SetPath(folder.Path());
    combo.SetMask("*.user");
    int changes = 0;
    combo.OnChange = [&](QObject*) { ++changes; };
    // Set while a change handler is attached, yet not counted: the total is still 1 after the list
    // has closed. The text also survives filling the list, though no file has that name.
    combo.SetText("kept");
    combo.DropDown();
    EXPECT_EQ(combo.ItemTexts(), QStringList({"a.USER", "b.user"}));
    EXPECT_EQ(combo.Text(), "kept");
    combo.SetItemIndex(1);
    combo.hidePopup();
    // Runs whatever closing the list has queued before the changes are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    combo.SetText("typing");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo.GetFullName(), folder.Path() + "/typing");

    // A mask without matches empties the list but leaves the typed text in place.
    combo.SetMask("*.none");
    combo.DropDown();
    combo.hidePopup();
    EXPECT_EQ(combo.ItemCount(), 0);
    EXPECT_EQ(combo.Text(), "typing");
}

TEST(FileCombo, StreamsOnlyWhatDiffersFromItsDefaults) {
    QORFileCombo combo;
    QStringList streamed;
    for (const qor::PropertyValue& value : qor::ChangedProperties(combo)) streamed << value.name;
    EXPECT_FALSE(streamed.contains("ItemIndex"));  // no current item is the default
    EXPECT_TRUE(streamed.contains("AutoDropDown"));
    // The combo has to have an item before index 0 can become current; the property is then listed
    // because it differs from -1.
    combo.AddItem("a.user");
    combo.SetItemIndex(0);
    streamed.clear();
    for (const qor::PropertyValue& value : qor::ChangedProperties(combo)) streamed << value.name;
    EXPECT_TRUE(streamed.contains("ItemIndex"));
}

TEST(FileCombo, DotPathListsTheCurrentFolderAndBecomesEmpty) {
    qor::test::TempFolder folder;
    folder.Write("x.ltr", "");
    const QString start = QDir::currentPath();
    // The dot stands for whatever folder is current when Populate runs, so the switch comes before
    // it. The old folder is restored before the checks and before the temporary folder goes away.
    QDir::setCurrent(folder.Path());
    QORFileCombo combo;
    combo.SetPath(".");
    combo.SetMask("*.ltr");
    combo.Populate();
    QDir::setCurrent(start);
    EXPECT_EQ(combo.ItemTexts(), QStringList({"x.ltr"}));
    // With the dot turned into an empty path, the full name is just the file name with no folder
    // in front.
    EXPECT_EQ(combo.Path(), "");
    combo.SetText("x.ltr");
    EXPECT_EQ(combo.GetFullName(), "x.ltr");
}

TEST(FileCombo, SaveDialogKeepsOnlyTheFileName) {
    QORFileCombo combo;
    combo.SetPath("/data/letters");
    combo.SetMask("*.ltr");
    combo.SetText("old.ltr");
    Script().ExpectCancel(qor::DialogKind::SaveFile);
    EXPECT_FALSE(combo.ExecuteSaveDialog());
    EXPECT_EQ(combo.Text(), "old.ltr");
    // The dialog answers with a full path, but only new.ltr is kept, because the combo holds the
    // folder separately in its path.
    Script().ExpectSaveFile("/data/letters/new.ltr");
    EXPECT_TRUE(combo.ExecuteSaveDialog());
    EXPECT_EQ(combo.Text(), "new.ltr");
}

TEST(FileComboDlg, FolderOfTheTextBecomesTheStartFolder) {
    qor::test::TempFolder folder;
    QORFileComboDlg combo;
    combo.InitialDir = "/first";
    combo.SetText("label.list");
    Script().ExpectCancel(qor::DialogKind::OpenFile);
    combo.DropDown();
    // "label.list" has no folder part, so the start folder stays. "/second/label.list" has one,
    // and InitialDir becomes "/second/" even though that dialog is cancelled too.
    EXPECT_EQ(combo.InitialDir, "/first");
    combo.SetText("/second/label.list");
    Script().ExpectCancel(qor::DialogKind::OpenFile);
    combo.DropDown();
    EXPECT_EQ(combo.InitialDir, "/second/");
    Script().ExpectOpenFile("/third/chosen.list");
    combo.DropDown();
    EXPECT_EQ(combo.Text(), "/third/chosen.list");
}

// The events follow the browse, not its result: one cancelled and one accepted browse raise each
// of them twice.
TEST(DirComboDlg, CancelledBrowseKeepsTheTextAndStillRaisesTheEvents) {
    QWidget parent;
    QORDirComboDlg combo(&parent);
    combo.SetText("/old");
    int before = 0, custom = 0;
    combo.BeforeCustomDlg = [&](QObject*) { ++before; };
    combo.OnCustomDlg = [&](QObject*) { ++custom; };
    Script().ExpectCancel(qor::DialogKind::Folder);
    combo.DropDown();
    EXPECT_EQ(combo.Text(), "/old");
    Script().ExpectFolder("/new/data");
    combo.DropDown();
    EXPECT_EQ(combo.Text(), "/new/data");
    EXPECT_EQ(before, 2);
    EXPECT_EQ(custom, 2);

    QORDirComboDlg orphan;
    orphan.DropDown();  // no parent: nothing at all
}

TEST(ColorCombo, ChosenColourTintsTheControlAndTellsOnChange) {
    QorColorCombo combo;
    combo.SetText("Paper");
    const QColor before = combo.Color();
    QStringList texts;
    int before_ = 0, custom = 0;
    combo.OnChange = [&](QObject*) { texts << combo.Text(); };
    combo.BeforeCustomDlg = [&](QObject*) { ++before_; };
    combo.OnCustomDlg = [&](QObject*) { ++custom; };
    Script().ExpectCancel(qor::DialogKind::Color);
    combo.DropDown();
    EXPECT_EQ(combo.Color(), before);
    EXPECT_TRUE(texts.isEmpty());
    Script().ExpectColor(QColor(1, 2, 3));
    combo.DropDown();
    EXPECT_EQ(combo.Color(), QColor(1, 2, 3));
    // The change is told twice: first with the colour as a number, 1 + 512 + 196608 = 197121, and
    // then with the earlier text put back. The cancelled dialog told of none, though both dialogs
    // raised the other two events.
    EXPECT_EQ(texts, QStringList({QString::number(1 + 2 * 256 + 3 * 65536), "Paper"}));
    EXPECT_EQ(before_, 2);
    EXPECT_EQ(custom, 2);
}
