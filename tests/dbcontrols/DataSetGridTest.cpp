// The grid model over a data set: pages of rows read as the view asks, the filter and range
// honoured, columns from the fields' display properties, and the grid and the data set following
// each other's current record.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TFloatField.h"
#include "platform/dbcontrols/TDBGrid.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include <functional>
#include <vector>

using namespace qor::test;

namespace {

class DataSetGrid : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        for (int i = 1; i <= 450; ++i)
            AddPerson(QString("Name %1").arg(i, 3, 10, QChar('0')), "F", i % 2 ? "Salem" : "Bend");
        people = Table("People", "ID");
        people->Open();
        source.SetDataSet(people.get());
    }
    // Reads every page the way a view does when scrolled to the end.
    static int ReadAll(TDataSetModel& model) {
        while (model.canFetchMore({})) model.fetchMore({});
        return model.rowCount();
    }
    std::unique_ptr<TAdsTable> people;
    TDataSource source;
};

TEST_F(DataSetGrid, RowsArriveInPagesAndHonourTheFilter) {
    TDataSetModel model;
    model.SetDataSource(&source);
    EXPECT_EQ(model.rowCount(), TDataSetModel::kPageRows);
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(ReadAll(model), 450);
    EXPECT_EQ(model.data(model.index(449, model.ColumnOf("LastName"))).toString(), "Name 450");

    people->SetFilterText("City = 'Bend'");
    people->SetFiltered(true);
    model.Reload();
    EXPECT_EQ(ReadAll(model), 225);
    EXPECT_EQ(model.data(model.index(0, model.ColumnOf("lastname"))).toString(), "Name 002");
}

TEST_F(DataSetGrid, HiddenFieldsAndLabelsShapeTheColumns) {
    people->FieldByName("Notes")->SetVisible(false);
    people->FieldByName("LastName")->SetDisplayLabel("Surname");
    TDataSetModel model;
    model.SetDataSource(&source);
    EXPECT_EQ(model.ColumnOf("Notes"), -1);
    EXPECT_EQ(model.headerData(model.ColumnOf("LastName"), Qt::Horizontal).toString(), "Surname");
}

TEST_F(DataSetGrid, AColumnListChoosesOrdersTitlesAndSizesTheColumns) {
    people->FieldByName("City")->SetVisible(false);
    people->FieldByName("City")->SetDisplayWidth(30);
    TwwDBGrid grid;
    grid.SetDataSource(&source);
    grid.SetColumns({{"City", 0, ""}, {"NoSuchField", 9, "Gone"}, {"LastName", 12, "Name"}});
    TDataSetModel& model = *grid.Model();
    ASSERT_EQ(model.columnCount(), 2);   // a listed field shows even when hidden; a missing one is left out
    EXPECT_EQ(model.ColumnOf("City"), 0);
    EXPECT_EQ(model.ColumnOf("LastName"), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "City");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.ColumnWidthChars(0), 30);
    EXPECT_EQ(model.ColumnWidthChars(1), 12);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Name 001");
    grid.SetColumns({});
    EXPECT_EQ(model.ColumnOf("City"), -1);
    EXPECT_GE(model.ColumnOf("LastName"), 0);
}

TEST_F(DataSetGrid, GridAndDataSetFollowEachOther) {
    TwwDBGrid grid;
    grid.SetDataSource(&source);
    TDataSetModel& model = *grid.Model();
    ReadAll(model);
    grid.setCurrentIndex(model.index(300, 0));
    EXPECT_EQ(people->FieldByName("ID")->AsInteger(), 301);
    people->First();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(model.CurrentRow(), 0);
}

// However the data set reaches a record beyond the rows read so far, the grid reads up to it and
// stands on it, and the reading leaves the data set where it was.
TEST_F(DataSetGrid, GridFollowsTheDataSetBeyondTheRowsRead) {
    struct Move {
        const char* name;
        bool readAll;
        std::function<void(TwwDBGrid&)> move;
        int row;
    };
    const std::vector<Move> moves = {
        {"last", false, [&](TwwDBGrid&) { people->Last(); }, 449},
        {"last after reading all", true, [&](TwwDBGrid& grid) {
             grid.setCurrentIndex(grid.Model()->index(9, 0));
             people->Last();
         }, 449},
        {"jump past the first page", false, [&](TwwDBGrid&) {
             people->First();
             people->MoveBy(300);
         }, 300},
        {"post far down", true, [&](TwwDBGrid& grid) {
             grid.setCurrentIndex(grid.Model()->index(300, 0));
             people->Edit();
             people->FieldByName("City")->SetAsString("Bend");
             people->Post();
         }, 300},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        people->First();
        TwwDBGrid grid;
        grid.SetDataSource(&source);
        if (move.readAll) ReadAll(*grid.Model());
        move.move(grid);
        EXPECT_EQ(people->FieldByName("ID")->AsInteger(), move.row + 1);
        EXPECT_EQ(grid.Model()->CurrentRow(), move.row);
        EXPECT_EQ(grid.currentIndex().row(), move.row);
    }
}

// The plain grid of a data source: a list of one column, as a list of names to pick from shows.
TEST_F(DataSetGrid, PlainGridShowsTheVisibleFieldsAndMovesTheDataSet) {
    for (int i = 0; i < people->FieldCount(); ++i)
        people->Fields()[i]->SetVisible(people->Fields()[i]->FieldName() == "LastName");
    TDBGrid grid;
    grid.SetDataSource(&source);
    TDataSetModel& model = *grid.Model();
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.ColumnOf("LastName"), 0);
    ReadAll(model);
    grid.setCurrentIndex(model.index(9, 0));
    EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Name 010");
    people->First();
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

// A money column takes money as the grid shows it and as people type it, as a money box does.
TEST_F(DataSetGrid, AnEditableMoneyColumnTakesMoneyAsTyped) {
    auto* amount = qobject_cast<TFloatField*>(people->FieldByName("Amount"));
    ASSERT_TRUE(amount);
    amount->SetCurrency(true);
    TwwDBGrid grid;
    grid.SetDataSource(&source);
    TDataSetModel& model = *grid.Model();
    const QModelIndex cell = model.index(0, model.ColumnOf("Amount"));
    ASSERT_TRUE(model.flags(cell).testFlag(Qt::ItemIsEditable));
    const struct {
        const char* typed;
        double stored;
    } amounts[] = {{"$1,295.50", 1295.5}, {"1,295.50", 1295.5}, {"-$250.00", -250}, {"300", 300}};
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.typed);
        EXPECT_TRUE(model.setData(cell, QString(a.typed), Qt::EditRole));
        people->Post();
        EXPECT_EQ(people->FieldByName("Amount")->AsFloat(), a.stored);
        EXPECT_EQ(model.data(cell).toString(), people->FieldByName("Amount")->DisplayText());
    }
}

}  // namespace
