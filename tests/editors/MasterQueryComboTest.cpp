// The case master query and its role combos on a SQLite case with the scripted UI: which
// combos register, the Er rows following the deceased, the three books writing a role's row,
// the keys, and combos that keep their own rows when another combo inserts or deletes.
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "editors/Personeditform.h"
#include "editors/Placeeditform.h"
#include "editors/Professionaleditform.h"
#include "editors/Qoradsmasterquery.h"
#include "editors/Qorercombodlg.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include "tests/records/PersonFixture.h"
#include <QBuffer>
#include <QKeyEvent>

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Drives the master query and its combos through a real table set: a test registers combos on the
// master's Source, opens the master, scripts the dialog or message it expects, then drops a combo
// down or sends it a key. Moving the master to another funeral reloads the PersonEr rows, and the
// combos take their text from those rows. Results are checked twice, in the combo's text and by
// SQL on PersonEr. The master is left closed by SetUp, so a test can still add combos or change
// its SQL, and scripts must be queued before the action that shows the dialog.
class MasterQueryComboTest : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        QORTable().CheckConnection();
        Exec("INSERT INTO Person (PersonID, LastName, FirstName, LastFirstMiddle, City, State) VALUES "
             "(100, 'Doe', 'John', 'Doe, John', 'Salem', 'OR'), (101, 'Roe', 'Ann', 'Roe, Ann', 'Bend', 'OR'), "
             "(5, 'Ames', 'Mary', 'Ames, Mary', 'Salem', 'OR'), (6, 'Doe', 'Sam', 'Doe, Sam', 'Salem', 'OR'), "
             "(7, 'Doe', 'Liz', 'Doe, Liz', 'Salem', 'OR')");
        Exec("INSERT INTO Places (ID, Bond, Name, City, State) VALUES (60, 'Cemetery', 'Oak Hill', 'Salem', 'OR'), "
             "(61, 'Cemetery', 'Elm Rest', 'Lima', 'OH')");
        // One Professional row is enough to pick from, and deleting it later gives a test an empty
        // book.
        Exec("INSERT INTO Professional (ID, Bond, LastName, FirstName, LastFirstMiddle, City, State) VALUES "
             "(51, 'Clergy', 'Bell', 'Bo', 'Bell, Bo', 'Lima', 'OH')");
        // Ordered by FuneralNo the master opens on F1 with deceased 100. F2 has a deceased without
        // role rows, and F3 has no deceased ID at all.
        Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName) VALUES "
             "('F1', 100, 'Doe, John'), ('F2', 101, 'Roe, Ann'), ('F3', NULL, 'Nobody')");
        // Deceased 100 gets three rows in this order: informant Mary, then relatives Sam and Liz.
        // The key test steps through them in that order, and a Relative combo starts on Liz, the
        // later of its two.
        Exec("INSERT INTO PersonEr (DeceasedID, DeceasedName, Bond, DisplayRelationship, PersonID, PersonName, "
             "SearchName) VALUES (100, 'Doe, John', 'Informant', 'Informant', 5, 'Mary Ames', 'Ames, Mary'), "
             "(100, 'Doe, John', 'Relative', 'Son', 6, 'Sam Doe', 'Doe, Sam'), "
             "(100, 'Doe, John', 'Relative', 'Daughter', 7, 'Liz Doe', 'Doe, Liz')");
        master = std::make_unique<QorAdsMasterQuery>();
        master->SetAdsConnection(QORTable::TrevalinConnection);
        master->SQL().Add("select * from funeral order by FuneralNo");
    }
    void TearDown() override
    {
        combos.clear();
        master.reset();
    }
    // The name is the bond without spaces plus "Combo", which the expected messages quote, as in
    // InformantCombo. Bond and ErType are set before SetMaster, so the combo is complete when it
    // registers. The vector holds pointers, so a returned reference stays good when more combos
    // are added.
    QorErComboDlg& Combo(const QString& bond, QorErType type = QorPersonCombo)
    {
        auto combo = std::make_unique<QorErComboDlg>();
        combo->SetName(QString(bond).remove(' ') + "Combo");
        combo->Bond = bond;
        combo->ErType = type;
        combo->SetMaster(master->Source);
        combos.push_back(std::move(combo));
        return *combos.back();
    }
    // Reads the table rather than the combo, so a check passes on what was really written. The
    // where text goes into the statement as it is and should match one row, or be used with
    // count(*).
    QString Stored(const QString& field, const QString& where)
    {
        return Text("SELECT " + field + " FROM PersonEr WHERE " + where);
    }
    int ErRows() { return Text("SELECT count(*) FROM PersonEr").toInt(); }
    // The book shown is on the record the role links (or on none), then moves to `id` and OKs.
    template <class Book>
    void ExpectPicked(const char* bookClass, int linked, int id)
    {
        // Queues the handler; it runs when the next DropDown or key shows the book. Book must be
        // the class that bookClass names, since the dialog is cast without a check.
        Script().ExpectForm(
            [linked, id](QDialog& form) {
                auto& book = static_cast<Book&>(form);
                QORTable* table = BookTable(book);
                // A linked value of 0 means the role has no row yet, so the record the book opens
                // on is not checked.
                if (linked) {
                    EXPECT_EQ(table->FindField(IdName(book))->AsInteger(), linked);
                }
                EXPECT_TRUE(table->Locate(IdName(book), Variant(id)));
                book.OkButton->click();
            },
            bookClass);
    }
    // These overloads let ExpectPicked treat the three books alike, although the table member
    // differs in each and the person key is PersonID where the other two use ID.
    static QORTable* BookTable(TPersonEdit& book) { return book.Person; }
    static QORTable* BookTable(TPlaceEdit& book) { return book.Places; }
    static QORTable* BookTable(TProfessionalEdit& book) { return book.Professional; }
    static QString IdName(TPersonEdit&) { return "PersonID"; }
    static QString IdName(TPlaceEdit&) { return "ID"; }
    static QString IdName(TProfessionalEdit&) { return "ID"; }
    static void Press(QorErComboDlg& combo, int key)
    {
        int pressed = key;
        combo.KeyDown(pressed, Qt::NoModifier);
    }
    // The assertion leaves just this helper when the funeral is not found; the calling test goes
    // on with the failure recorded.
    void ShowDeceased(const QString& funeralNo) { ASSERT_TRUE(master->Locate("FuneralNo", Variant(funeralNo))); }

    // Declared before the combos, so that by the order of destruction the combos go first even
    // without TearDown.
    std::unique_ptr<QorAdsMasterQuery> master;
    std::vector<std::unique_ptr<QorErComboDlg>> combos;
};

TEST_F(MasterQueryComboTest, OnlyAMasterQuerySourceRegistersTheCombo)
{
    QorErComboDlg& informant = Combo("Informant");
    // Setting the same source twice must leave one entry, or the master would update the combo
    // twice.
    informant.SetMaster(master->Source);   // the same source again
    ASSERT_EQ(master->ErCombos.size(), 1u);
    EXPECT_EQ(master->ErCombos[0].bond, "Informant");
    EXPECT_EQ(master->FindCombo("INFORMANT"), &informant);

    QORTable funerals;
    funerals.SetTableName("Funeral");
    funerals.Open();
    TDataSource tableSource;
    tableSource.SetDataSet(&funerals);
    QorErComboDlg plain;
    // A plain table's data source is refused: the combo ends up with no master source, and opening
    // the real master leaves its text empty although F1 has an informant.
    plain.Bond = "Informant";
    plain.SetMaster(&tableSource);
    EXPECT_EQ(plain.MasterSource(), nullptr);
    EXPECT_EQ(plain.MasterQuery(), nullptr);
    master->Open();
    EXPECT_EQ(plain.Text(), "");
    EXPECT_EQ(master->ErCombos.size(), 1u);
}

TEST_F(MasterQueryComboTest, TheClassesSitOnTheirPagesAndTheRoleKindStreamsByName)
{
    const qor::ClassRegistry& registry = qor::ClassRegistry::Instance();
    EXPECT_TRUE(registry.ClassesOnPage("QOR Tables").contains("QorAdsMasterQuery"));
    EXPECT_TRUE(registry.ClassesOnPage("QOR Combos").contains("QorErComboDlg"));
    EXPECT_EQ(master->PersonErQuery->Name(), "ErQuery");
    EXPECT_EQ(master->ErSource->Name(), "ErSource");
    EXPECT_EQ(master->Source->Name(), "Source");
    // Before the master is opened no deceased has been loaded, which -1 marks.
    EXPECT_EQ(master->LastDeceasedId, -1);

    QorErComboDlg cemetery;
    EXPECT_EQ(cemetery.HelpContext, 7);
    cemetery.Bond = "Cemetery";
    cemetery.ErType = QorPlaceCombo;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qor::ComponentWriter writer(buffer);
    writer.WriteComponent(cemetery);
    // The role kind is streamed by its enum name. HelpContext still has its initial 7, so it is
    // left out of the stream.
    EXPECT_TRUE(buffer.data().contains("QorPlaceCombo"));
    EXPECT_FALSE(buffer.data().contains("HelpContext"));
    // Writing left the buffer at its end, so reading has to start over from 0.
    buffer.seek(0);
    qor::ComponentReader reader(buffer);
    std::unique_ptr<QObject> read(reader.ReadComponent(nullptr));
    // The combo was written without a master, so there is no reference for the resolver to find
    // and null will do.
    reader.Finish([](const QMetaObject&, const QString&) -> QObject* { return nullptr; });
    auto* combo = qobject_cast<QorErComboDlg*>(read.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ErType, QorPlaceCombo);
    EXPECT_EQ(combo->Bond, "Cemetery");
}

TEST_F(MasterQueryComboTest, CombosFollowTheDeceased)
{
    QorErComboDlg& informant = Combo("Informant");
    QorErComboDlg& relative = Combo("Relative");
    QorErComboDlg& secondRelative = Combo("Relative");
    QorErComboDlg& lowerCase = Combo("informant");
    master->Open();
    EXPECT_EQ(master->LastDeceasedId, 100);
    EXPECT_EQ(informant.Text(), "Informant Ames, Mary");
    // The text is the Bond followed by SearchName, so Liz shows as "Relative" and not as the
    // "Daughter" in DisplayRelationship. Two combos with the same bond show the same row.
    EXPECT_EQ(relative.Text(), "Relative Doe, Liz");
    EXPECT_EQ(secondRelative.Text(), "Relative Doe, Liz");
    // Rows are matched to a bond with regard to case, so "informant" finds nothing, whereas
    // FindCombo ignores case.
    EXPECT_EQ(lowerCase.Text(), "");
    EXPECT_FALSE(lowerCase.HasRow());

    // A data change on the same deceased reads nothing again.
    Exec("DELETE FROM PersonEr WHERE Bond = 'Informant'");
    // The deceased is still 100, equal to LastDeceasedId, so the rows are not read again and the
    // deleted informant stays on show. Going to F2 and back below does read them again, and the
    // informant is gone.
    master->MasterSourceDataChange(nullptr, nullptr);
    EXPECT_EQ(informant.Text(), "Informant Ames, Mary");

    ShowDeceased("F2");
    for (const QorErComboDlg* combo : {&informant, &relative, &secondRelative}) {
        EXPECT_EQ(combo->Text(), "");
        EXPECT_FALSE(combo->HasRow());
    }
    ShowDeceased("F3");   // no deceased ID: no rows, no invalid statement
    EXPECT_TRUE(master->PersonErQuery->Active());
    EXPECT_TRUE(master->PersonErQuery->IsEmpty());
    ShowDeceased("F1");
    EXPECT_EQ(informant.Text(), "");
    EXPECT_EQ(relative.Text(), "Relative Doe, Liz");
}

TEST_F(MasterQueryComboTest, APickedPersonInsertsTheRoleRowFromTheMaster)
{
    QorErComboDlg& informant = Combo("Informant");
    master->Open();
    ShowDeceased("F2");
    // Deceased 101 has no informant row, so the pick must insert one: the deceased's ID and name
    // come from the master, the relationship from the bond and the names from the book.
    ExpectPicked<TPersonEdit>("TPersonEdit", 0, 5);
    informant.DropDown();
    const QString row = "DeceasedID = 101 AND Bond = 'Informant'";
    EXPECT_EQ(Stored("DisplayRelationship", row), "Informant");
    EXPECT_EQ(Stored("DeceasedName", row), "Roe, Ann");
    EXPECT_EQ(Stored("PersonID", row), "5");
    EXPECT_EQ(Stored("PersonName", row), "Mary Ames");
    EXPECT_EQ(Stored("SearchName", row), "Ames, Mary");
    // The coalesce tells NULL from an empty string. A person's pick leaves CityState NULL, even
    // though Mary has a city in her own record.
    EXPECT_EQ(Stored("coalesce(CityState, 'none')", row), "none");
    EXPECT_EQ(informant.Text(), "Informant Ames, Mary");
    EXPECT_TRUE(informant.HasRow());
}

TEST_F(MasterQueryComboTest, ARelativeKeepsItsRelationshipAndAPlaceWritesItsCity)
{
    QorErComboDlg& relative = Combo("Relative");
    QorErComboDlg& cemetery = Combo("Cemetery", QorPlaceCombo);
    QorErComboDlg& clergy = Combo("Clergy", QorProfessionalCombo);
    master->Open();
    // The combo stands on Liz's row, so the pick of 5 rewrites that row and its "Daughter" stays.
    // The bond in the next condition is needed because person 5 is the informant too.
    ExpectPicked<TPersonEdit>("TPersonEdit", 7, 5);
    relative.DropDown();
    EXPECT_EQ(Stored("DisplayRelationship", "PersonID = 5 AND Bond = 'Relative'"), "Daughter");
    EXPECT_EQ(relative.Text(), "Relative Ames, Mary");

    ExpectPicked<TPlaceEdit>("TPlaceEdit", 0, 60);
    cemetery.DropDown();
    // For a place or professional, PersonID holds the ID from that book's own table, and CityState
    // is filled as city, comma, state.
    EXPECT_EQ(Stored("CityState", "PersonID = 60"), "Salem, OR");
    EXPECT_EQ(Stored("PersonName", "PersonID = 60"), "Oak Hill");
    EXPECT_EQ(Stored("DisplayRelationship", "PersonID = 60"), "Cemetery");
    ExpectPicked<TPlaceEdit>("TPlaceEdit", 60, 61);   // the book opens on the linked place
    cemetery.DropDown();
    // The second pick changed the cemetery row from 60 to 61 instead of adding another.
    EXPECT_EQ(Stored("count(*)", "Bond = 'Cemetery'"), "1");
    EXPECT_EQ(Stored("CityState", "Bond = 'Cemetery'"), "Lima, OH");

    ExpectPicked<TProfessionalEdit>("TProfessionalEdit", 0, 51);
    clergy.DropDown();
    EXPECT_EQ(Stored("CityState", "PersonID = 51"), "Lima, OH");
    EXPECT_EQ(Stored("SearchName", "PersonID = 51"), "Bell, Bo");
    EXPECT_EQ(clergy.Text(), "Clergy Bell, Bo");
}

TEST_F(MasterQueryComboTest, CancelOrAnEmptyBookWritesNothing)
{
    QorErComboDlg& informant = Combo("Informant");
    master->Open();
    const int before = ErRows();
    Script().ExpectFormResult(mrCancel, "TPersonEdit");
    informant.DropDown();
    Exec("DELETE FROM Professional");
    QorErComboDlg& clergy = Combo("Clergy", QorProfessionalCombo);
    // OK on a book without records has nothing to link, so it must end like a cancel.
    Script().ExpectForm([](QDialog& form) { static_cast<TProfessionalEdit&>(form).OkButton->click(); },
                        "TProfessionalEdit");
    clergy.DropDown();
    EXPECT_EQ(ErRows(), before);
    EXPECT_EQ(informant.Text(), "Informant Ames, Mary");
    // Browse state shows that no half-made insert is left pending in the query the combos share.
    EXPECT_EQ(master->PersonErQuery->State(), dsBrowse);
    EXPECT_TRUE(master->ErSource->OnStateChange);
}

TEST_F(MasterQueryComboTest, AMissingFieldIsToldAndWritesNothing)
{
    master->SQL().Clear();
    // The replaced SQL leaves out DeceasedName, which a role row takes from the master. The
    // drop-down then gives two messages, first the missing field and then the combo concerned.
    master->SQL().Add("select FuneralNo, DeceasedID from funeral order by FuneralNo");
    QorErComboDlg& informant = Combo("Informant");
    master->Open();
    const int before = ErRows();
    Script().ExpectMessage("Field DeceasedName is missing from").ExpectMessage("InformantCombo: a Field not found");
    informant.DropDown();
    EXPECT_EQ(ErRows(), before);
    EXPECT_TRUE(master->ErSource->OnStateChange);
    EXPECT_FALSE(master->ErSource->OnDataChange);   // it had none of its own
}

TEST_F(MasterQueryComboTest, KeysStepThroughTheRows)
{
    QorErComboDlg& relative = Combo("Relative");
    master->Open();
    // The combo starts on Liz, the last of the three rows. A key that lands on the informant's row
    // blanks the text, but the combo still remembers its own row: after the second Up it holds
    // Sam's, so Down goes to Liz.
    const struct {
        int key;
        QString text;
    } steps[] = {{Qt::Key_Up, "Relative Doe, Sam"},
                 {Qt::Key_Up, ""},                        // the informant's row; the combo keeps Sam's
                 {Qt::Key_Down, "Relative Doe, Liz"},    // from its own row on
                 {Qt::Key_Home, ""},
                 {Qt::Key_End, "Relative Doe, Liz"},
                 {Qt::Key_Left, "Relative Doe, Sam"},
                 {Qt::Key_Right, "Relative Doe, Liz"},
                 {Qt::Key_PageUp, ""},
                 {Qt::Key_PageDown, "Relative Doe, Liz"}};
    for (const auto& step : steps) {
        Press(relative, step.key);
        EXPECT_EQ(relative.Text(), step.text) << step.key;
    }
    Script().ExpectFormResult(mrCancel, "TPersonEdit");
    // A letter key opens the book just as a drop-down does; here it is cancelled.
    Press(relative, Qt::Key_A);
}

TEST_F(MasterQueryComboTest, DeleteAsksAndRemovesTheRoleRowOnly)
{
    QorErComboDlg& informant = Combo("Informant");
    QorErComboDlg& clergy = Combo("Clergy", QorProfessionalCombo);
    master->Open();
    Press(clergy, Qt::Key_Delete);   // no row: nothing asked
    Script().ExpectMessage("Delete from this funeral?", IDNO);
    Press(informant, Qt::Key_Delete);
    EXPECT_EQ(Stored("count(*)", "Bond = 'Informant'"), "1");
    Script().ExpectMessage("Delete from this funeral?", IDYES);
    Press(informant, Qt::Key_Delete);
    EXPECT_EQ(Stored("count(*)", "Bond = 'Informant'"), "0");
    // The deletion takes the link in PersonEr and leaves Mary's own record in Person.
    EXPECT_EQ(Text("SELECT count(*) FROM Person WHERE PersonID = 5"), "1");
    EXPECT_FALSE(informant.HasRow());
    EXPECT_EQ(informant.Text(), "");
}

// Rows inserted or deleted through one combo move no other combo onto a row of another role.
TEST_F(MasterQueryComboTest, EachComboKeepsItsOwnRowAfterAnotherInsertsOrDeletes)
{
    QorErComboDlg& informant = Combo("Informant");
    QorErComboDlg& relative = Combo("Relative");
    QorErComboDlg& cemetery = Combo("Cemetery", QorPlaceCombo);
    master->Open();
    ExpectPicked<TPlaceEdit>("TPlaceEdit", 0, 60);
    cemetery.DropDown();
    EXPECT_EQ(informant.Text(), "Informant Ames, Mary");
    EXPECT_EQ(relative.Text(), "Relative Doe, Liz");

    // The pick of 101 must land on Liz's row, although the cemetery row was the last one written.
    // The counts and bonds below show that row 7 became 101 and the other roles kept their IDs.
    ExpectPicked<TPersonEdit>("TPersonEdit", 7, 101);
    relative.DropDown();
    EXPECT_EQ(Stored("count(*)", "PersonID = 7"), "0");
    EXPECT_EQ(Stored("Bond", "PersonID = 101"), "Relative");
    EXPECT_EQ(Stored("PersonID", "Bond = 'Cemetery'"), "60");
    EXPECT_EQ(Stored("PersonID", "Bond = 'Informant'"), "5");

    // The informant's row is the first, so deleting it shifts the position of the rows after it;
    // the other combos must still find theirs.
    Script().ExpectMessage("Delete from this funeral?", IDYES);
    Press(informant, Qt::Key_Delete);
    EXPECT_EQ(relative.Text(), "Relative Roe, Ann");
    EXPECT_EQ(cemetery.Text(), "Cemetery Oak Hill");
    // Expecting 60 as the linked place shows that the cemetery combo is on its own row before the
    // edit, and the last count shows that the relative's row was not overwritten.
    ExpectPicked<TPlaceEdit>("TPlaceEdit", 60, 61);
    cemetery.DropDown();
    EXPECT_EQ(Stored("PersonID", "Bond = 'Cemetery'"), "61");
    EXPECT_EQ(Stored("count(*)", "PersonID = 101"), "1");
}

TEST_F(MasterQueryComboTest, ACombosGoneBeforeItsMasterIsForgotten)
{
    Combo("Informant");
    QorErComboDlg& relative = Combo("Relative");
    // Destroys the informant combo while the master lives. The master must drop its entry, since
    // opening and moving between funerals would otherwise update a combo that no longer exists.
    combos.erase(combos.begin());
    master->Open();
    ShowDeceased("F2");
    ShowDeceased("F1");
    EXPECT_EQ(master->ErCombos.size(), 1u);
    EXPECT_EQ(relative.Text(), "Relative Doe, Liz");
    // Now the master goes first: the combo's link to it becomes null and its last text stays.
    master.reset();
    EXPECT_EQ(relative.MasterQuery(), nullptr);
    Press(relative, Qt::Key_Down);   // without a master a key opens no book
    EXPECT_EQ(relative.Text(), "Relative Doe, Liz");
}

}  // namespace

namespace {

TEST_F(MasterQueryComboTest, UnderADebuggerTheComboReportsItsState)
{
    QorErComboDlg& informant = Combo("Informant");
    Script().SetDebuggerAttached(true);
    // Opening the master updates the combo's text once, and that update reports itself while a
    // debugger is attached.
    Script().ExpectMessage("UpdateText: InformantCombo");
    master->Open();
    EXPECT_TRUE(Script().Shown().back().text.contains("Combo Text = Informant Ames, Mary"));
    // The order matters: the drop-down reports first, then the book is shown, and the text update
    // follows even after a cancel.
    Script()
        .ExpectMessage("Combo DropDown: InformantCombo")
        .ExpectFormResult(mrCancel, "TPersonEdit")
        .ExpectMessage("UpdateText: InformantCombo");
    informant.DropDown();
    Script().SetDebuggerAttached(false);
    informant.UpdateText();   // silent again
}

}  // namespace
