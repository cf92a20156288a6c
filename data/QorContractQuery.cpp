/*
 * Builds grouped sums over contracts joined to their transactions, narrowed by the conditions of
 * the query that makes them. NewDetail starts a statement, the public methods add their date and
 * sale-code conditions, and OpenDetail completes, opens and links it. Conditions have to be added
 * before OpenDetail, which writes the where line and runs the statement.
 */
#include "data/QorContractQuery.h"
#include "foundation/Qorsql.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include <memory>

namespace Qorcontractquery {
void Register() { qor::RegisterComponents<QorContractQuery>(qor::palette::Tables); }
}  // namespace Qorcontractquery
QOR_REGISTER_UNIT(Qorcontractquery::Register);

namespace {
// The join is an inner one, so a contract without matching transactions has no row in a detail
// query, rather than a zero sum.
const QString ContractsAndTransactions =
    QStringLiteral("from Atneed as contract join anxactions as xactions on contract.ID = xactions.ID");
}

QorContractQuery::QorContractQuery(QObject* owner) : QorAdsQuery(owner) {}

std::unique_ptr<QorAdsQuery> QorContractQuery::NewDetail(const QStringList& lines) {
    // The unique_ptr frees the detail if a later step throws, although this query is already its
    // owner.
    auto detail = std::make_unique<QorAdsQuery>(this);
    detail->SetAdsConnection(AdsConnection());
    detail->ContractType = ContractType;
    for (const QString& line : lines) detail->SQL().Add(line);
    detail->AndWhere(SqlRemoveWhere(WhereClause));
    return detail;
}

// A detail query that fails to open is freed again: the error reaches the caller and nothing
// half-made stays behind.
QorAdsQuery* QorContractQuery::OpenDetail(std::unique_ptr<QorAdsQuery> detail, const QString& groupBy) {
    // SQL wants the where line ahead of the group-by, so this order is fixed.
    detail->MakeWhere();
    detail->SQL().Add(groupBy);
    detail->Open();
    detail->AddIndex(QStringLiteral("ID"), QStringLiteral("ID"), ixPrimary);
    const QString masterFields = ContractType == IsPreneed ? QStringLiteral("PreneedID") : QStringLiteral("ID");
    detail->SetMaster(QStringLiteral("ID"), MakeDataSource(), masterFields);
    // Release only ends the unique_ptr's hold; the contract query stays the owner, so callers need
    // not delete the result.
    return detail.release();
}

QorAdsQuery* QorContractQuery::AgedBalance(TDateTime date) {
    auto detail = NewDetail({QStringLiteral("Select xactions.ID, contract.ID, sum(Amount) as Due"),
                             QStringLiteral(", sum(case when SaleCode like 'PN%' then 0 - xactions.Amount when "
                                            "SaleCode like 'PY%' then xactions.Amount end) as PYtest"),
                             ContractsAndTransactions});
    detail->AndWhere("xactions.date <= " + SqlFmt(date));
    if (ContractType != IsPreneed) detail->AndWhere(SqlNotThisSaleCode(QStringLiteral("%PM%")));
    return OpenDetail(std::move(detail), QStringLiteral("Group by xactions.ID, contract.ID"));
}

std::unique_ptr<QorAdsQuery> QorContractQuery::SubtotalDetail(TDateTime from, TDateTime to, const QString& include,
                                                              const QString& exclude) {
    auto detail = NewDetail({QStringLiteral("Select xactions.ID, sum(Amount) as Amount"), ContractsAndTransactions});
    detail->AndWhere(SqlDateRange(QStringLiteral("xactions.date"), from, to));
    detail->AndWhere(SqlInclude(QStringLiteral("SaleCode"), include));
    // Both pattern conditions must hold, so exclusion wins: including PY% and excluding PYA% drops
    // a code PYA1.
    detail->AndWhere(SqlExclude(QStringLiteral("SaleCode"), exclude));
    return detail;
}

QorAdsQuery* QorContractQuery::Subtotal(TDateTime from, TDateTime to, const QString& include,
                                        const QString& exclude) {
    return OpenDetail(SubtotalDetail(from, to, include, exclude), QStringLiteral("Group by xactions.ID"));
}

QorAdsQuery* QorContractQuery::SubtotalOriginal(TDateTime date, const QString& include, const QString& exclude) {
    auto detail = SubtotalDetail(0, date, include, exclude);
    // SubtotalAdditional differs only in this condition, so no transaction counts in both sums.
    detail->AndWhere(QStringLiteral("OnContract = True"));
    return OpenDetail(std::move(detail), QStringLiteral("Group by xactions.ID"));
}

QorAdsQuery* QorContractQuery::SubtotalAdditional(TDateTime date, const QString& include, const QString& exclude) {
    auto detail = SubtotalDetail(0, date, include, exclude);
    detail->AndWhere(QStringLiteral("OnContract = False"));
    return OpenDetail(std::move(detail), QStringLiteral("Group by xactions.ID"));
}
