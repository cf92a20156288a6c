// The system's own SQL texts, in the server dialect, run against fixture rows: date ranges across
// month and year ends, Empty() on null and empty values, booleans, top, joins and updates, and
// values with a quote.
#include "EngineFixtures.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

using namespace qor::db;

namespace {

class DialectPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& db = folder.Db();
        db.Execute("insert into Funeral (DeceasedID, DeceasedName, DeathDate, FuneralNo, HasPreneed, IsAtneed) values "
                   "(1, 'Smith, John', '9/15/2008', '2008-0001', True, True), "
                   "(2, 'O''Brien, Mary', '10/1/2008', '2008-0002', False, True), "
                   "(3, 'Jones, Al', '12/31/2007', '2007-0099', True, False), "
                   "(4, null, '1/1/2009', '2009-0001', False, False)");
        db.Execute("insert into Person (LastName, FirstName, MiddleName, DeathDate, Deceased) values "
                   "('Smith', 'John', null, '9/15/2008', True), ('O''Brien', 'Mary', '', '10/1/2008', True), "
                   "('Jones', null, 'Q', null, False), (null, null, null, null, False)");
        db.Execute("insert into Atneed (ID, DeceasedId, LocationId, SaleDate, FinalPaymentDate, CurrentBalance, BadDebt) values "
                   "(10, 1, 5, '9/20/2008', null, 100, False), (20, 2, 5, '10/2/2008', '10/15/2008', 0, False), "
                   "(30, 3, 7, '1/5/2008', '9/30/2008', 50, True)");
        db.Execute("insert into AnXactions (ID, date, SaleCode, Amount, ContractNo, OnContract) values "
                   "(10, '9/20/2008', 'SV100', 500, 'C1', True), (10, '10/3/2008', 'PY1', 200, 'C1', False), "
                   "(20, '10/2/2008', 'PN2', 50, 'C2', True), (30, '1/5/2008', 'SV100', 75, 'C3', True), "
                   "(0, '1/6/2008', 'SV100', 1, 'C4', True)");
    }

    std::vector<int> Ids(const QString& sql, const std::vector<Variant>& params = {})
    {
        std::vector<int> ids;
        for (const auto& row : folder.Db().Query(sql, params).rows)
            ids.push_back(row.at(0).AsInteger());
        return ids;
    }

    QStringList Texts(const QString& sql)
    {
        QStringList texts;
        for (const auto& row : folder.Db().Query(sql).rows)
            texts << (row.at(0).IsNull() ? QString("<null>") : row.at(0).AsString());
        return texts;
    }

    test::FixtureFolder folder;
};

}  // namespace

TEST_F(DialectPartsTest, DateRangesAcrossMonthAndYearEnds)
{
    struct Case {
        const char* where;
        std::vector<int> ids;
    };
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

TEST_F(DialectPartsTest, FuneralCountsAndTheLatestCase)
{
    auto count = [&](const char* where) {
        return Ids(QString("select top 1 Count(*) as FuneralCount from Funeral where %1").arg(where)).at(0);
    };
    EXPECT_EQ(count("IsAtneed = True"), 2);
    EXPECT_EQ(count("HasPreneed = True"), 2);
    EXPECT_EQ(count("HasPreneed = True and IsAtneed = False"), 1);
    EXPECT_EQ(count("HasPreneed = False and IsAtneed = False"), 1);
    const ResultSet latest = folder.Db().Query("select top 1 DeceasedName, FuneralNo, DeathDate from Funeral order by DeathDate desc");
    ASSERT_EQ(latest.rows.size(), 1u);
    EXPECT_EQ(latest.rows[0][1].AsString(), "2009-0001");
    const ResultSet sale = folder.Db().Query("select top 1 ContractNo, date as SaleDate from anxactions order by saledate desc");
    EXPECT_EQ(sale.rows.at(0).at(0).AsString(), "C1");
}

TEST_F(DialectPartsTest, EmptyOnNullAndEmptyValues)
{
    EXPECT_EQ(Texts("select LastName from Person where Empty(MiddleName) and not Empty(LastName) order by LastName"),
              QStringList({"O'Brien", "Smith"}));
    // Receivables still open in a range: unpaid, or paid off after its start.
    EXPECT_EQ(Ids("select contract.ID from Atneed as contract where ((Empty(contract.FinalPaymentDate) or "
                  "contract.FinalPaymentDate >= '10/1/2008') and contract.SaleDate <= '10/31/2008') order by 1"),
              std::vector<int>({10, 20}));
    EXPECT_EQ(Ids("select DeceasedID from Funeral where Empty(DeceasedName)"), std::vector<int>({4}));
}

TEST_F(DialectPartsTest, NameExpressionsAndRelativeFilters)
{
    EXPECT_EQ(Texts("select case when FirstName is null then LastName when LastName is null then FirstName else "
                    "concat(concat(trim(LastName), ', '), trim(FirstName)) end from Person order by PersonID"),
              QStringList({"Smith, John", "O'Brien, Mary", "Jones", "<null>"}));
    EXPECT_EQ(Texts("select FirstName from Person where Deceased = True and (lcase(FirstName) in ('mary' , 'john')) "
                    "order by FirstName"),
              QStringList({"John", "Mary"}));
    EXPECT_EQ(Texts("select convert(PersonID, SQL_CHAR) from Person where convert('3', SQL_INTEGER) = PersonID"),
              QStringList({"3"}));
}

TEST_F(DialectPartsTest, ContractSumsBySaleCodePatterns)
{
    const ResultSet sums = folder.Db().Query(
        "Select xactions.ID, contract.ID, sum(Amount) as Due\n"
        ", sum(case when SaleCode like 'PN%' then 0 - xactions.Amount when SaleCode like 'PY%' then xactions.Amount end) as PYtest\n"
        "from Atneed as contract join anxactions as xactions on contract.ID = xactions.ID\n"
        "where xactions.date >= '9/1/2008' and xactions.date <= '10/31/2008' and ((SaleCode like 'SV%') or (SaleCode like 'P%'))\n"
        "group by xactions.ID, contract.ID order by 1");
    ASSERT_EQ(sums.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(sums.rows[0][2].AsFloat(), 700);
    EXPECT_DOUBLE_EQ(sums.rows[0][3].AsFloat(), 200);
    EXPECT_DOUBLE_EQ(sums.rows[1][3].AsFloat(), -50);
    // Sale codes are case-sensitive text: a lower-case pattern finds nothing.
    EXPECT_TRUE(Ids("select ID from AnXactions where SaleCode like 'sv%'").empty());
    EXPECT_EQ(Ids("Select count(distinct DeceasedId) as Cases from Atneed where LocationId = 5 and DeceasedId <> 2"),
              std::vector<int>({1}));
}

TEST_F(DialectPartsTest, UpdatesFromJoinedTables)
{
    Database& db = folder.Db();
    EXPECT_EQ(db.Execute("Update Atneed set Atneed.FuneralNo = Funeral.FuneralNo from Funeral inner join Atneed on "
                         "Funeral.deceasedid = Atneed.DeceasedId"), 3);
    EXPECT_EQ(Texts("select FuneralNo from Atneed order by ID"), QStringList({"2008-0001", "2008-0002", "2007-0099"}));
    db.Execute("Update Funeral set DeceasedName = LastName, Funeral.deathdate = person.deathdate from person inner join "
               "Funeral on deceasedid = person.personid");
    EXPECT_EQ(Texts("select DeceasedName from Funeral order by DeceasedID"),
              QStringList({"Smith", "O'Brien", "Jones", "<null>"}));
    EXPECT_EQ(Texts("select DeathDate from Funeral where DeceasedID = 3"), QStringList({"<null>"}));
    db.Execute("insert into Places (Id) select distinct PersonID from Person where Deceased = True");
    db.Execute("update Places set places.name = Substring(trim(LastName), 1, 3) from Person where PersonID = Id and "
               "places.name is null");
    EXPECT_EQ(Texts("select Name from Places order by Id"), QStringList({"Smi", "O'B"}));
}

TEST_F(DialectPartsTest, DeletionsOfEmptyKeysAndBadRows)
{
    Database& db = folder.Db();
    EXPECT_EQ(db.Execute("Delete from AnXactions where ID is null or ID = 0"), 1);
    EXPECT_EQ(db.Execute("Delete from Person where PersonId is null or PersonId = 0 or (FirstName is null and "
                         "MiddleName is null and LastName is null)"), 1);
    EXPECT_EQ(Ids("select count(*) from Person").at(0), 3);
}

TEST_F(DialectPartsTest, ValuesWithAQuote)
{
    Database& db = folder.Db();
    EXPECT_EQ(Ids("select PersonID from Person where LastName = 'o''brien'"), std::vector<int>({2}));
    EXPECT_EQ(Ids("select PersonID from Person where LastName = ?", {QString("O'Brien")}), std::vector<int>({2}));
    const QString hostile = "x'); delete from Person; --";
    db.Execute("update Atneed set Location = " + QuoteSqlText(hostile) + " where ID = 10");
    EXPECT_EQ(Texts("select Location from Atneed where ID = 10"), QStringList({hostile}));
    EXPECT_EQ(Ids("select count(*) from Person").at(0), 4);
}

TEST_F(DialectPartsTest, PackAndReindexProcedures)
{
    Database& db = folder.Db();
    EXPECT_EQ(db.Execute("Execute Procedure sp_PackTable('Person.adt')"), 0);
    EXPECT_EQ(db.Execute("Execute Procedure sp_Reindex('funeral.adt', 0)"), 0);
    EXPECT_EQ(db.Execute("Execute Procedure sp_Reindex('C:\\Data\\Person.ADT', 0)"), 0);
    try {
        db.Execute("Execute Procedure sp_PackTable('nothing.adt')");
        FAIL() << "pack of a missing table succeeded";
    } catch (const EADSDatabaseError& error) {
        EXPECT_EQ(error.ACEErrorCode, EADSDatabaseError::TableNotFound);
    }
    EXPECT_EQ(Ids("select count(*) from Person").at(0), 4);
}
