// The Er combos on a SQLite case with the scripted UI: the binding check, the people and
// professionals pickers writing the Er row, what Cancel leaves, the dependent table, and the
// Delete key with the stored deletion switch.
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "data/QORTable.h"
#include "editors/Erprofessionalcombodlg.h"
#include "editors/Placeeditform.h"
#include "editors/Personeditform.h"
#include "editors/Professionaleditform.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "printing/Qorenvelopebutton.h"
#include "printing/Qorletter.h"
#include "records/Qorertable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include "tests/records/PersonFixture.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QKeyEvent>

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Drives the three Er combos on one PersonEr table against a scripted UI. SetUp stores a deceased,
// an informant, two professionals and three places, and Bound ties a combo to the shared er rows
// through source. A test queues the messages or the form it expects, then calls DropDown, which
// runs the queued handler while the book is open. Results are read from the database with Stored
// and from er's state, so a test can tell a posted row from a pending one.
class ErComboDlgTest : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        QORTable().CheckConnection();
        Exec("INSERT INTO Person (PersonID, LastName, FirstName, MiddleName, LastFirstMiddle, DeathDate) "
             "VALUES (100, 'Doe', 'John', 'Q', 'Doe, John Q', '2024-03-05')");
        // The IDs of the books do not overlap (people 5 and 100, professionals 50 and 51, places
        // 60 to 62), so a stored PersonID shows which book it came from.
        Exec("INSERT INTO Person (PersonID, LastName, FirstName, LastFirstMiddle, Prefix, City, State) "
             "VALUES (5, 'Ames', 'Mary', 'Ames, Mary', 'Mrs.', 'Salem', 'OR')");
        // Two bonds, one row each: a filtered book lists one of them, an open book both, and a
        // bond outside the two gives an empty list.
        Exec("INSERT INTO Professional (ID, Bond, LastName, FirstName, LastFirstMiddle, Prefix, City, State) VALUES "
             "(50, 'Director', 'Wu', 'Al', 'Wu, Al', 'Mr.', 'Dayton', 'OH'), "
             "(51, 'Clergy', 'Bell', 'Bo', 'Bell, Bo', 'Rev.', 'Lima', 'OH')");
        Exec("INSERT INTO Places (ID, Bond, Name, City, State) VALUES (60, 'Cemetery', 'Oak Hill', 'Salem', 'OR'), "
             "(61, 'Church', 'St. Ann', 'Bend', 'OR'), (62, 'Funeral Home', 'Doe Chapel', 'Salem', 'OR')");
        deceased = People();
        deceased->Open();
        // The cursor has to stand on person 100, as the tests expect DeceasedID 100 and that row's
        // name and death date in what the combos write.
        deceased->Locate("PersonID", Variant(100));
        er.SetName("Er");
        er.Open();
        source.SetDataSet(&er);
    }
    void TearDown() override
    {
        source.SetDataSet(nullptr);
        er.Close();
        deceased.reset();
    }
    // A combo of the kind bound to the Er rows, named as a form would name it.
    template <class Combo>
    std::unique_ptr<Combo> Bound(const QString& name)
    {
        // The combo keeps plain pointers to source and deceased, which belong to the fixture. The
        // caller owns the combo and lets it go at the end of the test, before those members die.
        auto combo = std::make_unique<Combo>();
        combo->SetName(name);
        combo->SetDataSource(&source);
        combo->SetDataField("PersonName");
        combo->SetDeceasedTable(deceased.get());
        return combo;
    }
    QString Stored(const QString& field, const QString& where = "1 = 1")
    {
        // Goes by SQL and not through er's cursor, so an edit still pending in er does not show.
        // The default condition matches every row and suits tests that leave just one.
        return Text("SELECT " + field + " FROM PersonEr WHERE " + where);
    }
    // The people book, shown, picks the person and closes with OK.
    void ExpectPersonPicked(int id)
    {
        // This only queues the handler, so it has to be called before DropDown. The id is captured
        // by value because the handler runs after this function has returned.
        Script().ExpectForm(
            [id](QDialog& form) {
                auto& book = static_cast<TPersonEdit&>(form);
                EXPECT_TRUE(book.Person->Locate("PersonID", Variant(id)));
                book.OkButton->click();
            },
            "TPersonEdit");
    }
    static void PressDelete(QWidget& control)
    {
        // sendEvent delivers the key before it returns, so the event may live on the stack, and
        // the control needs no focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &press);
    }

    // Members die in reverse order: source goes before er, the table it points to.
    std::unique_ptr<QORPersonTable> deceased;
    QORErTable er;
    TDataSource source;
};

TEST_F(ErComboDlgTest, ABadBindingIsToldAndOpensNoEditor)
{
    ERComboDlg unbound;
    unbound.SetName("InformantCombo");
    Script().ExpectMessage("Missing or invalid DataSource");
    unbound.DropDown();
    EXPECT_EQ(Script().Shown().back().caption, "InformantCombo");

    // An open table that is not an Er table: the data source is there, but its data set is of the
    // wrong class.
    QORTable places;
    places.SetName("Places");
    places.SetTableName("Places");
    places.Open();
    TDataSource placesSource;
    placesSource.SetDataSet(&places);
    ERProfessionalComboDlg wrong;
    wrong.SetName("ClergyCombo");
    wrong.SetDataSource(&placesSource);
    // One DropDown reports both faults, as no deceased table was set either: the first message
    // does not end the check.
    Script().ExpectMessage("Missing or Invalid Er Table").ExpectMessage("Missing DeceasedTable");
    wrong.DropDown();
    // One message from the unbound combo and two from this one make 3; an editor shown as well
    // would raise the count.
    EXPECT_EQ(Script().Shown().size(), 3u);   // no editor
}

TEST_F(ErComboDlgTest, APickedPersonIsWrittenWithTheDeceasedAndPosted)
{
    // UseTitle changes just the stored PersonName: with the prefix "Mrs." it is "Mrs. Mary Ames",
    // without it "Mary Ames". The combo's own text is "Mary Ames" in both passes.
    for (const bool title : {false, true}) {
        auto combo = Bound<ERComboDlg>("InformantCombo");
        combo->UseTitle = title;
        er.SetBond("Informant");
        er.Insert();
        ExpectPersonPicked(5);
        combo->DropDown();
        // The test never posts, so browse state here means the combo posted the inserted row
        // itself.
        EXPECT_EQ(er.State(), dsBrowse);
        const QString row = "PersonID = 5 AND Bond = 'Informant'";
        EXPECT_EQ(Stored("PersonName", row), title ? "Mrs. Mary Ames" : "Mary Ames");
        EXPECT_EQ(Stored("SearchName", row), "Ames, Mary");
        EXPECT_EQ(Stored("CityState", row), "Salem, OR");
        EXPECT_EQ(Stored("DeceasedName", row), "Doe, John Q");
        EXPECT_EQ(Stored("DeceasedID", row), "100");
        EXPECT_EQ(Stored("DeathDate", row), "2024-03-05");
        EXPECT_EQ(combo->Text(), "Mary Ames");
        // Empties the table so that the second pass finds its own row under the same condition.
        // The delete goes past er, hence the Refresh.
        Exec("DELETE FROM PersonEr");
        er.Refresh();
    }
}

TEST_F(ErComboDlgTest, TheBondDeceasedMakesTheChosenPersonTheDeceased)
{
    auto combo = Bound<ERComboDlg>("DeceasedCombo");
    // With this bond the chosen person takes the deceased's place: DeceasedID becomes 5, although
    // the deceased table still stands on 100.
    er.SetBond("DECEASED");
    er.Insert();
    ExpectPersonPicked(5);
    combo->DropDown();
    EXPECT_EQ(Stored("DeceasedID"), "5");
    EXPECT_EQ(Stored("DeceasedName"), "Ames, Mary");
}

TEST_F(ErComboDlgTest, CancelUndoesOnlyAnInsert)
{
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName) VALUES (100, 5, 'Informant', 'Mary Ames')");
    er.Refresh();
    auto combo = Bound<ERComboDlg>("InformantCombo");
    // First Cancel: er is browsing a stored row, which has to stay as it is.
    Script().ExpectFormResult(mrCancel, "TPersonEdit");
    combo->DropDown();
    EXPECT_EQ(er.State(), dsBrowse);
    // Second Cancel: the row is new, so it is dropped and er returns to browse. The count stays 1.
    er.Insert();
    Script().ExpectFormResult(mrCancel, "TPersonEdit");
    combo->DropDown();
    EXPECT_EQ(er.State(), dsBrowse);
    EXPECT_EQ(Int("SELECT count(*) FROM PersonEr"), 1);
    EXPECT_EQ(Stored("PersonName"), "Mary Ames");
}

TEST_F(ErComboDlgTest, TheProfessionalsBookListsOneBondAndWritesTheChoice)
{
    // The row already holds PersonID 51, and the book is expected to open on that professional.
    // The name "old" shows later that the choice was written over it.
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName) VALUES (100, 51, 'Clergy', 'old')");
    er.Refresh();
    auto combo = Bound<ERProfessionalComboDlg>("ClergyCombo");
    QORErTable dependent;
    dependent.SetName("Dependent");
    dependent.Open();
    // The dependent table is open on the same rows, so it would keep showing "old" unless the
    // combo refreshed it after posting.
    combo->SetDependentTable(&dependent);
    combo->LookFor = "Clergy";
    bool before = false;
    combo->BeforeCustomDlg = [&before](QObject*) { before = true; };
    Script().ExpectForm(
        [&](QDialog& form) {
            auto& book = static_cast<TProfessionalEdit&>(form);
            EXPECT_EQ(book.Professional->GetBond(), "Clergy");
            EXPECT_TRUE(book.Professional->Filtered());
            EXPECT_EQ(book.Professional->IndexName().toLower(), "name");
            EXPECT_EQ(book.ProfessionalID->AsInteger(), 51);
            EXPECT_FALSE(book.FilterCombo->isVisibleTo(&book));
            EXPECT_EQ(book.Letter->TableAddress(), &dependent);
            // No funeral home, director or loop table was given to the combo, so the letter panel
            // must have none, while the dependent table serves as its address table.
            EXPECT_EQ(book.Letter->TableFH(), nullptr);
            EXPECT_EQ(book.Letter->TableDirector(), nullptr);
            EXPECT_EQ(book.Letter->Loop1Table(), nullptr);
            EXPECT_EQ(book.Letter->EnvelopeButton->AddresseeTable(), &dependent);
            book.OkButton->click();
        },
        "TProfessionalEdit");
    combo->DropDown();
    EXPECT_TRUE(before);
    EXPECT_EQ(Stored("PersonName"), "Bo Bell");   // never the title
    EXPECT_EQ(Stored("SearchName"), "Bell, Bo");
    EXPECT_EQ(Stored("DeceasedName"), "Doe, John Q");
    EXPECT_EQ(combo->Text(), "Bo Bell");
    dependent.First();
    EXPECT_EQ(dependent.FieldByName("PersonName")->AsString(), "Bo Bell");   // refreshed
}

TEST_F(ErComboDlgTest, AnOpenListIsUnfilteredAndAClosedDependentStaysClosed)
{
    er.Insert();
    auto combo = Bound<ERProfessionalComboDlg>("DirectorCombo");
    combo->FilterSelections = false;
    // Never opened: the combo may refresh a dependent table that is active but must not open a
    // closed one.
    QORErTable dependent;
    combo->SetDependentTable(&dependent);
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TProfessionalEdit&>(form);
            EXPECT_FALSE(book.Professional->Filtered());
            EXPECT_TRUE(book.FilterCombo->isVisibleTo(&book));
            book.Professional->Locate("ID", Variant(50));
            book.OkButton->click();
        },
        "TProfessionalEdit");
    combo->DropDown();
    EXPECT_EQ(Stored("PersonID"), "50");
    EXPECT_FALSE(dependent.Active());
}

// OK on an empty list is no choice; an edit the host form has pending on the row survives.
TEST_F(ErComboDlgTest, NoChoiceKeepsAPendingEditOfTheRow)
{
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName) VALUES (100, 51, 'Clergy', 'Bo Bell')");
    er.Refresh();
    auto combo = Bound<ERProfessionalComboDlg>("FloristCombo");
    // Neither stored professional has this bond, so the filtered book is empty and OK has no row
    // to take.
    combo->LookFor = "Hair Dresser";
    er.Edit();
    er.FieldByName("DisplayRelationship")->SetAsString("Pastor");
    Script().ExpectFormResult(mrOk, "TProfessionalEdit");
    combo->DropDown();
    // Still in edit: the combo neither posted nor cancelled what the host had begun.
    EXPECT_EQ(er.State(), dsEdit);
    EXPECT_EQ(er.FieldByName("DisplayRelationship")->AsString(), "Pastor");
    er.Cancel();
    EXPECT_EQ(Stored("PersonID"), "51");
}

// The list is the bond sought, whatever the row's; the letter panel works on the case.
TEST_F(ErComboDlgTest, ThePlacesBookListsTheBondSoughtAndWiresTheLetterPanel)
{
    // The row's bond is Cemetery while its PersonID 61 is a church. Listing Church therefore
    // proves that LookFor decides, and the book can still open on 61.
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName) VALUES (100, 61, 'Cemetery', 'old')");
    er.Refresh();
    auto combo = Bound<ERPlacesComboDlg>("CemeteryCombo");
    combo->LookFor = "Church";
    // These three tables stay closed; the handler just compares their addresses with what the
    // letter panel was given.
    QORPlacesTable home;
    home.SetName("Home");
    QORProfessionalTable director;
    director.SetName("Director");
    QORErTable dependent;
    dependent.SetName("Dependent");
    combo->SetReturnAddressTable(&home);
    combo->SetDirectorTable(&director);
    combo->SetDependentTable(&dependent);
    Script().ExpectForm(
        [&](QDialog& form) {
            auto& book = static_cast<TPlaceEdit&>(form);
            EXPECT_EQ(book.Places->GetBond(), "Church");
            EXPECT_TRUE(book.Places->Filtered());
            EXPECT_FALSE(book.FilterCombo->isVisibleTo(&book));
            EXPECT_EQ(book.PlacesID->AsInteger(), 61);
            EXPECT_EQ(book.Letter->TableFH(), &home);
            EXPECT_EQ(book.Letter->TableDirector(), &director);
            EXPECT_EQ(book.Letter->Loop1Table(), &er);
            EXPECT_EQ(book.Letter->TableAddress(), book.Places);   // the book's own stays
            EXPECT_EQ(book.Letter->EnvelopeButton->ReturnAddressTable(), &home);
            EXPECT_EQ(book.Letter->EnvelopeButton->AddresseeTable(), book.Places);
            // No second loop: the addressee stands in for it.
            EXPECT_EQ(book.Letter->EnvelopeButton->AddresseeLoopTable(), book.Places);
            // No other row is picked first, so OK takes place 61, the one the book opened on.
            book.OkButton->click();
        },
        "TPlaceEdit");
    combo->DropDown();
    EXPECT_EQ(Stored("PersonName"), "St. Ann");
    EXPECT_EQ(Stored("CityState"), "Bend, OR");
    EXPECT_EQ(Stored("DeceasedID"), "100");
    EXPECT_EQ(combo->Text(), "St. Ann");
}

// A funeral home that is no places table gives the letter panel none; an open list shows the
// type filter; no choice keeps the host's pending edit.
TEST_F(ErComboDlgTest, AnOpenPlacesListKeepsAPendingEditWithoutAChoice)
{
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName) VALUES (100, 60, 'Cemetery', 'Oak Hill')");
    er.Refresh();
    auto combo = Bound<ERPlacesComboDlg>("CemeteryCombo");
    combo->FilterSelections = false;
    // A plain table is accepted as the return address but is no places table, so the panel's
    // funeral home stays null.
    QORTable plain;
    combo->SetReturnAddressTable(&plain);
    er.Edit();
    er.FieldByName("DisplayRelationship")->SetAsString("Plot 9");
    Script().ExpectForm(
        [](QDialog& form) {
            auto& book = static_cast<TPlaceEdit&>(form);
            EXPECT_FALSE(book.Places->Filtered());
            EXPECT_TRUE(book.FilterCombo->isVisibleTo(&book));
            EXPECT_EQ(book.Places->RecordCount(), 3);
            EXPECT_EQ(book.Letter->TableFH(), nullptr);
            book.CancelButton->click();
        },
        "TPlaceEdit");
    combo->DropDown();
    // Cancel on a row in edit leaves the edit pending, unlike Cancel on an inserted row.
    EXPECT_EQ(er.State(), dsEdit);
    EXPECT_EQ(er.FieldByName("DisplayRelationship")->AsString(), "Plot 9");
    er.Cancel();
}

TEST_F(ErComboDlgTest, TheCombosSitOnTheCombosPage)
{
    const QStringList combos = qor::ClassRegistry::Instance().ClassesOnPage("QOR Combos");
    for (const char* name : {"ERComboDlg", "ERPlacesComboDlg", "ERProfessionalComboDlg"})
        EXPECT_TRUE(combos.contains(name)) << name;
    EXPECT_EQ(ERPlacesComboDlg().HelpContext, 7);
}

TEST_F(ErComboDlgTest, DeleteRemovesTheRowUnlessStoredOff)
{
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, PersonName) VALUES (100, 5, 'Informant', 'Mary Ames'), "
         "(100, 51, 'Clergy', 'Bo Bell')");
    er.Refresh();
    auto fresh = Bound<ERComboDlg>("InformantCombo");
    EXPECT_TRUE(fresh->AllowRecordDeletion);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qor::ComponentWriter writer(buffer);
    writer.WriteComponent(*fresh);
    // Properties at their defaults are not written. This has to be checked before the second
    // write, which puts the changed switch into the same buffer.
    EXPECT_FALSE(buffer.data().contains("AllowRecordDeletion"));
    EXPECT_FALSE(buffer.data().contains("HelpContext"));
    fresh->AllowRecordDeletion = false;
    writer.WriteComponent(*fresh);
    // Both combos lie one after the other in the buffer and are read back in that order: first the
    // one with defaults, then the one switched off.
    buffer.seek(0);
    qor::ComponentReader reader(buffer);
    std::unique_ptr<QObject> defaults(reader.ReadComponent(nullptr));
    std::unique_ptr<QObject> switchedOff(reader.ReadComponent(nullptr));
    reader.Finish([](const QMetaObject&, const QString&) -> QObject* { return nullptr; });
    auto* on = qobject_cast<ERComboDlg*>(defaults.get());
    auto* off = qobject_cast<ERComboDlg*>(switchedOff.get());
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(on->AllowRecordDeletion);
    EXPECT_EQ(on->HelpContext, 7);
    EXPECT_FALSE(off->AllowRecordDeletion);

    // The lookup given to Finish finds no object, so the combo is bound again by hand. With a row
    // in reach, a count that stays 2 is due to the switch.
    off->SetDataSource(&source);
    off->SetDataField("PersonName");
    PressDelete(*off);
    EXPECT_EQ(Int("SELECT count(*) FROM PersonEr"), 2);

    er.First();
    fresh->AllowRecordDeletion = true;
    // Read before the delete: er stands on the first row, and once that is gone the combo should
    // show the second, "Bo Bell".
    const QString second = Text("SELECT PersonName FROM PersonEr WHERE rowid = 2");
    // With the cursor in front of the text, a Delete that reached the line edit would cut the
    // first letter and leave "o Bell".
    fresh->setCursorPosition(0);
    PressDelete(*fresh);
    EXPECT_EQ(Int("SELECT count(*) FROM PersonEr"), 1);
    EXPECT_EQ(fresh->Text(), second);   // the line edit never saw the key
}

}  // namespace
