// A data set asking a field's control to take the focus (as a failed check does) reaches the
// control that shows that field, and no other.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include <QWidget>

using namespace qor::test;

namespace {

class FocusControl : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        AddPerson("Lee", "F", "Salem");
        people = Table("People", "ID");
        people->Open();
        source.SetDataSet(people.get());
    }
    std::unique_ptr<TAdsTable> people;
    TDataSource source;
};

TEST_F(FocusControl, TheFieldsControlTakesTheFocus) {
    QWidget form;
    TwwDBEdit name(&form), city(&form);
    name.SetDataSource(&source);
    name.SetDataField("LastName");
    city.SetDataSource(&source);
    city.SetDataField("City");
    form.show();
    name.setFocus();
    ASSERT_EQ(form.focusWidget(), &name);
    source.DataEvent(deFocusControl, people->FieldByName("City"));
    EXPECT_EQ(form.focusWidget(), &city);
    source.DataEvent(deFocusControl, people->FieldByName("LastName"));
    EXPECT_EQ(form.focusWidget(), &name);
    source.DataEvent(deFocusControl, nullptr);
    EXPECT_EQ(form.focusWidget(), &name);
}

}  // namespace
