// The data-set navigator moves its data set and then names the button it was clicked with; the
// data-aware label shows the current record's field.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include <QToolButton>

namespace {

// Puts three people, Ames, Bell and Cole, in a table and opens it behind one data source that the
// tests share. Each test binds a navigator or a label to that source, moves the table directly or
// through a button, and reads back what the control shows. The base SetUp runs first, before rows
// are added and the table is opened.
class NavigatorAndText : public qor::test::DataSetFixture {
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        for (const char* name : {"Ames", "Bell", "Cole"})
            AddPerson(name, "F", "Salem");
        people = Table("People", "ID");
        people->Open();
        source.SetDataSet(people.get());
    }
    std::unique_ptr<TAdsTable> people;
    TDataSource source;
};

TEST_F(NavigatorAndText, EachButtonMovesThenReportsItself)
{
    TDBNavigator navigator;
    navigator.SetDataSource(&source);
    std::vector<std::pair<TNavigateBtn, QString>> clicks;
    // The name is read at the moment of the report, so each pair also proves the order: Prior
    // clicked on Cole must record Bell, while a report made before the move would record Cole.
    navigator.OnClick = [&](QObject* sender, TNavigateBtn button) {
        EXPECT_EQ(sender, &navigator);
        clicks.emplace_back(button, people->FieldByName("LastName")->AsString());
    };
    navigator.Button(nbLast)->click();
    EXPECT_TRUE(people->Eof());
    navigator.Button(nbPrior)->click();
    navigator.Button(nbFirst)->click();
    EXPECT_TRUE(people->Bof());
    navigator.Button(nbNext)->click();
    const std::vector<std::pair<TNavigateBtn, QString>> expected{
        {nbLast, "Cole"}, {nbPrior, "Bell"}, {nbFirst, "Ames"}, {nbNext, "Bell"}};
    EXPECT_EQ(clicks, expected);
}

TEST_F(NavigatorAndText, ButtonsThatCannotMoveAreDisabled)
{
    TDBNavigator navigator;
    EXPECT_FALSE(navigator.Button(nbFirst)->isEnabled());   // no data source
    navigator.SetDataSource(&source);
    people->First();
    EXPECT_FALSE(navigator.Button(nbPrior)->isEnabled());
    EXPECT_TRUE(navigator.Button(nbNext)->isEnabled());
    people->Last();
    EXPECT_FALSE(navigator.Button(nbLast)->isEnabled());
    EXPECT_TRUE(navigator.Button(nbFirst)->isEnabled());
}

TEST_F(NavigatorAndText, TheLabelFollowsTheCurrentRecord)
{
    TDBText label;
    label.SetDataSource(&source);
    label.SetDataField("LastName");
    people->First();
    EXPECT_EQ(label.text(), "Ames");
    people->Next();
    EXPECT_EQ(label.text(), "Bell");
    label.SetDataField("NoSuchField");
    EXPECT_EQ(label.text(), "");
    // Bound to a real field again, so that the empty text below comes from closing the table and
    // not from the unknown name.
    label.SetDataField("LastName");
    people->Close();
    EXPECT_EQ(label.text(), "");
}

// A source pointed at another open data set: its controls show that set's fields.
TEST_F(NavigatorAndText, TheLabelFollowsItsSourceToAnotherOpenSet)
{
    TDBText label;
    label.SetDataSource(&source);
    label.SetDataField("LastName");
    people->First();
    auto others = Table("People", "Last First");
    others->Open();
    others->Last();
    // Moving the second table leaves the label alone while the source still points at the first.
    EXPECT_EQ(label.text(), "Ames");
    // No record move follows, so the switch itself has to refresh the label.
    source.SetDataSet(others.get());
    EXPECT_EQ(label.Field()->DataSet(), others.get());
    EXPECT_EQ(label.text(), "Cole");
    // The second table is destroyed when this test body ends, but the source lives on in the
    // fixture, so it is pointed back first.
    source.SetDataSet(people.get());
}

}  // namespace
