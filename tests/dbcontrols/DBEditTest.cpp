// The plain field edit: bound by data source and field name, it shows the current record's
// value and follows the record.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBEdit.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/dbcontrols/TwwDBLookupCombo.h"
#include "platform/dbcontrols/TwwDBRichEdit.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"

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

namespace {

// Tools that work on a form's bound controls (XML fill, edit-control lists) find each control's
// data source and field through its published properties, whatever the control's kind.
template <typename Control>
void ExpectBindingPublished(TDataSource& source) {
    Control control;
    control.SetDataSource(&source);
    EXPECT_EQ(control.property("DataSource").template value<QObject*>(), &source)
        << Control::staticMetaObject.className();
}

TEST_F(PlainFieldEdit, EveryBoundControlPublishesItsDataSource) {
    ExpectBindingPublished<TwwDBEdit>(source);
    ExpectBindingPublished<TDBCheckBox>(source);
    ExpectBindingPublished<TDBText>(source);
    ExpectBindingPublished<TwwDBComboBox>(source);
    ExpectBindingPublished<TwwDBComboDlg>(source);
    ExpectBindingPublished<TwwDBDateTimePicker>(source);
    ExpectBindingPublished<TwwDBLookupCombo>(source);
    ExpectBindingPublished<TwwDBRichEdit>(source);
    ExpectBindingPublished<TwwDBSpinEdit>(source);
    ExpectBindingPublished<TwwDBGrid>(source);
    ExpectBindingPublished<TDBNavigator>(source);
}

}  // namespace
