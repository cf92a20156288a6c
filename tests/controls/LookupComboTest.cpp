/*
 * Runs the lookup combos, their shared pick-list table and the maintenance dialog against real
 * rows, then compares what the controls show with what the rows hold. A combo gets its name and
 * filter first, makes its table when it is entered, dropped or loaded, and does its close-up work
 * from the event loop, so checks come after the events have run. Messages and dialogs are answered
 * by expectations queued in Script() before the action that raises them. DropDownComboTest adds
 * four pick-list rows to the folder; the tests on plain LookupFixture start with empty tables.
 */
#include "LookupFixture.h"
#include "controls/Lookupeditform.h"
#include "controls/Qordblookupcombo.h"
#include "controls/Qordropdowncombo.h"
#include "controls/Qordropdowntable.h"
#include "controls/Qorrelationshipcombo.h"
#include "platform/component/TBitBtn.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

using qor::test::DropAndClose;
using qor::test::LookupFixture;
using qor::test::Script;

namespace {

// Reads through the combo's own items, so a test compares what the user would be offered, in list
// order, and not the rows behind it.
QStringList ListTexts(TwwDBLookupCombo& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
}

// Sends the press alone, without a release. sendEvent is synchronous, so a dialog opened by the
// press has been run and closed when this returns, and callers check the result at once.
void RightClick(QWidget& widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), widget.mapToGlobal(QPointF(4, 4)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

class DropDownComboTest : public LookupFixture {
protected:
    void SetUp() override {
        // The base opens the database that AddEntry writes to, so it has to run first.
        LookupFixture::SetUp();
        AddEntry("City", "Boston");
        AddEntry("City", "Salem");
        AddEntry("State", "MA");
        // The type begins with "City", so a filter that compared only the start of the text would
        // let Painting into the City lists.
        AddEntry("Cityscape", "Painting");
    }
};

}  // namespace

TEST_F(DropDownComboTest, ListShowsOnlyTheEntriesOfItsTypeOnTheSharedTable) {
    QORDropDownCombo combo;
    // Name and filter are set before the first drop because the table made then takes both:
    // "CityCombo" gives the name "CityComboDropDown", and the filter becomes the table's type.
    combo.SetName("CityCombo");
    combo.SetFilter("City");
    combo.DropDown();
    auto* table = qobject_cast<QORDropDownTable*>(combo.LookupTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Name(), "CityComboDropDown");
    EXPECT_EQ(table->IndexName(), "TypeItem");
    EXPECT_EQ(combo.LookupField(), "Item");
    EXPECT_EQ(table->Type(), "City");
    EXPECT_EQ(ListTexts(combo), QStringList({"Boston", "Salem"}));
    // The grid's columns are the visible fields, titled by their labels.
    EXPECT_EQ(combo.LookupModel()->headerData(combo.modelColumn(), Qt::Horizontal).toString(), "Item");
    // Lets the pending close-up run while the combo still exists.
    combo.hidePopup();
    QCoreApplication::processEvents();
}

TEST_F(DropDownComboTest, TypedCityIsAddedWithItsTypeAndTheTypedTextIsKept) {
    QORDropDownCombo combo;
    combo.SetName("CityCombo");
    combo.SetFilter("City");
    combo.DropDown();
    combo.SetText("Springfield");
    // No row is picked here, so the close-up has only the typed text to go by.
    DropAndClose(combo);
    // Matched tells whether the text was found in the list, so it stays false even though the
    // value has just been added.
    EXPECT_FALSE(combo.Matched());
    EXPECT_EQ(combo.LookupValue(), "Springfield");
    EXPECT_EQ(combo.Text(), "Springfield");
    // Only the item was typed; the type in "City/Springfield" comes from the combo's filter.
    EXPECT_EQ(Entries(), QStringList({"City/Boston", "City/Salem", "City/Springfield", "Cityscape/Painting", "State/MA"}));
    EXPECT_EQ(ListTexts(combo), QStringList({"Boston", "Salem", "Springfield"}));

    // A value already listed, in any letter case, is matched and not added again; nor is an
    // empty text.
    for (const QString& text : {QString("salem"), QString()}) {
        combo.SetText(text);
        DropAndClose(combo);
        EXPECT_TRUE(combo.Matched()) << text.toStdString();
        // The text stays as typed: "salem" is not replaced by the listed "Salem".
        EXPECT_EQ(combo.Text(), text);
    }
    // Four rows from SetUp and Springfield; neither pass of the loop added one.
    EXPECT_EQ(Entries().size(), 5);
}

TEST_F(DropDownComboTest, AcceptedPickWithTheListShowingWritesTheBoundField) {
    auto person = std::make_unique<QORTable>();
    person->SetTableName("Person");
    ASSERT_TRUE(person->Open());
    // Insert and Post leave one current row that is no longer being edited, so the dsEdit seen
    // below can only come from the combo.
    person->Insert();
    person->Post();
    TDataSource source;
    source.SetDataSet(person.get());
    QORDropDownCombo combo;
    combo.SetName("CityCombo");
    combo.SetFilter("City");
    combo.SetDataSource(&source);
    combo.SetDataField("City");
    combo.DropDown();
    ASSERT_TRUE(combo.Grid()->isVisible());
    // Row 1 is Salem, as the City list is Boston, Salem. The list is hidden before the pick is
    // announced, the same order as in DropAndClose, and the close-up waits for processEvents, when
    // both have happened.
    combo.setCurrentIndex(1);
    combo.hidePopup();
    emit combo.activated(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(combo.Matched());
    // The pick puts the record into edit and sets the field but does not post; that is left to
    // whoever owns the record.
    EXPECT_EQ(person->State(), dsEdit);
    EXPECT_EQ(person->FieldByName("City")->AsString(), "Salem");
}

TEST_F(DropDownComboTest, WithoutFilterListShowsEveryRowAndAddsUntypedEntries) {
    QORDropDownCombo combo;
    combo.SetName("AnyCombo");
    combo.DropDown();
    // Boston, Salem, MA and Painting: without a filter the type plays no part.
    EXPECT_EQ(combo.count(), 4);
    combo.SetText("Loose");
    DropAndClose(combo);
    // The new row has no type, so Entries() gives nothing before the slash.
    EXPECT_TRUE(Entries().contains("/Loose"));
}

TEST_F(DropDownComboTest, FilterChangedAfterTheTableIsMadeChangesNothing) {
    QORDropDownCombo combo;
    combo.SetName("CityCombo");
    combo.SetFilter("City");
    combo.MakeDropDownTable();
    combo.SetFilter("State");
    // The table exists by now, so the second call leaves it as it was. The combo reports the new
    // filter while its table keeps the first type.
    combo.MakeDropDownTable();
    auto* table = qobject_cast<QORDropDownTable*>(combo.LookupTable());
    EXPECT_EQ(table->Type(), "City");
    EXPECT_EQ(table->Filter(), "Type = 'City'");
    EXPECT_EQ(combo.Filter(), "State");
}

TEST_F(DropDownComboTest, TypeIsQuotedAndRefreshesOnlyAnOpenTable) {
    AddEntry("O'Brien's", "Pub");
    QORDropDownTable table;
    table.SetType("O'Brien's");
    // Each apostrophe inside the type is doubled and the whole is put in quotes, so O'Brien's
    // becomes 'O''Brien''s' in the condition.
    EXPECT_EQ(table.Filter(), "Type = 'O''Brien''s'");
    EXPECT_TRUE(table.Filtered());
    // Setting the type turns filtering on but does not open a closed table.
    EXPECT_FALSE(table.Active());
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("Item")->AsString(), "Pub");
    // The table is open now, so the new type takes effect at once and the one State row is current
    // without another Open.
    table.SetType("State");
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("Item")->AsString(), "MA");
    // A value that tries to widen the condition stays one quoted literal.
    table.SetType("x' or 'a'='a");
    // The condition reads Type = 'x'' or ''a''=''a', and no row has that whole text as its type.
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(DropDownComboTest, TypeFilterAcceptsOnlyItsTypeExactly) {
    QORDropDownTable table;
    table.SetType("City");
    // SetType has turned filtering on. It is turned off until the handler is attached and the
    // table is open; turning it on again then applies the handler to the rows.
    table.SetFiltered(false);
    table.OnFilterRecord = [&table](TDataSet* set, bool& accept) { table.TypeFilter(set, accept); };
    ASSERT_TRUE(table.Open());
    table.SetFiltered(true);
    QStringList items;
    for (table.First(); !table.Eof(); table.Next()) items << table.FieldByName("Item")->AsString();
    EXPECT_EQ(items, QStringList({"Boston", "Salem"}));
}

TEST_F(DropDownComboTest, LeavingTheComboClosesItsList) {
    QORDropDownCombo combo;
    combo.SetName("CityCombo");
    combo.SetFilter("City");
    // Entering the combo is enough to make and open its table; no drop is needed first.
    combo.DoEnter();
    ASSERT_TRUE(combo.LookupTable()->Active());
    combo.DoExit();
    EXPECT_FALSE(combo.LookupTable()->Active());
}

// With AutoDropDown, typing drops the list; leaving the field closes it with what was typed,
// so a new value reaches the list. Leaving without typing adds nothing.
TEST_F(DropDownComboTest, TypedValueReachesTheListOnLeavingTheField) {
    // Declared before its children: locals are destroyed in reverse order, so the combo and the
    // edit are gone before the form would delete them as its own.
    QWidget form;
    QORDropDownCombo combo(&form);
    combo.SetName("CityCombo");
    combo.SetFilter("City");
    QLineEdit next(&form);
    form.show();
    ASSERT_TRUE(combo.AutoDropDown());
    // Focus events are sent by hand, so the test does not depend on the window system giving the
    // form real focus. The keys go to the line edit, which holds the text, and carry their
    // character as text with key code 0.
    const auto enterAndLeave = [&](const QString& typed) {
        QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&combo, &enter);
        for (const QChar c : typed) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(combo.lineEdit(), &key);
        }
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&combo, &leave);
    };
    enterAndLeave("Lowell");
    EXPECT_TRUE(Entries().contains("City/Lowell"));
    EXPECT_EQ(combo.Text(), "Lowell");
    // "Lowell" is still in the field on this pass, but nothing is typed, so leaving must not add
    // it a second time.
    enterAndLeave(QString());
    EXPECT_EQ(Entries().filter("Lowell").size(), 1);
    // Without AutoDropDown the typed value stays out of the list, as the platform's combo does.
    combo.SetAutoDropDown(false);
    // Empties the field so that "Quincy" cannot be joined to the "Lowell" left there, which would
    // let the last check pass for the wrong reason.
    combo.lineEdit()->clear();
    enterAndLeave("Quincy");
    EXPECT_FALSE(Entries().contains("City/Quincy"));
}

// The maintenance grid sits beside the buttons: the list's entries are in sight without
// scrolling sideways.
TEST_F(DropDownComboTest, EditorShowsTheItemColumnWithoutScrolling) {
    QORDropDownTable table;
    table.SetType("City");
    ASSERT_TRUE(table.Open());
    TLookupEdit editor;
    editor.DataSource->SetDataSet(&table);
    editor.show();
    // The layout has to settle before column positions and widths can be measured.
    QCoreApplication::processEvents();
    const int item = editor.Grid->Model()->ColumnOf("Item");
    ASSERT_GE(item, 0);
    // The column's right edge, its position plus its width, must lie within the viewport.
    EXPECT_LE(editor.Grid->columnViewportPosition(item) + editor.Grid->columnWidth(item),
              editor.Grid->viewport()->width());
    // A column squeezed to almost nothing would pass the check above, so it must also hold a name
    // of ordinary length.
    EXPECT_GT(editor.Grid->columnWidth(item), editor.Grid->fontMetrics().horizontalAdvance("Springfield"));
}

TEST_F(DropDownComboTest, RightClickOpensTheEditorAndTheListIsFilteredAgainAfterwards) {
    QORDropDownCombo combo;
    combo.SetName("CityCombo");
    combo.SetFilter("City");
    // Queued before the click, because the dialog runs to its end inside RightClick. The cast in
    // the script is unchecked, so the form shown must really be a TLookupEdit.
    Script().ExpectForm(
        [](QDialog& form) {
            auto& editor = static_cast<TLookupEdit&>(form);
            EXPECT_EQ(editor.Caption(), "Lookup List Maintenance");
            EXPECT_EQ(editor.Grid->Model()->rowCount(), 2);
            editor.Filtered->click();
            // Every type, with its Type column.
            EXPECT_EQ(editor.Grid->Model()->rowCount(), 4);
            EXPECT_GE(editor.Grid->Model()->ColumnOf("Type"), 0);
            editor.CloseButton->click();
        },
        "TLookupEdit");
    RightClick(combo);
    // The editor was closed with the filter switched off on the combo's own table. Unless it is
    // switched on again, the combo would go on listing all four rows instead of the two cities.
    EXPECT_TRUE(combo.LookupTable()->Filtered());
    EXPECT_EQ(combo.LookupTable()->RecordCount(), 2);
}

TEST_F(DropDownComboTest, EditorAddsRenamesAndDeletesEntries) {
    QORDropDownTable table;
    table.SetType("City");
    ASSERT_TRUE(table.Open());
    TLookupEdit editor;
    editor.DataSource->SetDataSet(&table);
    TDataSetModel& model = *editor.Grid->Model();
    const int item = model.ColumnOf("Item");
    ASSERT_GE(item, 0);

    editor.NewButton->click();
    ASSERT_EQ(model.rowCount(), 3);
    // Two cities are listed, so the new record is row 2. Only its item is set; the "City" found
    // after saving comes from the table's type.
    EXPECT_TRUE(model.setData(model.index(2, item), "Worcester"));
    editor.SaveButton->click();
    EXPECT_TRUE(Entries().contains("City/Worcester"));

    ASSERT_TRUE(table.Locate("Item", Variant(QString("Salem"))));
    // Locate moves the table's current record, and the model gives the row it landed on, so the
    // test need not know where the added entry was sorted.
    const int salem = model.CurrentRow();
    EXPECT_EQ(model.data(model.index(salem, item)).toString(), "Salem");
    editor.EditButton->click();
    EXPECT_TRUE(model.setData(model.index(salem, item), "Salem Depot"));
    editor.SaveButton->click();
    EXPECT_TRUE(Entries().contains("City/Salem Depot"));
    // QStringList::contains compares whole entries, so "City/Salem Depot" does not count as
    // "City/Salem".
    EXPECT_FALSE(Entries().contains("City/Salem"));

    Script().ExpectMessage("Delete this?", IDNO);
    // The renamed entry is still the current record, and Delete acts on that one. Answering no
    // keeps it.
    editor.DeleteButton->click();
    EXPECT_TRUE(Entries().contains("City/Salem Depot"));
    Script().ExpectMessage("Delete this?", IDYES);
    editor.DeleteButton->click();
    EXPECT_FALSE(Entries().contains("City/Salem Depot"));
    // Two cities, one added and one deleted: Boston and Worcester are left.
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(DropDownComboTest, EditorCloseButtonPostsAModifiedEntryFirst) {
    QORDropDownTable table;
    table.SetType("City");
    ASSERT_TRUE(table.Open());
    TLookupEdit editor;
    editor.DataSource->SetDataSet(&table);
    editor.NewButton->click();
    // Set through the table and not the grid, and never saved, so closing has to notice by itself
    // that the record was modified.
    table.FieldByName("Item")->SetAsString("Lowell");
    editor.CloseButton->click();
    EXPECT_TRUE(Entries().contains("City/Lowell"));
    EXPECT_TRUE(table.Filtered());
}

TEST_F(LookupFixture, LookupComboAddsATypedValueItsListLacks) {
    db->ExecuteNative("INSERT INTO Relationships (Relationship) VALUES ('Son')");
    QORRelationshipCombo combo;
    combo.SetName("KinCombo");
    // Called by hand because no form is loading this combo. The lookup table exists from here on,
    // named from the combo's name with "LookupTable" added.
    combo.Loaded();
    auto* table = qobject_cast<QORTable*>(combo.LookupTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Name(), "KinComboLookupTable");
    EXPECT_EQ(table->IndexName(), "Relationship");
    EXPECT_EQ(combo.LookupField(), "Relationship");
    EXPECT_EQ(combo.HelpContext(), 9);
    EXPECT_TRUE(combo.AutoDropDown());

    combo.DropDown();
    combo.SetText("Niece");
    DropAndClose(combo);
    EXPECT_FALSE(combo.Matched());
    EXPECT_EQ(combo.LookupValue(), "Niece");
    EXPECT_EQ(combo.Text(), "Niece");
    // "Son" from the start of the test and the added "Niece".
    EXPECT_EQ(db->QueryNative("SELECT Relationship FROM Relationships ORDER BY 1").rows.size(), 2u);
    combo.DoExit();
    EXPECT_FALSE(table->Active());
}

TEST_F(LookupFixture, LookupComboWithoutTableSaysSoAndAddsNothing) {
    QORDBLookupCombo combo;
    combo.SetName("Orphan");
    // Each way into the combo reports the missing table by itself, so one message is queued per
    // action.
    Script().ExpectMessage("Missing LookupTable: Orphan");
    combo.DoEnter();
    Script().ExpectMessage("Missing LookupTable: Orphan");
    combo.DropDown();
    // Has to be queued before hidePopup, as the close-up that reports it may run there or in
    // processEvents.
    Script().ExpectMessage("Missing LookupTable: Orphan");
    combo.hidePopup();
    QCoreApplication::processEvents();
    Script().ExpectMessage("Missing LookupTable: Orphan");
    RightClick(combo);
}

TEST_F(LookupFixture, DropDownComboWithoutTableSaysWhatItCouldNotAdd) {
    QORDropDownCombo combo;
    combo.SetName("Orphan");
    Script().ExpectMessage("No Lookup table found when trying to add Xto lookup list for Orphan");
    // Called directly, without a drop that would have made the table, so there is nothing to add
    // the item to.
    combo.AddItem("X");
}
