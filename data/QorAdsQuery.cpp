/*
 * Builds SQL statements and opens them, either clause by clause, from lists that callers fill and
 * the Make methods turn into lines of SQL, or whole, in the canned lists. A sort order is checked
 * against the table definitions of the connected database before it enters an order by clause. At
 * each open, DoBeforeOpen adapts the statement of a preneed query and DoAfterOpen sets the date
 * format. The other methods work on the records of the open query.
 */
#include "data/QorAdsQuery.h"
#include "data/ControlsStill.h"
#include "data/MasterLink.h"
#include "data/QorAdsConnection.h"
#include "data/QorLocateInt.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorfields.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorsqlfilters.h"
#include "foundation/Qorstrings.h"
#include "foundation/Qorsystem.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/ResultColumnTypes.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "platform/ui/UiServices.h"
#include <QRegularExpression>

namespace Qoradsquery {
void Register() { qor::RegisterComponents<QorAdsQuery>(qor::palette::Tables); }
}  // namespace Qoradsquery
QOR_REGISTER_UNIT(Qoradsquery::Register);

namespace {

// The list joined the way the select and order-by clauses are, keyword added when missing.
QString ClauseOf(const TStringList& fields, const QString& keyword) {
    QString list;
    for (int i = 0; i < fields.Count(); ++i) list = SqlAddFieldToList(list, fields[i]);
    // A list whose first entry already brings the keyword, in any letter case, stays as it is:
    // "Select distinct Payor" gets no second Select.
    if (list.left(keyword.size()).toLower() == keyword.toLower()) return list;
    QString capitalised = keyword;
    capitalised[0] = capitalised[0].toUpper();
    return Splice(capitalised, " ", list);
}

// The field text of a list query with the sort field moved to its front.
QString SortFieldFirst(const QString& order, const QString& fields) {
    // Order "SaleDate" turns "ContractNo, SaleDate, Payor, " into "SaleDate, ContractNo, Payor, ".
    // The match includes the comma and blank, so the field text must end in ", " for its last
    // field to be found.
    return order + ", " + RemoveAll(fields, order + ", ");
}

// Any other word, such as "All", gives an empty condition and so no filter on accounts. The
// callers pass balancesDue because they differ: the at-need list counts a negative balance as due,
// the preneed list does not.
QString AccountCondition(const QString& accounts, bool withKeyword, const QString& balancesDue) {
    QString condition;
    if (accounts == QLatin1String("Paid Accounts")) condition = "CurrentBalance = 0";
    else if (accounts == QLatin1String("Balances Due")) condition = balancesDue;
    else if (accounts == QLatin1String("Bad Debts")) condition = "BadDebt = True";
    if (condition.isEmpty() || !withKeyword) return condition;
    return "where " + condition;
}

// The terms of an order text: "[qualifier.]column [asc|desc]", joined by commas.
QStringList OrderColumns(const QString& order, bool& wellFormed) {
    // "a.SaleDate desc, Payor" gives SaleDate and Payor; the qualifier is matched but not
    // captured, so it is not compared with the tables. An expression such as "Upper(Payor)" fails,
    // as does the empty part after a trailing comma.
    static const QRegularExpression term(R"(^\s*(?:[A-Za-z_]\w*\.)?([A-Za-z_]\w*)(?:\s+(?:asc|desc))?\s*$)",
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList columns;
    wellFormed = !order.trimmed().isEmpty();
    for (const QString& part : order.split(',')) {
        const QRegularExpressionMatch match = term.match(part);
        if (!match.hasMatch()) wellFormed = false;
        else columns << match.captured(1);
    }
    return columns;
}

QString WithoutOrderKeyword(const QString& text) {
    static const QRegularExpression keyword(R"(^\s*order\s+by\b)", QRegularExpression::CaseInsensitiveOption);
    QString rest = text;
    return rest.remove(keyword);
}

}  // namespace

QorAdsQuery::QorAdsQuery(QObject* owner) : TAdsQuery(owner) {}

void QorAdsQuery::MakeConnection() {
    if (!AdsConnection()) SetAdsConnection(CreateAdsConnection(this));
}

bool QorAdsQuery::DeleteOnConfirm(const QString& message, const QString& caption) {
    if (IsEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("No records to delete"));
        return false;
    }
    const QString text = message.isEmpty() ? QStringLiteral("Confirm Deletion") : message;
    if (!YesNoBox(text, caption.isEmpty() ? TableName() : caption)) return false;
    Delete();
    return true;
}

// ContractType is kept, so a query set to preneed also rewrites its next statement.
void QorAdsQuery::Restart() {
    Close();
    SQL().Clear();
    SelectFields.Clear();
    WhereClause.clear();
    OrderFields.Clear();
}

TDataSource* QorAdsQuery::MakeDataSource() { return qor::MakeDataSourceOn(*this); }

void QorAdsQuery::SetMaster(const QString& indexName, TDataSource* source, const QString& masterFields) {
    qor::LinkToMaster(*this, indexName, source, masterFields);
}

// ---- clause builder

QString QorAdsQuery::Select(const QString& field) {
    AddNoDupe(SelectFields, field);
    return field;
}

QString QorAdsQuery::MakeSelect() {
    const QString clause = ClauseOf(SelectFields, QStringLiteral("select"));
    SQL().Add(clause);
    return clause;
}

// Each condition gets its own parentheses, so that an "or" inside it cannot reach into the others:
// "A = 1 or B = 2", then "C = 3", gives "(A = 1 or B = 2) and (C = 3)".
QString QorAdsQuery::AndWhere(const QString& condition) {
    WhereClause = Splice(WhereClause, " and ", Parens(condition));
    return WhereClause;
}

QString QorAdsQuery::MakeWhere() {
    // The keyword is stored in WhereClause itself, so a second call does not add another.
    if (WhereClause.left(5).toLower() != QLatin1String("where")) WhereClause = Splice("Where ", " ", WhereClause);
    SQL().Add(WhereClause);
    return WhereClause;
}

// The field also joins the select list, so this has to be called before MakeSelect for the sort
// column to be selected.
QString QorAdsQuery::OrderBy(const QString& field) {
    AddNoDupe(OrderFields, field);
    return Select(field);
}

// The statement read so far names the tables whose columns the sort may use.
QString QorAdsQuery::MakeOrderBy() {
    if (OrderFields.Count() > 0) {
        QStringList terms;
        // CheckOrder accepts bare columns only, so "order by SaleDate" is checked as "SaleDate".
        // The from clause must already be in SQL by now: without tables to look in, the sort is
        // refused.
        for (int i = 0; i < OrderFields.Count(); ++i) terms << WithoutOrderKeyword(OrderFields[i]);
        CheckOrder(terms.join(','), qor::db::ShapeOfSelect(SQL().Text()).tables);
    }
    const QString clause = ClauseOf(OrderFields, QStringLiteral("order by"));
    SQL().Add(clause);
    return clause;
}

void QorAdsQuery::CheckOrder(const QString& order, const QStringList& tables) {
    bool wellFormed = false;
    const QStringList columns = OrderColumns(order, wellFormed);
    qor::db::Database& db = ConnectedDb();
    for (const QString& column : columns) {
        bool found = false;
        for (const QString& table : tables) {
            const auto def = db.TableDefinition(table);
            // One table with the column is enough, which lets a join sort by a column of either
            // side; a table without a definition contributes none.
            found = found || (def && def->FindField(column));
        }
        wellFormed = wellFormed && found;
    }
    if (!wellFormed)
        throw EDatabaseError("Cannot sort by \"" + order + "\": it is not a column of " + tables.join(", "));
}

// ---- open steps

void QorAdsQuery::DoBeforeOpen() {
    // The rewritten text is stored back in SQL and stays there after the open. A reopen finds
    // nothing more to replace, because none of the new words contains one of the old ones.
    if (ContractType == IsPreneed) {
        // Only the statement's own words change: a searched value that holds them stays as typed.
        QString text = SQL().Text();
        text = SqlReplaceOutsideLiterals(text, "atneed as", "preneed as");
        text = SqlReplaceOutsideLiterals(text, "anxactions as", "pnxactions as");
        text = SqlReplaceOutsideLiterals(text, "billingtype", "FundingType");
        text = SqlReplaceOutsideLiterals(text, "contract.id", "contract.PreneedId");
        SQL().SetText(text);
    }
    TAdsQuery::DoBeforeOpen();
}

void QorAdsQuery::DoAfterOpen() {
    DateFieldFmt(this, QStringLiteral("mm/dd/yyyy"));
    TAdsQuery::DoAfterOpen();
}

void QorAdsQuery::ReplaceStatement(const QString& statement) {
    Close();
    SQL().Clear();
    SQL().Add(statement);
    Open();
}

// ---- canned lists

void QorAdsQuery::FuneralQuery(const QString& order, QorPnStatus status, TDateTime from, TDateTime to) {
    const QString where = SqlWhere(SqlFuneralFilter(status, from, to));
    QString leading = QStringLiteral("DeceasedName, DeathDate, FuneralNo");
    QString sort = QStringLiteral("DeceasedName, DeathDate");
    // Only an order that starts with one of these exact words is used; any other text is ignored
    // unchecked and the list sorts by name. "FuneralNo desc" puts FuneralNo first and sorts by
    // "FuneralNo desc, DeceasedName".
    if (order.left(7) == QLatin1String("Funeral") || order.left(9) == QLatin1String("DeathDate")) {
        CheckOrder(order, {QStringLiteral("Funeral")});
        leading = order.left(7) == QLatin1String("Funeral") ? QStringLiteral("FuneralNo, DeceasedName, DeathDate")
                                                            : QStringLiteral("DeathDate, DeceasedName, FuneralNo");
        sort = order + ", DeceasedName";
    }
    ReplaceStatement("Select " + leading +
                     ", CustomGroup, ServiceClass, ServiceType, IsAtneed, HasPreneed, DeceasedId from Funeral " + where +
                     " order by " + sort);
}

void QorAdsQuery::ArQuery(const QString& order, const QString& accounts, TDateTime from, TDateTime to) {
    // Checked before Close, so a refused order leaves the open result and its statement as they
    // were.
    CheckOrder(order, {QStringLiteral("Atneed")});
    Close();
    SQL().Clear();
    QString fields = QStringLiteral(
        "ContractNo, SaleDate, DeceasedName, CurrentBalance, OriginalCharge, Payor, LastPaymentDate, "
        "FinalPaymentDate, EndOfGrace, BadDebt,  FuneralNo, ");
    if (qor::ui().DebuggerAttached()) fields += QStringLiteral("Location, LocationId, ");
    fields = SortFieldFirst(order, fields);
    QString condition = AccountCondition(accounts, true, QStringLiteral("CurrentBalance <> 0"));
    condition = Splice(condition, " and ", Parens(SqlDateRange("SaleDate", from, to)));
    SQL().Add("Select " + fields + "DeceasedId from atneed " + SqlWhere(condition) + " order by " + order);
    Open();
}

void QorAdsQuery::PnQuery(const QString& order, const QString& accounts, const QString& status,
                          const QString& fundingType, TDateTime from, TDateTime to) {
    CheckOrder(order, {QStringLiteral("Preneed"), QStringLiteral("Person")});
    Close();
    SQL().Clear();
    const QString fields = SortFieldFirst(
        order, QStringLiteral("ContractNo, SaleDate, DeceasedName, DeathDate, TransferDate, OriginalCharge, "
                              "CurrentBalance, FinalPaymentDate, LastPaymentDate, FundingType, Status, FuneralNo, "));
    QString condition = AccountCondition(accounts, false, QStringLiteral("CurrentBalance > 0"));
    // "All" must match exactly to leave a filter out. "Balances Due" with funding type "Trust" and
    // status "All" gives "CurrentBalance > 0 and FundingType = 'Trust'", followed by the date
    // range.
    if (fundingType != QLatin1String("All"))
        condition = Splice(condition, " and ", "FundingType = " + SqlInQuotes(fundingType));
    if (status != QLatin1String("All")) condition = Splice(condition, " and ", "Status = " + SqlInQuotes(status));
    condition = Splice(condition, " and ", Parens(SqlDateRange("SaleDate", from, to)));
    SQL().Add("Select " + fields + " DeceasedId from preneed join person on deceasedid = personid " +
              SqlWhere(condition) + " order by " + order);
    Open();
}

// ---- totals and comparison

Currency QorAdsQuery::ArTotalBalance() {
    TField* balance = FindField(QStringLiteral("CurrentBalance"));
    if (!qobject_cast<TFloatField*>(balance)) return Currency();
    const qor::ControlsStill still(*this);
    // The loop runs to the end of the rows, so the current row number is taken first and set again
    // afterwards.
    const int recNo = RecNo();
    Currency total;
    for (First(); !Eof(); Next()) total += balance->AsCurrency();
    SetRecNo(recNo);
    return total;
}

// Null does not equal null here, so CompareRecord calls two records different as soon as a field
// is null in both.
bool QorAdsQuery::CompareFields(const TField* first, const TField* second) const {
    if (!first || !second || first->IsNull() || second->IsNull()) return false;
    return first->Value() == second->Value();
}

bool QorAdsQuery::CompareRecord(const TDataSet* other) const {
    if (!other) return false;
    // Only this query's fields are visited: a field that just the other data set has is ignored,
    // while one missing there makes the records differ.
    for (const QString& name : GetFieldNames())
        if (!CompareFields(FindField(name), other->FindField(name))) return false;
    return true;
}

bool QorAdsQuery::LocateInt(const QString& fieldName, int value) { return QorLocateInt(this, fieldName, value); }
