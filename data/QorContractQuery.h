#pragma once
// A query over contracts that makes receivables detail queries for itself: the aged balance per
// contract as of a date and sums of transaction amounts per contract for sale-code patterns.
// Each detail query is owned by the contract query, indexed on ID and linked to it as its
// master, so it follows the current contract. A detail query takes over the contract query's
// contract kind, so a preneed contract query gets details over the preneed tables, linked by
// PreneedID.
#include "data/QorAdsQuery.h"
#include <memory>

class QorContractQuery : public QorAdsQuery {
    Q_OBJECT
public:
    explicit QorContractQuery(QObject* owner = nullptr);

    // Due: the sum of the amounts up to the date; PYtest: PY sale codes counted positive, PN
    // negative. Transactions whose sale code contains PM are left out of at-need balances.
    QorAdsQuery* AgedBalance(TDateTime date);
    // Amount: the sum of the matching transactions in the date range. Patterns are comma lists
    // of like patterns; an empty list does not restrict.
    QorAdsQuery* Subtotal(TDateTime from, TDateTime to, const QString& include, const QString& exclude);
    // The same up to the date, for the transactions that belong to the contract as sold, and for
    // the others.
    QorAdsQuery* SubtotalOriginal(TDateTime date, const QString& include, const QString& exclude);
    QorAdsQuery* SubtotalAdditional(TDateTime date, const QString& include, const QString& exclude);

private:
    std::unique_ptr<QorAdsQuery> SubtotalDetail(TDateTime from, TDateTime to, const QString& include,
                                                const QString& exclude);
    // A detail query with the given select and from lines and this query's own conditions.
    std::unique_ptr<QorAdsQuery> NewDetail(const QStringList& lines);
    // Adds the where and group-by lines, opens it, indexes it on ID and links it to this query.
    QorAdsQuery* OpenDetail(std::unique_ptr<QorAdsQuery> detail, const QString& groupBy);
};
