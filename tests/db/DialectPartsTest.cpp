// The system's own SQL texts, in the server dialect, run against fixture rows in a data folder
// made from the system's schema: date ranges across month and year ends, Empty() on null and
// empty values, booleans, top, the name expressions, updates from joined tables, renumbering
// and values with a quote. On each engine.
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngines.h"

#include <gtest/gtest.h>

using namespace qor::db;

namespace {

// The null-safe joins the SQL builders write around name and city columns.
QString Cat(const QString& a, const QString& separator, const QString& b)
{
    // A null side drops out together with its separator, and two nulls give null. An empty string
    // still counts as a value: 'Mary' joined by a space to '' gives 'Mary ' with a trailing blank,
    // which the trim of the next outer join takes off again. Each operand is written into the text
    // three times, so it has to be an expression that can be repeated.
    return QString("case when %1 is null then %3 when %3 is null then %1 else concat(concat(trim(%1), %2), trim(%3)) end")
        .arg(a, separator, b);
}
// Separators are passed as SQL literals with their own quotes, because Cat puts them into the
// statement unchanged.
QString SpaceCat(const QString& a, const QString& b) { return Cat(a, "' '", b); }
QString CommaCat(const QString& a, const QString& b) { return Cat(a, "', '", b); }
QString PrefixFirstMiddleLast(const QString& p)
{
    // The first, middle and last names are joined first, so the prefix stands before the whole
    // name and the comma comes just before the suffix. Person 1, whose middle name is null, goes
    // from 'John' to 'John Smith', then 'Mr. John Smith', then 'Mr. John Smith, Jr'.
    const QString fml = SpaceCat(SpaceCat(p + ".FirstName", p + ".MiddleName"), p + ".LastName");
    return CommaCat(SpaceCat(p + ".Prefix", fml), p + ".Suffix");
}
// The columns carry no table name, so the same text reads Person in one statement and Places in
// another. It fits only where City and State are unambiguous among the joined tables.
const QString kCityState = CommaCat("City", "State");
// A bracketed list to be put straight after "in". It separates link rows that point to a place
// from those that point to a person, since both keep their number in PersonEr.PersonID.
const QString kPlaceBonds = "('Funeral Home', 'Cemetery', 'Service Location')";

class DialectPartsTest : public ::testing::TestWithParam<qor::test::Engine> {
protected:
    // Each test starts from these rows in a new database, so tests may change or delete them
    // freely. The counts and IDs expected below are worked out from this data; a changed or added
    // row shifts results in several tests at once.
    void SetUp() override
    {
        // No table list is passed, unlike a database opened with its own definitions, yet the
        // inserts below need the system's tables to exist already.
        db = Database::Open(qor::test::NewDataLocation(GetParam(), temp.File("data")));
        // The four rows cover the four combinations of HasPreneed and IsAtneed, and their dates
        // lie on both sides of two year ends. Case 4 has no name, for the tests of Empty().
        db->Execute("insert into Funeral (DeceasedID, DeceasedName, DeathDate, FuneralNo, HasPreneed, IsAtneed) values "
                    "(1, 'Smith, John', '9/15/2008', '2008-0001', True, True), "
                    "(2, 'O''Brien, Mary', '10/1/2008', '2008-0002', False, True), "
                    "(3, 'Jones, Al', '12/31/2007', '2007-0099', True, False), "
                    "(4, null, '1/1/2009', '2009-0001', False, False)");
        // Each person lacks something different: 1 has a null middle name, 2 an empty one, 3 no
        // first name, and 4 no name at all but a city. The numbers match the DeceasedID values in
        // Funeral, which is what the joined updates rely on.
        db->Execute("insert into Person (PersonID, Prefix, LastName, FirstName, MiddleName, Suffix, LastFirstMiddle, "
                    "City, State, DeathDate) values "
                    "(1, 'Mr.', 'Smith', 'John', null, 'Jr', 'Smith, John', 'Springfield', 'IL', '9/15/2008'), "
                    "(2, null, 'O''Brien', 'Mary', '', null, 'O''Brien, Mary', null, 'NY', '10/1/2008'), "
                    "(3, null, 'Jones', null, 'Q', null, 'Jones', null, null, null), "
                    "(4, null, null, null, null, null, null, 'Nowhere', null, null)");
        // The IDs are text, though they hold digits. Contract 10 is unpaid, 20 was paid off in
        // October, and 30 was paid off on the last day of September.
        db->Execute("insert into Atneed (ID, DeceasedId, LocationId, SaleDate, FinalPaymentDate, CurrentBalance, BadDebt) values "
                    "('10', 1, 5, '9/20/2008', null, 100, False), ('20', 2, 5, '10/2/2008', '10/15/2008', 0, False), "
                    "('30', 3, 7, '1/5/2008', '9/30/2008', 50, True)");
        // ID links a transaction to its contract in Atneed. The row with ID '0' has no contract,
        // so joins leave it out and the deletion test has something to remove.
        db->Execute("insert into AnXactions (ID, date, SaleCode, Amount, ContractNo, OnContract) values "
                    "('10', '9/20/2008', 'SV100', 500, 'C1', True), ('10', '10/3/2008', 'PY1', 200, 'C1', False), "
                    "('20', '10/2/2008', 'PN2', 50, 'C2', True), ('30', '1/5/2008', 'SV100', 75, 'C3', True), "
                    "('0', '1/6/2008', 'SV100', 1, 'C4', True)");
        // Person 9 is linked as a cemetery and has no row in Person or Places. The tests that
        // rebuild places depend on that gap.
        db->Execute("insert into PersonEr (DeceasedID, PersonID, Bond, Relationship, OnObit, Deceased, Pallbearer, DeathDate) "
                    "values (1, 2, 'Relative', 'Wife', True, False, False, '9/15/2008'), "
                    "(1, 3, 'Relative', 'Father', True, True, True, '9/15/2008'), "
                    "(2, 1, 'Informant', null, False, False, False, '10/1/2008'), "
                    "(1, 9, 'Cemetery', null, False, False, False, '9/15/2008')");
    }

    // Reads only the first column of each row, in the order the query gives, so a query with
    // several rows needs its own "order by" to be compared with a list.
    std::vector<int> Ids(const QString& sql, const std::vector<Variant>& params = {})
    {
        std::vector<int> ids;
        for (const auto& row : db->Query(sql, params).rows)
            ids.push_back(row.at(0).AsInteger());
        return ids;
    }

    // Reads only the first column. A null becomes "<null>", so an expected list can tell it from
    // an empty string. Date columns come out year first, as in 2008-01-05, although the statements
    // write them month first.
    QStringList Texts(const QString& sql)
    {
        QStringList texts;
        for (const auto& row : db->Query(sql).rows)
            texts << (row.at(0).IsNull() ? QString("<null>") : row.at(0).AsString());
        return texts;
    }

    // Declared before db and so destroyed after it: the fixture lets go of its database before the
    // folder object goes.
    qor::test::TempFolder temp;
    std::shared_ptr<Database> db;
};

}  // namespace

TEST_P(DialectPartsTest, DateRangesAcrossMonthAndYearEnds)
{
    struct Case {
        const char* where;
        std::vector<int> ids;
    };
    // Both ends of a range belong to it, and the values must compare as dates. Compared as text,
    // '10/1/2008' would sort before '9/1/2008' and the second range would find nothing.
    const Case cases[] = {
        {"DeathDate >= '9/1/2008' and DeathDate <= '9/30/2008'", {1}},
        {"DeathDate >= '9/1/2008' and DeathDate <= '10/31/2008'", {1, 2}},  // '10/1/2008' comes after '9/1/2008'
        {"DeathDate >= '10/1/2008'", {2, 4}},
        {"DeathDate <= '12/31/2007'", {3}},
        {"DeathDate >= '12/1/2007' and DeathDate <= '1/31/2009'", {1, 2, 3, 4}},
        {"DeathDate >= '12/31/2007' and DeathDate <= '1/1/2008'", {3}},
        {"DeathDate between '12/31/2008' and '1/1/2009'", {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(QString("select DeceasedID from Funeral where %1 order by DeceasedID").arg(c.where)), c.ids) << c.where;
}

TEST_P(DialectPartsTest, FuneralCountsAndTheLatestCase)
{
    auto count = [&](const char* where) {
        // A count without grouping gives one row even when nothing matches, so at(0) has a value
        // to read and "top 1" changes nothing.
        return Ids(QString("select top 1 Count(*) as FuneralCount from Funeral where %1").arg(where)).at(0);
    };
    EXPECT_EQ(count("IsAtneed = True"), 2);
    EXPECT_EQ(count("HasPreneed = True"), 2);
    EXPECT_EQ(count("HasPreneed = True and IsAtneed = False"), 1);
    EXPECT_EQ(count("HasPreneed = False and IsAtneed = False"), 1);
    // Case 4 is the latest, dated 1/1/2009. As text that date would sort below '9/15/2008', and
    // another case would come first.
    const ResultSet latest = db->Query("select top 1 DeceasedName, FuneralNo, DeathDate from Funeral order by DeathDate desc");
    ASSERT_EQ(latest.rows.size(), 1u);
    EXPECT_EQ(latest.rows[0][1].AsString(), "2009-0001");
    // The sort uses the alias given to the date column, written in another case than in the select
    // list. The latest transaction is the payment of 10/3/2008 on contract C1.
    const ResultSet sale = db->Query("select top 1 ContractNo, date as SaleDate from anxactions order by saledate desc");
    EXPECT_EQ(sale.rows.at(0).at(0).AsString(), "C1");
}

TEST_P(DialectPartsTest, EmptyOnNullAndEmptyValues)
{
    // Smith's middle name is null and O'Brien's is an empty string; Empty() must accept both.
    // Jones has a middle name, and person 4 fails on the last name.
    EXPECT_EQ(Texts("select LastName from Person where Empty(MiddleName) and not Empty(LastName) order by LastName"),
              QStringList({"O'Brien", "Smith"}));
    // Receivables still open in a range: unpaid, or paid off after its start.
    EXPECT_EQ(Ids("select contract.ID from Atneed as contract where ((Empty(contract.FinalPaymentDate) or "
                  "contract.FinalPaymentDate >= '10/1/2008') and contract.SaleDate <= '10/31/2008') order by 1"),
              std::vector<int>({10, 20}));
    EXPECT_EQ(Ids("select DeceasedID from Funeral where Empty(DeceasedName)"), std::vector<int>({4}));
}

TEST_P(DialectPartsTest, NameExpressionsAndRelativeFilters)
{
    // Mary's empty middle name leaves no double space, Jones without a first name starts at the
    // middle initial, and a person with no name parts gives null rather than an empty text.
    EXPECT_EQ(Texts("select " + PrefixFirstMiddleLast("Person") + " from Person order by PersonID"),
              QStringList({"Mr. John Smith, Jr", "Mary O'Brien", "Q Jones", "<null>"}));
    // With one half missing the other stands alone without a comma, as 'NY' and 'Nowhere' show;
    // with both missing the result is null.
    EXPECT_EQ(Texts("select " + kCityState + " from Person order by PersonID"),
              QStringList({"Springfield, IL", "NY", "<null>", "Nowhere"}));
    struct Case {
        const char* condition;
        std::vector<int> persons;
    };
    // Persons 2 and 3 are the relatives of case 1, so each condition has to tell the wife from the
    // father. The date range leaves out the link row of case 2, dated 10/1/2008.
    const Case cases[] = {
        {"OnObit = True and Deceased = False", {2}},
        {"Deceased = False and (lcase(Relationship) in ('wife' , 'husband' , 'spouse'))", {2}},
        {"lcase(Relationship) = 'father'", {3}},
        {"Pallbearer = True", {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(QString("select PersonID from PersonEr where (( Bond = 'Relative') and (%1)) and "
                              "(DeathDate >= '9/1/2008' and DeathDate <= '9/30/2008') order by PersonID").arg(c.condition)),
                  c.persons) << c.condition;
    }
    // Equality on text respects case: the stored bond is 'Relative'. That is why the conditions
    // above put Relationship through lcase before comparing it.
    EXPECT_TRUE(Ids("select PersonID from PersonEr where Bond = 'relative'").empty());
    EXPECT_EQ(Texts("select convert(PersonID, SQL_CHAR) from Person where convert('3', SQL_INTEGER) = PersonID"),
              QStringList({"3"}));
}

TEST_P(DialectPartsTest, CannedListsOfCasesAndContracts)
{
    // Texts checks the first column, but the whole select list has to be accepted, including
    // columns the fixture never fills.
    EXPECT_EQ(Texts("Select FuneralNo, DeceasedName, DeathDate, CustomGroup, ServiceClass, ServiceType, IsAtneed, "
                    "HasPreneed, DeceasedId from Funeral where IsAtneed = True and DeathDate >= '9/1/2008' and "
                    "DeathDate <= '12/31/2008' order by FuneralNo, DeceasedName"),
              QStringList({"2008-0001", "2008-0002"}));
    // Contract 20 has a zero balance and drops out. The remaining two sort by date, with January
    // before September.
    EXPECT_EQ(Texts("Select SaleDate, ContractNo, DeceasedName, CurrentBalance, OriginalCharge, Payor, LastPaymentDate, "
                    "FinalPaymentDate, EndOfGrace, BadDebt,  FuneralNo, DeceasedId from atneed where "
                    "CurrentBalance <> 0 and (SaleDate >= '1/1/2008' and SaleDate <= '12/31/2008') order by SaleDate"),
              QStringList({"2008-01-05", "2008-09-20"}));
    // Two contracts that differ in balance and sale date, so the filter below keeps P1 and drops
    // P2 on either ground: P2 owes nothing and was sold a day after the range ends.
    db->Execute("insert into Preneed (PreneedID, ContractNo, DeceasedID, SaleDate, CurrentBalance, FundingType, Status) "
                "values ('40', 'P1', 1, '2/1/2008', 25, 'Trust', 'Active'), ('50', 'P2', 2, '3/1/2008', 0, 'Trust', 'Active')");
    const QString preneedList = "Select ContractNo, SaleDate, DeceasedName, DeathDate, TransferDate, OriginalCharge, "
                                "CurrentBalance, FinalPaymentDate, LastPaymentDate, FundingType, Status, FuneralNo,  "
                                "DeceasedId from preneed join person on deceasedid = personid where %1 order by ContractNo";
    EXPECT_EQ(Texts(preneedList.arg("CurrentBalance > 0 and FundingType = 'Trust' and Status = 'Active' and "
                                    "(SaleDate >= '1/1/2008' and SaleDate <= '2/29/2008')")),
              QStringList({"P1"}));
    EXPECT_TRUE(Texts(preneedList.arg("BadDebt = True")).isEmpty());
    // How many cases use an ID, leaving out the case being edited.
    EXPECT_EQ(Ids("Select count(distinct DeceasedId) as Cases from PersonEr where PersonId = 3"), std::vector<int>({1}));
    // Contracts 10 and 20 use location 5. Leaving out case 2, as if it were being edited, leaves
    // one.
    EXPECT_EQ(Ids("Select count(distinct DeceasedId) as Cases from atneed where LocationId = 5 and DeceasedId <> 2"),
              std::vector<int>({1}));
}

TEST_P(DialectPartsTest, ContractSumsBySaleCodePatterns)
{
    // The "case" has no "else", so a code that is neither PN nor PY adds null, which sum()
    // ignores. Contract 10 is due 500 + 200 = 700, of which 200 is PY; contract 20 has a single PN
    // amount of 50, counted as -50.
    const ResultSet sums = db->Query(
        "Select xactions.ID, contract.ID, sum(Amount) as Due\n"
        ", sum(case when SaleCode like 'PN%' then 0 - xactions.Amount when SaleCode like 'PY%' then xactions.Amount end) as PYtest\n"
        "from Atneed as contract join anxactions as xactions on contract.ID = xactions.ID\n"
        "Where (xactions.date <= '10/31/2008') and ((SaleCode not like '%PM%'))\n"
        "Group by xactions.ID, contract.ID order by 1");
    ASSERT_EQ(sums.rows.size(), 3u);
    EXPECT_DOUBLE_EQ(sums.rows[0][2].AsFloat(), 700);
    EXPECT_DOUBLE_EQ(sums.rows[0][3].AsFloat(), 200);
    EXPECT_DOUBLE_EQ(sums.rows[1][3].AsFloat(), -50);
    // The payment PY1 passes the patterns but is not on the contract, so contract 10 comes to 500
    // and not 700. Contract 20 has only a PN code and forms no group, which leaves two.
    const ResultSet original = db->Query(
        "Select xactions.ID, sum(Amount) as Amount\nfrom Atneed as contract join anxactions as xactions on "
        "contract.ID = xactions.ID\nWhere (xactions.date <= '10/31/2008') and ((SaleCode like 'SV%') or "
        "(SaleCode like 'P%')) and ((SaleCode not like 'PN%')) and (OnContract = True)\nGroup by xactions.ID");
    ASSERT_EQ(original.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(original.rows[0][1].AsFloat(), 500);
    // Sale codes are case-sensitive text: a lower-case pattern finds nothing.
    EXPECT_TRUE(Ids("select ID from AnXactions where SaleCode like 'sv%'").empty());
}

TEST_P(DialectPartsTest, PersonCopiesAndMerges)
{
    // A link row for a person 12 who has no row in Person, to be merged into person 1.
    db->Execute("insert into PersonEr (DeceasedID, PersonID, Bond) values (12, 12, 'Informant')");
    db->Execute("update Person set City = 'Springfield Township Heights', State = 'Illinois North' where PersonID = 1");
    EXPECT_EQ(db->Execute("Update PersonEr set personid = 1 where personid = 12"), 1);
    // The updated table is named again in the "from" clause and must mean the same row there, not
    // a second, independent reading of the table. Two link rows belong to person 1 by now: the one
    // of case 2 and the one just moved from 12.
    EXPECT_EQ(db->Execute("Update PersonEr set SearchName = LastFirstMiddle, PersonName = " + PrefixFirstMiddleLast("Person")
                          + ", CityState = Substring(" + kCityState + ",1,40) from person inner join PersonEr on "
                          "PersonEr.personid = person.personid where PersonEr.personid = 1"), 2);
    // City, comma and state run past 40 characters: 'Springfield Township Heights' takes 28, the
    // separator 2, which leaves 10 for 'Illinois N'.
    EXPECT_EQ(Texts("select PersonName || '|' || SearchName || '|' || CityState from PersonEr where PersonID = 1"),
              QStringList({"Mr. John Smith, Jr|Smith, John|Springfield Township Heights, Illinois N",
                           "Mr. John Smith, Jr|Smith, John|Springfield Township Heights, Illinois N"}));
    // The link row of person 2 lies outside the "where" and stays untouched.
    EXPECT_TRUE(Texts("select SearchName from PersonEr where PersonID = 2") == QStringList({"<null>"}));
    // Both tables have a deathdate column, so each side of the assignment names its table, while
    // LastFirstMiddle can stand alone.
    db->Execute("Update PersonEr set DeceasedName = LastFirstMiddle, PersonEr.deathdate = person.deathdate from person "
                "inner join PersonEr on deceasedid = person.personid where deceasedid = 2");
    EXPECT_EQ(Texts("select DeceasedName || ' ' || DeathDate from PersonEr where DeceasedID = 2"),
              QStringList({"O'Brien, Mary 2008-10-01"}));
    db->Execute("update Person set LastFirstMiddle = 'Smyth, John' where PersonID = 1");
    EXPECT_EQ(db->Execute("Update Atneed set DeceasedName = LastFirstMiddle from person inner join Atneed on "
                          "deceasedid = personid where PersonId = 1"), 1);
    // Preneed has no rows in this test; an update that joins to an empty table counts 0 and is no
    // error.
    EXPECT_EQ(db->Execute("Update Preneed set DeceasedName = LastFirstMiddle from person inner join Preneed on "
                          "deceasedid = personid"), 0);
    EXPECT_EQ(Texts("select DeceasedName from Atneed order by ID"), QStringList({"Smyth, John", "<null>", "<null>"}));
    db->Execute("insert into Payor (PayorID, PersonID) values (70, 1), (71, 2)");
    // Name is assembled from Person's columns, while Payor has a FirstName and LastName of its
    // own. The table name passed to PrefixFirstMiddleLast keeps the two apart.
    db->Execute("Update Payor set Payor.FirstName = Person.FirstName, Payor.LastName = Person.LastName, Payor.Name = "
                + PrefixFirstMiddleLast("Person") + ", Payor.SortName = Person.LastFirstMiddle, Payor.Address1 = "
                "Person.Address1, Payor.Address2 = Person.Address2, Payor.City = Person.City, Payor.State = Person.State, "
                "Payor.Zip = Person.Zip, Payor.Phone = Person.Phone, Payor.Cell = Person.Cell, Payor.EMail = Person.EMail, "
                "Payor.SSN = Person.SSN from Person inner join Payor on Payor.personid = Person.personid where "
                "Person.PersonId = 1");
    // Payor 71 belongs to person 2 and was not updated. Its name is null, and "||" with a null
    // gives null for the whole text.
    EXPECT_EQ(Texts("select Name || '|' || SortName from Payor order by PayorID"),
              QStringList({"Mr. John Smith, Jr|Smyth, John", "<null>"}));
    EXPECT_EQ(db->Execute("update Person set personid = 13 where personid = 4"), 1);
}

TEST_P(DialectPartsTest, CaseNumbersReachLinksAndContracts)
{
    db->Execute("update Funeral set FuneralNo = '2008-0101' where DeceasedID = 1");
    // Ends after the join condition, so it runs as it is for all cases or with a "where" added for
    // one.
    const QString atneed = "Update Atneed set Atneed.FuneralNo = Funeral.FuneralNo from Funeral inner join Atneed on "
                           "Funeral.deceasedid = Atneed.DeceasedId";
    EXPECT_EQ(db->Execute(atneed + " where Funeral.deceasedid = 1"), 1);
    EXPECT_EQ(Texts("select FuneralNo from Atneed order by ID"), QStringList({"2008-0101", "<null>", "<null>"}));
    // Without the "where" each contract finds its case, and the row already set is counted again:
    // 3, not 2.
    EXPECT_EQ(db->Execute(atneed), 3);
    EXPECT_EQ(Texts("select FuneralNo from Atneed order by ID"), QStringList({"2008-0101", "2008-0002", "2007-0099"}));
    // replace() changes the string it is called on, hence the copy. It swaps each "Atneed", in the
    // target, the assignment and the join alike; "Funeral.FuneralNo" has no such text and stays.
    EXPECT_EQ(db->Execute(QString(atneed).replace("Atneed", "Preneed") + " where Funeral.deceasedid = 1"), 0);
    EXPECT_EQ(db->Execute("Update PersonEr set PersonEr.FuneralNo = Funeral.FuneralNo from Funeral inner join PersonEr on "
                          "Funeral.deceasedid = PersonEr.DeceasedId"), 4);
    EXPECT_EQ(Texts("select distinct FuneralNo from PersonEr where DeceasedID = 1"), QStringList({"2008-0101"}));
    // Copies nulls too: whatever Person holds replaces what the case had. Case 3 changes from
    // 'Jones, Al' to 'Jones' and loses its date of death, because person 3 has none.
    db->Execute("Update Funeral set DeceasedName = LastFirstMiddle, Funeral.deathdate = person.deathdate from person inner "
                "join Funeral on deceasedid = person.personid");
    EXPECT_EQ(Texts("select DeceasedName from Funeral order by DeceasedID"),
              QStringList({"Smith, John", "O'Brien, Mary", "Jones", "<null>"}));
    EXPECT_EQ(Texts("select DeathDate from Funeral where DeceasedID = 3"), QStringList({"<null>"}));
}

TEST_P(DialectPartsTest, PlacesRebuiltMergedAndCopied)
{
    // Place 9 is now linked twice, as a cemetery and as a service location, which lets the steps
    // below show which bond wins. Place 8 is linked once.
    db->Execute("insert into PersonEr (DeceasedID, PersonID, Bond, SearchName) values "
                "(2, 9, 'Service Location', 'Oak Hill Cemetery and Chapel of the Pines'), (3, 8, 'Service Location', 'Elm')");
    // Gives both link rows of place 9 the same name, so the name taken for the place does not
    // depend on which row is read.
    db->Execute("update PersonEr set SearchName = 'Oak Hill Cemetery and Chapel of the Pines' where PersonID = 9");
    db->Execute("insert into Places (ID, Name, Bond, City, State) values (8, 'Elm Chapel', 'Funeral Home', 'Troy', 'OH')");
    const QString bonds = "PersonEr.Bond in " + kPlaceBonds;
    // Only number 9 is added, once despite its two links: 8 is in Places already, and the other
    // links have bonds that are not places. A null ID in Places would make "not in" true for no
    // row.
    EXPECT_EQ(db->Execute("insert into places (id) select distinct personid from personer where " + bonds
                          + " and personer.personid <> 0 and personer.personid not in (select distinct id from places)"), 1);
    // The order of this step and the next decides the bond. Place 9 takes 'Cemetery' here, and the
    // next step fills only bonds still null, so it finds nothing left. The other way round, 9
    // would become a service location.
    EXPECT_EQ(db->Execute("update places set places.bond = personer.bond from personer where personid = id and  " + bonds
                          + " and personer.bond <> 'Service Location' and places.bond is null"), 1);
    EXPECT_EQ(db->Execute("update places set places.bond = personer.bond from personer where personid = id and  " + bonds
                          + " and personer.bond = 'Service Location' and places.bond is null"), 0);
    // Two link rows match place 9, yet the updated place counts once. The name is cut at 38
    // characters, in the middle of 'Pines'.
    EXPECT_EQ(db->Execute("update places set places.name = Substring(trim(searchname), 1, 38) from personer where "
                          "personid = id and places.name is null and " + bonds), 1);
    EXPECT_EQ(Texts("select Bond || '|' || Name from Places where ID = 9"),
              QStringList({"Cemetery|Oak Hill Cemetery and Chapel of the Pi"}));
    // Place 9 merged into place 8: its link rows and bookkeeping rows move, then the copies follow.
    db->Execute("insert into books (SaleCode, Location) values ('SV100', 9)");
    // The bond filter matters because persons and places share this column: without it, the links
    // of a person numbered 9 would move as well.
    EXPECT_EQ(db->Execute("Update PersonEr set personid = 8 where personid = 9 and " + bonds), 2);
    EXPECT_EQ(db->Execute("Update Books set Location = 8 where Location = 9"), 1);
    // Here the filter on the place is part of the join condition instead of a "where". Place 8 has
    // three links by now: its own and the two taken over from 9.
    EXPECT_EQ(db->Execute("Update PersonEr set SearchName = Substring(Name, 1, 80), PersonName = Name, CityState = "
                          + kCityState + " from Places inner join PersonEr on PersonEr.personid = id and Places.Bond in "
                          + kPlaceBonds + " and PersonEr.personid = 8"), 3);
    EXPECT_EQ(Texts("select distinct SearchName || '|' || CityState from PersonEr where PersonID = 8"),
              QStringList({"Elm Chapel|Troy, OH"}));
    db->Execute("update Atneed set LocationId = 8 where LocationId = 7");
    EXPECT_EQ(db->Execute("Update Atneed set Location = Name from Places inner join Atneed on Places.Id = Atneed.LocationId "
                          "where LocationId = 8"), 1);
    EXPECT_EQ(Texts("select Location from Atneed where ID = '30'"), QStringList({"Elm Chapel"}));
    // Both places have an ID and a name at this point, so the cleanup removes none. Place 9 itself
    // is still there; only its references moved.
    EXPECT_EQ(db->Execute("Delete from Places where Id is null or Id = 0 or Name is null"), 0);
}

TEST_P(DialectPartsTest, DeletionsOfEmptyKeysAndBadRows)
{
    db->Execute("insert into Person (PersonID, LastName) values (0, 'Zero'), (null, 'Nobody')");
    // Three rows go, each for its own reason: number 0, number null, and person 4, whose three
    // names are null. Persons 2 and 3 lack single parts and stay.
    EXPECT_EQ(db->Execute("Delete from Person where PersonId is null or PersonId = 0 or (FirstName is null and "
                          "MiddleName is null and LastName is null)"), 3);
    EXPECT_EQ(Ids("select PersonID from Person order by PersonID"), std::vector<int>({1, 2, 3}));
    // ID is a character field compared with the number 0, which must match the text '0'.
    EXPECT_EQ(db->Execute("Delete from AnXactions where ID is null or ID = 0"), 1);
}

TEST_P(DialectPartsTest, IdsShiftedByAnOffset)
{
    EXPECT_EQ(db->Execute("Update Person set PersonId = PersonId + 1000"), 4);
    EXPECT_EQ(db->Execute("Update Atneed set DeceasedId = DeceasedId + 1000"), 3);
    // The offset is put after a fixed plus sign, so a negative one reads "+ -1". Case 1 becomes 0,
    // which is accepted here.
    EXPECT_EQ(db->Execute("Update Funeral set DeceasedId = DeceasedId + -1"), 4);
    EXPECT_EQ(Ids("select DeceasedID from Funeral order by 1"), std::vector<int>({0, 1, 2, 3}));
    // Contract IDs are digits in a character field.
    db->Execute("update Atneed set ID = '000000000010' where ID = '10'");
    // The text is turned into a number, shifted and turned back, so leading zeros are lost:
    // '000000000010' becomes 10, then 1010, and is stored as '1010'.
    EXPECT_EQ(db->Execute("Update Atneed set Id = convert(convert(Id, SQL_INTEGER)+1000, SQL_CHAR)"), 3);
    EXPECT_EQ(Texts("select ID from Atneed order by DeceasedID"), QStringList({"1010", "1020", "1030"}));
    // The same shift with no blank before the minus: "+-5" must read as adding -5. The ID '0'
    // becomes '-5', sign included.
    EXPECT_EQ(db->Execute("Update AnXactions set Id = convert(convert(Id, SQL_INTEGER)+-5, SQL_CHAR)"), 5);
    EXPECT_EQ(Texts("select ID from AnXactions order by Amount"), QStringList({"-5", "15", "25", "5", "5"}));
    EXPECT_EQ(db->Execute("Update Places set ID = 5 where Id = 3"), 0);
}

// A contract ID that is not all digits reads as the number it begins with, 0 without one, on
// both engines: the renumbering counts such IDs by converting them and back.
TEST_P(DialectPartsTest, TextsThatAreNotAllDigitsConvertToTheNumberTheyBeginWith)
{
    db->Execute("update Atneed set ID = '00000000012A' where ID = '10'");
    db->Execute("update Atneed set ID = ' -7x' where ID = '20'");
    db->Execute("update Atneed set ID = 'abc' where ID = '30'");
    // Leading zeros and a leading blank are passed over, a minus sign counts, and reading stops at
    // the first other character: '00000000012A' gives 12, ' -7x' gives -7, and 'abc' gives 0
    // instead of an error.
    EXPECT_EQ(Texts("select convert(ID, SQL_INTEGER) from Atneed order by DeceasedID"), QStringList({"12", "-7", "0"}));
    // An ID that does not survive the way to a number and back is one the renumbering would alter
    // beyond the shift. All three do here.
    EXPECT_EQ(Texts("select count(*) from Atneed where ID <> convert(convert(ID, SQL_INTEGER), SQL_CHAR)"),
              QStringList({"3"}));
    // A null converts to null and not to 0, unlike a text without digits.
    EXPECT_EQ(Texts("select convert(DeathDate, SQL_CHAR) from Person where convert(null, SQL_INTEGER) is null and "
                    "PersonID = 1"),
              QStringList({"2008-09-15"}));
}

TEST_P(DialectPartsTest, ValuesWithAQuote)
{
    EXPECT_EQ(Ids("select PersonID from Person where LastName = 'O''Brien'"), std::vector<int>({2}));
    // A bound value is given as it is, with a single quote; doubling it is needed only inside a
    // literal.
    EXPECT_EQ(Ids("select PersonID from Person where LastName = ?", {QString("O'Brien")}), std::vector<int>({2}));
    // Placed in a literal without quoting, this text would close it and start a second statement.
    // It must be stored as plain text, and the count of persons checked below must stay 4.
    const QString hostile = "x'); delete from Person; --";
    db->Execute("update Atneed set Location = " + QuoteSqlText(hostile) + " where ID = '10'");
    EXPECT_EQ(Texts("select Location from Atneed where ID = '10'"), QStringList({hostile}));
    EXPECT_EQ(Ids("select count(*) from Person").at(0), 4);

    // A NUL inside a value neither ends the statement nor the value. The server's text holds
    // no NUL: there the value is refused, never stored cut short at it.
    const QString withNul = QString("Lee") + QChar(u'\0') + "'s";
    if (GetParam() == qor::test::Engine::Postgres) {
        EXPECT_THROW(db->Execute("update Atneed set Location = " + QuoteSqlText(withNul) + " where ID = '10'"),
                     EADSDatabaseError);
        EXPECT_THROW(db->Execute("update Atneed set Location = ? where ID = '10'", {withNul}), EADSDatabaseError);
        // Both refused updates leave the row as it was, still with the earlier value.
        EXPECT_EQ(Texts("select Location from Atneed where ID = '10'"), QStringList({hostile}));
        return;
    }
    db->Execute("update Atneed set Location = " + QuoteSqlText(withNul) + " where ID = '10'");
    EXPECT_EQ(Texts("select Location from Atneed where ID = '10'"), QStringList({withNul}));
    // The comparison must cover the text after the NUL too, so the row is found by its full value.
    EXPECT_EQ(Texts("select ID from Atneed where Location = " + QuoteSqlText(withNul)), QStringList({"10"}));
}

TEST_P(DialectPartsTest, PackAndReindexProcedures)
{
    // The table may be given as a file name or, as in the next call, by its bare name in another
    // case. The procedures return 0 because they change no rows.
    EXPECT_EQ(db->Execute("Execute Procedure sp_PackTable('Person.adt')"), 0);
    EXPECT_EQ(db->Execute("Execute Procedure sp_PackTable('places')"), 0);
    EXPECT_EQ(db->Execute("Execute Procedure sp_Reindex('funeral.adt', 0)"), 0);
    // The doubled backslashes are C++ escapes, so the statement holds a plain Windows path. Folder
    // and extension are dropped, whatever their case, and the table Person remains.
    EXPECT_EQ(db->Execute("Execute Procedure sp_Reindex('C:\\Data\\Person.ADT', 0)"), 0);
    // Written as try and catch because the error's code is checked too, not just its type. FAIL()
    // records the failure and leaves the test without throwing, so it cannot land in the catch.
    try {
        db->Execute("Execute Procedure sp_PackTable('nothing.adt')");
        FAIL() << "pack of a missing table succeeded";
    } catch (const EADSDatabaseError& error) {
        EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::TableNotFound);
    }
    EXPECT_EQ(Ids("select count(*) from Person").at(0), 4);
}

// Runs each test above once for each engine, with the same rows and the same expected results;
// where the engines differ, the test asks GetParam().
INSTANTIATE_TEST_SUITE_P(Engines, DialectPartsTest, qor::test::AllEngines(), qor::test::EngineTestName);
