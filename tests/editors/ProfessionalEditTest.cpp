// The professionals address book on SQLite fixtures with the scripted UI: the lookup grid's
// columns, New from the search text, the usage check before a delete, the maintenance page's
// replace, the type filter, clone, and the SelectProfessional picker.
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorpagecontrol.h"
#include "data/QORTable.h"
#include "editors/Professionaleditform.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "records/Qorprofessionaltable.h"
#include "tests/records/PersonFixture.h"
#include <QLabel>

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Drives the professionals address book from inside its modal loop, on rows seeded straight into
// SQLite. A test seeds its rows, queues what the script will do to the form and what messages it
// must answer, then opens the form; the checks run partly inside the open form and partly on the
// stored rows after it has closed. Expectations have to be queued before the click or call that
// triggers them, since that call does not return until the dialog is answered. The tests share the
// row IDs 50 to 52 and refer to them as literals.
class ProfessionalEditTest : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        QORTable().CheckConnection();
    }
    // The insert goes past the form, so LastFirstMiddle is composed here: "Ames" and "Al" give
    // "Ames, Al", the text the replace test later looks for in the contracts. The phone is the
    // same for each row, and the clone test reads it back.
    void AddProfessional(int id, const QString& bond, const QString& last, const QString& first,
                         const QString& license = QString())
    {
        Exec("INSERT INTO Professional (ID, Bond, LastName, FirstName, LastFirstMiddle, License, Phone) "
             "VALUES (?, ?, ?, ?, ?, ?, '555-0100')",
             {Variant(id), Variant(bond), Variant(last), Variant(first), Variant(last + ", " + first),
              Nullable(license)});
    }
    // One row for each of three roles, so a filter on one role leaves exactly one record. Only 52
    // has no license. Changing an ID, name or license here breaks tests that repeat these values.
    void AddThree()
    {
        AddProfessional(50, "Director", "Ames", "Al", "KY-1");
        AddProfessional(51, "Clergy", "Bell", "Bo", "KY-2");
        AddProfessional(52, "Musician", "Cole", "Cy");
    }
    // The script is registered first because ShowModal blocks while act runs. The cast relies on
    // the class name given to ExpectForm. The actions passed in end with a button that closes the
    // form: Cancel, or Close on the maintenance page.
    int ShowBook(TProfessionalEdit& book, const std::function<void(TProfessionalEdit&)>& act)
    {
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TProfessionalEdit&>(form)); },
                            "TProfessionalEdit");
        return book.ShowModal();
    }
    // Both arguments are pasted into the SQL unbound, so pass only literals written in the test.
    int Count(const QString& table, const QString& condition)
    {
        return Int("SELECT count(*) FROM " + table + " WHERE " + condition);
    }
    // Walks the fields in index order, so comparing the result checks the order of the columns as
    // well as which ones are shown.
    static QStringList VisibleColumns(const QORTable& table)
    {
        QStringList names;
        for (int i = 0; i < table.FieldCount(); ++i)
            if (table.Fields()[i]->Visible())
                names << table.Fields()[i]->FieldName();
        return names;
    }
};

TEST_F(ProfessionalEditTest, TheLookupGridShowsTheColumnsOfTheRole)
{
    AddThree();
    struct Case {
        QString role;
        bool debugger;
        QStringList columns;
    };
    // The padded capitals of " MUSICIAN " must still be taken as the musician's role, which drops
    // InstitutionName. License appears only in the case with the debugger attached.
    const Case cases[] = {
        {"", false, {"LastFirstMiddle", "InstitutionName", "Phone", "Fax", "BothAddressLines"}},
        {" MUSICIAN ", false, {"LastFirstMiddle", "Phone", "Fax", "BothAddressLines"}},
        {"Director", true, {"LastFirstMiddle", "InstitutionName", "Phone", "Fax", "BothAddressLines", "License"}},
    };
    for (const Case& c : cases) {
        // Set on each turn and before the form is built, so that no case runs with the flag of the
        // one before.
        Script().SetDebuggerAttached(c.debugger);
        TProfessionalEdit book;
        book.Professional->SetBond(c.role);
        ShowBook(book, [&c](TProfessionalEdit& shown) {
            EXPECT_EQ(VisibleColumns(*shown.Professional), c.columns) << c.role.toStdString();
            // Index counts hidden fields too. With no role, LastFirstMiddle to Fax take 0 to 3,
            // the hidden CityState takes 4 and BothAddressLines 5, although it is only the fifth
            // visible column.
            EXPECT_EQ(shown.Professional->FieldByName("CityState")->Index(), 4);
            EXPECT_EQ(shown.Professional->FieldByName("BothAddressLines")->Index(), 5);
            shown.CancelButton->click();
        });
    }
}

TEST_F(ProfessionalEditTest, NewTakesTheNamesFromTheSearchText)
{
    AddThree();
    struct Case {
        QString search, last, first;
    };
    // The comma divides the search text: "Lee, Ann" gives last name Lee and first name Ann.
    // Without a comma the whole text is the last name and the first name stays empty.
    const Case cases[] = {{"Lee, Ann", "Lee", "Ann"}, {"Lee", "Lee", ""}};
    for (const Case& c : cases) {
        TProfessionalEdit book;
        ShowBook(book, [&c](TProfessionalEdit& shown) {
            EXPECT_EQ(shown.Caption(), "Address Book: Professionals (Browse)");
            shown.SearchBox->setText(c.search);
            shown.NewButton->click();
            EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
            EXPECT_EQ(shown.Caption(), "Address Book: Professionals (Edit)");
            EXPECT_EQ(shown.Professional->FieldByName("LastName")->AsString(), c.last);
            EXPECT_EQ(shown.Professional->FieldByName("FirstName")->AsString(), c.first);
            // This cancel only leaves the edit page; the form stays open on the lookup page and
            // needs its own Cancel to close.
            shown.EditCancelButton->click();
            EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
            shown.CancelButton->click();
        });
    }
}

// The business name alone is no name; a named professional is stored and the lookup page
// comes back.
TEST_F(ProfessionalEditTest, ABusinessNameAloneCannotBeSaved)
{
    AddThree();
    TProfessionalEdit book;
    ShowBook(book, [](TProfessionalEdit& shown) {
        shown.NewButton->click();
        shown.Professional->FieldByName("InstitutionName")->SetAsString("Oak Chapel");
        Script().ExpectMessage("Can't save without a name");
        shown.EditOkButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        // The refused save must leave the same insert pending. The last name set next joins the
        // business name already entered, which is why the final count looks for both in one row.
        EXPECT_EQ(shown.Professional->State(), dsInsert);
        shown.Professional->FieldByName("LastName")->SetAsString("Dale");
        shown.EditOkButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);
        shown.CancelButton->click();
    });
    EXPECT_EQ(Count("Professional", "LastName = 'Dale' AND InstitutionName = 'Oak Chapel'"), 1);
}

TEST_F(ProfessionalEditTest, AFailedPostKeepsTheEditPageOpen)
{
    AddThree();
    // The trigger refuses updates only, so the rows seeded by plain inserts are unaffected and the
    // failure arises in the engine, after the form's own name check has passed.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON Professional BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TProfessionalEdit book;
    ShowBook(book, [](TProfessionalEdit& shown) {
        shown.EditButton->click();
        shown.Professional->FieldByName("FirstName")->SetAsString("Abe");
        Script().ExpectEngineError("refused");
        shown.EditOkButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        // Still in edit state, so the typed name is not lost with the failed post; it goes only
        // when the edit is cancelled below.
        EXPECT_EQ(shown.Professional->State(), dsEdit);
        shown.EditCancelButton->click();
        shown.CancelButton->click();
    });
    EXPECT_EQ(Count("Professional", "FirstName = 'Abe'"), 0);
}

TEST_F(ProfessionalEditTest, AnEmptyBookOpensOnANewRecordOfTheRole)
{
    // No rows are seeded: the empty table is what makes the form open on the edit page instead of
    // the lookup page.
    TProfessionalEdit book;
    book.Professional->SetBond("Clergy");
    ShowBook(book, [](TProfessionalEdit& shown) {
        EXPECT_EQ(shown.Pages->currentWidget(), shown.EditPage);
        EXPECT_EQ(shown.EmptyRecLabel->text(), "Enter Clergy Information As Needed");
        EXPECT_EQ(shown.Caption(), "Address Book: Clergy (Edit)");
        // With the role fixed beforehand there is no type to choose. isVisibleTo asks whether the
        // combo would show along with the form, so it does not depend on what is on the screen.
        EXPECT_FALSE(shown.BondCombo->isVisibleTo(&shown));
        shown.EditCancelButton->click();
        EXPECT_EQ(shown.Pages->currentWidget(), shown.LookupPage);   // no no-browse mode
        shown.CancelButton->click();
    });
}

TEST_F(ProfessionalEditTest, DeleteChecksWhereTheProfessionalDirects)
{
    AddThree();
    // The only contract that names one of the three, which gives the counts 0, 1 and 0 in the
    // message for 50.
    Exec("INSERT INTO Atneed (ID, DeceasedID, DirectorID) VALUES ('A1', 7, 50)");
    TProfessionalEdit book;
    ShowBook(book, [](TProfessionalEdit& shown) {
        // Delete works on the current record, so the cursor picks the case: 50 is in use and is
        // refused without a question, 51 is asked about and declined, 52 is asked about and
        // deleted.
        shown.Professional->Locate("ID", Variant(50));
        Script().ExpectMessage("This Professional appears in 0 services, 1 atneed contracts and 0 preneed contracts.");
        shown.DeleteButton->click();
        shown.Professional->Locate("ID", Variant(51));
        Script().ExpectMessage("Delete?", IDNO);
        shown.DeleteButton->click();
        shown.Professional->Locate("ID", Variant(52));
        Script().ExpectMessage("Delete?", IDYES);
        shown.DeleteButton->click();
        shown.MaintenanceButton->click();
        // The maintenance page has a table of its own with its own cursor, so the record is
        // located again; its delete button must make the same usage check.
        shown.MaintProfTable->Locate("ID", Variant(50));
        Script().ExpectMessage("This Professional appears in 0 services, 1 atneed contracts");
        shown.MaintDeleteButton->click();
        shown.MaintCloseButton->click();
    });
    EXPECT_EQ(Count("Professional", "ID IN (50, 51)"), 2);
    EXPECT_EQ(Count("Professional", "ID = 52"), 0);
    EXPECT_EQ(Script().Shown().at(2).caption, "Confirm");
}

TEST_F(ProfessionalEditTest, ReplaceMovesDirectorsAndCaseLinksToTheKeptProfessional)
{
    AddThree();
    // Three kinds of link to 51: the contracts hold the ID and a copy of the name, the case link
    // holds the ID and is inserted without a SearchName. Finding "Ames, Al" there afterwards shows
    // that the replace wrote it.
    Exec("INSERT INTO Atneed (ID, DeceasedID, DirectorID, Director) VALUES ('A1', 7, 51, 'Bell, Bo')");
    Exec("INSERT INTO Preneed (PreneedID, DeceasedID, DirectorID, Director) VALUES ('P1', 8, 51, 'Bell, Bo')");
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond) VALUES (7, 51, 'Director')");
    TProfessionalEdit book;
    ShowBook(book, [](TProfessionalEdit& shown) {
        // The record current on the lookup page is the one kept, here 50; the one current in the
        // maintenance table, 51, is replaced by it.
        shown.Professional->Locate("ID", Variant(50));
        shown.MaintenanceButton->click();
        shown.MaintProfTable->Locate("ID", Variant(51));
        // Two separate questions, queued in the order they come: the first yes moves the links,
        // the second removes the replaced professional.
        Script().ExpectMessage("Replace Bell, Bo", IDYES);
        Script().ExpectMessage("Delete Bell, Bo", IDYES);
        shown.MaintReplaceButton->click();
        shown.MaintBrowseButton->click();
        shown.CancelButton->click();
    });
    EXPECT_EQ(Count("Atneed", "DirectorID = 50 AND Director = 'Ames, Al'"), 1);
    EXPECT_EQ(Count("Preneed", "DirectorID = 50 AND Director = 'Ames, Al'"), 1);
    EXPECT_EQ(Count("PersonEr", "PersonID = 50 AND SearchName = 'Ames, Al'"), 1);
    EXPECT_EQ(Count("Professional", "ID = 51"), 0);
}

// A step that fails leaves every table as it was and the candidate in place.
TEST_F(ProfessionalEditTest, AReplaceThatFailsHalfWayChangesNothing)
{
    AddThree();
    Exec("INSERT INTO Atneed (ID, DeceasedID, DirectorID, Director) VALUES ('A1', 7, 51, 'Bell, Bo')");
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond) VALUES (7, 51, 'Director')");
    // Refusing the case link's update lets the replace fail after it has begun. If the contract
    // was changed by then, only a rollback can restore it.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON PersonEr BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Whole tables are compared, so a change in a column that no condition names would be noticed
    // as well. The copy must be taken after the seeding and before the form opens.
    const QString before = Dump("Atneed") + Dump("PersonEr");
    TProfessionalEdit book;
    // The failure is reported by a message that is not queued; its text is looked up at the end,
    // where it must name 51 as the replaced and 50 as the kept professional.
    Script().SetAllowUnscriptedMessages(true);
    ShowBook(book, [](TProfessionalEdit& shown) {
        shown.Professional->Locate("ID", Variant(50));
        shown.MaintenanceButton->click();
        shown.MaintProfTable->Locate("ID", Variant(51));
        Script().ExpectMessage("Replace Bell, Bo", IDYES);
        shown.MaintReplaceButton->click();
        shown.MaintCloseButton->click();
    });
    EXPECT_EQ(Dump("Atneed") + Dump("PersonEr"), before);
    EXPECT_EQ(Count("Professional", "ID = 51"), 1);
    EXPECT_TRUE(Script().ShownTexts().join('\n').contains("Replacing professional 51 with professional 50 failed"));
}

TEST_F(ProfessionalEditTest, TheTypeFilterListsOneRole)
{
    AddThree();
    TProfessionalEdit book;
    ShowBook(book, [](TProfessionalEdit& shown) {
        EXPECT_TRUE(shown.FilterCombo->isVisibleTo(&shown));
        shown.FilterCombo->SetText("Clergy");
        EXPECT_TRUE(shown.Professional->Filtered());
        EXPECT_EQ(shown.Professional->RecordCount(), 1);
        EXPECT_EQ(shown.Caption(), "Address Book: Clergy (Browse)");
        // "All" is no role of its own: it empties the bond as well as removing the filter, so the
        // count goes from 1 back to 3.
        shown.FilterCombo->SetText("All");
        EXPECT_FALSE(shown.Professional->Filtered());
        EXPECT_EQ(shown.Professional->GetBond(), "");
        EXPECT_EQ(shown.Professional->RecordCount(), 3);
        shown.CancelButton->click();
    });
}

TEST_F(ProfessionalEditTest, CloneNeedsAProfessionalTable)
{
    AddThree();
    // Declared before the form that is pointed at it, so it is destroyed after that form.
    QORTable places;
    places.SetName("Places");
    places.SetTableName("Places");
    places.Open();
    TProfessionalEdit book;
    book.ProfessionalSource->SetDataSet(&places);
    Script().ExpectMessage("Places is not a Professional table. Call QOR tech support to report this error.");
    // The handler is called directly, without showing the form; it works on whatever dataset the
    // source holds, here one that is not a Professional table.
    book.CloneButtonClick(&book);
    TProfessionalEdit own;
    own.Professional->Locate("ID", Variant(50));
    own.CloneButtonClick(&own);
    EXPECT_EQ(own.Professional->State(), dsInsert);
    EXPECT_EQ(own.Professional->FieldByName("Phone")->AsString(), "555-0100");
    EXPECT_EQ(own.Pages->currentWidget(), own.EditPage);
    // Drops the cloned row, so no insert is pending when the form is destroyed.
    own.Professional->Cancel();
}

TEST_F(ProfessionalEditTest, SelectProfessionalFindsByIdLicenseOrNameAndCopiesBack)
{
    AddThree();
    // The seeding leaves these two columns empty; they are filled here so the copy back has values
    // that the search did not supply.
    Exec("UPDATE Professional SET City = 'Dayton', Prefix = 'Rev.' WHERE ID = 51");
    NewProfData byId;
    byId.ID = 51;
    NewProfData byLicense;
    byLicense.License = "KY-2";
    NewProfData byName;
    byName.LastName = "Bell";
    byName.FirstName = "Bo";
    // Each turn works on a copy, because SelectProfessional writes the chosen row into its
    // argument. byId therefore stays as it was for the cancelled case below.
    for (NewProfData data : {byId, byLicense, byName}) {
        Script().ExpectForm(
            [](QDialog& form) {
                auto& book = static_cast<TProfessionalEdit&>(form);
                EXPECT_FALSE(book.FilterCombo->isVisibleTo(&book));
                // The script does no searching of its own, so the picker must already stand on 51
                // when it opens.
                EXPECT_EQ(book.ProfessionalID->AsInteger(), 51);
                book.OkButton->click();
            },
            "TProfessionalEdit");
        EXPECT_TRUE(SelectProfessional(data));
        EXPECT_EQ(data.ID, 51);
        EXPECT_EQ(data.Bond, "Clergy");
        EXPECT_EQ(data.LastName, "Bell");
        EXPECT_EQ(data.Prefix, "Rev.");
        EXPECT_EQ(data.City, "Dayton");
        EXPECT_EQ(data.License, "KY-2");
    }
    NewProfData cancelled = byId;
    Script().ExpectFormResult(mrCancel, "TProfessionalEdit");
    EXPECT_FALSE(SelectProfessional(cancelled));
    // A cancelled pick must not write back: the bond stays empty although the ID given matches a
    // row.
    EXPECT_EQ(cancelled.Bond, "");
}

TEST_F(ProfessionalEditTest, ThePickersRecordShowsAndFillsANewProfessional)
{
    AddThree();
    NewProfData sought;
    sought.Bond = "Director";
    sought.LastName = "Dale";
    sought.FirstName = "Dee";
    sought.Suffix = "Jr.";
    sought.City = "Lima";
    sought.License = "OH-9";
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TProfessionalEdit&>(form);
            // The suffix stands between the names: last name Dale, suffix Jr. and first name Dee
            // give "Dale, Jr., Dee".
            EXPECT_EQ(book.NewNameLabel->text(), "Dale, Jr., Dee");
            EXPECT_EQ(book.NewLicenseLabel->text(), "OH-9");
            // The typed text must lose against the record handed to the picker: New takes Dale
            // from there, whereas without such a record it would take the name from this box.
            book.SearchBox->setText("Typed");
            book.NewButton->click();
            EXPECT_EQ(book.Professional->FieldByName("LastName")->AsString(), "Dale");
            EXPECT_EQ(book.Professional->FieldByName("City")->AsString(), "Lima");
            book.EditOkButton->click();
            book.OkButton->click();
        },
        "TProfessionalEdit");
    EXPECT_TRUE(SelectProfessional(sought));
    EXPECT_EQ(Count("Professional", "LastName = 'Dale' AND Bond = 'Director' AND Suffix = 'Jr.' AND "
                                    "License = 'OH-9' AND City = 'Lima'"),
              1);
    // The search carried no ID, so the one found here was copied back from the newly stored row.
    EXPECT_NE(sought.ID, 0);
}

}  // namespace
