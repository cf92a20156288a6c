// The transactions of a contract: lines tied to it, copies, the totals lists and the sales tax.
#include "records/Qorcontracttable.h"
#include "data/AdminTransaction.h"
#include "data/HeldNotices.h"
#include "data/ErrorText.h"
#include "data/FieldText.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDateField.h"
#include "platform/db/TFloatField.h"
#include "platform/ui/UiServices.h"
#include "records/Artotals.h"
#include "records/ContractDates.h"
#include "records/QORArXactionTable.h"
#include "records/Salestax.h"
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// What a freshly filled line lacks to be a line at all; empty when it is complete.
QString MissingPart(QORArXactionTable* xactions)
{
    const TField* code = xactions->FindField(xactions->SaleCodeFieldName);
    if (!code || code->AsString().trimmed().isEmpty())
        return QStringLiteral("it has no sale code");
    const TField* amount = xactions->FindField(xactions->AmountFieldName);
    if (!amount || amount->IsNull())
        return QStringLiteral("it has no amount");
    const TField* date = xactions->FindField(xactions->SaleDateFieldName);
    if (!date || date->IsNull() || !qor::IsDated(date->AsDateTime()))
        return QStringLiteral("it has no date");
    return QString();
}

// Tells why a line was not added: the whole sentence, and the reason alone for a caller that
// puts it into a sentence of its own.
using LineRefusal = std::function<void(const QString& sentence, const QString& reason)>;

void SayLineRefusal(const QString& sentence, const QString&) { ShowLogMessage(sentence); }

// Fills the line just inserted and posts it. A fill that fails, or leaves the line without
// sale code, amount or date, cancels the insert and says so: such a line would be counted in
// totals and tax, and exported, without anyone knowing what it is.
bool StoreNewLine(QORArXactionTable* xactions, const QString& contractNo, const QString& saleCode,
                  const std::function<QString()>& fill, const LineRefusal& refuse = SayLineRefusal)
{
    QString reason;
    try {
        reason = fill();
    } catch (...) {
        reason = ErrorText(std::current_exception());
    }
    if (reason.isEmpty())
        reason = MissingPart(xactions);
    if (!reason.isEmpty()) {
        xactions->Cancel();
        refuse("The transaction " + saleCode + " was not added to contract " + contractNo + ": " + reason + ".",
               "the line " + saleCode + " could not be added: " + reason);
        return false;
    }
    xactions->Post();
    if (xactions->PostFailed()) {  // Post has reported why
        xactions->Cancel();
        return false;
    }
    return true;
}

void SetDate(QORArXactionTable* xactions, TDateTime date)
{
    if (TField* field = xactions->GetSaleDate())
        field->SetAsDateTime(date);
}

void SetAmount(QORArXactionTable* xactions, Currency amount)
{
    if (TField* field = xactions->GetAmount())
        field->SetAsCurrency(amount);
}

}  // namespace

// ---- Lines of this contract -------------------------------------------------------------------

void QORContractTable::SetToThisContract(QORArXactionTable* xactions)
{
    CopyField(FindField(IDFieldName), xactions->GetID());
    CopyField(GetContractNo(), xactions->GetContractNo());
    CopyField(GetDeceasedID(), xactions->GetDeceasedID());
    CopyIfNull(GetSaleDate(), xactions->GetSaleDate());
    if (contractType_ == IsStdService)
        CopyField(GetSaleDate(), xactions->GetSaleDate());
}

bool QORContractTable::AddTransaction(QORArXactionTable* xactions)
{
    if (!xactions)
        return false;
    xactions->Insert();
    SetToThisContract(xactions);
    return true;
}

bool QORContractTable::AddTransaction(QORArXactionTable* xactions, const QString& saleCode, Currency amount,
                                      TDateTime date)
{
    if (!AddTransaction(xactions))
        return false;
    const bool stored = StoreNewLine(xactions, qor::FieldText(GetContractNo()), saleCode, [&] {
        if (!xactions->ResetSaleCode(saleCode))
            return QStringLiteral("the sale code is not in the sale code list");
        SetDate(xactions, date);
        SetAmount(xactions, amount);
        return QString();
    });
    if (stored)
        CalculateTotals(0, 0);
    return stored;
}

bool QORContractTable::AddTransaction(QORArXactionTable* xactions, const QString& saleCode,
                                      const QString& description, Currency amount, TDateTime date)
{
    if (!AddTransaction(xactions))
        return false;
    const bool stored = StoreNewLine(xactions, qor::FieldText(GetContractNo()), saleCode, [&] {
        if (TField* code = xactions->GetSaleCode())
            code->SetAsString(saleCode);
        SetDate(xactions, date);
        if (TField* line = xactions->GetDescription1())
            line->SetAsString(description);
        SetAmount(xactions, amount);
        return QString();
    });
    if (stored)
        CalculateTotals(0, 0);
    return stored;
}

bool QORContractTable::AddTransactionNonZero(QORArXactionTable* xactions, const QString& saleCode,
                                             const QString& description, Currency amount, TDateTime date)
{
    if (amount.RoundedToCents() == Currency())
        return false;
    return AddTransaction(xactions, saleCode, description, amount, date);
}

void QORContractTable::CopyXactions(QORArXactionTable* from, QORArXactionTable* to, bool keepDates)
{
    if (!from || !to)
        return;
    for (from->First(); !from->Eof(); from->Next()) {
        to->Insert();
        to->CopyRecordFrom(from, 0);
        SetToThisContract(to);
        if (!keepDates)
            CopyField(GetSaleDate(), to->GetSaleDate());
        to->Post();
        if (to->PostFailed())  // reported by Post; the other rows still go across
            to->Cancel();
    }
    to->Refresh();
    CalculateTotals(0, 0);
    if (IsPostable())
        Post();
}

void QORContractTable::CreateContract(QORArXactionTable* xactions)
{
    const QString number = qor::FieldText(xactions ? xactions->GetContractNo() : nullptr);
    Insert();
    if (TField* field = GetContractNo())
        field->SetAsString(number);
    Post();
}

// Kept for the callers of the contract editors; lines are renumbered by the transaction table.
void QORContractTable::Reorder() {}

void QORContractTable::AddToReport(QORTable*) {}

QORArXactionTable* QORContractTable::MakeXactionTable()
{
    auto* xactions = new QORArXactionTable(this);
    xactions->SetContractType(contractType_);
    return xactions;
}

// ---- Totals lists ------------------------------------------------------------------------------

bool QORContractTable::FillTotalLists(QORArXactionTable* xactions, TDateTime date1, TDateTime date2)
{
    if (!TotalsEnabled || !xactions || !xactions->Active())
        return false;
    const TField* saleDate = GetSaleDate();
    xactions->DefaultEmptyDates(saleDate && !saleDate->IsNull() ? saleDate->AsDateTime() : 0);
    AllTotals->Clear();
    AllTotals->AddTransactions(xactions);
    const std::pair<ArTotals*, TDateTime> cutOffs[] = {{Date1Totals.get(), date1}, {Date2Totals.get(), date2}};
    for (const auto& [totals, date] : cutOffs) {
        totals->Clear();
        totals->AsOfDate = date;
        if (qor::IsDated(date))
            totals->AddTransactions(xactions);
    }
    return true;
}

QORContractTable::TotalsWriter QORContractTable::TotalsMoney(Currency ArTotals::*sum)
{
    return [sum](TField* field, const ArTotals& totals) { field->SetAsCurrency(totals.*sum); };
}

QORContractTable::TotalsWriter QORContractTable::TotalsDate(TDateTime ArTotals::*date)
{
    return [date](TField* field, const ArTotals& totals) { qor::SetDateOrEmpty(field, totals.*date); };
}

QORContractTable::TotalsWriter QORContractTable::TotalsFlag(bool ArTotals::*flag)
{
    return [flag](TField* field, const ArTotals& totals) { field->SetAsBoolean(totals.*flag); };
}

void QORContractTable::WriteTotals(QORArXactionTable* xactions, TDateTime date1, TDateTime date2,
                                   std::initializer_list<TotalsField> fields)
{
    std::vector<TField*> targets;
    for (const TotalsField& field : fields)
        targets.push_back(FindFieldMsg(QLatin1String(field.name)));
    if (std::count(targets.begin(), targets.end(), nullptr) > 0 || !xactions)
        return;
    if (!xactions->Active() && !xactions->Open())
        return;  // Open has reported why
    if (!FillTotalLists(xactions, date1, date2)) {
        if (TotalsEnabled)
            ShowLogMessage("The totals of contract " + qor::FieldText(GetContractNo()) + " were not computed: the "
                           "transactions of " + xactions->GetFullName() + " cannot be read.");
        return;
    }
    Edit();
    if (!IsPostable())
        return;  // Edit has reported why
    auto target = targets.begin();
    for (const TotalsField& field : fields)
        field.write(*target++, *AllTotals);
}

Currency QORContractTable::Date2Date1Amount(const QString& saleCode)
{
    return Date2Totals->Amount(saleCode) - Date1Totals->Amount(saleCode);
}

Currency QORContractTable::Date2Date1Cost(const QString& saleCode)
{
    return Date2Totals->Cost(saleCode) - Date1Totals->Cost(saleCode);
}

void QORContractTable::FillDate2Date1Amount(const QString& saleCode)
{
    QString name = saleCode;
    if (name.size() > 2 && name.at(2) == QLatin1Char('-'))
        name.remove(2, 1);
    if (TField* field = FindField(name)) {
        Edit();
        field->SetAsCurrency(Date2Date1Amount(saleCode));
    }
}

void QORContractTable::FillDate2Date1Cost(const QString& name)
{
    if (TField* field = FindField(name)) {
        Edit();
        field->SetAsCurrency(Date2Date1Cost(name));
    }
}

// ---- Sales tax ---------------------------------------------------------------------------------

// The fields of a transaction table that the tax run reads.
struct QORContractTable::TaxFields {
    TField* date = nullptr;
    TField* code = nullptr;
    TField* amount = nullptr;
    TField* taxable1 = nullptr;
    TField* taxable2 = nullptr;
    TField* posted = nullptr;
    TField* onContract = nullptr;
};

namespace {

const QString kTax1 = QStringLiteral("TX-01");
const QString kTax2 = QStringLiteral("TX-02");

using FieldFinder = std::function<TField*(QORTable*, const QString&)>;

// The fields the run reads; false after the first one missing was reported.
bool FindTaxFields(QORArXactionTable* xactions, QORContractTable::TaxFields& f, const FieldFinder& find)
{
    TField** targets[] = {&f.date, &f.code, &f.amount, &f.taxable1, &f.taxable2, &f.posted, &f.onContract};
    const QString names[] = {xactions->SaleDateFieldName, xactions->SaleCodeFieldName, xactions->AmountFieldName,
                             "Taxable1", "Taxable2", "Posted", "OnContract"};
    for (int i = 0; i < 7; ++i)
        if (!(*targets[i] = find(xactions, names[i])))
            return false;
    // Written by the sale-code fill of a new entry.
    return find(xactions, "SortOrder") && find(xactions, "Description1");
}

Currency MoneyOf(const TField* field) { return field->IsNull() ? Currency() : field->AsCurrency(); }

}  // namespace

TField* QORContractTable::TaxField(QORTable* table, const QString& name)
{
    if (!OnTaxRefused)
        return table->FindFieldMsg(name);
    TField* field = table->FindField(name);
    if (!field)
        OnTaxRefused(table->MissingFieldMessage(name));
    return field;
}

void QORContractTable::RefuseTax(const QString& sentence, const QString& reason)
{
    if (OnTaxRefused)
        OnTaxRefused(reason);
    else
        ShowLogMessage(sentence);
}

bool QORContractTable::ReadTaxSettings(qor::SalesTaxSettings& settings)
{
    const char* const names[] = {"TaxRate1", "TaxRate2", "TaxRate3", "TaxExempt", "TaxCap", "TaxState"};
    TField* fields[6] = {};
    for (int i = 0; i < 6; ++i)
        if (!(fields[i] = TaxField(this, QString::fromLatin1(names[i]))))
            return false;
    settings = {MoneyOf(fields[0]), MoneyOf(fields[1]), MoneyOf(fields[2]), MoneyOf(fields[3]), MoneyOf(fields[4]),
                fields[5]->AsString()};
    return true;
}

// The run is one transaction: a new entry that cannot be stored would otherwise leave the
// contract without the tax entries that were deleted for it.
bool QORContractTable::CalculateTax(QORArXactionTable* xactions, TDateTime date)
{
    if (IsEmpty() || Eof()) {
        if (OnTaxRefused)
            OnTaxRefused(QStringLiteral("there is no contract to calculate tax on"));
        else
            qor::ui().ShowMessage(QStringLiteral("No Contract to calculate tax on."));
        return false;
    }
    TaxFields f;
    qor::SalesTaxSettings settings;
    const FieldFinder find = [this](QORTable* table, const QString& name) { return TaxField(table, name); };
    if (!xactions || !FindTaxFields(xactions, f, find) || !ReadTaxSettings(settings))
        return false;
    const QString contractNo = qor::FieldText(GetContractNo());
    qor::AdminTransaction transaction("Calculating the sales tax of contract " + contractNo);
    if (!transaction.Failed() && !ReplaceTaxEntries(xactions, f, settings, date))
        transaction.Fail();
    if (transaction.Commit())
        return true;
    xactions->Refresh();
    // A caller that tells the refusal itself says the entries are as they were.
    if (!OnTaxRefused)
        ShowLogMessage("The sales tax of contract " + contractNo +
                       " was not recalculated; its tax entries are as they were.");
    return false;
}

bool QORContractTable::ReplaceTaxEntries(QORArXactionTable* xactions, const TaxFields& f,
                                         const qor::SalesTaxSettings& settings, TDateTime date)
{
    // Unposted entries of an earlier run go; posted ones stay, and what they already charged
    // is taken off the new entries, so that re-running after posting adds only the difference.
    std::vector<TBookmark> stale;
    Currency posted1, posted2;
    for (xactions->First(); !xactions->Eof(); xactions->Next()) {
        const QString code = f.code->AsString().toUpper();
        if (f.posted->AsBoolean()) {
            if (code == kTax1) posted1 += MoneyOf(f.amount);
            if (code == kTax2) posted2 += MoneyOf(f.amount);
        }
        if (!f.onContract->AsBoolean() || !code.startsWith(QLatin1String("TX")))
            continue;
        // Told once the write is over: a notice waiting to be read holds no other workstation up.
        if (f.posted->AsBoolean()) {
            qor::NoticeAfterTransaction(ConnectedDb(), QStringLiteral("There is an existed tax entry which has been posted to bookkeeping."),
                                        true);
        } else {
            qor::NoticeAfterTransaction(ConnectedDb(), QStringLiteral("Removing existing tax entry."));
            stale.push_back(xactions->GetBookmark());
        }
    }
    try {
        for (const TBookmark& row : stale) {
            xactions->GotoBookmark(row);
            xactions->Delete();
        }
    } catch (...) {
        const QString error = ErrorText(std::current_exception());
        RefuseTax("Removing the tax entries of " + xactions->GetFullName() + ": " + error,
                  "its tax entries in " + xactions->GetFullName() + " could not be removed: " + error);
        return false;
    }

    // A line that counts in none of the contract's totals (a memo) adds no tax to them either.
    std::vector<qor::TaxableLine> lines;
    for (xactions->First(); !xactions->Eof(); xactions->Next())
        if (QORArXactionTable::CountsInBalance(f.code->AsString()))
            lines.push_back({MoneyOf(f.amount), f.taxable1->AsBoolean(), f.taxable2->AsBoolean()});
    const qor::SalesTax tax = qor::ComputeSalesTax(settings, lines);

    const Currency due1 = tax.tax1 - posted1;
    const Currency due2 = tax.tax2 - posted2;
    if (due1 == Currency() && due2 == Currency())
        return true;
    // Both codes read from the list at once: each read waits on the server.
    const auto listed = xactions->LookUpSaleCodes({kTax1, kTax2});
    return AddTaxEntry(xactions, kTax1, listed[0] ? &*listed[0] : nullptr, due1, date) &&
           AddTaxEntry(xactions, kTax2, listed[1] ? &*listed[1] : nullptr, due2, date);
}

bool QORContractTable::AddTaxEntry(QORArXactionTable* xactions, const QString& saleCode,
                                   const SaleCodeEntry* listed, Currency amount,
                                   TDateTime date)
{
    if (amount == Currency())
        return true;
    xactions->Insert();
    return StoreNewLine(xactions, qor::FieldText(GetContractNo()), saleCode, [&] {
        xactions->UpdateFromContract(this);
        if (!listed || !xactions->ResetSaleCode(*listed))
            return QStringLiteral("the sale code is not in the sale code list");
        SetDate(xactions, date);
        SetAmount(xactions, amount);
        // The next run finds its own entries by this flag.
        xactions->SetOnContract(true);
        return QString();
    }, [this](const QString& sentence, const QString& reason) { RefuseTax(sentence, reason); });
}
