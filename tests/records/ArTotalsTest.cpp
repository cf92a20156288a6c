// Receivables totals of one contract's transactions, and the amount/cost/count totals.
#include "CaseFixture.h"
#include "records/Artotals.h"
#include "records/QORArTotal.h"
#include "records/QORArXactionTable.h"

using qor::test::CaseFixture;

namespace {

// Takes expected sums through the same text-to-double step as the amounts AddLines stores, so both
// sides start from the same value.
Currency Money(const char* text) { return Currency(QString(text).toDouble()); }

// One transaction as a test writes it. The defaults describe a posted, untaxed line that is off
// the contract and has no cost, so a test spells out just what differs.
struct Line {
    const char* code;
    const char* amount;
    const char* date;
    bool onContract = false;
    bool posted = true;
    bool taxable1 = false;
    bool taxable2 = false;
    const char* cost = "0";
};

// One funeral's lines across a year end and month ends; payments are stored negative, "PN"
// lines positive.
const Line kContract[] = {
    {"ME-01", "1000.00", "2025-12-31", true, true, true, false, "600.00"},
    {"SS-01", "250.00", "2026-01-01", true},
    {"SU-02", "131072.01", "2026-01-15", true, false, true, true, "100000.00"},
    {"CE-01", "45.55", "2026-01-31", false, true, false, true},
    {"TX-01", "12.34", "2026-02-01", true},
    {"PY-01", "-500.00", "2026-02-01"},
    {"PY-02", "-100.00", "2026-02-01"},
    {"PN-01", "300.00", "2026-02-28"},
    {"PM-01", "999.99", "2026-03-01"},
    {"AD-01", "-10.00", "2026-03-01"},
    {"AD-03", "5.00", "2026-03-01"},
    {"AD-05", "-1.00", "2026-03-01"},
    {"DI-01", "-20.00", "2026-03-01"},
};

class ArTotalsTest : public CaseFixture {
protected:
    // Taking the array by reference lets the compiler work out the number of lines, so a table of
    // lines can be passed whole.
    template <size_t N>
    void AddLines(const Line (&lines)[N], const QString& id = "000000000001") {
        // Sort orders run 10, 20, 30 and so on, and the stock and detail texts repeat them, so a
        // test can tell which line a value came from. The order is raised inside the braced list,
        // whose items are evaluated from left to right; moving the stock or detail ahead of it
        // would give them the previous line's number.
        int order = 0;
        for (const Line& line : lines)
            db->ExecuteNative("INSERT INTO AnXactions (ID, SaleCode, Amount, Cost, Date, OnContract, Posted, Taxable1, "
                              "Taxable2, SortOrder, Stock, Description1, Detail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                              "?, ?, ?)",
                              {Variant(id), Variant(line.code), Variant(QString(line.amount).toDouble()),
                               Variant(QString(line.cost).toDouble()), Variant(line.date), Variant(line.onContract),
                               Variant(line.posted), Variant(line.taxable1), Variant(line.taxable2),
                               Variant(double(order += 10)), Variant(QString("S-%1").arg(order)),
                               Variant(QString("Item %1").arg(line.code)), Variant(QString("Detail %1").arg(order))});
    }
    // Opens the table in date and sort order, limited to one contract by a range on the ID. An ID
    // without lines gives an empty walk. The caller owns the table.
    std::unique_ptr<QORArXactionTable> Lines(const QString& id = "000000000001") {
        auto table = std::make_unique<QORArXactionTable>();
        table->SetIndexName("IDDATEORDER");
        EXPECT_TRUE(table->Open());
        table->SetRange({Variant(id)}, {Variant(id)});
        return table;
    }
};

TEST_P(ArTotalsTest, SumsEveryLineByItsCode) {
    AddLines(kContract);
    auto lines = Lines();
    ArTotals totals;
    totals.AddTransactions(lines.get());
    EXPECT_TRUE(lines->Eof());
    // Fatal mistakes in the walk show first here: 13 lines go in and one is left out, so its
    // 999.99 must appear in none of the sums below.
    EXPECT_EQ(totals.Items->Count(), 12);  // all but the "PM" line
    // The balance is 132367.56 of charges (ME, SS, SU, CE) plus 12.34 TX, less 600.00 PY, 6.00 AD
    // and 20.00 DI, and less 300.00 PN, which is stored positive yet still lowers it: 131453.90.
    // The contract amount adds the lines marked as on the contract, 1000.00 + 250.00 + 131072.01 +
    // 12.34 = 132334.35, and so leaves out the CE line.
    const struct {
        const char* what;
        Currency actual;
        const char* expected;
    } sums[] = {
        {"Balance", totals.Balance, "131453.90"},       {"ContractAmount", totals.ContractAmount, "132334.35"},
        {"TotalME", totals.TotalME, "1000.00"},         {"TotalS", totals.TotalS, "131322.01"},
        {"TotalSS", totals.TotalSS, "250.00"},          {"TotalSU", totals.TotalSU, "131072.01"},
        {"TotalSA", totals.TotalSA, "0"},               {"TotalSP", totals.TotalSP, "0"},
        {"TotalCE", totals.TotalCE, "45.55"},           {"TotalFH", totals.TotalFH, "132367.56"},
        {"TotalCA", totals.TotalCA, "0"},               {"TotalTX", totals.TotalTX, "12.34"},
        {"TotalPY", totals.TotalPY, "-600.00"},         {"TotalPN", totals.TotalPN, "300.00"},
        {"TotalDI", totals.TotalDI, "-20.00"},          {"TotalAD", totals.TotalAD, "-6.00"},
        {"TotalAD01", totals.TotalAD01, "-10.00"},      {"TotalAD03", totals.TotalAD03, "5.00"},
        {"TotalAD05", totals.TotalAD05, "-1.00"},       {"Taxable1Only", totals.Taxable1Only, "1000.00"},
        {"Taxable2Only", totals.Taxable2Only, "45.55"}, {"TaxableBoth", totals.TaxableBoth, "131072.01"},
        {"LastPaymentAmount", totals.LastPaymentAmount, "-500.00"},  // the first of two that day
        {"LastPnAmount", totals.LastPnAmount, "300.00"},
    };
    for (const auto& sum : sums) EXPECT_EQ(CurrToStr(sum.actual), CurrToStr(Money(sum.expected))) << sum.what;
    // The lines dated 1 March are PM, AD and DI ones, so this date is not limited to the charges.
    EXPECT_EQ(totals.LastSaleDate, EncodeDate(2026, 3, 1));
    EXPECT_EQ(totals.LastPaymentDate, EncodeDate(2026, 2, 1));
    EXPECT_EQ(totals.LastPnDate, EncodeDate(2026, 2, 28));
    // Stays 0 while anything is owed.
    EXPECT_EQ(totals.FinalPaymentDate, 0);
    // SU-02 is the one line not posted, and one is enough.
    EXPECT_TRUE(totals.NeedsPosting);
}

// Of two payments on one day, the most recent is the first the walk meets in the table's order;
// only a later day replaces it. So for the last preneed payment. The walk in the papers' order
// (date, then sort order) and in another order each keep their own first.
TEST_P(ArTotalsTest, OfTwoPaymentsOnOneDayTheFirstInTableOrderIsTheMostRecent) {
    // By sort order, PY-03 and PN-02 come first on 2 March, giving -1000.00 and 70.00. By code,
    // PY-02 and PN-01 come first, giving -200.00 and 30.00. PY-01 is a day earlier, so it is met
    // before the others and then replaced.
    const Line lines[] = {
        {"PY-03", "-1000.00", "2026-03-02"}, {"PY-02", "-200.00", "2026-03-02"}, {"PY-01", "-5.00", "2026-03-01"},
        {"PN-02", "70.00", "2026-03-02"},    {"PN-01", "30.00", "2026-03-02"},
    };
    AddLines(lines);  // sort orders 10, 20, ... in this order
    const struct {
        const char* index;
        const char* payment;
        const char* pn;
    } walks[] = {{"IDDATEORDER", "-1000.00", "70.00"}, {"IDDATECODE", "-200.00", "30.00"}};
    for (const auto& walk : walks) {
        // No range is set here: the table holds a single contract, so the whole of it can be
        // walked.
        auto table = std::make_unique<QORArXactionTable>();
        table->SetIndexName(walk.index);
        ASSERT_TRUE(table->Open());
        ArTotals totals;
        totals.AddTransactions(table.get());
        EXPECT_EQ(CurrToStr(totals.LastPaymentAmount), CurrToStr(Money(walk.payment))) << walk.index;
        EXPECT_EQ(totals.LastPaymentDate, EncodeDate(2026, 3, 2)) << walk.index;
        EXPECT_EQ(CurrToStr(totals.LastPnAmount), CurrToStr(Money(walk.pn))) << walk.index;
    }
}

// A field the transaction table lacks is one fault: it is reported once, not once a line.
TEST_P(ArTotalsTest, AMissingFieldIsReportedOncePerWalk) {
    AddLines(kContract);
    // Drops the Detail column after the lines are added, because the insert names that column, and
    // before the table is opened for the walk.
    db->Restructure("AnXactions", "", "Detail", "");
    auto table = Lines();
    ArTotals totals;
    // A single message is expected although all the lines lack the field.
    qor::test::Script().ExpectMessage("Field Detail is missing from");
    totals.AddTransactions(table.get());
    // The fault costs nothing but the detail text: items, descriptions and the balance come out as
    // in the full table.
    EXPECT_EQ(totals.Items->Count(), 12);
    EXPECT_EQ(totals.Description("ME"), "Item ME-01");
    EXPECT_EQ(totals.Detail("ME"), "");
    EXPECT_EQ(CurrToStr(totals.Balance), CurrToStr(Money("131453.90")));
}

TEST_P(ArTotalsTest, AsOfDateStopsAtMonthAndYearEnds) {
    AddLines(kContract);
    auto lines = Lines();
    // A date of 0 sets no limit, and lines dated on the day itself count. Up to 31 January there
    // are four lines, 1000.00 + 250.00 + 131072.01 + 45.55 = 132367.56; a day later TX adds 12.34
    // and two payments take off 600.00, which leaves 131779.90. Posting is needed once the
    // unposted line of 15 January is within reach.
    const struct {
        TDateTime asOf;
        int items;
        const char* balance;
        bool needsPosting;
    } cases[] = {
        {0, 12, "131453.90", true},
        {EncodeDate(2025, 12, 31) + 0.75, 1, "1000.00", false},  // the time of day does not count
        {EncodeDate(2026, 1, 31), 4, "132367.56", true},
        {EncodeDate(2026, 2, 1), 7, "131779.90", true},
        {EncodeDate(2025, 12, 30), 0, "0", false},
    };
    ArTotals totals;
    for (const auto& c : cases) {
        // Clear also puts options such as IncludePN back, so the date is set after it. The same
        // table serves all cases, and AddTransactions has to return to its first line by itself.
        totals.Clear();
        totals.AsOfDate = c.asOf;
        totals.AddTransactions(lines.get());
        EXPECT_EQ(totals.Items->Count(), c.items) << c.asOf;
        EXPECT_EQ(CurrToStr(totals.Balance), CurrToStr(Money(c.balance))) << c.asOf;
        EXPECT_EQ(totals.NeedsPosting, c.needsPosting) << c.asOf;
    }
}

TEST_P(ArTotalsTest, APaidUpContractGetsItsFinalPaymentDate) {
    const Line paidUp[] = {{"SS-01", "1500.25", "2026-01-10", true},
                           {"PY-01", "-1000.25", "2026-02-10"},
                           {"PN-01", "500.00", "2026-03-10"}};
    AddLines(paidUp);
    ArTotals totals;
    // The temporary table lives until the end of this statement, long enough for the walk; the
    // totals are read once it is gone.
    totals.AddTransactions(Lines().get());
    EXPECT_EQ(totals.Balance, Currency());
    EXPECT_EQ(totals.ContractAmount, Currency(1500.25));
    // 1500.25 less 1000.25 less 500.00 leaves zero, and the date is that of the PN line, the later
    // of the two that paid it off.
    EXPECT_EQ(totals.FinalPaymentDate, EncodeDate(2026, 3, 10));
}

TEST_P(ArTotalsTest, AnOverpaidContractHasANegativeBalance) {
    const Line overpaid[] = {{"SS-01", "100.00", "2026-01-10", true}, {"PY-01", "-150.00", "2026-01-11"}};
    AddLines(overpaid);
    ArTotals totals;
    totals.AddTransactions(Lines().get());
    EXPECT_EQ(totals.Balance, Currency(-50));
    // A balance below zero does not count as paid up, so no final date is set.
    EXPECT_EQ(totals.FinalPaymentDate, 0);
}

TEST_P(ArTotalsTest, SkipsPaymentsAndPreneedLinesWhenAsked) {
    AddLines(kContract);
    auto lines = Lines();
    ArTotals totals;
    totals.IncludePY = false;
    totals.IncludePN = false;
    // Walks by hand to see the result for each single line: AddTransaction gives the item's index,
    // or -1 for a line it leaves out. The PM line is left out whatever the two options say, as the
    // first test shows.
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const QString sub = lines->SalesSubClass();
        const int index = totals.AddTransaction(lines.get());
        EXPECT_EQ(index < 0, sub == "PY" || sub == "PN" || sub == "PM") << sub.toStdString();
    }
    EXPECT_EQ(totals.TotalPY, Currency());
    EXPECT_EQ(totals.TotalPN, Currency());
    EXPECT_EQ(totals.AddTransaction(nullptr), -1);
}

TEST_P(ArTotalsTest, SumsByCodePrefix) {
    AddLines(kContract);
    ArTotals totals;
    totals.AddTransactions(Lines().get());
    // Amounts here are added as stored, so for the empty prefix, which matches all items, the PN
    // line counts as +300.00 and the sum is 600.00 above the balance. The stock is that of the
    // first matching item. Matching respects case, and a prefix longer than the code matches
    // nothing.
    const struct {
        const char* prefix;
        const char* amount;
        const char* cost;
        const char* stock;
    } cases[] = {
        {"", "132053.90", "100600.00", "S-10"}, {"AD", "-6.00", "0", "S-100"}, {"AD-01", "-10.00", "0", "S-100"},
        {"S", "131322.01", "100000.00", "S-20"}, {"ad", "0", "0", ""},        {"SU-02X", "0", "0", ""},
        {"PM", "0", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(CurrToStr(totals.Amount(c.prefix)), CurrToStr(Money(c.amount)));
        EXPECT_EQ(CurrToStr(totals.Cost(c.prefix)), CurrToStr(Money(c.cost)));
        EXPECT_EQ(totals.Profit(c.prefix), Money(c.amount) - Money(c.cost));
        EXPECT_EQ(totals.Stock(c.prefix), c.stock);
    }
    EXPECT_EQ(totals.Description("CE"), "Item CE-01");
    EXPECT_EQ(totals.Detail("CE"), "Detail 40");
}

TEST_P(ArTotalsTest, MarginAndShareOfTheFuneralHomeTotalAreCut) {
    const Line lines[] = {{"ME-01", "300.00", "2026-01-10", true, true, false, false, "200.00"},
                          {"SS-01", "600.00", "2026-01-10", true, true, false, false, "0"},
                          {"CA-01", "0.00", "2026-01-10", true, true, false, false, "10.00"}};
    AddLines(lines);
    ArTotals totals;
    totals.AddTransactions(Lines().get());
    // These are percentages cut to four decimals, not rounded: ME earns 100 of 300. The overall
    // margin shows the cut, as 690 of 900 is 76.66666..., which rounding would turn into 76.6667.
    EXPECT_EQ(CurrToStr(totals.Margin("ME")), "33.3333");
    EXPECT_EQ(CurrToStr(totals.PctOfFH("ME")), "33.3333");
    // An amount of 0 gives a margin of 0 in place of a division by zero, even though the line has
    // a cost.
    EXPECT_EQ(CurrToStr(totals.Margin("CA")), "0");
    EXPECT_EQ(CurrToStr(totals.Margin("")), "76.6666");

    // With no lines at all the divisors are zero, and both results must still be 0.
    ArTotals empty;
    EXPECT_EQ(empty.PctOfFH("ME"), Currency());
    EXPECT_EQ(empty.Margin("ME"), Currency());
}

TEST_P(ArTotalsTest, ClearLeavesNothingOfTheLastContract) {
    AddLines(kContract);
    const Line other[] = {{"SS-01", "10.00", "2026-01-10", true}};
    AddLines(other, "000000000002");
    ArTotals totals;
    // Set so that the check after Clear can show the option returning to true along with the sums.
    totals.IncludePN = false;
    totals.AddTransactions(Lines().get());
    totals.Clear();
    EXPECT_TRUE(totals.IncludePN);
    totals.AddTransactions(Lines("000000000002").get());
    EXPECT_EQ(totals.Items->Count(), 1);
    EXPECT_EQ(totals.Balance, Currency(10));
    EXPECT_EQ(totals.TotalFH, Currency(10));
    EXPECT_EQ(totals.TotalME, Currency());
    EXPECT_EQ(totals.LastPaymentDate, 0);
    EXPECT_FALSE(totals.NeedsPosting);
    EXPECT_EQ(totals.FinalPaymentDate, 0);

    // A contract without lines also has a zero balance, but it was never paid, so it must get no
    // final payment date.
    totals.Clear();
    totals.AddTransactions(Lines("000000000009").get());
    EXPECT_EQ(totals.Items->Count(), 0);
    EXPECT_EQ(totals.FinalPaymentDate, 0);
    EXPECT_EQ(totals.LastSaleDate, 0);
}

TEST(ArTotal, ProfitMarginAndAverages) {
    // The margin here is a fraction, 40 of 100 giving 0.4, whereas ArTotals gives percentages. A
    // count of 0 makes margin and averages 0 even when there is a profit. Results are cut at four
    // decimals: 1 / 7 gives 0.1428. The last amount, counted in ten-thousandths, is above 2^53,
    // where a double no longer holds each whole number, so its digits show whether the division
    // stays exact.
    const struct {
        const char* amount;
        const char* cost;
        int count;
        const char* profit;
        const char* margin;
        const char* avgAmount;
        const char* avgCost;
        const char* avgProfit;
    } cases[] = {
        {"0", "0", 0, "0", "0", "0", "0", "0"},
        {"100.00", "60.00", 0, "40", "0", "0", "0", "0"},
        {"100.00", "60.00", 3, "40", "0.4", "33.3333", "20", "13.3333"},
        {"100.00", "125.00", 1, "-25", "-0.25", "100", "125", "-25"},
        {"75.00", "50.00", 2, "25", "0.3333", "37.5", "25", "12.5"},
        {"-100.00", "0", 3, "-100", "1", "-33.3333", "0", "-33.3333"},
        {"0", "10.00", 2, "-10", "0", "0", "5", "-5"},
        {"922337203685.47", "1.00", 7, "922337203684.47", "0.9999", "131762457669.3528", "0.1428",
         "131762457669.21"},
    };
    // One object serves all cases, with its three inputs overwritten each time.
    QORArTotal total;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        total.AmountTotal = Money(c.amount);
        total.CostTotal = Money(c.cost);
        total.ItemCount = c.count;
        EXPECT_EQ(CurrToStr(total.Profit()), c.profit);
        EXPECT_EQ(CurrToStr(total.Margin()), c.margin);
        EXPECT_EQ(CurrToStr(total.AvgAmount()), c.avgAmount);
        EXPECT_EQ(CurrToStr(total.AvgCost()), c.avgCost);
        EXPECT_EQ(CurrToStr(total.AvgProfit()), c.avgProfit);
    }
}

TEST(ArTotal, AddAndClear) {
    QORArTotal total;
    total.AmountTotal = Currency(10.5);
    total.CostTotal = Currency(4);
    total.ItemCount = 2;
    total.Text1 = "a";
    // Adding a total to itself must double it: 10.5 becomes 21, 4 becomes 8 and the count 2
    // becomes 4.
    total.Add(total);
    EXPECT_EQ(total.AmountTotal, Currency(21));
    EXPECT_EQ(total.CostTotal, Currency(8));
    EXPECT_EQ(total.ItemCount, 4);
    total.Clear();
    EXPECT_EQ(total.AmountTotal, Currency());
    EXPECT_EQ(total.ItemCount, 0);
    EXPECT_TRUE(total.Text1.isEmpty());
    EXPECT_EQ(total.Margin(), Currency());
}

}  // namespace

// Covers just the tests that read a database. The two ArTotal tests work on plain values and run
// once.
INSTANTIATE_TEST_SUITE_P(Engines, ArTotalsTest, qor::test::AllEngines(), qor::test::EngineTestName);
