// The plain field edit: bound by data source and field name, it shows the current record's
// value and follows the record.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBEdit.h"

namespace {

class PlainFieldEdit : public qor::test::DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        AddPerson("Lee", "F", "Salem");
        AddPerson("Ray", "G", "Bend");
        people = Table("People", "ID");
        people->Open();
        source.SetDataSet(people.get());
    }
    std::unique_ptr<TAdsTable> people;
    TDataSource source;
};

TEST_F(PlainFieldEdit, ShowsTheBoundFieldAndFollowsTheRecord) {
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("City");
    EXPECT_EQ(edit.Field(), people->FieldByName("City"));
    EXPECT_EQ(edit.text(), "Salem");
    people->Next();
    EXPECT_EQ(edit.text(), "Bend");
    edit.SetDataField("");
    EXPECT_EQ(edit.Field(), nullptr);
}

}  // namespace
