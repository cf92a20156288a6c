#pragma once
// The system's SQL query: a small clause builder (select list, where conditions, order-by list)
// whose clauses are appended to the statement in statement order, a rewrite of at-need SQL into
// preneed SQL before every open of a preneed query, the funeral, at-need and preneed lists, the
// balance total and record comparison.
//
// Names that a caller passes for the sort order go into the statement only when they are
// columns of the tables the statement reads (any letter case, optionally qualified and followed
// by asc or desc); anything else raises EDatabaseError before the statement runs. Values go in
// as quoted literals.
#include "foundation/QORContractType.h"
#include "foundation/QorPnStatus.h"
#include "platform/db/TAdsQuery.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TStringList.h"
#include <QString>

class TDataSource;
class TField;

class QorAdsQuery : public TAdsQuery {
    Q_OBJECT
public:
    explicit QorAdsQuery(QObject* owner = nullptr);

    // The contract kind of the statements; IsPreneed rewrites the statement at every open.
    QORContractType ContractType = IsNotContract;
    TStringList SelectFields;
    QString WhereClause;
    TStringList OrderFields;

    // Gives a query without a connection a new one of its own.
    void MakeConnection();
    bool DeleteOnConfirm(const QString& message, const QString& caption);
    // Closes the query and empties the statement and the clause lists.
    void Restart();
    TDataSource* MakeDataSource();
    void SetMaster(const QString& indexName, TDataSource* source, const QString& masterFields);

    // ---- Clause builder: each Make… appends its clause as a line of SQL and returns it ------
    QString Select(const QString& field);
    QString MakeSelect();
    QString AndWhere(const QString& condition);
    QString MakeWhere();
    QString OrderBy(const QString& field);
    QString MakeOrderBy();

    // ---- Canned lists: each replaces the statement and opens the query ------------------------
    void FuneralQuery(const QString& order, QorPnStatus status, TDateTime from, TDateTime to);
    void ErQuery(const QString&, const QString&, TDateTime, TDateTime) {}
    void ArQuery(const QString& order, const QString& accounts, TDateTime from, TDateTime to);
    void PnQuery(const QString& order, const QString& accounts, const QString& status, const QString& fundingType,
                 TDateTime from, TDateTime to);

    // The sum of CurrentBalance over all rows; 0 when the field is missing or not a number.
    Currency ArTotalBalance();
    // Both fields hold equal values; false when either is null or missing.
    bool CompareFields(const TField* first, const TField* second) const;
    // Every field of this query equals the other data set's field of the same name.
    bool CompareRecord(const TDataSet* other) const;
    bool LocateInt(const QString& fieldName, int value);

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;

private:
    void ReplaceStatement(const QString& statement);
    // Raises EDatabaseError unless every term of the order names a column of the tables.
    void CheckOrder(const QString& order, const QStringList& tables);
};
