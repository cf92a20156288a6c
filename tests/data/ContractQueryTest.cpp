// Receivables detail queries of a contract query, run on fixture data: each follows the
// contract the contract query stands on.
#include "QueryFixture.h"
#include "data/QorContractQuery.h"
#include "foundation/Qordates.h"
#include "foundation/Qorsql.h"
#include "platform/db/TField.h"

using namespace qor::test;

namespace {

// Contracts opens the master query and PerContract walks it. The tests create details from that
// master and never reposition them by hand, so a broken master-detail link shows up as wrong rows
// per contract.
class ContractQueries : public QueryFixture {
protected:
    // The at-need contracts other than O'Brien's, in ID order.
    std::unique_ptr<QorContractQuery> Contracts(QORContractType type = IsNotContract) {
        auto contracts = MakeQuery<QorContractQuery>();
        // The text below names Atneed for either type, yet with IsPreneed the rows are the preneed
        // contracts, so the type has to be set before the query opens.
        contracts->ContractType = type;
        contracts->SQL().Add("Select contract.ID, contract.ContractNo, contract.DeceasedName");
        contracts->SQL().Add("from Atneed as contract");
        // The name contains an apostrophe, which would end a plain SQL literal early, hence
        // SqlInQuotes.
        contracts->AndWhere("contract.DeceasedName <> " + SqlInQuotes("O'Brien, Pat"));
        // Must come after the last AndWhere and before the order by line, because SQL wants the
        // where clause between from and order by.
        contracts->MakeWhere();
        contracts->SQL().Add("order by contract.ID");
        contracts->Open();
        return contracts;
    }

    // The detail's rows for each contract of the master, walking the master from its first row.
    static QStringList PerContract(TDataSet& master, TDataSet& detail, const QString& field) {
        QStringList values;
        // Moving the master is all that changes the detail's rows. Each contract gives one string,
        // with several rows joined by a bar and no rows giving an empty string. The master is left
        // at its end.
        for (master.First(); !master.Eof(); master.Next()) {
            QStringList rows;
            for (detail.First(); !detail.Eof(); detail.Next())
                rows << QString::number(detail.FieldByName(field)->AsFloat());
            values << rows.join('|');
        }
        return values;
    }
};

TEST_P(ContractQueries, AgedBalanceCountsUpToTheDayAndFollowsTheContract) {
    auto contracts = Contracts();
    QorAdsQuery* year = contracts->AgedBalance(EncodeDate(2023, 12, 31));
    // Being a Qt child, the detail is destroyed together with the contract query, so the raw
    // pointer is never deleted here and must not outlive it.
    EXPECT_EQ(year->parent(), contracts.get());
    // The 12/31 lines count, the 1/1 ones do not, the PM line never does.
    EXPECT_EQ(PerContract(*contracts, *year, "Due"), QStringList({"220", "", ""}));
    EXPECT_EQ(PerContract(*contracts, *year, "PYtest"), QStringList({"-300", "", ""}));

    QorAdsQuery* month = contracts->AgedBalance(EncodeDate(2024, 1, 31));
    // January's lines bring the first contract from 220 down to 125. The second has no row at year
    // end and gets its first, 325, here; the third has none on either day.
    EXPECT_EQ(PerContract(*contracts, *month, "Due"), QStringList({"125", "325", ""}));
    EXPECT_EQ(PerContract(*contracts, *month, "PYtest"), QStringList({"-400", "-25", ""}));
    // Money columns are two-decimal doubles in the dictionary; their sum keeps that type.
    EXPECT_EQ(month->FieldByName("Due")->DataType(), ftFloat);

    // PerContract left the master at its end, so it is put on the second contract again. The
    // detail must then hold that contract's single row, not the rows of all contracts.
    contracts->First();
    contracts->Next();
    EXPECT_EQ(month->RecordCount(), 1);
    EXPECT_EQ(month->FieldByName("ID")->AsString(), "000000000002");
}

TEST_P(ContractQueries, SubtotalsSplitIntoOriginalAndAdditionalLines) {
    auto contracts = Contracts();
    QorAdsQuery* january = contracts->Subtotal(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31), "TX%", "");
    EXPECT_EQ(PerContract(*contracts, *january, "Amount"), QStringList({"5", "300", ""}));

    const TDateTime end = EncodeDate(2024, 1, 31);
    QorAdsQuery* all = contracts->Subtotal(0, end, "TX%,PM%", "TX-02");
    QorAdsQuery* original = contracts->SubtotalOriginal(end, "TX%,PM%", "TX-02");
    QorAdsQuery* additional = contracts->SubtotalAdditional(end, "TX%,PM%", "TX-02");
    // The last argument excludes. Original and additional lines add up to the whole: 500 + 1004 =
    // 1504 for the first contract, 300 plus no row for the second.
    EXPECT_EQ(PerContract(*contracts, *all, "Amount"), QStringList({"1504", "300", ""}));
    EXPECT_EQ(PerContract(*contracts, *original, "Amount"), QStringList({"500", "300", ""}));
    EXPECT_EQ(PerContract(*contracts, *additional, "Amount"), QStringList({"1004", "", ""}));

    // Empty pattern lists do not restrict.
    QorAdsQuery* everything = contracts->Subtotal(0, 0, "", "");
    // Zero dates leave the range open; an end of 0 taken literally would be a day in 1899 and
    // match nothing. Lines the earlier patterns kept out now count too, so the first contract
    // drops from 1504 to 1124.
    EXPECT_EQ(PerContract(*contracts, *everything, "Amount"), QStringList({"1124", "25", ""}));
}

TEST_P(ContractQueries, PreneedContractsGetPreneedDetailsLinkedByPreneedId) {
    auto contracts = Contracts(IsPreneed);
    EXPECT_EQ(Column(*contracts, "ContractNo"), QStringList({"P-5", "P-7"}));
    QorAdsQuery* balance = contracts->AgedBalance(EncodeDate(2024, 1, 1));
    // Preneed balances keep their PM lines.
    EXPECT_EQ(PerContract(*contracts, *balance, "Due"), QStringList({"120", "600"}));
    QorAdsQuery* sold = contracts->SubtotalOriginal(EncodeDate(2023, 12, 31), "", "");
    // The second contract has no original lines up to the end of 2023, so it shows no row,
    // although its balance one day later is 600.
    EXPECT_EQ(PerContract(*contracts, *sold, "Amount"), QStringList({"700", ""}));
}

TEST_P(ContractQueries, PatternsAreValuesAndAFailedDetailLeavesNothingBehind) {
    auto contracts = Contracts();
    // The quote and the "or" would change the condition if pasted into the SQL text. Bound as a
    // value, the pattern matches no line and so excludes nothing, giving the same 1124 and 25 as
    // the unrestricted subtotal.
    QorAdsQuery* literal = contracts->Subtotal(0, 0, "", "TX%') or (1=1");
    EXPECT_EQ(PerContract(*contracts, *literal, "Amount"), QStringList({"1124", "25", ""}));

    // The bad column makes the detail fail while the master is already open. The child count must
    // return to this figure, or each failed call would leave a dead query hanging on the master
    // until it is destroyed.
    const int children = contracts->children().size();
    contracts->WhereClause = "Where contract.NoSuchColumn = 1";
    EXPECT_ANY_THROW(contracts->AgedBalance(EncodeDate(2024, 1, 31)));
    EXPECT_EQ(contracts->children().size(), children);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ContractQueries, qor::test::AllEngines(), qor::test::EngineTestName);
