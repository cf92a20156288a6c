/*
 * Checks the helpers that build pieces of SQL: literals, conditions, date ranges, sums, field
 * lists and name expressions. Most tests are tables of calls beside their exact expected text, run
 * through one shared comparison. A recurring rule is that an absent input, such as a zero date, a
 * zero id or an empty list, gives empty text, so pieces can be joined without checking them first.
 */
#include "foundation/Qorsql.h"
#include <gtest/gtest.h>

namespace {

const TDateTime kMarch7 = EncodeDate(2008, 3, 7);
const TDateTime kTextJan1 = EncodeDate(2008, 1, 1);
const TDateTime kTextJan31 = EncodeDate(2008, 1, 31);

TStringList Items(std::initializer_list<const char*> texts) {
    TStringList list;
    for (const char* text : texts) list.Add(text);
    return list;
}

// Both sides are compared as standard strings so that a failure prints readable text. There is no
// row label; the two texts have to identify the case.
void ExpectTexts(const std::vector<std::pair<QString, const char*>>& cases) {
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual.toStdString(), expected);
}

TEST(SqlText, LiteralsListsAndIds) {
    // An apostrophe is doubled wherever a value becomes a literal. An empty list gives no
    // condition at all, since "in ()" would not be valid SQL. Dates are written without leading
    // zeros, and a zero date becomes an empty literal.
    ExpectTexts({
        {SqlInQuotes(""), "''"},
        {SqlInQuotes("Smith"), "'Smith'"},
        {SqlInQuotes("O'Brien"), "'O''Brien'"},
        {SqlInList("City", Items({"Springfield", "Riverside"})), "City in ('Springfield', 'Riverside')"},
        {SqlInList("City", Items({"Coeur d'Alene"})), "City in ('Coeur d''Alene')"},
        {SqlInList("City", TStringList()), ""},
        {SqlFmt(kMarch7), "'3/7/2008'"},
        {SqlFmt(0), "''"},
        {SqlFilterOnId("PersonId", 42), "PersonId = 42"},
        {SqlFilterOnId("PersonId", 0), ""},
        {SqlFilterOnId("", 42), ""},
        {SqlContractLocation(7), "contract.LocationId = 7"},
    });
}

TEST(SqlText, ReplacingOutsideLiteralsLeavesValuesAlone) {
    // The search ignores case and skips text between single quotes. A doubled apostrophe, as in
    // O''Brien, does not end the literal, and one that is not closed runs to the end of the text.
    // In the last row each pair of quotes is an empty literal, so the words between the pairs lie
    // outside and are replaced.
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"from Atneed as c", "from Preneed as c"},
        {"where x = 'atneed as' and y from atneed as c", "where x = 'atneed as' and y from Preneed as c"},
        {"where x = 'O''Brien atneed as' or atneed as", "where x = 'O''Brien atneed as' or Preneed as"},
        {"where x = 'never closed atneed as", "where x = 'never closed atneed as"},
        {"''atneed as''", "''Preneed as''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlReplaceOutsideLiterals(c.sql, "atneed as", "Preneed as"), c.expected) << c.sql;
}

TEST(SqlText, DateBounds) {
    // A missing bound drops its half together with the "and", so one date gives a single condition
    // and none gives empty text.
    ExpectTexts({
        {SqlFromDate("DeathDate", kMarch7), "DeathDate >= '3/7/2008'"},
        {SqlFromDate("DeathDate", 0), ""},
        {SqlEndDate("DeathDate", kTextJan31), "DeathDate <= '1/31/2008'"},
        {SqlDateRange("DeathDate", kTextJan1, kTextJan31), "DeathDate >= '1/1/2008' and DeathDate <= '1/31/2008'"},
        {SqlDateRange("DeathDate", 0, kTextJan31), "DeathDate <= '1/31/2008'"},
        {SqlDateRange("DeathDate", kTextJan1, 0), "DeathDate >= '1/1/2008'"},
        {SqlDateRange("DeathDate", 0, 0), ""},
    });
}

TEST(SqlText, Receivables) {
    // A contract counts as unpaid in the range if it was sold by the end date and has no final
    // payment, or one on or after the start date. The receivable and the preneed form give the
    // same text.
    const char* unpaid =
        "((Empty(contract.FinalPaymentDate) or contract.FinalPaymentDate >= '1/1/2008') and "
        "contract.SaleDate <= '1/31/2008')";
    // The form for a single day uses that day as both ends of the range. A billing type that is a
    // number is written bare; other text becomes one quoted literal, so its words cannot add to
    // the condition. "All" and empty text give no filter.
    ExpectTexts({
        {SqlArUnpaidRange(kTextJan1, kTextJan31), unpaid},
        {SqlPnUnpaidRange(kTextJan1, kTextJan31), unpaid},
        {SqlArUnpaidOn(kTextJan1), "((Empty(contract.FinalPaymentDate) or contract.FinalPaymentDate >= "
                               "'1/1/2008') and contract.SaleDate <= '1/1/2008')"},
        {SqlArBilling("All"), ""},
        {SqlArBilling(""), ""},
        {SqlArBilling("2"), "contract.BillingType = 2"},
        {SqlArBilling("2 or 1=1"), "contract.BillingType = '2 or 1=1'"},
        {SqlArStatus("Open"), ""},
    });
}

TEST(SqlText, SaleCodes) {
    // The functions for one code add the quotes themselves. The Like, In and Except forms insert
    // their arguments as given, so the caller has to pass patterns and lists that are already
    // quoted.
    ExpectTexts({
        {SqlThisSaleCode("TX-01"), "(SaleCode like 'TX-01')"},
        {SqlNotThisSaleCode("TX%"), "(SaleCode not like 'TX%')"},
        {SqlSumSaleCode("Tax", "TX-01"), "sum(case when SaleCode like 'TX-01' then Amount end) as Tax"},
        {SqlSumSaleCodesLike("Tax", "'TX%'"), "sum(case when SaleCode like 'TX%' then Amount end) as Tax"},
        {SqlSumSaleCodesIn("Fees", "'FF-01', 'FF-02'"),
         "sum(case when SaleCode in ('FF-01', 'FF-02') then Amount end) as Fees"},
        {SqlSumSaleCodesExcept("Other", "'F%'", "'FF-01'"),
         "sum(case when SaleCode like 'F%' and SaleCode not in ('FF-01') then Amount end) as Other"},
    });
}

TEST(SqlText, ClausesAndConditions) {
    // AndParens trims its parts and adds parentheses only when both are present. SqlInclude joins
    // its patterns with "or" because one match is enough, SqlExclude with "and" because a row must
    // miss every pattern. Patterns are split at commas and spaces, and double quotes keep an item
    // such as "O'Neil, J" in one piece.
    ExpectTexts({
        {SqlWhere("Bond = 'Relative'"), "where Bond = 'Relative'"},
        {SqlWhere("Where x = 1"), "Where x = 1"},
        {SqlWhere("whereas = 1"), "whereas = 1"},
        {SqlWhere(""), ""},
        {SqlMakeClause("where", "  x = 1 "), "where x = 1"},
        {SqlRemoveWhere("where x = 1"), " x = 1"},
        {SqlRemoveWhere("x = 1"), "x = 1"},
        {AndParens("a = 1", "b = 2"), "(a = 1) and (b = 2)"},
        {AndParens(" a = 1 ", ""), "a = 1"},
        {AndParens("", " b = 2 "), "b = 2"},
        {AndParens("", ""), ""},
        {SqlInclude("SaleCode", "TX%,FF%"), "(SaleCode like 'TX%') or (SaleCode like 'FF%')"},
        {SqlExclude("SaleCode", "TX%,FF%"), "(SaleCode not like 'TX%') and (SaleCode not like 'FF%')"},
        {SqlInclude("", "TX%"), ""},
        {SqlInclude("SaleCode", ""), ""},
        {SqlInclude("SaleCode", "a b"), "(SaleCode like 'a') or (SaleCode like 'b')"},
        {SqlInclude("Name", "\"O'Neil, J\""), "(Name like 'O''Neil, J')"},
    });
}

TEST(SqlText, SelectAndOrderLists) {
    // Adding a field compares names without regard to case, so "city" is not added beside "City".
    // Moving a field to the front also adds it when the list lacks it. A name without a dot is
    // returned whole both as table and as field.
    ExpectTexts({
        {SqlAddFieldToList("Name, City", "city"), "Name, City"},
        {SqlAddFieldToList("Name", "State"), "Name, State"},
        {SqlAddFieldToList("", "State"), "State"},
        {SqlMoveToFront("LastName", "FirstName, LastName, City"), "LastName, FirstName, City"},
        {SqlMoveToFront("LastName", "FirstName, LastName"), "LastName, FirstName"},
        {SqlMoveToFront("LastName", "LastName"), "LastName"},
        {SqlMoveToFront("City", "Name"), "City, Name"},
        {SqlMoveToFront("Name", "FirstName, City"), "Name, FirstCity"},
        {SqlGetFromList("order by LastName, FirstName"), "LastName"},
        {SqlGetFromList("select Name, City from Places"), "Name"},
        {SqlGetFromList("LastName, FirstName"), "LastName"},
        {SqlGetTableName("Person.LastName"), "Person"},
        {SqlGetFieldName("Person.LastName"), "LastName"},
        {SqlGetTableName("LastName"), "LastName"},
        {SqlGetFieldName("LastName"), "LastName"},
    });
}

TEST(SqlText, Concatenations) {
    // The null tests come first so that a missing city or state gives the other part alone,
    // without a stray comma.
    const QString cityState =
        "case when City is null then State when State is null then City else "
        "concat(concat(trim(City), ', '), trim(State)) end";
    EXPECT_EQ(SqlCommaCat("City", "State"), cityState);
    EXPECT_EQ(SqlMakeCityState(), cityState);

    const QString inner = SqlSpaceCat("p.FirstName", "p.MiddleName");
    EXPECT_EQ(SqlMakeFml("p"), SqlSpaceCat(inner, "p.LastName"));
    // The first argument appears three times in a concatenation: in its null test, as the result
    // when the other part is null, and in the joined text. Nesting these calls therefore
    // multiplies the length of the SQL.
    EXPECT_EQ(SqlMakeFml("p").count(inner), 3);
    EXPECT_EQ(SqlMakePFml("p"), SqlCommaCat(SqlSpaceCat("p.Prefix", SqlMakeFml("p")), "p.Suffix"));
}

}  // namespace
