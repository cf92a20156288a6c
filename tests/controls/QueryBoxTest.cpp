/*
 * Tests the one-line prompt dialog with its helper functions, and the controls that MakeEdit
 * builds for database fields. The prompt tests queue a scripted user before the modal call, then
 * check the result code or the returned text. The field tests open a table from the fixture, build
 * a control for one field and compare the control, the field and the table state, sending key and
 * focus events where typing matters.
 */
#include "controls/BusyButton.h"
#include "foundation/MakeEdit.h"
#include "foundation/TQueryBox.h"
#include "platform/db/TDataSource.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "tests/db/DataSetFixture.h"
#include "tests/support/ScriptedUi.h"
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <memory>

using qor::test::Script;

TEST(QueryBox, ButtonsAreBusyButtonsThatCloseTheForm) {
    TQueryBox box;
    // The cast gives null for any other button class, and the ASSERT then ends the test before the
    // pointer is used.
    auto* ok = qobject_cast<BusyButton*>(box.OkButton);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(qobject_cast<BusyButton*>(box.CancelButton), nullptr);
    EXPECT_EQ(ok->CursorBusy(), crHourGlass);
    EXPECT_TRUE(ok->RestorePath());
    EXPECT_EQ(box.OkButton->geometry(), QRect(51, 67, 75, 25));
    EXPECT_EQ(box.EditBox->geometry(), QRect(8, 32, 245, 24));

    box.SetCaption("Resetting Next ID");
    // The answer must be queued before ShowModal(), which comes back only once one of the buttons
    // has closed the form.
    Script().ExpectForm([](QDialog& form) {
        auto& shown = static_cast<TQueryBox&>(form);
        shown.EditBox->setText("42");
        shown.OkButton->click();
    }, "Resetting Next ID");
    EXPECT_EQ(box.ShowModal(), mrOk);
    EXPECT_EQ(box.EditBox->text(), "42");
    // The same box is shown a second time, so the result of the first showing must not linger:
    // mrOk is followed by mrCancel.
    Script().ExpectForm([](QDialog& form) { static_cast<TQueryBox&>(form).CancelButton->click(); });
    EXPECT_EQ(box.ShowModal(), mrCancel);
}

TEST(QueryBox, GivesTheTypedTextOnlyOnOk) {
    Script().ExpectForm([](QDialog& form) {
        auto& box = static_cast<TQueryBox&>(form);
        EXPECT_EQ(box.Label->text(), "Name?");
        box.EditBox->setText("Smith");
        box.OkButton->click();
    }, "Person");
    EXPECT_EQ(QueryBox("Name?", "Person"), "Smith");

    // The first argument of QueryBox3 is the text the edit starts with. Cancel gives an empty
    // string, neither the typed text nor that starting text.
    Script().ExpectForm([](QDialog& form) {
        auto& box = static_cast<TQueryBox&>(form);
        EXPECT_EQ(box.EditBox->text(), "Jones");
        box.EditBox->setText("typed");
        box.CancelButton->click();
    });
    EXPECT_EQ(QueryBox3("Jones", "Name?", "Person"), "");

    // OK without typing returns the starting text unchanged.
    Script().ExpectForm([](QDialog& form) { static_cast<TQueryBox&>(form).OkButton->click(); });
    EXPECT_EQ(QueryBox3("Jones", "Name?", "Person"), "Jones");
}

class MakeEditTest : public qor::test::DataSetFixture {};

TEST_F(MakeEditTest, CheckBoxForLogicalFieldsEditsOtherwise) {
    AddPeople();
    auto table = Table();
    table->Open();
    TField* active = table->FieldByName("Active");
    // Renaming the field object separates two values that might otherwise look alike: the caption
    // follows this name, while DataField stays the column name "Active".
    active->SetName("PeopleActive");
    // The control comes back without a parent, so the caller owns it and holds it in a unique_ptr.
    std::unique_ptr<QWidget> box(MakeEdit(active));
    auto* check = qobject_cast<TDBCheckBox*>(box.get());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Caption(), "PeopleActive");
    EXPECT_EQ(check->DataField(), "Active");
    EXPECT_EQ(check->DataSource()->DataSet(), table.get());
    EXPECT_EQ(check->parent(), nullptr);
    // The data source is a child of the control, so Qt deletes it together with the control and
    // the caller has nothing else to free.
    EXPECT_EQ(check->DataSource()->parent(), check);
    EXPECT_TRUE(check->isChecked());

    // A date field brings an input mask with it; the plain text field below gets an empty one.
    std::unique_ptr<QWidget> date(MakeEdit(table->FieldByName("BirthDate")));
    auto* edit = qobject_cast<TwwDBEdit*>(date.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->PictureMask(), "##/##/####");
    EXPECT_EQ(edit->text(), table->FieldByName("BirthDate")->AsString());
    std::unique_ptr<QWidget> name(MakeEdit(table->FieldByName("LastName")));
    EXPECT_EQ(static_cast<TwwDBEdit*>(name.get())->PictureMask(), "");
    EXPECT_EQ(static_cast<TwwDBEdit*>(name.get())->text(), "Smith");
    // No field gives no control, rather than an error.
    EXPECT_EQ(MakeEdit(nullptr), nullptr);
}

namespace {
// Sends one key press per character straight to the control, so it needs neither focus nor a
// visible window. Each event is handled before the next is sent.
void TypeInto(QWidget& control, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&control, &press);
    }
}
// Only the focus-out event is sent, directly to the control; no other widget has to take the
// focus.
void Leave(QWidget& control) {
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&control, &leave);
}
}  // namespace

// What is typed reaches the field when the edit is left; a text the field cannot take is
// reported and kept in the edit, and nothing reaches the event loop.
TEST_F(MakeEditTest, TypingReachesTheFieldOnLeavingOrIsReported) {
    AddPeople();
    auto table = Table();
    table->Open();
    std::unique_ptr<QWidget> control(MakeEdit(table->FieldByName("BirthDate")));
    auto* edit = static_cast<TwwDBEdit*>(control.get());
    // With everything selected, the first key typed replaces the old date instead of adding to it.
    edit->selectAll();
    TypeInto(*edit, "2/3/2000");
    Leave(*edit);
    // The value is in the field but not yet posted: the table is still in its edit state.
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->FieldByName("BirthDate")->AsString(), "2/3/2000");
    EXPECT_EQ(edit->text(), "2/3/2000");

    edit->selectAll();
    TypeInto(*edit, "13/45/2020");
    // Queued before Leave(), since the message comes up while the focus event is being handled.
    // Month 13 and day 45 make no date, so the field keeps 2/3/2000.
    Script().ExpectMessage("13/45/2020");
    Leave(*edit);
    EXPECT_EQ(table->FieldByName("BirthDate")->AsString(), "2/3/2000");
    EXPECT_EQ(edit->text(), "13/45/2020");  // kept to be put right
    // Drops the pending edit. Without this the table would already be in dsEdit, and the state
    // check after the click would prove nothing.
    table->Cancel();

    std::unique_ptr<QWidget> box(MakeEdit(table->FieldByName("Active")));
    auto* check = static_cast<TDBCheckBox*>(box.get());
    ASSERT_TRUE(check->isChecked());
    // A check box writes to its field at once; unlike the edit, it does not wait to be left.
    check->click();
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(table->FieldByName("Active")->AsBoolean());
    table->Cancel();
}
