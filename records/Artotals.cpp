/*
 * Walks a contract's transactions, keeping a line item for each one that counts and updating
 * running sums. AddTransactions and AddTransaction both end in AddRow, which tests the row, stores
 * a LineItem in Items and then updates balance, dates, class sums and taxable sums. The prefix
 * queries go back to Items, though PctOfFH also divides by TotalFH. AsOfDate, IncludePY and
 * IncludePN act while rows are added, so they must be set before that and after any Clear, which
 * resets them.
 */
#include "records/Artotals.h"
#include "data/FieldText.h"
#include "records/QORArXactionTable.h"
#include "records/CurrencyMath.h"
#include "platform/db/TDateField.h"
#include "platform/db/TFloatField.h"
#include <cmath>

namespace {

Currency TotalsFieldMoney(const TField* field) { return field ? field->AsCurrency() : Currency(); }
bool TotalsFieldFlag(const TField* field) { return field && field->AsBoolean(); }
// A missing date field gives 0: such a line passes a positive AsOfDate and never becomes the
// latest sale or payment.
TDateTime TotalsFieldDate(const TField* field) { return field ? field->AsDateTime() : 0; }

// The sale code's first n characters equal the prefix.
bool Matches(const QString& code, const QString& prefix) { return code.startsWith(prefix); }

}  // namespace

// Looked up once per walk: a field the table lacks is reported once, not once per row.
struct XactionTotalsFields {
    explicit XactionTotalsFields(QORArXactionTable* table)
        : saleCode(table->GetSaleCode()), stock(table->GetStockNo()), description(table->GetDescription1()),
          detail(table->FindFieldMsg(QStringLiteral("Detail"))), date(table->GetSaleDate()),
          amount(table->GetAmount()), cost(table->GetCost()), posted(table->GetPosted()),
          taxable1(table->GetTaxable1()), taxable2(table->GetTaxable2()),
          onContract(table->FindField(QStringLiteral("OnContract"))) {}

    TField* saleCode;
    TField* stock;
    TField* description;
    TField* detail;
    TField* date;
    TField* amount;
    TField* cost;
    TField* posted;
    TField* taxable1;
    TField* taxable2;
    TField* onContract;  // a missing one counts as off the contract, without a report
};

LineItem::LineItem(QORArXactionTable* table) {
    if (!table || table->Eof() || table->IsEmpty()) return;
    const XactionTotalsFields fields(table);
    Fill(fields, TotalsFieldDate(fields.date));
}

void LineItem::Fill(const XactionTotalsFields& fields, TDateTime saleDate) {
    SaleCode = qor::FieldText(fields.saleCode);
    StockNo = qor::FieldText(fields.stock);
    Description = qor::FieldText(fields.description);
    Detail = qor::FieldText(fields.detail);
    SaleDate = saleDate;
    Amount = TotalsFieldMoney(fields.amount);
    Cost = TotalsFieldMoney(fields.cost);
}

ArTotals::ArTotals() : Items(std::make_unique<TStringList>()) {}

ArTotals::~ArTotals() { Clear(); }

void ArTotals::Clear() {
    while (Items->Count() > 0) {
        delete Items->Objects(0);
        Items->Delete(0);
    }
    IncludePY = true;
    IncludePN = true;
    NeedsPosting = false;
    AsOfDate = LastSaleDate = FinalPaymentDate = LastPaymentDate = LastPnDate = 0;
    for (Currency* sum : {&LastPaymentAmount, &LastPnAmount, &TotalPN, &ContractAmount, &Balance, &TotalME, &TotalS,
                          &TotalSS, &TotalSU, &TotalSA, &TotalCA, &TotalTX, &Taxable1Only, &Taxable2Only,
                          &TaxableBoth, &TotalSP, &TotalFH, &TotalCE, &TotalPY, &TotalDI, &TotalAD, &TotalAD01,
                          &TotalAD05, &TotalAD03})
        *sum = Currency();
}

// subClass is the upper-cased first two characters, code the whole sale code. A subclass starting
// with S also goes into TotalS, even one without a sum of its own: 300 under SS adds 300 to
// TotalSS, TotalS and TotalFH.
void ArTotals::AddSums(const QString& subClass, const QString& code, Currency amount) {
    const struct {
        Currency* sum;
        const char* subClass;
    } bySubClass[] = {{&TotalME, "ME"}, {&TotalSS, "SS"}, {&TotalSU, "SU"}, {&TotalSA, "SA"},
                      {&TotalSP, "SP"}, {&TotalCA, "CA"}, {&TotalCE, "CE"}, {&TotalTX, "TX"},
                      {&TotalPY, "PY"}, {&TotalPN, "PN"}, {&TotalDI, "DI"}, {&TotalAD, "AD"}};
    for (const auto& entry : bySubClass)
        if (subClass == QLatin1String(entry.subClass)) *entry.sum += amount;
    if (subClass.startsWith(QLatin1Char('S'))) TotalS += amount;
    if (code == QLatin1String("AD-01")) TotalAD01 += amount;
    if (code == QLatin1String("AD-05")) TotalAD05 += amount;
    if (code == QLatin1String("AD-03")) TotalAD03 += amount;
    // Set anew from its parts instead of being added to, so it must follow the sums above.
    TotalFH = TotalME + TotalS + TotalCE;
}

int ArTotals::AddTransaction(QORArXactionTable* table) {
    if (!table || table->Eof() || table->IsEmpty()) return -1;
    return AddRow(XactionTotalsFields(table));
}

// The tests that can skip the row stand before the item is created, so a skipped row changes
// neither Items nor a sum.
int ArTotals::AddRow(const XactionTotalsFields& fields) {
    const TDateTime saleDate = TotalsFieldDate(fields.date);
    // A limit whose whole-day part is 0 is no limit; a line dated exactly AsOfDate still counts.
    if (std::trunc(AsOfDate) != 0 && saleDate > AsOfDate) return -1;
    const QString code = fields.saleCode ? fields.saleCode->DisplayText() : QString();
    const QString subClass = code.left(2).toUpper();
    // The papers' rule: a line in none of the account's parts is in none of its totals.
    if (!QORArXactionTable::CountsInBalance(code) || (subClass == QLatin1String("PN") && !IncludePN) ||
        (subClass == QLatin1String("PY") && !IncludePY))
        return -1;

    auto* item = new LineItem();
    item->Fill(fields, saleDate);
    const int index = Items->AddObject(item->SaleCode, item);
    // One unposted line is enough to keep this set, and a missing Posted field counts as unposted.
    NeedsPosting = NeedsPosting || !TotalsFieldFlag(fields.posted);
    const Currency amount = item->Amount;
    // Balance and ContractAmount take the signed amount, the other sums the stored one: a sale of
    // 800 and a PN line of 500 leave a Balance of 300 and a TotalPN of 500.
    const Currency signedAmount = QORArXactionTable::SignedAmount(code, amount);
    Balance += signedAmount;
    if (saleDate > LastSaleDate) LastSaleDate = saleDate;
    if (TotalsFieldFlag(fields.onContract)) ContractAmount += signedAmount;
    // Only a later day replaces it: of two payments on one day, the first in the table's order
    // stays the most recent.
    if (subClass == QLatin1String("PY") && saleDate > LastPaymentDate) {
        LastPaymentDate = saleDate;
        LastPaymentAmount = amount;
    }
    if (subClass == QLatin1String("PN") && saleDate > LastPnDate) {
        LastPnDate = saleDate;
        LastPnAmount = amount;
    }
    AddSums(subClass, item->SaleCode, amount);
    const bool taxable1 = TotalsFieldFlag(fields.taxable1);
    const bool taxable2 = TotalsFieldFlag(fields.taxable2);
    // The three sums do not overlap: with 100 taxable under both and 40 under the first alone, the
    // first tax applies to TaxableBoth plus Taxable1Only, 140.
    if (taxable1 && taxable2) TaxableBoth += amount;
    else if (taxable1) Taxable1Only += amount;
    else if (taxable2) Taxable2Only += amount;
    return index;
}

// Nothing is cleared first, so a second walk adds to the first.
void ArTotals::AddTransactions(QORArXactionTable* table) {
    if (!table) return;
    table->First();
    if (!table->Eof()) {
        const XactionTotalsFields fields(table);
        for (; !table->Eof(); table->Next()) AddRow(fields);
    }
    // The balance is final only after the last row. With no rows added to a fresh object the test
    // holds too, and the date stays 0.
    if (Balance == Currency()) FinalPaymentDate = LastSaleDate;
}

// Adds stored amounts, not signed ones, so the empty prefix need not give Balance.
Currency ArTotals::Amount(const QString& prefix) const {
    Currency sum;
    for (int i = 0; i < Items->Count(); ++i)
        if (const auto* item = dynamic_cast<const LineItem*>(Items->Objects(i)); item && Matches((*Items)[i], prefix))
            sum += item->Amount;
    return sum;
}

Currency ArTotals::Cost(const QString& prefix) const {
    Currency sum;
    for (int i = 0; i < Items->Count(); ++i)
        if (const auto* item = dynamic_cast<const LineItem*>(Items->Objects(i)); item && Matches((*Items)[i], prefix))
            sum += item->Cost;
    return sum;
}

Currency ArTotals::Profit(const QString& prefix) const { return Amount(prefix) - Cost(prefix); }

Currency ArTotals::Margin(const QString& prefix) const {
    const Currency amount = Amount(prefix);
    // Multiplying by 100 before the division keeps the decimals: amount 300 and cost 200 give
    // 10000 / 300 = 33.3333, while dividing first would give 33.33.
    return amount == Currency() ? Currency() : qor::CurrencyDivide(Profit(prefix) * 100, amount);
}

Currency ArTotals::PctOfFH(const QString& prefix) const {
    return TotalFH == Currency() ? Currency() : qor::CurrencyDivide(Amount(prefix) * 100, TotalFH);
}

// Searches in list order. The item stays owned by Items, so the pointer is invalid after Clear.
const LineItem* ArTotals::FirstMatch(const QString& prefix) const {
    for (int i = 0; i < Items->Count(); ++i)
        if (const auto* item = dynamic_cast<const LineItem*>(Items->Objects(i)); item && Matches((*Items)[i], prefix))
            return item;
    return nullptr;
}

QString ArTotals::Stock(const QString& prefix) const {
    // The first match decides even when its stock number is empty; later lines are not tried.
    const LineItem* item = FirstMatch(prefix);
    return item ? item->StockNo : QString();
}

QString ArTotals::Description(const QString& prefix) const {
    const LineItem* item = FirstMatch(prefix);
    return item ? item->Description : QString();
}

QString ArTotals::Detail(const QString& prefix) const {
    const LineItem* item = FirstMatch(prefix);
    return item ? item->Detail : QString();
}
