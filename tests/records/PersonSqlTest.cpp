// The copies of person values in the case tables, the merge of two persons and the clean-up of
// empty person rows, checked by the rows they change.
#include "PersonFixture.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/EDatabaseError.h"
#include "tests/support/EngineSql.h"

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Runs the SqlPerson... functions against a small set of linked rows and judges them by their
// return value and by what the tables hold afterwards. SetUp stores three persons with case, payor
// and link rows whose copied names read 'old', so a row still saying 'old' was not touched. In the
// two-id calls the first id is the person whose values are copied and the second the one folded
// into it, with 0 for no fold. Tests of refused or failed work compare All() from before and
// after.
class PersonSql : public PersonFixture {
protected:
    void SetUp() override {
        PersonFixture::SetUp();
        QORTable().CheckConnection();  // the shared connections, as start-up leaves them
        // Person 5 survives a merge, person 9 is folded into it, person 12 stands beside them.
        Exec("INSERT INTO Person (PersonID, Prefix, FirstName, MiddleName, LastName, Suffix, LastFirstMiddle, "
             "City, State, DeathDate, Address1, Phone, Email, SSN) VALUES "
             "(5, 'Mr.', 'John', 'Q', 'O''Brien', 'Jr.', 'O''Brien, Jr., John Q', 'Boston', 'MA', '2024-03-01', "
             "'1 Elm St', '555-0100', 'jq@example.com', '123-45-6789'), "
             "(9, NULL, 'Jon', NULL, 'Obrien', NULL, 'Obrien, Jon', 'Salem', 'MA', '2024-02-28', NULL, NULL, "
             "NULL, NULL), "
             "(12, NULL, 'Ann', NULL, 'Lee', NULL, 'Lee, Ann', 'Springfield', 'IL', NULL, NULL, NULL, NULL, NULL)");
        // Every id gets one row in each table, with keys made from the id: person 9 owns F9, A9,
        // P9 and payor 109. A merge of 9 into 5 should therefore leave two rows for 5 and none for
        // 9 in each table it covers.
        for (int id : {5, 9, 12}) {
            const QString n = QString::number(id);
            Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName) VALUES ('F" + n + "', " + n + ", 'old')");
            Exec("INSERT INTO Atneed (ID, DeceasedID, DeceasedName) VALUES ('A" + n + "', " + n + ", 'old')");
            Exec("INSERT INTO Preneed (PreneedID, DeceasedID, DeceasedName) VALUES ('P" + n + "', " + n + ", 'old')");
            Exec("INSERT INTO AnXactions (ID, DeceasedID) VALUES ('A" + n + "', " + n + ")");
            Exec("INSERT INTO PnXactions (ID, DeceasedID) VALUES ('P" + n + "', " + n + ")");
            Exec("INSERT INTO Payor (PayorID, PersonID, Name) VALUES (" + QString::number(100 + id) + ", " + n +
                 ", 'old')");
        }
        // Links of person 9 in the case of person 12 and in a case of its own, and the reverse.
        Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, SearchName, PersonName, DeceasedName) VALUES "
             "(12, 9, 'Informant', 'old', 'old', 'old'), (9, 12, 'Spouse', 'old', 'old', 'old'), "
             "(12, 5, 'Payor', 'old', 'old', 'old'), (5, 12, 'Informant', 'old', 'old', 'old')");
    }

    // Puts the full contents of all eight tables into one text, so a single comparison catches a
    // change in any of them. Nulls are written as "<null>" and so differ from empty texts.
    QString All() {
        QString text;
        for (const char* table : {"Person", "Funeral", "Atneed", "Preneed", "AnXactions", "PnXactions", "PersonEr",
                                  "Payor"})
            text += QString::fromLatin1(table) + ":\n" + Dump(QString::fromLatin1(table));
        return text;
    }
    // The condition goes into the statement as written, so callers double the quotes inside names,
    // as in 'O''Brien'.
    int Count(const QString& table, const QString& condition) {
        return Int("SELECT count(*) FROM " + table + " WHERE " + condition);
    }
};

TEST_P(PersonSql, LinkRowsOfThePersonTakeItsNamesAndPlace) {
    // Person 12 is linked twice, as Spouse in case 9 and as Informant in case 5, hence 2. The rows
    // of case 12 name persons 9 and 5 and must keep 'old'. Informant occurs twice in the table, so
    // the query below also needs the case id.
    EXPECT_EQ(SqlPersonUpdateErPerson(12, 0), 2);
    EXPECT_EQ(Text("SELECT SearchName || '|' || PersonName || '|' || CityState FROM PersonEr WHERE Bond = 'Spouse'"),
              "Lee, Ann|Ann Lee|Springfield, IL");
    EXPECT_EQ(Text("SELECT SearchName FROM PersonEr WHERE Bond = 'Informant' AND DeceasedID = 5"), "Lee, Ann");
    EXPECT_EQ(Count("PersonEr", "SearchName = 'old'"), 2) << "rows naming other people are untouched";

    EXPECT_EQ(SqlPersonUpdateErPerson(5, 0), 1);
    EXPECT_EQ(Text("SELECT PersonName FROM PersonEr WHERE PersonID = 5"), "Mr. John Q O'Brien, Jr.");
}

// The server's text holds no NUL: there the value is refused whole, never stored cut short.
TEST_P(PersonSql, CopiesKeepANulInTheSourceColumns) {
    // The NUL is made from a QChar and joined in, because a plain char literal converted to
    // QString would end at its first NUL.
    const QString nul(QChar(u'\0'));
    const QString update = "UPDATE Person SET FirstName = ?, LastFirstMiddle = ?, City = ? WHERE PersonID = 12";
    const std::vector<Variant> values{Variant("A" + nul + "nn"), Variant("Lee, A" + nul + "nn"),
                                      Variant("Spring" + nul + "field")};
    // On Postgres the statement itself must throw, and the unchanged dump proves that no part of
    // the three values was stored. There is then nothing to copy, so the test ends here.
    if (GetParam() == qor::test::Engine::Postgres) {
        const QString before = All();
        EXPECT_THROW(Exec(update, values), EADSDatabaseError);
        EXPECT_EQ(All(), before);
        return;
    }
    Exec(update, values);
    EXPECT_EQ(SqlPersonUpdateErPerson(12, 0), 2);
    EXPECT_EQ(Text("SELECT SearchName || '|' || PersonName || '|' || CityState FROM PersonEr WHERE Bond = 'Spouse'"),
              "Lee, A" + nul + "nn|A" + nul + "nn Lee|Spring" + nul + "field, IL");
    EXPECT_EQ(SqlPersonUpdateFuneral(12, 0), 1);
    EXPECT_EQ(Text("SELECT DeceasedName FROM Funeral WHERE DeceasedID = 12"), "Lee, A" + nul + "nn");
}

TEST_P(PersonSql, LinkRowsOfTheCaseTakeTheDeceasedsNameAndDateOfDeath) {
    // This call matches on DeceasedID, not PersonID: only the Spouse row belongs to case 9, so one
    // row changes and the other three stay 'old'.
    EXPECT_EQ(SqlPersonUpdateErDeceased(9, 0), 1);
    EXPECT_EQ(Text("SELECT DeceasedName || '|' || DeathDate FROM PersonEr WHERE DeceasedID = 9"),
              "Obrien, Jon|2024-02-28");
    EXPECT_EQ(Count("PersonEr", "DeceasedName = 'old'"), 3);
}

TEST_P(PersonSql, IdZeroCopiesForEveryPersonAndFoldsNothing) {
    // Zero as the first id means all persons, so the counts are whole tables: four links, and
    // three rows in each of the others. The 9 has to be ignored, since there is no single person
    // to fold it into; its two link rows and its payor row must still carry it.
    EXPECT_EQ(SqlPersonUpdateErPerson(0, 9), 4);
    EXPECT_EQ(SqlPersonUpdateErDeceased(0, 9), 4);
    EXPECT_EQ(SqlPersonUpdateFuneral(0, 9), 3);
    EXPECT_EQ(SqlPersonUpdateContract("Atneed", 0, 9), 3);
    EXPECT_EQ(SqlPersonUpdateOther(0, 9), 3);
    EXPECT_EQ(Count("PersonEr", "PersonID = 9 OR DeceasedID = 9"), 2);
    EXPECT_EQ(Text("SELECT DeceasedName FROM Funeral WHERE DeceasedID = 5"), "O'Brien, Jr., John Q");
    EXPECT_EQ(Text("SELECT DeceasedName FROM Atneed WHERE DeceasedID = 12"), "Lee, Ann");
    EXPECT_EQ(Count("Payor", "PersonID = 9"), 1);
}

TEST_P(PersonSql, CityAndStateAreCutToTheColumnsForty) {
    // The city has 30 letters and the separator takes 2, which leaves 8 of the state's 16
    // characters: "Gwynedd" and the space after it. The full text would be 48 long, and the
    // trailing space of the cut is kept.
    Exec("UPDATE Person SET City = 'Llanfairpwllgwyngyllgogerychwy', State = 'Gwynedd Wales UK' WHERE PersonID = 12");
    SqlPersonUpdateErPerson(12, 0);
    EXPECT_EQ(Text("SELECT CityState FROM PersonEr WHERE Bond = 'Spouse'"),
              "Llanfairpwllgwyngyllgogerychwy, Gwynedd ");
}

// The transaction table that receives a contract's fold follows the table name in any case.
TEST_P(PersonSql, ContractFoldReachesItsOwnTransactionTable) {
    // The result 2 counts the contracts now held by person 5, its own and the one taken over from
    // 9; the moved transaction row is not included. The Atneed pair must still hold its rows of
    // person 9 until the second call names that table.
    EXPECT_EQ(SqlPersonUpdateContract("PRENEED", 5, 9), 2);
    EXPECT_EQ(Count("Preneed", "DeceasedID = 5 AND DeceasedName = 'O''Brien, Jr., John Q'"), 2);
    EXPECT_EQ(Count("PnXactions", "DeceasedID = 9"), 0);
    EXPECT_EQ(Count("AnXactions", "DeceasedID = 9"), 1);
    EXPECT_EQ(Count("Atneed", "DeceasedID = 9"), 1);

    EXPECT_EQ(SqlPersonUpdateContract("Atneed", 5, 9), 2);
    EXPECT_EQ(Count("Atneed", "DeceasedID = 5 AND DeceasedName = 'O''Brien, Jr., John Q'"), 2);
    EXPECT_EQ(Count("AnXactions", "DeceasedID = 9"), 0);
}

TEST_P(PersonSql, MergeFoldsEveryCaseTableButPayor) {
    EXPECT_TRUE(SqlPersonUpdateAll(5, 9));
    for (const char* table : {"Funeral", "Atneed", "Preneed", "AnXactions", "PnXactions"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Count(table, "DeceasedID = 9"), 0);
        EXPECT_EQ(Count(table, "DeceasedID = 5"), 2);
    }
    EXPECT_EQ(Count("Funeral", "DeceasedID = 5 AND DeceasedName = 'O''Brien, Jr., John Q' AND "
                               "DeathDate = '2024-03-01'"),
              2);
    // Both sides of a link are folded. The row (12, 9) becomes (12, 5) and (9, 12) becomes (5,
    // 12), next to the two rows that already named person 5, so each side counts 2.
    EXPECT_EQ(Count("PersonEr", "PersonID = 9 OR DeceasedID = 9"), 0);
    EXPECT_EQ(Count("PersonEr", "PersonID = 5 AND SearchName = 'O''Brien, Jr., John Q' AND CityState = 'Boston, MA'"),
              2);
    EXPECT_EQ(Count("PersonEr", "DeceasedID = 5 AND DeceasedName = 'O''Brien, Jr., John Q'"), 2);
    EXPECT_EQ(Count("Payor", "PersonID = 9"), 1) << "payor rows are merged by their own call";
}

TEST_P(PersonSql, PayorRowsOfAPersonTakeItsValues) {
    // Payors 105 and 109 both end up with person 5, hence 2. Row 109 came from person 9, so
    // finding O'Brien's values there shows that folded rows are refreshed too. Name takes the
    // spoken form and SortName the last-name-first form.
    EXPECT_EQ(SqlPersonUpdateOther(5, 9), 2);
    EXPECT_EQ(Count("Payor", "PersonID = 9"), 0);
    EXPECT_EQ(Text("SELECT Name || '|' || SortName || '|' || Address1 || '|' || Phone || '|' || EMail || '|' || SSN "
                   "FROM Payor WHERE PayorID = 109"),
              "Mr. John Q O'Brien, Jr.|O'Brien, Jr., John Q|1 Elm St|555-0100|jq@example.com|123-45-6789");
}

// A statement that fails after others of the merge have run must leave every table as before.
TEST_P(PersonSql, MergeThatFailsHalfwayChangesNothing) {
    // The trigger refuses only updates that set DeceasedName in PersonEr, so the failure comes
    // from that one statement. The full merge reports it in two messages and returns false instead
    // of raising.
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE OF DeceasedName ON PersonEr", "refused");
    const QString before = All();
    Script().ExpectMessage("Sql execution error");
    Script().ExpectMessage("Merging person 9 into person 5 failed");
    EXPECT_FALSE(SqlPersonUpdateAll(5, 9));
    EXPECT_EQ(All(), before);
}

TEST_P(PersonSql, FailedDirectCopyRaisesAfterUndoingItsFold) {
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE OF Name ON Payor", "refused");
    const QString before = All();
    Script().ExpectMessage("Merging person 9 into person 5 failed");
    // Called directly, the payor copy shows the merge message and then raises, unlike the full
    // merge. The fold of payor 109 must be undone as well, or the dump would show it under person
    // 5.
    EXPECT_THROW(SqlPersonUpdateOther(5, 9), EDatabaseError);
    EXPECT_EQ(All(), before);
}

TEST_P(PersonSql, ContractTableNameCannotCarryMoreSql) {
    const QString before = All();
    Script().ExpectMessage("is not a contract table");
    // A table name cannot be bound as a parameter, so it has to be recognised as a contract table
    // before it is used. The answer is -1, which a caller can tell from 0 rows changed.
    EXPECT_EQ(SqlPersonUpdateContract("Atneed set DeceasedName = 'x'; --", 5, 0), -1);
    EXPECT_EQ(All(), before);
}

TEST_P(PersonSql, ChangeIdMovesOnlyThePersonRow) {
    // The new id comes first and the old one second. Links keep pointing at 12, so a caller that
    // wants them to follow must update them separately. After the shorter call, the row with id 40
    // must still be there exactly once.
    SqlPersonChangeId(40, 12, nullptr);
    EXPECT_EQ(Count("Person", "PersonID = 40 AND LastName = 'Lee'"), 1);
    EXPECT_EQ(Count("PersonEr", "PersonID = 12"), 2);
    SqlPersonChangeId(40, nullptr);
    EXPECT_EQ(Count("Person", "PersonID = 40"), 1);
}

TEST_P(PersonSql, EmptyPersonsAreRemovedWithAStatusLine) {
    // Ids 0 and null are removed even though those rows have a first name. Row 20 goes because an
    // address does not make up for missing names, while a middle name alone (21) or a last name
    // alone (22) is enough to stay. That makes 3 removed.
    Exec("INSERT INTO Person (PersonID, FirstName, MiddleName, LastName, Address1) VALUES "
         "(0, 'Zero', NULL, NULL, NULL), (NULL, 'Null', NULL, NULL, NULL), (20, NULL, NULL, NULL, '2 Oak St'), "
         "(21, NULL, 'Only', NULL, NULL), (22, NULL, NULL, 'Last', NULL)");
    QORDBRichEdit log;
    EXPECT_EQ(SqlRemoveEmptyPersons(&log), 3);
    EXPECT_EQ(qor::test::RowsText(*db, "SELECT PersonID FROM Person ORDER BY PersonID", " ", ","), "5,9,12,21,22");
    const QStringList lines = log.toPlainText().split('\n');
    // An ASSERT, because at(1) and at(2) below need at least three lines; an EXPECT would carry on
    // and index past the end.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(1), "Removing empty records from Person -----------");
    EXPECT_EQ(lines.at(2), "\t3 empty Person records removed");
}

}  // namespace

// Runs the whole suite once per engine, which is why a test whose outcome depends on the engine
// asks GetParam().
INSTANTIATE_TEST_SUITE_P(Engines, PersonSql, qor::test::AllEngines(), qor::test::EngineTestName);
