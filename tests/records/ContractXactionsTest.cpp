// Transactions tied to a contract, the totals lists, the sales tax stored as entries, and a
// changed contract number and sale date carried into the rows that refer to the contract.
#include "ContractFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"
#include "platform/rtl/TDateTime.h"
#include "records/Artotals.h"
#include "records/QORArXactionTable.h"
#include "data/AdminTransaction.h"
#include "platform/ui/MessageButtons.h"
#include "platform/ui/ScriptedUiServices.h"
#include <optional>

using qor::test::ContractFixture;
using qor::test::Script;

namespace {

constexpr const char* kContractId = "000000000012";

// Counts the recomputations of the totals that a derived contract table would make.
class CountingContracts : public QORContractTable {
public:
    using QORContractTable::CalculateTotals;
    void CalculateTotals(TDateTime, TDateTime) override { ++recalculated; }
    int recalculated = 0;
};

class ContractLines : public ContractFixture {
protected:
    void SetUp() override
    {
        ContractFixture::SetUp();
        Script().SetNow(EncodeDate(2025, 6, 30));
        AddContract(kContractId, "2025-0007", "2025-03-01", ", TaxState, TaxRate1, TaxRate2, TaxExempt, TaxCap",
                    ", 'GA', 5, 2, 0, 0");
        contracts = Contracts<CountingContracts>();
        ASSERT_TRUE(contracts->Locate("ID", Variant(QString(kContractId))));
        source.reset(contracts->MakeDataSource());
        lines = std::make_unique<QORArXactionTable>();
        lines->SetContractType(contracts->GetContractType());
        lines->SetMaster("ID", source.get(), "ID");
        lines->Open();
    }
    void TearDown() override
    {
        lines.reset();
        source.reset();
        contracts.reset();
        ContractFixture::TearDown();
    }

    // A line of this contract as the transaction editor would have stored it.
    void AddLine(const char* code, double amount, const char* date = "2025-03-01", bool taxable1 = false,
                 bool taxable2 = false, bool posted = false, bool onContract = true, const char* id = kContractId)
    {
        Sql(QString("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Amount, Taxable1, Taxable2, "
                    "Posted, OnContract) VALUES ('%1', '2025-0007', 77, '%2', '%3', %4, %5, %6, %7, %8)")
                .arg(QString::fromLatin1(id), QString::fromLatin1(date), QString::fromLatin1(code))
                .arg(amount)
                .arg(Logical(taxable1), Logical(taxable2), Logical(posted), Logical(onContract)));
        if (lines)
            lines->Refresh();
    }
    // "code amount date" per line of the contract, in code order.
    QStringList Lines(const QString& where = "TRUE")
    {
        QStringList result;
        const auto rows = db->QueryNative("SELECT SaleCode, Amount, Date, ContractNo FROM AnXactions WHERE " + where +
                                          " ORDER BY SaleCode, Date, Amount");
        for (const auto& row : rows.rows)
            result << row.at(0).AsString() + " " + QString::number(row.at(1).AsFloat(), 'f', 2) + " " +
                          row.at(2).AsString() + " " + row.at(3).AsString();
        return result;
    }

    std::unique_ptr<CountingContracts> contracts;
    std::unique_ptr<TDataSource> source;
    std::unique_ptr<QORArXactionTable> lines;
};

TEST_P(ContractLines, ALineFromTheSaleCodeListIsTiedToTheContract)
{
    EXPECT_TRUE(contracts->AddTransaction(lines.get(), "ME-01", Currency(1234.5), EncodeDate(2025, 3, 2)));
    const auto row = db->QueryNative("SELECT ID, ContractNo, DeceasedID, Date, Description1, Taxable1, Amount "
                                     "FROM AnXactions").rows;
    ASSERT_EQ(row.size(), 1u);
    QStringList values;
    for (const Variant& value : row.at(0)) values << value.AsString();
    EXPECT_EQ(values.join('|').toStdString(), "000000000012|2025-0007|77|2025-03-02|Casket|1|1234.5");
    EXPECT_EQ(contracts->recalculated, 1);
}

TEST_P(ContractLines, ALineWithoutSaleCodeAmountOrDateLeavesNoRow)
{
    struct Failing {
        const char* what;
        std::function<bool(QORContractTable&, QORArXactionTable*)> add;
    };
    const Failing cases[] = {
        {"not in the sale code list",
         [](QORContractTable& c, QORArXactionTable* x) { return c.AddTransaction(x, "ZZ-99", Currency(5), EncodeDate(2025, 3, 2)); }},
        {"no sale code",
         [](QORContractTable& c, QORArXactionTable* x) { return c.AddTransaction(x, "", "Flowers", Currency(5), EncodeDate(2025, 3, 2)); }},
        {"no date",
         [](QORContractTable& c, QORArXactionTable* x) { return c.AddTransaction(x, "ME-01", Currency(5), 0); }},
    };
    for (const Failing& c : cases) {
        Script().ExpectMessage("was not added to contract 2025-0007");
        EXPECT_FALSE(c.add(*contracts, lines.get())) << c.what;
        EXPECT_FALSE(lines->IsPostable()) << c.what;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions"), 0);
    EXPECT_EQ(contracts->recalculated, 0);
}

TEST_P(ContractLines, AZeroAmountAddsNothing)
{
    EXPECT_FALSE(contracts->AddTransactionNonZero(lines.get(), "CA-01", "Flowers", Currency(0.001), EncodeDate(2025, 3, 2)));
    EXPECT_EQ(contracts->recalculated, 0);
    EXPECT_TRUE(contracts->AddTransactionNonZero(lines.get(), "CA-01", "Flowers", Currency(12), EncodeDate(2025, 3, 2)));
    EXPECT_EQ(Lines(), QStringList{"CA-01 12.00 2025-03-02 2025-0007"});
    EXPECT_EQ(Text("SELECT Description1 FROM AnXactions"), "Flowers");
}

TEST_P(ContractLines, StandardServiceLinesAlwaysTakeTheSaleDate)
{
    Sql("INSERT INTO StdService (ID, ContractNo, DeceasedID, SaleDate) VALUES ('000000000020', 'Std5', 77, "
        "'2025-04-01')");
    auto service = Contracts(IsStdService);
    ASSERT_FALSE(service->IsEmpty());
    QORArXactionTable stdLines;
    stdLines.SetContractType(IsStdService);
    stdLines.Open();
    ASSERT_TRUE(service->AddTransaction(&stdLines));
    stdLines.GetSaleDate()->SetAsDateTime(EncodeDate(2025, 5, 5));
    service->SetToThisContract(&stdLines);
    EXPECT_EQ(stdLines.GetSaleDate()->AsDateTime(), EncodeDate(2025, 4, 1));
    stdLines.Cancel();
}

TEST_P(ContractLines, CopiedLinesKeepTheirDatesOnlyWhenAskedAndHaveKeysOfTheirOwn)
{
    AddLine("ME-01", 100, "2025-02-10", false, false, false, true, "000000000099");
    AddLine("SS-01", 50, "2025-02-11", false, false, false, true, "000000000099");
    QORArXactionTable from;
    from.Open();
    from.ApplyFilter("ID = '000000000099'");
    for (bool keep : {false, true}) {
        Sql("DELETE FROM AnXactions WHERE ID = '000000000012'");
        contracts->CopyXactions(&from, lines.get(), keep);
        EXPECT_EQ(Lines("ID = '000000000012'"),
                  keep ? QStringList({"ME-01 100.00 2025-02-10 2025-0007", "SS-01 50.00 2025-02-11 2025-0007"})
                       : QStringList({"ME-01 100.00 2025-03-01 2025-0007", "SS-01 50.00 2025-03-01 2025-0007"}))
            << keep;
        // A copy is a line of its own: what bookkeeping holds of the original never names it.
        EXPECT_EQ(Count("SELECT COUNT(DISTINCT LineKey) FROM AnXactions WHERE LineKey IS NOT NULL"), 4);
    }
}

TEST_P(ContractLines, TotalsListsSplitAtTheCutOffDates)
{
    AddLine("TX-01", 10, "2024-12-31");
    AddLine("TX-02", 4, "2025-02-01");
    AddLine("ME-01", 100, "2025-02-01");
    AddLine("TX-01", 7, "2026-01-01");
    contracts->FillTotalLists(lines.get(), EncodeDate(2024, 12, 31), EncodeDate(2025, 12, 31));
    EXPECT_EQ(contracts->Date2Date1Amount("TX"), Currency(4));
    EXPECT_EQ(contracts->AllTotals->Amount("TX"), Currency(21));
    contracts->FillTotalLists(lines.get(), 0, 0);
    EXPECT_EQ(contracts->Date2Date1Amount("TX"), Currency());
    EXPECT_EQ(contracts->AllTotals->Amount(""), Currency(121));
}

// ---- Sales tax ---------------------------------------------------------------------------------

TEST_P(ContractLines, TaxEntriesReplaceUnpostedOnesAndNeverRepeatPostedTax)
{
    AddLine("SS-01", 3000, "2025-03-01", true, true);
    AddLine("ME-01", 999, "2025-03-01");  // not taxable
    EXPECT_TRUE(contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5)));
    const QStringList first{"ME-01 999.00 2025-03-01 2025-0007", "SS-01 3000.00 2025-03-01 2025-0007",
                            "TX-01 150.00 2025-03-05 2025-0007", "TX-02 60.00 2025-03-05 2025-0007"};
    EXPECT_EQ(Lines(), first);

    Script().ExpectMessage("Removing existing tax entry.").ExpectMessage("Removing existing tax entry.");
    contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5));
    EXPECT_EQ(Lines(), first);

    // Once posted, a later run adds only what the items added since then call for.
    Sql("UPDATE AnXactions SET Posted = TRUE");
    AddLine("SS-01", 1000, "2025-03-20", true, false);
    Script().ExpectMessage("There is an existed tax entry which has been posted");  // once, for two entries
    contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 21));
    EXPECT_EQ(Lines("SaleCode LIKE 'TX%' AND NOT Posted"), QStringList{"TX-01 50.00 2025-03-21 2025-0007"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE SaleCode = 'TX-02'"), 1);
}

// The scripted dialogs, each shown with how many transactions of the database stood open.
class DepthsAtDialogs : public qor::ScriptedUiServices {
public:
    explicit DepthsAtDialogs(qor::db::Database& db) : db_(db) {}
    int MessageBox(const QString& text, const QString& caption, int flags) override
    {
        shown.emplace_back(text, db_.TransactionDepth());
        return IDOK;
    }
    std::vector<std::pair<QString, int>> shown;

private:
    qor::db::Database& db_;
};

// What the tax step finds is told once nothing waits on its write: after its own transaction, or
// after the one it runs inside (a line saved with its tax), never while one is open, where another
// workstation's posting run would wait on the person reading it. The posted entries are told once
// for the save; the removals only when they were kept.
TEST_P(ContractLines, TheTaxStepTellsWhatItFoundOnceNoTransactionIsOpen)
{
    AddLine("SS-01", 3000, "2025-03-01", true, true, true);
    AddLine("TX-01", 150, "2025-03-01", false, false, true);
    AddLine("TX-02", 60, "2025-03-01", false, false, true);
    AddLine("SS-01", 1000, "2025-03-20", true, false);
    const QString posted = "There is an existed tax entry which has been posted to bookkeeping.";
    const QString removed = "Removing existing tax entry.";
    const struct {
        const char* name;
        int outer;  // 0: none, 1: committed, -1: rolled back
        std::vector<std::pair<QString, int>> told;
    } runs[] = {
        {"on its own", 0, {{posted, 0}}},
        {"inside a write kept", 1, {{posted, 0}, {removed, 0}}},
        {"inside a write undone", -1, {}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        auto recording = std::make_unique<DepthsAtDialogs>(*db);
        DepthsAtDialogs& ui = *recording;
        auto scripted = qor::SetUi(std::move(recording));
        {
            std::optional<qor::AdminTransaction> outer;
            if (run.outer != 0) outer.emplace(QStringLiteral("A line with its tax"));
            EXPECT_TRUE(contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 21)));
            if (outer) EXPECT_TRUE(ui.shown.empty());
            if (run.outer < 0) outer->Fail();
            if (outer) EXPECT_EQ(outer->Commit(), run.outer > 0);
        }
        const auto told = ui.shown;
        qor::SetUi(std::move(scripted));
        lines->Refresh();
        EXPECT_EQ(told, run.told);
    }
    EXPECT_EQ(Lines("SaleCode LIKE 'TX%' AND NOT Posted"), QStringList{"TX-01 50.00 2025-03-21 2025-0007"});
}

TEST_P(ContractLines, TaxEntriesOffTheContractStayBesideTheNewOnes)
{
    AddLine("SS-01", 100, "2025-03-01", true, false, false, false);  // off the contract, still taxed
    AddLine("TX-01", 9, "2025-03-01", false, false, false, false);
    contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5));
    EXPECT_EQ(Lines("SaleCode = 'TX-01'"),
              QStringList({"TX-01 9.00 2025-03-01 2025-0007", "TX-01 5.00 2025-03-05 2025-0007"}));
}

// A memo line counts in none of the contract's totals, so its tax boxes, ticked in whatever
// letter case its code was typed, add no tax to them either. By hand: 5 % and 2 % of 3,000.00.
TEST_P(ContractLines, AMemoLineAddsNoTaxWhateverItsBoxesSay)
{
    AddLine("SS-01", 3000, "2025-03-01", true, true);
    AddLine("pm-05", 1000, "2025-03-01", true, true);
    AddLine("PM-01", 500, "2025-03-01", true, false, false, false);
    EXPECT_TRUE(contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5)));
    EXPECT_EQ(Lines("SaleCode LIKE 'TX%'"),
              QStringList({"TX-01 150.00 2025-03-05 2025-0007", "TX-02 60.00 2025-03-05 2025-0007"}));
}

TEST_P(ContractLines, NoTaxableItemsLeaveNoTaxEntry)
{
    AddLine("ME-01", 500);
    AddLine("TX-02", 3);
    Script().ExpectMessage("Removing existing tax entry.");
    contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5));
    EXPECT_EQ(Lines(), QStringList{"ME-01 500.00 2025-03-01 2025-0007"});
}

TEST_P(ContractLines, TaxNeedsACurrentContract)
{
    Sql("DELETE FROM Atneed");
    contracts->Close();
    contracts->Open();
    Script().ExpectMessage("No Contract to calculate tax on.");
    EXPECT_FALSE(contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5)));
}

// Last leaves the table past its last contract: a caller that stores totals after the tax step
// learns that no tax was worked out, and nothing was added.
TEST_P(ContractLines, TaxPastTheLastContractIsRefusedAndSaidSo)
{
    AddLine("SS-01", 3000, "2025-03-01", true, true);
    contracts->Last();
    Script().ExpectMessage("No Contract to calculate tax on.");
    EXPECT_FALSE(contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5)));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE SaleCode LIKE 'TX%'"), 0);
}

// A run is all or nothing: an entry that cannot be stored leaves the earlier entries in place
// rather than a contract with part of its tax.
TEST_P(ContractLines, ATaxEntryThatCannotBeStoredKeepsTheEarlierEntries)
{
    AddLine("SS-01", 100, "2025-03-01", true, true);
    AddLine("TX-01", 4, "2025-03-01");
    AddLine("TX-02", 1, "2025-03-01");
    const QStringList before = Lines();
    const struct {
        const char* name;
        std::function<void(qor::db::Database&)> fault;
        const char* report;
        bool engineError;
    } cases[] = {
        {"code missing from the list",
         [](qor::db::Database& db) { db.ExecuteNative("DELETE FROM salecodes WHERE SaleCode = 'TX-02'"); },
         "The transaction TX-02 was not added to contract 2025-0007: the sale code is not in", false},
        {"insert refused",
         [](qor::db::Database& db) {
             qor::test::CreateRefusingTrigger(db, "refuse", "BEFORE INSERT ON AnXactions", "disk full",
                                        "NEW.SaleCode = 'TX-02'");
         },
         nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(*db);
        // Nothing was removed after all: the removals are not told.
        if (c.report)
            Script().ExpectMessage(c.report);
        if (c.engineError)
            Script().ExpectEngineError("disk full");
        Script().ExpectMessage("The sales tax of contract 2025-0007 was not recalculated");
        EXPECT_FALSE(contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5)));
        EXPECT_EQ(Lines(), before);
        EXPECT_FALSE(lines->IsPostable());
        Sql("INSERT INTO salecodes (SaleCode, SortOrder, Description, Taxable1, Taxable2) "
            "SELECT 'TX-02', 910, 'Local tax', FALSE, FALSE "
            "WHERE NOT EXISTS (SELECT 1 FROM salecodes WHERE SaleCode = 'TX-02')");
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE SaleCode IS NULL OR SaleCode = ''"), 0);
}

// A data set that lacks a field the tax step reads, in the lines or in the contract's settings.
class TaxFieldMissing : public ContractLines {
protected:
    virtual std::pair<QString, QString> Missing() const = 0;
    // The step is refused and says which field is missing: a caller would otherwise store the
    // contract's totals as if its tax had been worked out.
    void ExpectRefused()
    {
        const auto [table, field] = Missing();
        lines->Close();
        contracts->Close();
        db->Restructure(table, QString(), field, QString());
        contracts->Open();
        ASSERT_TRUE(contracts->Locate("ID", Variant(QString(kContractId))));
        lines->Open();
        Sql(QString("INSERT INTO AnXactions (ID, ContractNo, Date, SaleCode, Amount, Taxable1, OnContract) "
                    "VALUES ('%1', '2025-0007', '2025-03-01', 'SS-01', 3000, TRUE, TRUE)")
                .arg(QString::fromLatin1(kContractId)));
        lines->Refresh();
        Script().ExpectMessage("Field " + field + " is missing from");
        EXPECT_FALSE(contracts->CalculateTax(lines.get(), EncodeDate(2025, 3, 5)));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE SaleCode LIKE 'TX%'"), 0);
    }
};

class LinesWithoutTaxable2 : public TaxFieldMissing {
    std::pair<QString, QString> Missing() const override { return {"AnXactions", "Taxable2"}; }
};

class ContractWithoutTaxRate3 : public TaxFieldMissing {
    std::pair<QString, QString> Missing() const override { return {"Atneed", "TaxRate3"}; }
};

TEST_P(LinesWithoutTaxable2, TaxIsRefusedWithoutTheLinesTaxability) { ExpectRefused(); }

TEST_P(ContractWithoutTaxRate3, TaxIsRefusedWithoutTheContractsTaxSettings) { ExpectRefused(); }

// ---- Number and sale date ------------------------------------------------------------------------

TEST_P(ContractLines, ANewNumberAndSaleDateReachTheContractsRows)
{
    AddLine("SS-01", 100, "2025-03-01");                          // on the sale date: moves
    AddLine("ME-01", 50, "2025-03-02");                           // a day later: keeps its date
    AddLine("CA-01", 20, "2025-03-01", false, false, false, false);  // off the contract: untouched
    Sql("INSERT INTO PersonEr (DeceasedID, Bond, ContractID, ContractNo) VALUES (77, 'Payor', '000000000012', "
        "'2025-0007'), (77, 'Informant', '000000000012', '2025-0007'), (77, 'Payor', '000000000099', 'X')");
    lines.reset();
    contracts->ChangeContractNoSaleDate("2025-0007A", EncodeDate(2025, 4, 1));
    EXPECT_EQ(Text("SELECT ContractNo || ' ' || SaleDate FROM Atneed"), "2025-0007A 2025-04-01");
    EXPECT_EQ(Lines(), QStringList({"CA-01 20.00 2025-03-01 2025-0007", "ME-01 50.00 2025-03-02 2025-0007A",
                                    "SS-01 100.00 2025-04-01 2025-0007A"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PersonEr WHERE ContractNo = '2025-0007A'"), 2);
    EXPECT_EQ(Text("SELECT ContractNo FROM PersonEr WHERE ContractID = '000000000099'"), "X");
    EXPECT_FALSE(contracts->IsPostable());
}

// A line sent to bookkeeping takes the new number and sale date in place, as any line does, and is
// due again; the person is told once what the next posting run moves: the number, the date of
// sale, or both.
TEST_P(ContractLines, ANewNumberOrSaleDateReachesALineSentToBookkeepingInPlace)
{
    const struct {
        const char* number;
        int day;
        const char* told;
        const char* lines;
    } cases[] = {
        {"2025-0007A", 1, "the new number and date of sale.", "ME-01 50.00 2025-04-01 2025-0007A|SS-01 100.00 2025-04-01 2025-0007A"},
        {"2025-0007A", 0, "the new number.", "ME-01 50.00 2025-03-01 2025-0007A|SS-01 100.00 2025-03-01 2025-0007A"},
        {"2025-0007", 1, "the new date of sale.", "ME-01 50.00 2025-04-01 2025-0007|SS-01 100.00 2025-04-01 2025-0007"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        Sql("DELETE FROM AnXactions");
        Sql("UPDATE Atneed SET ContractNo = '2025-0007', SaleDate = '2025-03-01'");
        contracts->Refresh();
        AddLine("SS-01", 100, "2025-03-01", false, false, true);  // sent
        AddLine("ME-01", 50, "2025-03-01");                        // not sent
        lines.reset();
        Script().ExpectMessage(QString("1 line(s) of contract %1 had been sent to bookkeeping: the next posting run "
                                       "moves them to %2")
                                   .arg(c.number, c.told));
        EXPECT_TRUE(contracts->ChangeContractNoSaleDate(c.number, c.day ? EncodeDate(2025, 4, 1) : EncodeDate(2025, 3, 1)));
        EXPECT_EQ(Lines().join('|'), c.lines);
        EXPECT_EQ(Lines("Posted"), QStringList{});
        EXPECT_EQ(Count("SELECT COUNT(*) FROM BookkeepingHeld WHERE ContractNo = '2025-0007' AND Date = '2025-03-01'"), 1);
        Sql("DELETE FROM BookkeepingHeld");
    }
}

// A link row that refuses the new number undoes the whole change: the contract and its lines
// keep the number they had.
TEST_P(ContractLines, ANumberThatARowRefusesChangesNothing)
{
    AddLine("SS-01", 100, "2025-03-01");
    Sql("INSERT INTO PersonEr (DeceasedID, Bond, ContractID, ContractNo) VALUES (77, 'Payor', '000000000012', "
        "'2025-0007')");
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE OF ContractNo ON PersonEr", "row is locked");
    lines.reset();
    Script().ExpectEngineError("row is locked");
    Script().ExpectMessage("The number and sale date of contract 2025-0007 were not changed");
    contracts->ChangeContractNoSaleDate("2025-0007A", EncodeDate(2025, 4, 1));
    EXPECT_EQ(Text("SELECT ContractNo || ' ' || SaleDate FROM Atneed"), "2025-0007 2025-03-01");
    EXPECT_EQ(Lines(), QStringList{"SS-01 100.00 2025-03-01 2025-0007"});
    EXPECT_EQ(contracts->GetContractNo()->AsString(), "2025-0007");
    EXPECT_FALSE(contracts->IsPostable());
}

// Every Save of a contract editor passes the number and sale date shown: when they are those
// stored, no row is written again (rows that refuse every write show it).
TEST_P(ContractLines, AnUnchangedNumberAndSaleDateWriteNoRow)
{
    AddLine("SS-01", 100, "2025-03-01");
    Sql("INSERT INTO PersonEr (DeceasedID, Bond, ContractID, ContractNo) VALUES (77, 'Payor', '000000000012', "
        "'2025-0007')");
    for (const char* event : {"BEFORE UPDATE ON Atneed", "BEFORE UPDATE ON AnXactions", "BEFORE UPDATE ON PersonEr"})
        qor::test::CreateRefusingTrigger(*db, QString("refuse_%1").arg(QString(event).section(' ', -1)), event,
                                         "row is locked");
    lines.reset();
    EXPECT_TRUE(contracts->ChangeContractNoSaleDate("2025-0007", EncodeDate(2025, 3, 1)));
    EXPECT_EQ(Text("SELECT ContractNo || ' ' || SaleDate FROM Atneed"), "2025-0007 2025-03-01");
    EXPECT_FALSE(contracts->IsPostable());
}

TEST_P(ContractLines, AContractBeingInsertedTouchesNoOtherTable)
{
    AddLine("SS-01", 100, "2025-03-01");
    contracts->Insert();
    contracts->ChangeContractNoSaleDate("2025-0009", EncodeDate(2025, 4, 1));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Atneed WHERE ContractNo = '2025-0009' AND SaleDate = '2025-04-01'"), 1);
    EXPECT_EQ(Lines(), QStringList{"SS-01 100.00 2025-03-01 2025-0007"});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ContractLines, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, LinesWithoutTaxable2, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ContractWithoutTaxRate3, qor::test::AllEngines(), qor::test::EngineTestName);
