// The people address book on SQLite fixtures with the scripted UI: no-browse editing through
// the person table's hook, the usage check, the maintenance page's replace and deletes, the
// Hebrew date of death, clone, the dialogs it opens, and the lookup page's search and grid.
#include "controls/BusyButton.h"
#include "controls/Qordropdowncombo.h"
#include "controls/Qorpagecontrol.h"
#include "data/QORTable.h"
#include "editors/Personeditform.h"
#include "foundation/Hebrewdate.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFormStateIni.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/GridExpandButton.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TIniFile.h"
#include "printing/Envelopeform.h"
#include "printing/Labelsetupform.h"
#include "printing/Qorletter.h"
#include "records/Qorertable.h"
#include "tests/support/KeyEvents.h"
#include "tests/records/PersonFixture.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QFocusEvent>
#include <QLabel>

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Each test queues on Script() the forms, messages and file choices it expects, then does the
// thing that raises them. The lambda given for a form runs while the modal call is still waiting,
// so it has to end by closing the form, through Cancel, OK or Escape, or the call does not come
// back. What was stored is then read with SQL after the form has gone.
class PersonEditTest : public PersonFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that CheckConnection runs with the fixture's database
        // already in place.
        PersonFixture::SetUp();
        QORTable().CheckConnection();
    }
    // The form, shown modally; act works in it.
    int ShowBook(TPersonEdit& book, const std::function<void(TPersonEdit&)>& act)
    {
        // The expectation is queued before ShowModal because that call blocks until the form
        // closes. The cast is unchecked and rests on the class name given beside it. The lambda
        // holds its own copy of act.
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TPersonEdit&>(form)); }, "TPersonEdit");
        return book.ShowModal();
    }
    // The condition is pasted into the statement as it stands, so text values need their own SQL
    // quotes. The count comes from the stored table and not from a dataset's edit buffer, which is
    // what makes it proof of a post or of a dropped edit.
    int Count(const QString& table, const QString& condition)
    {
        return Int("SELECT count(*) FROM " + table + " WHERE " + condition);
    }
    // The IDs and the last names rise together, so Bell is the second row by either order. Tests
    // that count rows or expand a row by its number depend on this.
    void AddThree()
    {
        AddPerson(5, "Ames", "Mary");
        AddPerson(9, "Bell", "Bo");
        AddPerson(12, "Cole", "Cy");
    }
};

// With no record to edit, the hook has to start an insert instead, which is why the state is
// dsInsert although the caption says Edit. The form is made inside FormEdit, so the test scripts
// it directly rather than through ShowBook.
TEST_F(PersonEditTest, AnEmptyBookOpensOnANewRecordAndOKStoresIt)
{
    auto people = People();
    people->Open();
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TPersonEdit&>(form);
            EXPECT_EQ(book.Pages->currentWidget(), book.EditPage);
            EXPECT_EQ(book.Caption(), "Address Book: People (Edit)");
            EXPECT_EQ(book.PersonSource->DataSet()->State(), dsInsert);
            book.PersonSource->DataSet()->FieldByName("LastName")->SetAsString("Ames");
            book.PersonSource->DataSet()->FieldByName("PersonID")->SetAsInteger(5);
            // The keys go in one at a time so that the edit's formatting works on them: the stray
            // x is dropped and the ten digits come out as 555-123-4567. Setting the text in one go
            // would not exercise this.
            qor::test::TypeKeys(*book.PhoneEdit, "555x1234567");
            EXPECT_EQ(book.PhoneEdit->text(), "555-123-4567");
            qor::test::TypeKeys(*book.SsnEdit, "123456789");
            EXPECT_EQ(book.SsnEdit->text(), "123-45-6789");
            // The focus-out events are sent by hand, so the code that runs on leaving an edit does
            // its work whether or not the window system gives the form the focus. This comes
            // before OK, since the query at the end looks for both formatted numbers in the stored
            // row.
            for (QWidget* left : {static_cast<QWidget*>(book.PhoneEdit), static_cast<QWidget*>(book.SsnEdit)}) {
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QCoreApplication::sendEvent(left, &leave);
            }
            book.EditOkButton->click();
        },
        "TPersonEdit");
    EXPECT_EQ(people->FormEdit(QString()), mrOk);
    EXPECT_EQ(Count("Person", "LastName = 'Ames' AND Phone = '555-123-4567' AND SSN = '123-45-6789'"), 1);
}

// Goes through both ways out of the edit page: an OK that is refused and leaves the form open,
// then a Cancel that ends it with mrCancel, whose value is 2.
TEST_F(PersonEditTest, CancelAnswersTwoAndANameIsRequired)
{
    AddPerson(5, "Ames", "Mary");
    auto people = People();
    people->Open();
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TPersonEdit&>(form);
            EXPECT_EQ(book.Caption(), "Address Book: People (Edit)");
            book.PersonSource->DataSet()->Edit();
            // Each part becomes a single space, not null or empty text, so the check has to treat
            // blanks as no name. All three are blanked because the message is about a person
            // without any name.
            for (const char* part : {"LastName", "FirstName", "MiddleName"})
                book.PersonSource->DataSet()->FieldByName(part)->SetAsString(" ");
            // Queued inside the running form, just before the click that raises it; the click
            // returns once the message has been answered.
            Script().ExpectMessage("Can't save a person without a name");
            book.EditOkButton->click();
            EXPECT_EQ(book.Pages->currentWidget(), book.EditPage);
            book.EditCancelButton->click();
        },
        "TPersonEdit");
    EXPECT_EQ(people->FormEdit("Deceased"), mrCancel);
    // The blanks were set in the edit buffer and the stored name is still Ames, so neither the
    // refused OK nor the Cancel wrote them.
    EXPECT_EQ(Count("Person", "LastName = 'Ames'"), 1);
}

// A birth or a death has happened: two digits of a year typed in the book never put the date
// after today.
TEST_F(PersonEditTest, TwoDigitYearsOfBirthAndDeathAreNeverYearsToCome)
{
    AddPerson(5, "Ames", "Mary");
    // The clock is fixed at 09:36 on 16 December 2026 (0.4 of a day), which makes the typed date
    // of death today itself, the latest day that may still stand.
    Script().SetNow(EncodeDate(2026, 12, 16) + 0.4);
    auto people = People();
    people->Open();
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TPersonEdit&>(form);
            for (auto [picker, typed] : {std::pair{book.BirthDateEdit, "030340"}, std::pair{book.DeathDateEdit, "121626"}}) {
                // In Qt, setText does not emit textEdited, so the signal is sent by hand to make
                // the text count as typed. The focus-out that follows makes the picker take it as
                // a date.
                picker->setText(typed);
                emit picker->textEdited(typed);
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QCoreApplication::sendEvent(picker, &leave);
            }
            book.EditOkButton->click();
        },
        "TPersonEdit");
    EXPECT_EQ(people->FormEdit(QString()), mrOk);
    // 030340 read as 2040 would lie after the fixed today, so it becomes 1940-03-03. 121626 is
    // today and not after it, so it stays in 2026 and is not pushed back to 1926.
    EXPECT_EQ(Count("Person", "BirthDate = '1940-03-03' AND DeathDate = '2026-12-16'"), 1);
}

// A post that fails leaves the page open with the record in edit state: the hook never
// answers OK for a person that was not stored.
TEST_F(PersonEditTest, AFailedPostKeepsThePageOpen)
{
    AddPerson(5, "Ames", "Mary");
    // The trigger aborts every update of Person inside SQLite, so the failure comes from the
    // engine and not from a check in the form. It is created after Mary was added and does not
    // concern inserts.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON Person BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto people = People();
    people->Open();
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TPersonEdit&>(form);
            book.PersonSource->DataSet()->Edit();
            book.PersonSource->DataSet()->FieldByName("FirstName")->SetAsString("May");
            Script().ExpectEngineError("refused");
            book.EditOkButton->click();
            EXPECT_EQ(book.Pages->currentWidget(), book.EditPage);
            EXPECT_EQ(book.PersonSource->DataSet()->State(), dsEdit);
            // The failed post left the form open and the record in dsEdit, so a Cancel is needed
            // both to drop the edit and to let FormEdit return.
            book.EditCancelButton->click();
        },
        "TPersonEdit");
    EXPECT_EQ(people->FormEdit(QString()), mrCancel);
    EXPECT_EQ(Count("Person", "FirstName = 'Mary'"), 1);
}

// The search text is cut at the comma: "Lee, Ann" gives the last name Lee and the first name Ann.
// With no further word the middle name stays null, not empty text.
TEST_F(PersonEditTest, NewSplitsTheSearchTextIntoNames)
{
    AddThree();
    TPersonEdit book;
    // The book is named for the person at the screen from the start, never by its class.
    EXPECT_EQ(book.Caption(), "Address Book: People (Browse)");
    ShowBook(book, [](TPersonEdit& shown) {
        EXPECT_EQ(shown.Caption(), "Address Book: People (Browse)");
        shown.SearchBox->setText("Lee, Ann");
        shown.NewButton->click();
        const TDataSet* people = shown.PersonSource->DataSet();
        EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Lee");
        EXPECT_EQ(people->FieldByName("FirstName")->AsString(), "Ann");
        EXPECT_TRUE(people->FieldByName("MiddleName")->IsNull());
        // In a book shown by itself, the edit page's Cancel goes back to the list and a second
        // Cancel closes the book. When the form is opened through FormEdit, the same button ends
        // the form.
        shown.EditCancelButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        EXPECT_EQ(shown.Caption(), "Address Book: People (Browse)");
        shown.CancelButton->click();
    });
}

// Four persons cover the outcomes: two are refused because records name them, one is spared by
// answering No, and one is deleted. The cursor is moved with Locate before each click, since
// Delete works on the current person.
TEST_F(PersonEditTest, DeleteChecksWhereThePersonIsUsed)
{
    AddThree();
    AddPerson(0, "Zero", "Zed");
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond) VALUES (77, 12, 'Informant'), (78, 12, 'Spouse')");
    // The contract names 9 as its deceased and has 5 as its location. The two kinds of number can
    // coincide, so a check that looked for the ID in the location too would wrongly hold person 5.
    Exec("INSERT INTO Atneed (ID, DeceasedID, DeceasedName, LocationID) VALUES ('A1', 9, 'Bell, Bo', 5)");
    TPersonEdit book;
    ShowBook(book, [&](TPersonEdit& shown) {
        QORTable* people = shown.Person;
        people->Locate("PersonID", Variant(12));
        Script().ExpectMessage("This Person appears in 2 services, 0 atneed contracts and 0 preneed contracts.");
        shown.DeleteButton->click();
        people->Locate("PersonID", Variant(9));   // the deceased of an at-need contract
        Script().ExpectMessage("This Person appears in 0 services, 1 atneed contracts");
        shown.DeleteButton->click();
        people->Locate("PersonID", Variant(5));   // the contract's location is no person
        Script().ExpectMessage("Delete this person?", IDNO);
        shown.DeleteButton->click();
        people->Locate("PersonID", Variant(0));
        // The question comes when no use was found. Person 0 goes through it like the others, and
        // Yes removes the record.
        Script().ExpectMessage("Delete this person?", IDYES);
        shown.DeleteButton->click();
        shown.CancelButton->click();
    });
    // Four were added and one was deleted: the refusals for 12 and 9 and the No for 5 left those
    // records alone.
    EXPECT_EQ(Count("Person", "1 = 1"), 3);
    EXPECT_EQ(Count("Person", "PersonID = 0"), 0);
}

// A grid's column titles with their widths in characters: "Name:40 City:30".
QString PersonGridColumns(TwwDBGrid& grid)
{
    QStringList shown;
    for (int column = 0; column < grid.Model()->columnCount(); ++column)
        shown << grid.Model()->headerData(column, Qt::Horizontal).toString() + ":" +
                     QString::number(grid.Model()->ColumnWidthChars(column));
    return shown.join(' ');
}

// The person current in the book when Maintenance is clicked, here 5, is the one to keep; the row
// then chosen in the maintenance table, here 9, is the one replaced. Its references move to 5
// first, and deleting its record is a separate question.
TEST_F(PersonEditTest, ReplaceMovesTheReferencesAndAsksBeforeDeleting)
{
    AddThree();
    Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName) VALUES ('F9', 9, 'old')");
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond) VALUES (12, 9, 'Informant')");
    TPersonEdit book;
    ShowBook(book, [&](TPersonEdit& shown) {
        shown.Person->Locate("PersonID", Variant(5));
        shown.MaintenanceButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.MaintPage);
        // The maintenance page has a table of its own, which opens on the book's current person.
        // Moving it later to 9 leaves the person to keep as it was.
        EXPECT_EQ(shown.MaintPersonTable->FieldByName("PersonID")->AsInteger(), 5);
        EXPECT_TRUE(PersonGridColumns(*shown.MaintGrid).startsWith("PersonID:")) << PersonGridColumns(*shown.MaintGrid).toStdString();
        EXPECT_EQ(shown.MaintGrid->Model()->ColumnOf("LastFirstMiddle"), 1);
        EXPECT_EQ(shown.MaintGrid->Model()->ColumnOf("SSN"), 11);
        EXPECT_EQ(shown.MaintErGrid->Model()->ColumnOf("Bond"), 0);
        EXPECT_EQ(shown.MaintErGrid->Model()->ColumnOf("FuneralNo"), 2);
        shown.MaintReplaceButton->click();   // the kept person itself: nothing asked
        shown.MaintPersonTable->Locate("PersonID", Variant(9));
        // The two answers are queued in the order in which the questions come: Yes moves the
        // references, then No keeps Bell's record.
        Script().ExpectMessage("Replace Bell, Bo", IDYES);
        Script().ExpectMessage("Delete Bell, Bo", IDNO);
        shown.MaintReplaceButton->click();
        shown.MaintBrowseButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        // Going back to the list closes the maintenance table, so it does not stay open behind the
        // lookup page.
        EXPECT_FALSE(shown.MaintPersonTable->Active());
        shown.CancelButton->click();
    });
    // The funeral's DeceasedID and the PersonEr row's PersonID both went from 9 to 5. These are
    // two differently named columns, so the replacement has to cover both.
    EXPECT_EQ(Count("Funeral", "DeceasedID = 5"), 1);
    EXPECT_EQ(Count("PersonEr", "PersonID = 5"), 1);
    EXPECT_EQ(Count("Person", "PersonID = 9"), 1);   // No kept the old record
}

// The two cursors stand in different orders; the same person is recognised by its ID.
TEST_F(PersonEditTest, ReplacingAPersonWithItselfDoesNothingWhateverTheOrder)
{
    AddThree();
    // Declared before the book so that it is destroyed after it: the book's PersonSource points at
    // this table but does not own it through the unique handle here.
    auto byId = People("PERSONID");
    byId->Open();
    TPersonEdit book;
    book.PersonSource->SetDataSet(byId.get());
    ShowBook(book, [&](TPersonEdit& shown) {
        byId->Locate("PersonID", Variant(12));
        shown.MaintenanceButton->click();
        shown.MaintPersonTable->Locate("PersonID", Variant(12));
        // No message is queued for this click, and the count below shows that none came up. Both
        // cursors are on person 12, though they may stand at different row positions.
        shown.MaintReplaceButton->click();
        EXPECT_TRUE(Script().Shown().size() == 1);   // the form only
        shown.MaintCloseButton->click();
    });
}

// The maintenance page's Delete checks the use as the lookup page does; Delete Empties counts.
TEST_F(PersonEditTest, MaintenanceDeletesChecksUseAndRemovesEmpties)
{
    AddThree();
    // One record has a name but the ID 0, the other an ID but no name. They are the two that
    // Delete Empties is expected to count.
    Exec("INSERT INTO Person (PersonID, LastName) VALUES (0, 'Nobody')");
    Exec("INSERT INTO Person (PersonID) VALUES (40)");
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond) VALUES (77, 9, 'Informant')");
    TPersonEdit book;
    ShowBook(book, [&](TPersonEdit& shown) {
        shown.MaintenanceButton->click();
        shown.MaintPersonTable->Locate("PersonID", Variant(9));
        Script().ExpectMessage("This Person appears in 1 services");
        shown.MaintDeleteButton->click();
        Script().ExpectMessage("2 records removed");
        shown.MaintEmptiesButton->click();
        shown.MaintCloseButton->click();
    });
    // Five records were there and two were removed. Bell is still stored because the use check
    // refused the earlier Delete.
    EXPECT_EQ(Count("Person", "1 = 1"), 3);
}

// The Hebrew day begins at sundown, so a death after sundown on 1 March 2024 has the Hebrew date
// of 2 March. The expected texts come from hbDate itself, so this checks which day is chosen and
// not the calendar arithmetic.
TEST_F(PersonEditTest, TheHebrewDateFollowsSundown)
{
    AddPerson(5, "Ames", "Mary", QString(), "2024-03-01");
    AddPerson(9, "Bell", "Bo");
    auto people = People();
    people->Open();
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TPersonEdit&>(form);
            EXPECT_EQ(book.HebrewDateLabel->text(), hbDate(EncodeDate(2024, 3, 1)).AsString());
            book.DeathAfterSundownBox->click();
            EXPECT_EQ(book.HebrewDateLabel->text(), hbDate(EncodeDate(2024, 3, 2)).AsString());
            book.EditCancelButton->click();
        },
        "TPersonEdit");
    people->Locate("PersonID", Variant(5));
    people->FormEdit(QString());
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TPersonEdit&>(form);
            // Bell was added without a date of death, and the label must be empty instead of
            // showing a date made from a null or the one left from Ames.
            EXPECT_EQ(book.HebrewDateLabel->text(), "");
            book.EditCancelButton->click();
        },
        "TPersonEdit");
    // The first form was cancelled, so the table must be able to move to another person. Its state
    // goes into the failure text, to show whether it was still in an edit.
    ASSERT_TRUE(people->Locate("PersonID", Variant(9))) << people->State();
    people->FormEdit(QString());
}

// A clone serves for another member of the same household: last name, address and phone are
// carried over, the first name is left null. It is an unsaved insert until OK, so Cancel leaves no
// second record.
TEST_F(PersonEditTest, CloneCarriesTheAddressAndNeedsAPersonTable)
{
    Exec("INSERT INTO Person (PersonID, LastName, FirstName, LastFirstMiddle, Address1, City, State, Zip, Phone) "
         "VALUES (5, 'Ames', 'Mary', 'Ames, Mary', '1 Elm St', 'Salem', 'OR', '97301', '555-0100')");
    TPersonEdit book;
    ShowBook(book, [](TPersonEdit& shown) {
        shown.CloneButton->click();
        const TDataSet* people = shown.PersonSource->DataSet();
        EXPECT_EQ(people->State(), dsInsert);
        EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Ames");
        EXPECT_EQ(people->FieldByName("Address1")->AsString(), "1 Elm St");
        EXPECT_EQ(people->FieldByName("Phone")->AsString(), "555-0100");
        EXPECT_TRUE(people->FieldByName("FirstName")->IsNull());
        EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        shown.EditCancelButton->click();
        shown.CancelButton->click();
    });
    QORTable places;
    // The component name and the table name are both Places, so the expected message fits
    // whichever of the two it is built from.
    places.SetName("Places");
    places.SetTableName("Places");
    places.Open();
    TPersonEdit other;
    other.PersonSource->SetDataSet(&places);
    Script().ExpectMessage("Places is not a person table. Call QOR tech support to report this error.");
    // The handler is called directly on a form that is not shown, because its check of the table
    // comes before there is anything to see. The places table is declared first and so outlives
    // the form that points at it.
    other.CloneButtonClick(&other);
}

TEST_F(PersonEditTest, LabelsAndEnvelopeOpenOnThePersonTable)
{
    AddThree();
    TPersonEdit book;
    ShowBook(book, [](TPersonEdit& shown) {
        Script().ExpectForm(
            [&shown](QDialog& form) {
                auto& labels = static_cast<TLabelSetup&>(form);
                // The table to loop over and the table to take addresses from are the book's own
                // person table, compared by pointer, so the labels follow its cursor and not that
                // of a copy.
                EXPECT_EQ(labels.LoopTable, shown.Person);
                EXPECT_EQ(labels.AddressTable, shown.Person);
                labels.CloseButton->click();
            },
            "TLabelSetup");
        shown.LabelButton->click();
        // Cancel has to be tried first: it must leave no entry in the file, which shows as the
        // default "<missing>". After an OK the value 4 would already be there, and a later Cancel
        // would prove nothing.
        for (const bool ok : {false, true}) {
            Script().ExpectForm(
                [&shown, ok](QDialog& form) {
                    auto& envelope = static_cast<TEnvelopeSetup&>(form);
                    EXPECT_EQ(envelope.AddresseeTable, shown.Person);
                    EXPECT_EQ(envelope.AddresseeLoopTable, shown.Person);
                    EXPECT_FALSE(envelope.AllServicesCheckBox->isChecked());
                    envelope.AddressTop->SetValue(4.0);
                    (ok ? envelope.CloseButton : envelope.CancelButton)->click();
                },
                "TEnvelopeSetup");
            shown.EnvelopeButton->click();
            EXPECT_EQ(TIniFile(qor::ReportIniPath()).ReadString("Envelope", "AddressTop.Value", "<missing>"),
                      ok ? "4" : "<missing>");
        }
        shown.CancelButton->click();
    });
}

TEST_F(PersonEditTest, TheFormGrowsWhenTheLastButtonWouldBeCutOff)
{
    AddThree();
    TPersonEdit book;
    QWidget* panel = book.CancelButton->parentWidget();
    // The panel is cut to end 20 pixels above the bottom of the Cancel button. If the button ran
    // from 300 to 330, the panel would be 310 high.
    panel->resize(panel->width(), book.CancelButton->y() + book.CancelButton->height() - 20);
    const int before = book.height();
    ShowBook(book, [before](TPersonEdit& shown) {
        // The growth is the 20 pixels that were missing and 8 more below the button. The starting
        // height was taken before the form was shown, because the adjustment happens on showing.
        EXPECT_EQ(shown.height(), before + 28);
        shown.CancelButton->click();
    });
}

TEST_F(PersonEditTest, TheLookupPageSearchesAndShowsPriorServices)
{
    AddThree();
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, DeceasedName) VALUES (77, 9, 'Informant', 'Doe, John'), "
         "(78, 9, 'Spouse', 'Roe, Jane')");
    TPersonEdit book;
    ShowBook(book, [](TPersonEdit& shown) {
        // ColumnOf answers -1 for a field that has no column in the grid; these fields must not
        // turn up in the list.
        for (const char* hidden : {"CityStateZip", "FirstMiddleLast", "DeathDate"})
            EXPECT_EQ(shown.LookupGrid->Model()->ColumnOf(hidden), -1) << hidden;
        EXPECT_EQ(PersonGridColumns(*shown.LookupGrid),
                  "Name:40 Address1:40 Address2:40 City:40 State:4 Zip:10 Phone:14 SSN:11 PersonID:10");
        shown.SearchBox->setText("bel");
        // setText alone does not emit textEdited, so the signal that starts the search is sent by
        // hand. The box then corrects the case to "Bel" and the table moves to Bell.
        emit shown.SearchBox->textEdited("bel");
        EXPECT_EQ(shown.SearchBox->text(), "Bel");
        EXPECT_EQ(shown.Person->FieldByName("LastName")->AsString(), "Bell");
        // The search left the cursor on Bell. Moving it back to Ames makes sure that it is Expand
        // that brings the table to the expanded row.
        shown.Person->First();
        ASSERT_NE(shown.PriorServicesButton, nullptr);
        shown.PriorServicesButton->Expand(1);   // Bell, on the second row
        EXPECT_EQ(shown.Person->FieldByName("PersonID")->AsInteger(), 9);
        ASSERT_NE(shown.PriorServicesButton->DetailGrid(), nullptr);
        // Both PersonEr rows name person 9 in PersonID; their DeceasedID values, 77 and 78, are
        // the people served.
        EXPECT_EQ(shown.PriorServicesButton->DetailGrid()->Model()->rowCount(), 2);
        EXPECT_EQ(PersonGridColumns(*shown.PriorServicesButton->DetailGrid()), "DeceasedName:40 Bond:20 FuneralNo:15");
        shown.CancelButton->click();
    });
}

}  // namespace

// Escape on the edit page is its Cancel: the edit is dropped and the list comes back, with the
// book still open; on the list, Escape closes the book.
TEST_F(PersonEditTest, EscapeOnTheEditPageGoesBackToTheList)
{
    AddThree();
    TPersonEdit book;
    const int result = ShowBook(book, [](TPersonEdit& shown) {
        shown.EditButton->click();
        shown.LastNameEdit->setText("Changed");
        // The key goes to the form itself while the changed last name is still in its edit, so
        // Escape has to drop text that was not yet stored.
        qor::test::PressKey(shown, Qt::Key_Escape);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        EXPECT_EQ(shown.Person->State(), dsBrowse);
        qor::test::PressKey(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Count("Person", "LastName = 'Changed'"), 0);
}

// After the edit page's OK the lookup page alone is on the screen: no box or label of the edit
// page shows through under the list.
TEST_F(PersonEditTest, EditThenOKLeavesOnlyTheListShowing)
{
    AddThree();
    TPersonEdit book;
    ShowBook(book, [](TPersonEdit& shown) {
        shown.EditButton->click();
        // Checked before OK so that the empty list further down means something: the edit page's
        // controls were on the screen and had to go.
        ASSERT_TRUE(shown.CityCombo->isVisible());
        shown.EditOkButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        QStringList showing;
        // findChildren goes down through all levels, and isVisible is false for a widget with a
        // hidden ancestor, so what is collected here would really be seen by the user.
        for (QWidget* child : shown.EditPage->findChildren<QWidget*>())
            if (child->isVisible())
                showing << child->objectName() + ":" + child->metaObject()->className();
        EXPECT_TRUE(showing.isEmpty()) << showing.join(", ").toStdString();
        // Without this, a form with everything hidden would pass the check above.
        EXPECT_TRUE(shown.SearchBox->isVisible());
        shown.CancelButton->click();
    });
}

// The book's buttons alone turn its pages: no key reaches the letters page the book hides or
// the edit page, from the list or the search box, and the caption goes on saying the list is
// browsed; Edit reaches the edit page, whose keys keep it there.
TEST_F(PersonEditTest, NoKeyTurnsToAPageTheBookDoesNotOffer)
{
    AddThree();
    TPersonEdit book;
    ShowBook(book, [](TPersonEdit& shown) {
        // These are the usual keys for turning pages, forward and back. Shift+Tab arrives in Qt as
        // Key_Backtab, so the backward case needs that key and not Key_Tab with Shift.
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } pageKeys[] = {{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
                        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier},
                        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier}};
        const auto pressEach = [&pageKeys, &shown](QWidget& from, QWidget* page) {
            for (const auto& pressed : pageKeys)
                for (int times = 1; times <= 3; ++times) {
                    // Three presses in a row, with the page checked after each, also catch a turn
                    // that comes on a later press, and one that goes away and comes back.
                    qor::test::PressKey(from, pressed.key, pressed.modifiers);
                    EXPECT_EQ(shown.Pages->currentWidget(), page)
                        << pressed.name << " pressed " << times << " times in " << from.objectName().toStdString();
                }
        };
        pressEach(*shown.SearchBox, shown.LookupPage);
        pressEach(*shown.LookupGrid, shown.LookupPage);
        EXPECT_EQ(shown.Caption(), "Address Book: People (Browse)");
        // The keys must not have started an edit either; the dsEdit further down then comes from
        // the Edit button.
        EXPECT_EQ(shown.Person->State(), dsBrowse);
        shown.EditButton->click();
        ASSERT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        EXPECT_EQ(shown.Person->State(), dsEdit);
        pressEach(*shown.LastNameEdit, shown.EditPage);
        shown.EditCancelButton->click();
        shown.CancelButton->click();
    });
}

// A caller may still show the letters page: its letters go to the person chosen in the book.
TEST_F(PersonEditTest, ALetterFromTheBookGoesToThePersonChosen)
{
    AddThree();
    TPersonEdit book;
    ShowBook(book, [this](TPersonEdit& shown) {
        ASSERT_TRUE(shown.Person->Locate("PersonID", Variant(9)));
        // The handler is called with the button as its sender instead of a click, because the book
        // does not offer this page itself.
        shown.LetterButtonClick(shown.LetterButton);
        ASSERT_EQ(shown.Pages->currentWidget(), shown.LettersPage);
        shown.Letter->Body->setPlainText("Dear <addressee name>,");
        shown.Letter->Save(DataFolder() + "/Greeting.ltr");
        // The preview puts the current person in place of the field in angle brackets and leaves
        // the merged text in the body. Person 9 gives the first name and then the last name, "Bo
        // Bell".
        shown.Letter->PreviewHandler(shown.Letter);
        EXPECT_EQ(shown.Letter->Body->toPlainText(), "Dear Bo Bell,");
        shown.CancelButton->click();
    });
}

// The lookup list at the book's own size: the title of every column that starts in view is
// drawn in view, "Address1" whole beside the wide name, not centred past the grid's edge.
TEST_F(PersonEditTest, TheLookupListsTitlesReadWholeBesideTheName)
{
    AddPerson(5, "Ames", "Mary");
    TPersonEdit book;
    book.show();
    // Lets the pending resize and layout events run, so that the widths measured below are those
    // of the shown grid.
    QCoreApplication::processEvents();
    TwwDBGrid& grid = *book.LookupGrid;
    QHeaderView& header = *grid.horizontalHeader();
    const int edge = grid.viewport()->width();
    int seen = 0;
    for (int column = 0; column < header.count(); ++column) {
        const int start = header.sectionViewportPosition(column);
        // Columns that start at or past the right edge are out of view until the grid is scrolled,
        // so their titles are not held to it.
        if (grid.isColumnHidden(column) || start >= edge)
            continue;
        const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
        const int width = QFontMetrics(header.font()).horizontalAdvance(title);
        // A centred title starts half the spare width into its column. With a column from 300 to
        // 540, a title 60 wide and the edge at 400, centring draws it from 390 to 450 and it is
        // cut; drawn from the left it ends at 360.
        const int drawnFrom = header.defaultAlignment() & Qt::AlignHCenter
                                  ? start + (header.sectionSize(column) - width) / 2
                                  : start;
        EXPECT_LE(drawnFrom + width, edge) << title.toStdString() << " cut at the grid's edge";
        ++seen;
    }
    // Guards against a loop that skipped its columns and so passed without checking a title.
    EXPECT_GE(seen, 2) << "the name and the address";
    book.hide();
}
