// The query component: its clause builder, the preneed rewrite, the funeral, at-need and
// preneed lists run on fixture data, the balance total, deletion and record comparison.
#include "QueryFixture.h"
#include "foundation/Qordates.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"

using namespace qor::test;

namespace {

// Runs the query component on fixture rows under each engine and checks both the SQL text it
// builds and the rows that come back. Select, OrderBy and AndWhere collect parts, the Make calls
// turn them into lines of SQL(), and Open runs the result. The funeral, at-need and preneed lists
// do all of this in one call, so one query object can serve several lists in turn. Expected
// contract and funeral numbers depend on the fixture's rows, so a change to those rows changes the
// expectations here.
class Queries : public QueryFixture {};

TEST_P(Queries, ClauseBuilderAppendsItsClausesInStatementOrder) {
    auto query = MakeQuery();
    EXPECT_EQ(query->AndWhere("a = 1"), "(a = 1)");
    // An empty clause adds nothing; an added "()" would make the statement invalid.
    EXPECT_EQ(query->AndWhere(""), "(a = 1)");
    EXPECT_EQ(query->AndWhere("b = 2"), "(a = 1) and (b = 2)");
    EXPECT_EQ(query->MakeWhere(), "Where (a = 1) and (b = 2)");
    // MakeWhere appends a line at each call instead of replacing the earlier one, so two calls
    // leave two Where lines. A statement meant to run calls it once.
    EXPECT_EQ(query->MakeWhere(), "Where (a = 1) and (b = 2)");
    EXPECT_EQ(query->SQL().Count(), 2);
    EXPECT_EQ(query->SQL()[1], "Where (a = 1) and (b = 2)");

    query->Restart();
    query->Select("ContractNo");
    query->Select("contractno");  // already there in other letter case
    query->OrderBy("SaleDate");
    // Two, not three: the repeated ContractNo is dropped, and OrderBy also puts SaleDate among the
    // selected fields.
    EXPECT_EQ(query->SelectFields.Count(), 2);
    EXPECT_EQ(query->OrderFields.Count(), 1);
    EXPECT_EQ(query->MakeSelect(), "Select ContractNo, SaleDate");
    query->SQL().Add("from Atneed");
    EXPECT_EQ(query->MakeOrderBy(), "Order by SaleDate");
    // Each Make call appends at the end of SQL(), so the caller adds the from line between
    // MakeSelect and MakeOrderBy. The three lines are select, from and order.
    EXPECT_EQ(query->SQL().Count(), 3);

    // Restart clears the statement text as well as the collected fields and conditions. Anything
    // left over would leak into the next statement built on the same object.
    query->Restart();
    EXPECT_EQ(query->SQL().Count(), 0);
    EXPECT_EQ(query->SelectFields.Count() + query->OrderFields.Count(), 0);
    EXPECT_TRUE(query->WhereClause.isEmpty());
}

TEST_P(Queries, BuiltStatementReturnsItsRowsInTheOrderAsked) {
    auto query = MakeQuery();
    query->Select("contract.ContractNo");
    query->OrderBy("contract.saledate");
    query->MakeSelect();
    query->SQL().Add("from Atneed as contract");
    // The bounds must be compared as dates. As text, '12/31/2023' sorts after '1/31/2024', since
    // '2' comes after '/', and no row could meet both conditions.
    query->AndWhere("contract.SaleDate >= '12/31/2023'");
    query->AndWhere("contract.SaleDate <= '1/31/2024'");
    query->MakeWhere();
    EXPECT_EQ(query->MakeOrderBy(), "Order by contract.saledate");
    query->Open();
    EXPECT_EQ(Column(*query, "ContractNo"), QStringList({"A-1", "A-2", "A-4"}));
}

// Sort names that are no column of the statement's tables never reach the engine.
TEST_P(Queries, SortNamesThatAreNoColumnsAreRefused) {
    // Besides the appended statements, this holds "1", which SQL would accept as a column
    // position, and the empty text. Both are refused too, since neither is a column name.
    const QString unsafe[] = {"SaleDate; delete from Atneed", "SaleDate, (select 1)", "NoSuchField",
                              "1", "SaleDate desc --", ""};
    for (const QString& order : unsafe) {
        // A fresh query for each name, because OrderBy adds to the fields already collected and an
        // earlier bad name would make the later ones throw.
        auto built = MakeQuery("Select ContractNo from Atneed");
        built->OrderBy(order);
        // OrderBy only records the name. The check comes in MakeOrderBy, when the from clause that
        // names the table is already in the statement.
        EXPECT_THROW(built->MakeOrderBy(), EDatabaseError) << order.toStdString();
        auto list = MakeQuery();
        EXPECT_THROW(list->ArQuery(order, "All Accounts", 0, 0), EDatabaseError) << order.toStdString();
        EXPECT_THROW(list->PnQuery(order, "All Accounts", "All", "All", 0, 0), EDatabaseError) << order.toStdString();
    }
    auto funerals = MakeQuery();
    // A text that starts with a sort name the funeral list knows is refused when more follows it,
    // whereas an unknown text such as "Name; anything" below is ignored and the list still opens.
    EXPECT_THROW(funerals->FuneralQuery("FuneralNo; delete from Funeral", QorAllPreneedAtneed, 0, 0), EDatabaseError);
    EXPECT_THROW(funerals->FuneralQuery("DeathDate) --", QorAllPreneedAtneed, 0, 0), EDatabaseError);
    // The row counts show that the deletes carried in the sort texts did not run.
    EXPECT_EQ(Count("Atneed"), 4);
    EXPECT_EQ(Count("Funeral"), 6);
    // Letter case does not matter, and a text the funeral list does not sort by is never used.
    funerals->FuneralQuery("FUNERALNO", QorAllPreneedAtneed, 0, 0);
    EXPECT_EQ(funerals->RecordCount(), 6);
    funerals->FuneralQuery("Name; anything", QorAllPreneedAtneed, 0, 0);
    EXPECT_EQ(funerals->RecordCount(), 6);
}

TEST_P(Queries, PreneedQueryIsRewrittenAtEveryOpen) {
    const QString sql = "select a.BillingType from AtNeed AS a where contract.ID = 5";
    auto preneed = MakeQuery(sql);
    preneed->ContractType = IsPreneed;
    EXPECT_ANY_THROW(preneed->Open());  // "contract" names no table here; the text is rewritten first
    // The rewritten text stays in SQL() even though Open failed. Table, alias keyword and field
    // names are matched in any letter case: "AtNeed AS a" becomes "preneed as a", and contract.ID
    // becomes contract.PreneedId.
    EXPECT_EQ(preneed->SQL().Text().trimmed(), "select a.FundingType from preneed as a where contract.PreneedId = 5");

    // A searched value keeps its words, doubled quotes and all.
    auto searched =
        MakeQuery("select a.DeceasedName from atneed as a where a.DeceasedName = 'Lee atneed as Lee''s contract.id'");
    // The literal contains "atneed as" and "contract.id", both of which are replaced outside
    // quotes. The doubled quote stands for one quote inside the value and does not end it, so the
    // words after it are still left alone.
    searched->ContractType = IsPreneed;
    EXPECT_NO_THROW(searched->Open());
    EXPECT_EQ(searched->SQL().Text().trimmed(),
              "select a.DeceasedName from preneed as a where a.DeceasedName = 'Lee atneed as Lee''s contract.id'");

    // The same rewrite on a statement that runs: the preneed tables' rows come back.
    auto contracts = MakeQuery("select contract.ID, contract.BillingType from Atneed as contract "
                               "where contract.ID >= '000000000005' order by contract.ID");
    // The contract type has to be set before Open, which is where the rewrite happens. The IDs are
    // zero-padded to twelve digits, so comparing them as text gives numeric order.
    contracts->ContractType = IsPreneed;
    contracts->Open();
    EXPECT_EQ(Column(*contracts, "FundingType"), QStringList({"Trust 'A'", "Trust 'A'"}));
    EXPECT_EQ(Column(*contracts, "PreneedId"), QStringList({"000000000005", "000000000007"}));
    contracts->Close();
    // The second Open meets text that is already rewritten and must leave it valid, with the same
    // two rows.
    contracts->Open();
    EXPECT_EQ(contracts->RecordCount(), 2);

    auto atneed = MakeQuery("select contract.ID, contract.BillingType from Atneed as contract order by contract.ID");
    atneed->ContractType = IsAtneed;
    atneed->Open();
    EXPECT_EQ(atneed->SQL().Text().trimmed(),
              "select contract.ID, contract.BillingType from Atneed as contract order by contract.ID");
    EXPECT_EQ(Column(*atneed, "BillingType"), QStringList({"Monthly", "Monthly", "Monthly", "Quarterly"}));
}

TEST_P(Queries, FuneralListFiltersByStatusAndDeathDatesAcrossMonthAndYearEnds) {
    auto query = MakeQuery();
    const struct {
        QString order;
        QorPnStatus status;
        TDateTime from, to;
        QStringList funerals;  // in the order returned
        QString firstField;
    } cases[] = {
        {"FuneralNo", QorAllPreneedAtneed, EncodeDate(2023, 12, 31), EncodeDate(2024, 1, 31),
         {"F-101", "F-102", "F-104", "F-105"}, "FuneralNo"},
        {"DeathDate", QorAllAtneed, EncodeDate(2023, 12, 31), EncodeDate(2024, 2, 1),
         {"F-101", "F-102", "F-104", "F-103"}, "DeathDate"},
        {"DeceasedName", QorAllAtneed, EncodeDate(2024, 1, 1), 0, {"F-102", "F-103", "F-104"}, "DeceasedName"},
        {"FuneralNo", QorWasPreneed, 0, 0, {"F-104"}, "FuneralNo"},
        {"FuneralNo", QorUnservicedPn, 0, EncodeDate(2024, 1, 14), {}, "FuneralNo"},
        {"FuneralNo", QorUnservicedPn, 0, EncodeDate(2024, 1, 15), {"F-105"}, "FuneralNo"},
    };
    // A date of 0 leaves that end of the range open, and both ends are inclusive. F-105 is missing
    // up to January 14 and present up to January 15; F-101 is listed from December 31 but not from
    // January 1.
    for (const auto& c : cases) {
        // The same object runs every case, so each call must drop the conditions and sort order of
        // the one before.
        query->FuneralQuery(c.order, c.status, c.from, c.to);
        EXPECT_EQ(Column(*query, "FuneralNo"), c.funerals) << c.order.toStdString() << " " << c.status;
        // The field sorted by is moved to the front, so the first column changes with the order
        // asked for.
        EXPECT_EQ(query->Fields()[0]->FieldName(), c.firstField) << c.order.toStdString();
    }
    auto* death = qobject_cast<TDateField*>(query->FieldByName("DeathDate"));
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->DisplayFormat(), "mm/dd/yyyy");
}

TEST_P(Queries, AtneedListPutsTheSortFieldFirstAndFiltersAccounts) {
    auto query = MakeQuery();
    query->ArQuery("SaleDate", "All Accounts", EncodeDate(2023, 12, 31), EncodeDate(2024, 1, 31));
    EXPECT_EQ(query->Fields()[0]->FieldName(), "SaleDate");
    EXPECT_EQ(query->Fields()[1]->FieldName(), "ContractNo");
    EXPECT_EQ(query->Fields()[2]->FieldName(), "DeceasedName");
    // Location is left out of the normal list; it appears only in the run with a debugger
    // attached, further down.
    EXPECT_EQ(query->FindField("Location"), nullptr);
    EXPECT_EQ(Column(*query, "ContractNo"), QStringList({"A-1", "A-2", "A-4"}));
    EXPECT_EQ(query->FieldByName("SaleDate")->DataType(), ftDate);

    const struct {
        const char* accounts;
        QStringList contracts;
    } kinds[] = {{"Paid Accounts", {"A-2"}},
                 {"Balances Due", {"A-1", "A-4", "A-3"}},
                 {"Bad Debts", {"A-4"}},
                 {"Something else", {"A-1", "A-2", "A-4", "A-3"}}};
    // An account kind the list does not know filters nothing, so all four contracts come back. The
    // kinds may overlap: A-4 is both a bad debt and a balance due.
    for (const auto& kind : kinds) {
        query->ArQuery("SaleDate", kind.accounts, 0, 0);
        EXPECT_EQ(Column(*query, "ContractNo"), kind.contracts) << kind.accounts;
    }
    query->ArQuery("DeceasedName", "Balances Due", EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1));
    EXPECT_EQ(Column(*query, "DeceasedName"), QStringList({"Clark, Cy", "O'Brien, Pat"}));

    Script().SetDebuggerAttached(true);
    query->ArQuery("ContractNo", "All Accounts", 0, 0);
    // Switched back before the assertions, because a failing ASSERT leaves the test at once and
    // would skip the reset.
    Script().SetDebuggerAttached(false);
    ASSERT_NE(query->FindField("Location"), nullptr);
    EXPECT_EQ(query->FieldByName("LocationId")->AsInteger(), 1);
}

TEST_P(Queries, PreneedListTakesQuotedValuesAsTheyAre) {
    auto query = MakeQuery();
    query->PnQuery("SaleDate", "Balances Due", "All", "All", EncodeDate(2023, 12, 31), EncodeDate(2024, 1, 1));
    EXPECT_EQ(Column(*query, "ContractNo"), QStringList({"P-5", "P-7"}));
    EXPECT_EQ(query->Fields()[0]->FieldName(), "SaleDate");

    query->PnQuery("ContractNo", "All Accounts", "Active", "Trust 'A'", 0, 0);
    EXPECT_EQ(Column(*query, "ContractNo"), QStringList({"P-5", "P-7"}));
    // The whole text is compared with the funding type as one value, so it matches no row. Pasted
    // into the statement as SQL, its "or 1=1" would have let every contract through.
    query->PnQuery("ContractNo", "All Accounts", "All", "Trust 'A' or 1=1", 0, 0);
    EXPECT_TRUE(query->IsEmpty());
    query->PnQuery("DeceasedName", "Paid Accounts", "Serviced", "All", 0, 0);
    EXPECT_EQ(Column(*query, "DeceasedName"), QStringList({"O'Brien, Pat"}));
    EXPECT_EQ(query->FieldByName("DeathDate")->AsDateTime(), EncodeDate(2024, 1, 31));
}

TEST_P(Queries, BalanceTotalWalksAllRowsAndKeepsTheRecord) {
    auto query = MakeQuery();
    query->ArQuery("ContractNo", "All Accounts", 0, 0);
    // Moves off the first row, so that a total starting at the current record would miss A-1 and a
    // walk that did not return would end on another contract.
    query->Next();
    EXPECT_EQ(query->ArTotalBalance(), Currency::FromCents(39050));
    EXPECT_EQ(query->FieldByName("ContractNo")->AsString(), "A-2");

    // With no CurrentBalance field, or with one that holds text as in the next query, the total is
    // zero and nothing is raised.
    auto noBalance = MakeQuery("select ContractNo from Atneed");
    noBalance->Open();
    EXPECT_EQ(noBalance->ArTotalBalance(), Currency());
    auto textBalance = MakeQuery("select ContractNo as CurrentBalance from Atneed");
    textBalance->Open();
    EXPECT_EQ(textBalance->ArTotalBalance(), Currency());
}

TEST_P(Queries, DeleteAsksFirstAndComparesRecords) {
    auto query = MakeQuery("select * from Funeral where FuneralNo = 'F-101'");
    query->Open();
    // The answer is scripted before the call that shows the message. An empty prompt falls back to
    // "Confirm Deletion", and answering no leaves the row in place.
    Script().ExpectMessage("Confirm Deletion", IDNO);
    EXPECT_FALSE(query->DeleteOnConfirm("", ""));
    EXPECT_EQ(Count("Funeral"), 6);
    Script().ExpectMessage("Remove the funeral?", IDYES);
    EXPECT_TRUE(query->DeleteOnConfirm("Remove the funeral?", "Funerals"));
    EXPECT_EQ(Count("Funeral"), 5);
    // The query selected only F-101, now deleted, so it is empty. The user is told so instead of
    // being asked, and the result is false.
    Script().ExpectMessage("No records to delete");
    EXPECT_FALSE(query->DeleteOnConfirm("", ""));

    auto one = MakeQuery("select FuneralNo, DeceasedName from Funeral where FuneralNo = 'F-104'");
    auto same = MakeQuery("select DeceasedName, FuneralNo, DeathDate from Funeral where FuneralNo = 'F-104'");
    auto fewer = MakeQuery("select FuneralNo from Funeral where FuneralNo = 'F-104'");
    auto other = MakeQuery("select FuneralNo, DeceasedName from Funeral where FuneralNo = 'F-102'");
    for (auto* q : {one.get(), same.get(), fewer.get(), other.get()}) q->Open();
    // Fields are matched by name, not position, and extra fields in the argument are ignored. The
    // comparison is therefore one-sided: a field that the argument lacks, as in the next check,
    // makes it false.
    EXPECT_TRUE(one->CompareRecord(same.get()));
    EXPECT_FALSE(one->CompareRecord(fewer.get()));
    EXPECT_FALSE(one->CompareRecord(other.get()));
    // A value that is missing on both sides is not the same value.
    auto unknown = MakeQuery("select FuneralNo, DeceasedName from Funeral where FuneralNo = 'F-104'");
    // Opened while the name is still stored, to set a known value against the NULL written next.
    unknown->Open();
    db->ExecuteNative("UPDATE Funeral SET DeceasedName = NULL WHERE FuneralNo = 'F-104'");
    auto blank = MakeQuery("select FuneralNo, DeceasedName from Funeral where FuneralNo = 'F-104'");
    auto blankToo = MakeQuery("select FuneralNo, DeceasedName from Funeral where FuneralNo = 'F-104'");
    blank->Open();
    blankToo->Open();
    EXPECT_FALSE(blank->CompareRecord(blankToo.get()));
    EXPECT_FALSE(blank->CompareRecord(unknown.get()));
    auto funerals = MakeQuery("select FuneralNo, DeceasedID from Funeral order by FuneralNo");
    funerals->Open();
    // A successful search also moves to the row found, which the next check reads.
    EXPECT_TRUE(funerals->LocateInt("DeceasedID", 4));
    EXPECT_EQ(funerals->FieldByName("FuneralNo")->AsString(), "F-104");
    EXPECT_FALSE(funerals->LocateInt("DeceasedID", 99));
}

}  // namespace

// Runs each test above once per engine, with the engine's name in the test name. Without it the
// parameterized tests would have no engine to run on.
INSTANTIATE_TEST_SUITE_P(Engines, Queries, qor::test::AllEngines(), qor::test::EngineTestName);
