// The plain field edit: bound by data source and field name, it shows the current record's
// value and follows the record.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TIntegerField.h"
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
#include "tests/support/ScriptedUi.h"
#include <QApplication>
#include <QFocusEvent>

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

// A money field shows money and takes back what it shows as well as what people type; a text
// that is no amount is refused with its reason and the stored amount stays.
TEST_F(PlainFieldEdit, AMoneyFieldTakesWhatItShowsAndShowsMoney) {
    TwwDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Amount");
    const auto type = [&edit](const QString& text) {
        edit.setText(text);
        emit edit.textEdited(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&edit, &out);
    };
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        {"1,295.50", 1295.5, "$1,295.50"}, {"$1,295.50", 1295.5, "$1,295.50"}, {"-250", -250, "($250.00)"},
        {"($250.00)", -250, "($250.00)"},  {"2500", 2500, "$2,500.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        people->Post();
        EXPECT_EQ(people->FieldByName("Amount")->AsFloat(), c.stored);
        EXPECT_EQ(edit.text(), c.shown);
    }
    qor::test::Script().ExpectMessage("'12,34' is not a valid amount of money");
    type("12,34");
    EXPECT_EQ(edit.text(), "12,34");
    people->Cancel();
    EXPECT_EQ(people->FieldByName("Amount")->AsFloat(), 2500);
}

// City holds 20 characters: a longer text typed into any bound text control is refused whole,
// with the field and its size, and stays in the control to be shortened; a text of exactly 20 is
// stored, and trailing blanks do not count, as they are never stored.
TEST_F(PlainFieldEdit, ATextLongerThanItsColumnIsRefusedNotCut) {
    const QString fitting[] = {"Salem by the River  ", "North Salem Crossing"};
    const QString tooLong = "Salem by the River Bend";
    const auto leave = [](QWidget& control) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&control, &out);
    };
    TwwDBEdit edit;
    TwwDBComboBox combo;
    combo.setEditable(true);
    TwwDBComboDlg comboDlg;
    const std::vector<std::pair<QWidget*, std::function<void(const QString&)>>> controls = {
        {&edit, [&edit](const QString& text) { edit.setText(text); emit edit.textEdited(text); }},
        {&combo, [&combo](const QString& text) { combo.setEditText(text); }},
        {&comboDlg, [&comboDlg](const QString& text) { comboDlg.setText(text); }},
    };
    edit.SetDataSource(&source);
    combo.SetDataSource(&source);
    comboDlg.SetDataSource(&source);
    for (const auto& [control, type] : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setProperty("DataField", "City");
        type(tooLong);
        qor::test::Script().ExpectMessage("City holds at most 20 characters; the 23 typed were not stored.");
        leave(*control);
        EXPECT_EQ(people->FieldByName("City")->AsString(), "Salem");
        people->Cancel();
        for (const QString& fits : fitting) {
            type(fits);
            leave(*control);
            EXPECT_EQ(people->FieldByName("City")->AsString(), fits.trimmed());
            people->Cancel();
        }
        control->setProperty("DataField", "");
    }
}

// A number whose field says how it is edited shows that way and takes back what it shows.
TEST_F(PlainFieldEdit, ANumberWithAnEditFormatShowsInIt) {
    auto* visits = qobject_cast<TIntegerField*>(people->FieldByName("Visits"));
    ASSERT_TRUE(visits);
    visits->SetEditFormat("000");
    people->Edit();
    visits->SetAsInteger(7);
    TwwDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Visits");
    EXPECT_EQ(edit.text(), "007");
    edit.setText("012");
    emit edit.textEdited("012");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(visits->AsInteger(), 12);
    EXPECT_EQ(edit.text(), "012");
    people->Cancel();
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
