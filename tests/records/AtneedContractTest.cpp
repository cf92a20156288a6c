// The at-need contract table: the list filter over payment, posting, bad-debt, billing and
// sale-date settings, a new contract's defaults from its funeral row, the totals written back
// from each contract's transactions, and the copy of a funeral into a contract.
#include "ContractKindFixture.h"
#include "platform/db/schema/SchemaBuilder.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/rtl/TDateTime.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/QORPnContractTable.h"

using qor::test::ContractKindFixture;
using qor::test::Script;

namespace {

namespace schema = qor::db::schema;

// Each test writes its rows with plain SQL through the helpers below, then works on them through
// QORArContractTable and checks either the visible names or the values stored in the database. The
// tests differ mainly in what they read back: the filter tests look at the open table, while the
// totals and copy tests query Atneed after a Post, which shows that the values were really
// written.
class AtneedContracts : public ContractKindFixture<QORArContractTable> {
protected:
    AtneedContracts() : ContractKindFixture("Atneed") {}

    void SetUp() override
    {
        ContractFixture::SetUp();
        // The quarter day puts the clock at 06:00, so a default sale date that kept the time of
        // day would not equal the whole date the new-contract test expects.
        Script().SetNow(EncodeDate(2025, 6, 30) + 0.25);
    }

    // A contract with its balance and flags as the totals and the editor leave them.
    void AddRow(const char* id, const char* name, const char* saleDate, double balance, bool needsPosting,
                bool badDebt, const char* billing)
    {
        // The id serves as both ID and ContractNo. The arg calls fill the lowest free placeholders
        // first, so their order must follow the numbering: three texts for %1 to %3, the balance
        // for %4, then the rest.
        Sql(QString("INSERT INTO Atneed (ID, ContractNo, DeceasedID, DeceasedName, SaleDate, CurrentBalance, "
                    "NeedsPosting, BadDebt, BillingType) VALUES ('%1', '%1', 7, '%2', '%3', %4, %5, %6, '%7')")
                .arg(id, name, saleDate)
                .arg(balance)
                .arg(Logical(needsPosting), Logical(badDebt), billing));
    }
    // Amounts carry their sign: charges are positive, payments and credits negative. A line passed
    // with posted false is what later makes the totals set NeedsPosting on its contract.
    void AddLine(const char* contractId, const char* code, double amount, const char* date, bool posted = true)
    {
        // Payments are not part of the contract amount.
        AddXaction("AnXactions", contractId, "C", code, amount, date, posted, !QString(code).startsWith("PY"));
    }
};

// The four switches add up: a row shows if at least one switched-on kind fits it, and the date
// range and billing type then narrow that result. Kinds overlap, so Cole at -5.00 counts as paid
// and as unpaid, and Ely is both paid and unposted.
TEST_P(AtneedContracts, ListFilterShowsEachKindOfContract)
{
    AddRow("1", "Abel", "2024-12-31", 0.00, false, false, "Normal");
    AddRow("2", "Baker", "2025-01-01", 100.00, false, false, "Insurance");
    AddRow("3", "Cole", "2025-01-31", -5.00, false, false, "Normal");
    AddRow("4", "Dunn", "2025-02-01", 250.00, false, true, "Normal");
    AddRow("5", "Ely", "2025-02-28", 0.00, true, false, "Estate");
    AddRow("6", "Fox", "2025-03-01", 0.004, false, false, "Normal");  // under a cent: paid

    struct Case {
        // A date of 0 leaves that end of the range open. The expected text is the visible names
        // joined by spaces, empty when no row passes.
        const char* what;
        bool paid, unpaid, badDebt, unposted;
        TDateTime from, to;
        const char* billing;
        const char* expected;
    };
    // In the last case unpaid alone gives Baker, Cole and Dunn, the range from January keeps all
    // three, and billing type Normal drops Baker, whose type is Insurance. An empty type and "All"
    // both mean no billing limit, while other types must match in capitals too.
    const Case cases[] = {
        {"everything", true, true, true, true, 0, 0, "", "Abel Baker Cole Dunn Ely Fox"},
        {"paid: at or below 0 cents, not bad debt", true, false, false, false, 0, 0, "", "Abel Cole Ely Fox"},
        {"unpaid: any balance but 0 cents", false, true, false, false, 0, 0, "", "Baker Cole Dunn"},
        {"bad debts", false, false, true, false, 0, 0, "", "Dunn"},
        {"unposted", false, false, false, true, 0, 0, "", "Ely"},
        {"nothing switched on", false, false, false, false, 0, 0, "", ""},
        {"January across the year's turn", true, true, true, true, EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 31),
         "", "Baker Cole"},
        {"February, both ends included", true, true, true, true, EncodeDate(2025, 2, 1), EncodeDate(2025, 2, 28), "",
         "Dunn Ely"},
        {"from the new year on", true, true, true, true, EncodeDate(2025, 1, 1), 0, "", "Baker Cole Dunn Ely Fox"},
        {"up to the old year's end", true, true, true, true, 0, EncodeDate(2024, 12, 31), "", "Abel"},
        {"billing type", true, true, true, true, 0, 0, "Normal", "Abel Cole Dunn Fox"},
        {"billing type All", true, true, true, true, 0, 0, "All", "Abel Baker Cole Dunn Ely Fox"},
        {"billing type in another case", true, true, true, true, 0, 0, "normal", ""},
        {"billing type and range", false, true, false, false, EncodeDate(2025, 1, 1), 0, "Normal", "Cole Dunn"},
    };
    // One table serves all the cases, so each pass has to set all seven settings; one left out
    // would carry over from the case before.
    auto table = Table();
    for (const Case& c : cases) {
        table->ShowPaid = c.paid;
        table->ShowUnpaid = c.unpaid;
        table->ShowBadDebt = c.badDebt;
        table->ShowUnposted = c.unposted;
        table->SetFilterDatesFrom(c.from);
        table->SetFilterDatesTo(c.to);
        table->BillingTypeFilter = c.billing;
        EXPECT_EQ(Visible(*table), c.expected) << c.what;
    }
}

// Abel and Cole have a balance of 0 and would drop out with paid switched off, so seeing all three
// names proves that a missing field makes the filter let every row through. No billing type is set
// here, so the field is missed even when it is not being filtered on.
TEST_P(AtneedContracts, AMissingFieldIsReportedOncePerFilterRunAndHidesNothing)
{
    // The table is replaced before a contract table is opened on it, so the filter meets the older
    // structure from the start.
    db->DropTable("Atneed");
    qor::db::TableDef old;
    old.name = "Atneed";
    old.fields = {schema::Char("ID", 12), schema::Char("ContractNo", 15), schema::Char("DeceasedName", 40),
                  schema::Date("SaleDate"), schema::Money("CurrentBalance"), schema::Bool("NeedsPosting"),
                  schema::Bool("BadDebt")};
    old.indexes = {schema::Index("NAME", "DeceasedName")};
    db->CreateTable(old);
    for (const char* row : {"('1', 'Abel', 0)", "('2', 'Baker', 10)", "('3', 'Cole', 0)"})
        Sql(QString("INSERT INTO Atneed (ID, DeceasedName, CurrentBalance) VALUES ") + row);
    auto table = Table();
    table->ShowPaid = false;

    // Only one message is scripted although three rows pass through the filter, which is how the
    // test tells a report per run from a report per row. The expectation has to come before the
    // call that raises it.
    Script().ExpectMessage("Field BillingType is missing from");
    EXPECT_EQ(Visible(*table), "Abel Baker Cole");
    // A new run reports it again, once.
    Script().ExpectMessage("Field BillingType is missing from");
    EXPECT_EQ(Visible(*table), "Abel Baker Cole");
}

TEST_P(AtneedContracts, NewContractTakesItsCaseAndSaleDateFromTheMasterRow)
{
    Sql("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName, DeathDate, SaleDate) "
        "VALUES ('2025-0007', 77, 'Doe, John', '2025-05-02', '2025-05-09')");
    Sql("INSERT INTO Preneed (PreneedID, DeceasedID, DeceasedName, FuneralNo, SaleDate) "
        "VALUES ('000000000001', 78, 'Roe, Jane', 'P2024-0003', '2024-11-20')");
    struct Case {
        const char* master;  // table the contract is inserted under, or none
        // Display texts of DeceasedID, DeceasedName, FuneralNo and InterestRate joined by spaces.
        // Without a master the first three are empty, which leaves three spaces and the 0 of the
        // rate.
        const char* expected;
        TDateTime saleDate;
    };
    const Case cases[] = {
        {"Funeral", "77 Doe, John 2025-0007 0", EncodeDate(2025, 5, 2)},        // death date, not its sale date
        {"Preneed", "78 Roe, Jane P2024-0003 0", EncodeDate(2024, 11, 20)},     // no death date: its sale date
        {"", "   0", EncodeDate(2025, 6, 30)},                                   // no master: today
    };
    for (const Case& c : cases) {
        // Locals are destroyed in reverse order, so the contract table goes first, while the
        // source and the master it is linked to still exist.
        QORTable master;
        TDataSource source;
        auto contracts = std::make_unique<QORArContractTable>();
        if (*c.master) {
            master.SetTableName(c.master);
            master.Open();
            source.SetDataSet(&master);
            // The link is made before the table is opened and the row inserted, because the
            // defaults come from the master's current row at the insert.
            contracts->SetMaster("DECEASEDID", &source, "DeceasedID");
        }
        contracts->Open();
        contracts->Insert();
        const auto text = [&](const char* name) { return contracts->FieldByName(name)->DisplayText(); };
        EXPECT_EQ(QStringList({text("DeceasedID"), text("DeceasedName"), text("FuneralNo"), text("InterestRate")})
                      .join(' '),
                  c.expected)
            << c.master;
        EXPECT_EQ(contracts->FieldByName("SaleDate")->AsDateTime(), c.saleDate) << c.master;
        // The new row has its 12-character ID right after Insert, before anything is posted.
        EXPECT_EQ(contracts->FieldByName("ID")->AsString().size(), 12);
        // Dropping the row keeps Atneed unchanged for the next case.
        contracts->Cancel();
    }
}

TEST_P(AtneedContracts, TotalsAreWrittenPerContractAlsoFromAClosedTransactionTable)
{
    AddRow("000000000001", "Abel", "2025-03-01", 0, false, false, "Normal");
    AddRow("000000000002", "Baker", "2025-03-01", 0, false, false, "Normal");
    AddRow("000000000003", "Cole", "2025-03-01", 0, false, false, "Normal");
    AddLine("000000000001", "ME-01", 1000.00, "2025-03-01");
    AddLine("000000000001", "PY-01", -400.00, "2025-03-10");
    AddLine("000000000001", "PY-01", -600.00, "2025-04-02", false);
    AddLine("000000000002", "SS-01", 500.00, "2025-03-01");
    AddLine("000000000002", "AD-05", -50.00, "2025-03-05");
    AddLine("000000000002", "AD-03", 20.00, "2025-03-06");

    auto contracts = Table();
    QORArXactionTable lines;
    contracts->LinkXactionTable(&lines);
    lines.Close();  // the first contract's totals open it
    // Calculating must leave the contract in an edit state, so that Post stores the totals.
    // Closing the lines afterwards makes each contract start from a closed transaction table
    // again.
    const auto totals = [&](const char* name) {
        EXPECT_TRUE(contracts->Locate("DeceasedName", Variant(QString(name))));
        contracts->CalculateTotals(&lines, 0, 0);
        EXPECT_TRUE(contracts->IsPostable()) << name;
        contracts->Post();
        lines.Close();
        return Rows(QString("SELECT OriginalCharge, CurrentBalance, LastPaymentAmount, LastPaymentDate, "
                           "FinalPaymentDate, NeedsPosting, BadDebt FROM Atneed WHERE DeceasedName = '%1'")
                       .arg(name));
    };
    EXPECT_EQ(totals("Abel"), "1000 0 -600 2025-04-02 2025-04-02 1 0");
    EXPECT_EQ(totals("Baker"), "470 470 0 - - 0 1");  // AD-05 + AD-03 below 0: bad debt
    EXPECT_EQ(totals("Cole"), "0 0 0 - - 0 0");       // no transactions

    // Once a bad debt, always a bad debt: the totals never turn it off.
    Sql("DELETE FROM AnXactions WHERE SaleCode LIKE 'AD%'");
    contracts->Locate("DeceasedName", Variant(QString("Baker")));
    contracts->CalculateTotals(0, 0);  // with a transaction table of its own
    contracts->Post();
    // With both adjustments deleted only the 500.00 service line is left, so the balance is
    // recalculated while the flag stays at 1.
    EXPECT_EQ(Rows("SELECT CurrentBalance, BadDebt FROM Atneed WHERE ID = '000000000002'"), "500 1");
}

// The totals lists still hold the contract read before: a contract whose transactions cannot
// be read must not get them.
TEST_P(AtneedContracts, TotalsFromATransactionTableThatWillNotOpenWriteNothing)
{
    AddRow("000000000001", "Abel", "2025-03-01", 0, false, false, "Normal");
    AddRow("000000000002", "Baker", "2025-03-01", 0, false, false, "Normal");
    AddLine("000000000001", "ME-01", 1000.00, "2025-03-01");
    auto contracts = Table();
    ASSERT_TRUE(contracts->Locate("DeceasedName", Variant(QString("Abel"))));
    // Abel's totals are worked out first so that the lists hold his 1000.00; if they leaked into
    // Baker, the checks below would show it.
    contracts->CalculateTotals(0, 0);
    contracts->Post();

    ASSERT_TRUE(contracts->Locate("DeceasedName", Variant(QString("Baker"))));
    QORArXactionTable missing;
    missing.SetTableName("NoSuchXactions");
    Script().ExpectMessage("Error Opening");
    contracts->CalculateTotals(&missing, 0, 0);
    EXPECT_FALSE(contracts->IsPostable());
    EXPECT_EQ(contracts->FieldByName("OriginalCharge")->AsFloat(), 0.0);
    // OriginalCharge was never given a value, and AsFloat reads that as 0.0 just like a stored
    // zero. The query tells them apart: "-" means that nothing was written.
    EXPECT_EQ(Rows("SELECT OriginalCharge, CurrentBalance FROM Atneed WHERE DeceasedName = 'Baker'"), "- 0");
}

TEST_P(AtneedContracts, FuneralCopyKeepsAGivenContractNumber)
{
    Sql("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName, DeathDate, OldFuneralID) "
        "VALUES ('2025-0007', 77, 'Doe, John', '2025-05-02', 31)");
    AddRow("000000000001", "Old", "2025-01-01", 0, false, false, "Normal");
    // AddRow stores a sale date, so it is cleared here to let the copy fill it from the funeral's
    // death date.
    Sql("UPDATE Atneed SET SaleDate = NULL");
    QORTable funeral;
    funeral.SetTableName("Funeral");
    funeral.Open();
    auto contracts = Table();
    for (const char* number : {"1", ""}) {
        // NULLIF turns the empty text into NULL. The first pass therefore has number 1, which must
        // survive the copy, and the second has none and takes the funeral number 2025-0007.
        Sql(QString("UPDATE Atneed SET ContractNo = NULLIF('%1', '')").arg(number));
        // The number was changed by SQL behind the open table, so its rows have to be read again
        // before the copy looks at them.
        contracts->Refresh();
        contracts->First();
        contracts->UpdateFromFuneral(&funeral);
        contracts->Post();
        EXPECT_EQ(Rows("SELECT ContractNo, FuneralNo, DeceasedID, DeceasedName, SaleDate, OldFuneralID FROM Atneed"),
                  QString(*number ? "1" : "2025-0007") + " 2025-0007 77 Doe, John 2025-05-02 31");
    }
    Script().ExpectMessage("Invalid funeral table in ArContract::CreateFrom");
    // Without a funeral the copy reports the problem and leaves the contract out of edit state, so
    // there is nothing to post.
    contracts->UpdateFromFuneral(nullptr);
    EXPECT_FALSE(contracts->IsPostable());
}

// Tax rates are percentages shown and edited with three decimals, at-need and preneed alike; a
// rate never set stays empty.
TEST_P(AtneedContracts, TaxRatesShowAndEditWithThreeDecimals)
{
    AddRow("000000000001", "Abel", "2025-03-01", 0, false, false, "Normal");
    // A whole number and a two-decimal rate both need padding to reach three decimals, and
    // TaxRate3 is left unset for the empty case.
    Sql("UPDATE Atneed SET TaxRate1 = 5, TaxRate2 = 2.25");
    Sql("INSERT INTO Preneed (PreneedID, ContractNo, DeceasedName, TaxRate1, TaxRate2) VALUES ('000000000001', '1', 'Abel', 5, 2.25)");
    auto atneed = Table();
    QORPnContractTable preneed;
    preneed.SetName("Preneed");
    preneed.Open();
    // The casts to the common base give both tables one element type, which the braced list needs.
    for (QORTable* contracts : {static_cast<QORTable*>(atneed.get()), static_cast<QORTable*>(&preneed)}) {
        SCOPED_TRACE(contracts->TableName().toStdString());
        contracts->First();
        EXPECT_EQ(contracts->FieldByName("TaxRate1")->DisplayText(), "5.000");
        EXPECT_EQ(contracts->FieldByName("TaxRate1")->Text(), "5.000");
        EXPECT_EQ(contracts->FieldByName("TaxRate2")->DisplayText(), "2.250");
        EXPECT_EQ(contracts->FieldByName("TaxRate3")->DisplayText(), "");
    }
}

// These lists need no database, so this is a plain TEST that runs once and not per engine.
TEST(ContractChoiceLists, BillingAndFundingTypes)
{
    const ArBillingTypes billing;
    ASSERT_EQ(billing.Types.Count(), 15);
    EXPECT_EQ(billing.Types[0], "Normal");
    EXPECT_EQ(billing.Types[13], "No Billing");
    // The fifteenth entry, at index 14, is an empty text, so a blank choice is part of the count.
    EXPECT_EQ(billing.Types[14], "");
    const PnFundingTypes funding;
    EXPECT_EQ(funding.Types.CommaText(), "Trust,Insurance,Contract,Unfunded");
}

}  // namespace

// The TEST_P bodies run only through this line, once for each engine that AllEngines gives.
INSTANTIATE_TEST_SUITE_P(Engines, AtneedContracts, qor::test::AllEngines(), qor::test::EngineTestName);
