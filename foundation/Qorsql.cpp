/*
 * Builds fragments of SQL as text, holding no state and touching no database; callers glue the
 * pieces into a statement. The ID, date and clause builders return empty text when their input
 * sets no limit, so an empty piece stands for "no condition" when pieces are joined. Text values
 * are quoted through SqlInQuotes, while field names, aliases, like operands and quoted lists go in
 * as given and must already be valid SQL. The name and city builders nest SqlCat expressions, so
 * the server does the joining row by row.
 */
#include "foundation/Qorsql.h"
#include "foundation/Qordates.h"
#include "foundation/Qorstrings.h"
#include "platform/db/SqlDialect.h"
#include <algorithm>

namespace {

// The items of a comma list, parsed as a string list's delimited text with its defaults.
TStringList DelimitedItems(const QString& text) {
    TStringList items;
    items.SetDelimitedText(text);
    return items;
}

// Each pattern becomes its own comparison in parentheses, chained by the joiner: field Code,
// patterns A%,B%, op " like " and joiner " or " give (Code like 'A%') or (Code like 'B%').
QString JoinPatternTerms(const QString& field, const QString& patterns, const QString& op,
                         const QString& joiner) {
    if (field.isEmpty() || patterns.isEmpty()) return QString();
    const TStringList items = DelimitedItems(patterns);
    QString result;
    for (int i = 0; i < items.Count(); ++i)
        result = Splice(result, joiner, Parens(field + op + SqlInQuotes(items[i])));
    return result;
}

bool StartsWithKeyword(const QString& text, const QString& keyword) {
    return text.left(keyword.size()).toLower() == keyword.toLower();
}

}  // namespace

QString SqlInQuotes(const QString& text) { return qor::db::QuoteSqlText(text); }

// An empty list gives empty text rather than "in ()", so it sets no limit instead of matching
// nothing.
QString SqlInList(const QString& field, const TStringList& items) {
    if (items.Count() == 0) return QString();
    QStringList quoted;
    for (int i = 0; i < items.Count(); ++i) quoted << SqlInQuotes(items[i]);
    return field + " in " + Parens(quoted.join(", "));
}

// Replaces piece by piece between literals and copies the literals unchanged. With x to become y,
// x = 'x''x' or x turns into y = 'x''x' or y. A match can't span a literal, because the text on
// its two sides is replaced separately.
QString SqlReplaceOutsideLiterals(const QString& sql, const QString& from, const QString& to) {
    QString result;
    qsizetype done = 0;
    for (qsizetype open = sql.indexOf(u'\''); open >= 0; open = sql.indexOf(u'\'', done)) {
        result += Replace(sql.mid(done, open - done), from, to);
        // The literal runs to the quote that is not doubled; an unclosed one to the end.
        qsizetype close = open + 1;
        while (close < sql.size()) {
            // A doubled quote is skipped as a pair; stepping by one would take its second half for
            // the closing quote.
            if (sql[close] == u'\'' && close + 1 < sql.size() && sql[close + 1] == u'\'') close += 2;
            else if (sql[close] == u'\'') break;
            else ++close;
        }
        // For an unclosed literal close is already the size, so the bound keeps done inside the
        // text and the tail below comes out empty.
        done = std::min(close + 1, sql.size());
        result += sql.mid(open, done - open);
    }
    return result + Replace(sql.mid(done), from, to);
}

QString SqlFmt(TDateTime date) { return "'" + FormatDate(date, "m/d/yyyy") + "'"; }

// ID 0 means no filter; negative IDs are still compared.
QString SqlFilterOnId(const QString& field, int id) {
    if (id == 0 || field.isEmpty()) return QString();
    return field + " = " + QString::number(id);
}

QString SqlContractLocation(int locationId) {
    return SqlFilterOnId("contract.LocationId", locationId);
}

QString SqlFromDate(const QString& field, TDateTime date) {
    return date == 0 ? QString() : field + " >= " + SqlFmt(date);
}

QString SqlEndDate(const QString& field, TDateTime date) {
    return date == 0 ? QString() : field + " <= " + SqlFmt(date);
}

QString SqlDateRange(const QString& field, TDateTime from, TDateTime to) {
    return Splice(SqlFromDate(field, from), " and ", SqlEndDate(field, to));
}

// Picks contracts whose open period overlaps the range. For 3/1 to 3/31, one sold 2/10 and paid
// off 3/5 counts, one paid off 2/28 or sold 4/2 does not. Unlike in SqlDateRange, a zero date does
// not drop its bound.
QString SqlArUnpaidRange(TDateTime from, TDateTime to) {
    return "((Empty(contract.FinalPaymentDate) or contract.FinalPaymentDate >= " + SqlFmt(from) +
           ") and contract.SaleDate <= " + SqlFmt(to) + ")";
}

QString SqlPnUnpaidRange(TDateTime from, TDateTime to) { return SqlArUnpaidRange(from, to); }

QString SqlArUnpaidOn(TDateTime date) { return SqlArUnpaidRange(date, date); }

QString SqlArBilling(const QString& billingType) {
    if (billingType.isEmpty() || billingType.compare("all", Qt::CaseInsensitive) == 0) return QString();
    bool isInteger = false;
    // Text that reads as an int is written trimmed and unquoted, so " 12 " gives 12; other text is
    // quoted with its blanks kept.
    billingType.trimmed().toInt(&isInteger);
    return "contract.BillingType = " + (isInteger ? billingType.trimmed() : SqlInQuotes(billingType));
}

QString SqlArStatus(const QString&) { return QString(); }

QString SqlThisSaleCode(const QString& code) { return "(SaleCode like " + SqlInQuotes(code) + ")"; }

QString SqlNotThisSaleCode(const QString& code) {
    return "(SaleCode not like " + SqlInQuotes(code) + ")";
}

QString SqlSumSaleCode(const QString& alias, const QString& pattern) {
    return SqlSumSaleCodesLike(alias, SqlInQuotes(pattern));
}

// The operand must arrive quoted, as SqlSumSaleCode does it. Without an else branch, rows that
// don't match yield null, which sum skips; a group with no match gives null, not 0.
QString SqlSumSaleCodesLike(const QString& alias, const QString& likeOperand) {
    return "sum(case when SaleCode like " + likeOperand + " then Amount end) as " + alias;
}

QString SqlSumSaleCodesIn(const QString& alias, const QString& quotedList) {
    return "sum(case when SaleCode in (" + quotedList + ") then Amount end) as " + alias;
}

QString SqlSumSaleCodesExcept(const QString& alias, const QString& likeOperand,
                              const QString& quotedList) {
    return "sum(case when SaleCode like " + likeOperand + " and SaleCode not in (" + quotedList +
           ") then Amount end) as " + alias;
}

// Text that already begins with the keyword is returned as it is, so applying the same clause
// twice does not double it.
QString SqlMakeClause(const QString& keyword, const QString& text) {
    if (text.isEmpty()) return QString();
    if (StartsWithKeyword(text, keyword)) return text;
    return SpaceSplice(keyword, text);
}

QString SqlWhere(const QString& condition) { return SqlMakeClause("where", condition); }

QString SqlRemoveWhere(const QString& clause) {
    // Five is the length of "where"; the blank after it stays in the result.
    return StartsWithKeyword(clause, "where") ? clause.mid(5) : clause;
}

QString AndParens(const QString& a, const QString& b) {
    QString left = a;
    QString right = b;
    // Parentheses keep an "or" inside one side from escaping the "and". The right side is tested
    // again after wrapping, so a lone left side stays bare only if Parens leaves empty text empty.
    if (!left.isEmpty()) right = Parens(right);
    if (!right.isEmpty()) left = Parens(left);
    return Splice(left, " and ", right);
}

QString SqlInclude(const QString& field, const QString& patterns) {
    return JoinPatternTerms(field, patterns, " like ", " or ");
}

// Joined with "and" because a row has to miss all patterns; with "or", a row matching one would
// pass by missing another.
QString SqlExclude(const QString& field, const QString& patterns) {
    return JoinPatternTerms(field, patterns, " not like ", " and ");
}

QString SqlAddFieldToList(const QString& list, const QString& field) {
    if (list.toLower().contains(field.toLower())) return list;
    return CommaSplice(list, field);
}

QString SqlMoveToFront(const QString& field, const QString& list) {
    // The first pass takes the field with the comma after it, the second takes it as last item: b
    // in "a, b, c" gives "b, a, c". A list without a comma needs the third pass, or the field
    // would appear twice.
    QString rest = RemoveAll(list, field + ", ");
    rest = RemoveAll(rest, ", " + field);
    if (!list.contains(',')) rest = RemoveAll(rest, field);
    return Splice(field, ", ", rest);
}

QString SqlGetFromList(const QString& clause) {
    QString text = clause;
    // At most one of these words is dropped, then a "by", so "order by LastName, FirstName" gives
    // LastName.
    for (const char* keyword : {"order", "select", "where", "from"}) {
        if (StartsWithKeyword(text, keyword)) {
            text = RemoveFirstWord(text);
            break;
        }
    }
    if (StartsWithKeyword(text, "by")) text = RemoveFirstWord(text);
    QString item = BeforeComma(text);
    int start = 0;
    while (start < item.size() && item[start] <= QChar(' ')) ++start;
    return item.mid(start);
}

QString SqlGetTableName(const QString& qualifiedName) { return GetBefore(qualifiedName, "."); }

QString SqlGetFieldName(const QString& qualifiedName) { return GetAfter(qualifiedName, "."); }

// If one side is null the other is returned untrimmed and without separator; if both are, the
// result is null. The separator is itself an SQL expression, hence the quotes in "' '". Both
// operands are repeated three times, so nesting makes the text grow quickly.
QString SqlCat(const QString& a, const QString& separator, const QString& b) {
    return "case when " + a + " is null then " + b + " when " + b + " is null then " + a +
           " else concat(concat(trim(" + a + "), " + separator + "), trim(" + b + ")) end";
}

QString SqlSpaceCat(const QString& a, const QString& b) { return SqlCat(a, "' '", b); }

QString SqlCommaCat(const QString& a, const QString& b) { return SqlCat(a, "', '", b); }

QString SqlMakeFml(const QString& prefix) {
    return SqlSpaceCat(SqlSpaceCat(prefix + ".FirstName", prefix + ".MiddleName"), prefix + ".LastName");
}

// Dr., Ann, a null middle name, Lee and Jr. come out as "Dr. Ann Lee, Jr.".
QString SqlMakePFml(const QString& prefix) {
    return SqlCommaCat(SqlSpaceCat(prefix + ".Prefix", SqlMakeFml(prefix)), prefix + ".Suffix");
}

QString SqlMakeCityState() { return SqlCommaCat("City", "State"); }
