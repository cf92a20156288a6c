#pragma once
// Pieces of SQL text in the server's dialect: quoted literals, date bounds, sale-code
// conditions and sums, clauses, select and order-by list items, and null-safe concatenations.
// Text values are quoted with their inner single quotes doubled, so no value can change the
// statement it is put into.
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TStringList.h"
#include <QString>

// Literals, lists and IDs
QString SqlInQuotes(const QString& text);
QString SqlInList(const QString& field, const TStringList& items);
QString SqlFmt(TDateTime date);
QString SqlFilterOnId(const QString& field, int id);
QString SqlContractLocation(int locationId);

// Date bounds
QString SqlFromDate(const QString& field, TDateTime date);
QString SqlEndDate(const QString& field, TDateTime date);
QString SqlDateRange(const QString& field, TDateTime from, TDateTime to);

// Receivables and contracts
QString SqlArUnpaidRange(TDateTime from, TDateTime to);
QString SqlPnUnpaidRange(TDateTime from, TDateTime to);
QString SqlArUnpaidOn(TDateTime date);
QString SqlArBilling(const QString& billingType);
QString SqlArStatus(const QString& status);

// Sale codes
QString SqlThisSaleCode(const QString& code);
QString SqlNotThisSaleCode(const QString& code);
QString SqlSumSaleCode(const QString& alias, const QString& pattern);
QString SqlSumSaleCodesLike(const QString& alias, const QString& likeOperand);
QString SqlSumSaleCodesIn(const QString& alias, const QString& quotedList);
QString SqlSumSaleCodesExcept(const QString& alias, const QString& likeOperand, const QString& quotedList);

// Replace (without regard to case) applied to the statement's text outside its quoted text
// values only: a value that happens to hold the words keeps them.
QString SqlReplaceOutsideLiterals(const QString& sql, const QString& from, const QString& to);

// Clauses and conditions
QString SqlMakeClause(const QString& keyword, const QString& text);
QString SqlWhere(const QString& condition);
QString SqlRemoveWhere(const QString& clause);
QString AndParens(const QString& a, const QString& b);
QString SqlInclude(const QString& field, const QString& patterns);
QString SqlExclude(const QString& field, const QString& patterns);

// Select and order-by lists
QString SqlAddFieldToList(const QString& list, const QString& field);
QString SqlMoveToFront(const QString& field, const QString& list);
QString SqlGetFromList(const QString& clause);
QString SqlGetTableName(const QString& qualifiedName);
QString SqlGetFieldName(const QString& qualifiedName);

// Null-safe concatenation expressions
QString SqlCat(const QString& a, const QString& separator, const QString& b);
QString SqlSpaceCat(const QString& a, const QString& b);
QString SqlCommaCat(const QString& a, const QString& b);
QString SqlMakeFml(const QString& prefix);
QString SqlMakePFml(const QString& prefix);
QString SqlMakeCityState();
