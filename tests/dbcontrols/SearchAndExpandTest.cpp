// The incremental search box lands on the nearest key of the active index as the user types;
// the grid's expand button makes its row current and lists that row's details under the cell.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/GridExpandButton.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include <QApplication>
#include <QMouseEvent>

namespace {

// Drives the search box and the grid's expand button over tables filled with five people and three
// orders. Each test starts with People open on its name index behind a data source; typed text
// moves that table, and Current tells where it landed. The expand test opens a second People table
// by ID and makes Orders its detail, so a click that moves the ID table also changes which orders
// the detail grid lists.
class SearchAndExpand : public qor::test::DataSetFixture {
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        AddPeople();   // Smith, adams, Baker, O'Brien, Clark: IDs 1 to 5
        // Person 3 gets two orders and person 1 gets one, so a detail count of 2 can only be
        // Baker's: Smith would give 1 and an unlinked table 3.
        for (const auto& [person, date] : {std::pair{3, "2024-01-02"}, std::pair{3, "2024-02-03"}, std::pair{1, "2024-03-04"}})
            AddOrder(person, date, 10);
        people = Table("People", "Last First");
        people->Open();
        source.SetDataSet(people.get());
    }
    QString Current() const { return people->FieldByName("LastName")->AsString(); }

    std::unique_ptr<TAdsTable> people;
    // Declared after the table, so it is destroyed first, while the table it points to still
    // exists.
    TDataSource source;
};

TEST_F(SearchAndExpand, TypingMovesToTheNearestName)
{
    qor::IncrementalSearchBox box;
    box.SetDataSource(&source);
    // The index order ignores case: adams, Baker, Clark, O'Brien, Smith. No name starts with "p",
    // so the search lands on the next higher key, Smith; empty text goes back to the first.
    for (const auto& [typed, landed] : {std::pair{"b", "Baker"}, std::pair{"cl", "Clark"}, std::pair{"o'", "O'Brien"},
                                        std::pair{"p", "Smith"}, std::pair{"", "adams"}}) {
        box.setText(typed);
        // Qt emits textEdited for the user's edits but not for setText, so the test sends it by
        // hand.
        emit box.textEdited(typed);
        EXPECT_EQ(Current(), landed) << typed;
    }
}

TEST_F(SearchAndExpand, TheMaskCapitalisesEachWord)
{
    qor::IncrementalSearchBox box;
    EXPECT_EQ(box.MaskedText("van der berg"), "van der berg");
    box.SetPictureMask("*[&[*?]*[{#, ,.,;,,;;,:,;[,;],(,),}]]");
    EXPECT_EQ(box.MaskedText("van der berg,jo (ann)"), "Van Der Berg,Jo (Ann)");
    box.SetDataSource(&source);
    box.setText("cla");
    emit box.textEdited("cla");
    // One edit does both: the box gets the masked text back and the table moves.
    EXPECT_EQ(box.text(), "Cla");
    EXPECT_EQ(Current(), "Clark");
}

TEST_F(SearchAndExpand, TheButtonOfAnotherRowShowsThatRowsDetails)
{
    auto orders = Table("Orders", "PERSONID");
    TDataSource detailSource;
    detailSource.SetDataSet(orders.get());
    auto ids = Table("People", "ID");
    ids->Open();
    TDataSource idSource;
    idSource.SetDataSet(ids.get());
    // The link makes Orders show just the rows whose PERSONID equals the ID of the master's
    // current row.
    orders->SetMasterSource(&idSource);
    orders->SetMasterFields("ID");
    orders->Open();

    TwwDBGrid grid;
    grid.SetDataSource(&idSource);
    grid.resize(600, 300);
    grid.show();
    auto* expand = new qor::GridExpandButton(&grid, "LastName");
    expand->SetDetailSource(&detailSource);
    ASSERT_EQ(expand->Column(), grid.Model()->ColumnOf("LastName"));
    ids->First();
    EXPECT_EQ(expand->DetailGrid(), nullptr);

    // A click on the box of the third row (Baker, ID 3).
    const QRect cell = grid.visualRect(grid.Model()->index(2, expand->Column()));
    const QPoint at = qor::GridExpandButton::ButtonRect(cell).center();
    // The viewport takes a scroll area's mouse input, and visualRect gives its coordinates, so the
    // point needs no conversion there. The release reports no buttons held, since the left one is
    // already up.
    QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QApplication::sendEvent(grid.viewport(), &release);
    EXPECT_EQ(ids->FieldByName("LastName")->AsString(), "Baker");
    ASSERT_NE(expand->DetailGrid(), nullptr);
    EXPECT_EQ(expand->DetailGrid()->Model()->rowCount(), 2);
    // The detail grid counts as read-only if its first cell is not editable or if the grid has no
    // edit triggers; either is enough.
    EXPECT_FALSE(expand->DetailGrid()->Model()->flags(expand->DetailGrid()->Model()->index(0, 0)) & Qt::ItemIsEditable &&
                 expand->DetailGrid()->editTriggers() != QAbstractItemView::NoEditTriggers);
}

}  // namespace
