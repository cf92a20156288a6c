// What the people address book does to the records: the search text split into names, the
// usage check before a delete (contracts counted by their deceased), and the replace that moves
// every reference in one transaction.
#include "data/QORTable.h"
#include "editors/PersonBook.h"
#include "tests/records/PersonFixture.h"

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Checks the functions behind the people book directly, without showing a form. A search text with
// a comma is split there; without one the last word is the last name and the first word the first
// name, so "John Paul Smith" loses "Paul", and a single word is a last name. The later tests share
// a fixture with three people, count where a person is used, and then move references from one
// person to another, once with success and once with a forced failure.
TEST(PersonSearchName, SplitsIntoLastAndFirstNeverMiddle)
{
    struct Case {
        const char* text;
        const char* last;
        const char* first;
    };
    for (const Case& c : {Case{"Smith, John", "Smith", "John"}, Case{"John Paul Smith", "Smith", "John"},
                          Case{"Smith", "Smith", ""}, Case{"", "", ""}}) {
        const qor::SearchNameParts parts = qor::SplitSearchName(c.text);
        EXPECT_EQ(parts.lastName, c.last) << c.text;
        EXPECT_EQ(parts.firstName, c.first) << c.text;
    }
}

// Persons 5 and 9 play the kept and the replaced record of a replace, and 12 is an unrelated
// person who must keep her references.
class PersonBook : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        QORTable().CheckConnection();
        AddPerson(5, "Ames", "Mary");
        AddPerson(9, "Ames", "M");
        AddPerson(12, "Lee", "Ann");
    }
    // Joins the dumps of eight tables into one text, so a single comparison shows a change in any
    // of their rows.
    QString All()
    {
        QString text;
        for (const char* table : {"Person", "Funeral", "Atneed", "Preneed", "AnXactions", "PnXactions", "PersonEr", "Payor"})
            text += QString::fromLatin1(table) + ":\n" + Dump(QString::fromLatin1(table));
        return text;
    }
    int Count(const QString& table, const QString& condition) { return Int("SELECT count(*) FROM " + table + " WHERE " + condition); }
};

TEST_F(PersonBook, UsageCountsServicesAndContractsByTheirDeceased)
{
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond) VALUES (77, 12, 'Informant'), (78, 12, 'Spouse')");
    // Person 9 is the deceased of an at-need contract; the contract's location happens to be 12.
    Exec("INSERT INTO Atneed (ID, DeceasedID, DeceasedName, LocationID) VALUES ('A1', 9, 'Ames, M', 12)");
    struct Case {
        int person;
        int services, atneed, preneed;
        bool blocks;
    };
    // Person 12 counts two services but no at-need contract, because a LocationID of 12 is not a
    // person. Person 9 is blocked by one contract alone, and person 5 has no use and may be
    // deleted.
    for (const Case& c : {Case{12, 2, 0, 0, true}, Case{9, 0, 1, 0, true}, Case{5, 0, 0, 0, false}}) {
        const qor::PersonUsage usage = qor::CountPersonUsage(c.person);
        EXPECT_EQ(usage.services, c.services) << c.person;
        EXPECT_EQ(usage.atneed, c.atneed) << c.person;
        EXPECT_EQ(usage.preneed, c.preneed) << c.person;
        EXPECT_EQ(usage.Blocks(), c.blocks) << c.person;
    }
    // The text is compared exactly, including the space before the line breaks.
    EXPECT_EQ(qor::PersonUsageMessage(qor::CountPersonUsage(12)),
              "This Person appears in 2 services, 0 atneed contracts and 0 preneed contracts. \n\n"
              "Use the Maintenance button to replace this record instead.");
}

TEST_F(PersonBook, ReplaceMovesEveryReferenceToTheKeptPerson)
{
    Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName) VALUES ('F9', 9, 'old')");
    Exec("INSERT INTO Atneed (ID, DeceasedID, DeceasedName) VALUES ('A9', 9, 'old')");
    Exec("INSERT INTO Preneed (PreneedID, DeceasedID, DeceasedName) VALUES ('P9', 9, 'old')");
    Exec("INSERT INTO AnXactions (ID, DeceasedID) VALUES ('A9', 9)");
    Exec("INSERT INTO PnXactions (ID, DeceasedID) VALUES ('P9', 9)");
    Exec("INSERT INTO Payor (PayorID, PersonID, Name) VALUES (109, 9, 'old')");
    // Two rows, because PersonEr refers to people in two columns: the first has 9 as the linked
    // person, the second has 9 as the deceased.
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond) VALUES (12, 9, 'Informant'), (9, 12, 'Spouse')");
    // The kept person comes first and the replaced one second.
    EXPECT_TRUE(qor::ReplacePersonReferences(5, 9));
    // Each pair had one row with 9 before the call, so 0 rows with 9 and 1 row with 5 means it
    // moved and was neither lost nor doubled.
    for (const auto& [table, field] : {std::pair{"Funeral", "DeceasedID"}, std::pair{"Atneed", "DeceasedID"},
                                       std::pair{"Preneed", "DeceasedID"}, std::pair{"AnXactions", "DeceasedID"},
                                       std::pair{"PnXactions", "DeceasedID"}, std::pair{"Payor", "PersonID"},
                                       std::pair{"PersonEr", "PersonID"}, std::pair{"PersonEr", "DeceasedID"}}) {
        EXPECT_EQ(Count(table, QString(field) + " = 9"), 0) << table << " " << field;
        EXPECT_EQ(Count(table, QString(field) + " = 5"), 1) << table << " " << field;
    }
    // The stored copy of the name follows the ID: "old" becomes the name of person 5.
    EXPECT_EQ(Text("SELECT DeceasedName FROM Atneed WHERE ID = 'A9'"), "Ames, Mary");
    EXPECT_EQ(Count("Person", "PersonID = 9"), 1);   // the old record itself is the caller's to delete
}

// A statement failing half-way leaves every table as it was.
TEST_F(PersonBook, AReplaceThatFailsHalfwayChangesNothing)
{
    Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName) VALUES ('F9', 9, 'old')");
    Exec("INSERT INTO Payor (PayorID, PersonID, Name) VALUES (109, 9, 'old')");
    Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, DeceasedName) VALUES (9, 12, 'Spouse', 'old')");
    // The trigger aborts an update of DeceasedName in PersonEr, so the replace fails at that
    // statement while Funeral and Payor also hold references to move.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE OF DeceasedName ON PersonEr BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Taken after the rows and the trigger are in place, so the comparison at the end covers just
    // what the replace did.
    const QString before = All();
    // The failed statement is reported first, then the replace as a whole, and the false result
    // tells the caller not to go on.
    Script().ExpectMessage("Sql execution error");
    Script().ExpectMessage("Replacing person 9 with person 5 failed");
    EXPECT_FALSE(qor::ReplacePersonReferences(5, 9));
    EXPECT_EQ(All(), before);
}

}  // namespace
