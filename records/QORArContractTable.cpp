/*
 * Fills a contract row from its funeral, decides which rows a filtered view shows, and writes
 * transaction totals back into the row. Inserting triggers DoAfterInsert, which takes defaults
 * from the master row; UpdateFromFuneral brings a contract up to date later, or inserts one that
 * is not there yet. Totals come from a transaction table linked to the current row by ID, so the
 * contract must stand on the right row before the link is made. Funeral data and totals stay in
 * the row being edited, and storing them is left to the caller.
 */
#include "records/QORArContractTable.h"
#include "data/TableForms.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/UiServices.h"
#include "records/Artotals.h"
#include "records/ContractDates.h"
#include "records/QORArXactionTable.h"
#include "records/Qorertable.h"

namespace {

const QString kSaleDate = QStringLiteral("SaleDate");

}  // namespace

QORArContractTable::QORArContractTable(QObject* owner) : QORContractTable(owner)
{
    // A row here is itself the contract, so both ID roles name the one ID field. The four name
    // roles likewise share DeceasedName, so a lookup such as GetLastFirstMiddle in the filter
    // finds the stored name, whichever form is asked for.
    IDFieldName = QStringLiteral("ID");
    ContractIDFieldName = QStringLiteral("ID");
    DeceasedNameFieldName = QStringLiteral("DeceasedName");
    FirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    PrefixFirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
    OnFilterRecord = [this](TDataSet* dataSet, bool& accept) { ArContractFilter(dataSet, accept); };
    SetContractType(IsAtneed);
    FilterStatusBar = nullptr;
}

// ---- Editor hooks --------------------------------------------------------------------------------

int QORArContractTable::FormEdit(const QString& caption)
{
    return qor::ShowTableForm(QStringLiteral("TAtNeedContractEdit"), *this, caption);
}

int QORArContractTable::FormInsert(const QString& caption)
{
    // Inserting first lets DoAfterInsert fill in the defaults before the editor shows the row.
    Insert();
    return FormEdit(caption);
}

// ---- Open, insert, post ----------------------------------------------------------------------------

void QORArContractTable::DoBeforePost()
{
    TestDateField(GetSaleDate());
    TestDateField(FindField(QStringLiteral("FinalPaymentDate")));
    QORContractTable::DoBeforePost();
}

// The order sets the priority for the sale date: the master row, then the UpdateFromPerson hook,
// and today only if it is still empty after both.
void QORArContractTable::DoAfterInsert()
{
    TField* saleDate = FindFieldMsg(kSaleDate);
    DefaultsFromMaster(saleDate);
    UpdateFromPerson();
    if (saleDate && qor::IsEmptyDate(saleDate))
        saleDate->SetAsDateTime(Date());
    if (TField* rate = FindField(QStringLiteral("InterestRate")))
        rate->SetAsFloat(0);
    QORContractTable::DoAfterInsert();
}

// The case of the funeral row the contract is inserted under; the death date is the sale date.
void QORArContractTable::DefaultsFromMaster(TField* saleDate)
{
    QORTable* master = GetMasterTable();
    if (!master)
        return;
    for (const char* name : {"DeceasedID", "DeceasedName", "FuneralNo"})
        if (TField* from = master->FindField(QLatin1String(name)))
            CopyField(from, FindField(QLatin1String(name)));
    if (!saleDate)
        return;
    // The presence of the DeathDate field decides, not its content: a master that has the field
    // but no date in it does not fall back on its SaleDate. A sale date left empty here gets
    // today's date in DoAfterInsert.
    if (TField* death = master->FindField(QStringLiteral("DeathDate")))
        CopyField(death, saleDate);
    else if (TField* sold = master->FindField(kSaleDate))
        CopyField(sold, saleDate);
}

// ---- Filter ------------------------------------------------------------------------------------------

void QORArContractTable::ArContractFilter(TDataSet* dataSet, bool& accept)
{
    if (!Filtered())
        return;
    // Every row of a run would meet the same fault: report it on the first and pass the rest.
    if (!filterFieldsChecked_) {
        filterFieldsChecked_ = true;
        // Stays false through the early return below, so after a wrong table type the later rows
        // leave with accept untouched.
        filterFieldsPresent_ = false;
        if (!qobject_cast<QORArContractTable*>(dataSet)) {
            ShowLogMessage("Invalid Table \"" + GetFullName() +
                           "\"in ArContractFilter.  Report this error to QOR Tech Support.");
            return;
        }
        bool present = true;
        // The lookup stands before "&& present" so that it runs for all four names, even after one
        // was missing.
        for (const char* name : {"NeedsPosting", "BadDebt", "CurrentBalance", "BillingType"})
            present = FindFieldMsg(QLatin1String(name)) && present;
        filterFieldsPresent_ = present;
    }
    if (!filterFieldsPresent_)
        return;
    const bool needsPosting = FieldByName(QStringLiteral("NeedsPosting"))->AsBoolean();
    const bool badDebt = FieldByName(QStringLiteral("BadDebt"))->AsBoolean();
    const int64_t balance = Pennies(static_cast<float>(FieldByName(QStringLiteral("CurrentBalance"))->AsFloat()));
    if (FilterStatusBar)
        if (const TField* name = GetLastFirstMiddle())
            ShowText(FilterStatusBar, "filtering " + name->DisplayText());
    // The choices overlap. A contract overpaid by 5.00 has a negative balance, so it passes as
    // unpaid (not zero) and also as paid (not above zero). A bad debt never passes as paid, but
    // with a balance of 80.00 it still passes as unpaid while ShowBadDebt is off.
    accept = (ShowUnposted && needsPosting) || (ShowBadDebt && badDebt) || (ShowUnpaid && balance != 0) ||
             (ShowPaid && balance <= 0 && !badDebt);
    // Dates and billing type only narrow the choice above; neither brings back a row it refused.
    accept = accept && DateInRange();
    if (!BillingTypeFilter.isEmpty() && BillingTypeFilter != QLatin1String("All"))
        accept = accept && BillingTypeFilter == FieldByName(QStringLiteral("BillingType"))->DisplayText();
}

bool QORArContractTable::FindContract(const QString& contractId)
{
    return FindKey({Variant(contractId)});
}

// ---- Transactions and totals ----------------------------------------------------------------------------

QORArXactionTable* QORArContractTable::LinkXactionTable(QORArXactionTable* xactions)
{
    if (!xactions) {
        xactions = new QORArXactionTable(this);
        xactions->SetName(QStringLiteral("linkxaction"));
    }
    TDataSource* source = MakeDataSource();
    // Must be off before Open: the transaction table's DoBeforeOpen would otherwise add its two
    // calculated sale-code fields, which totals have no use for.
    xactions->AutoCreateFields = false;
    xactions->SetMaster(QStringLiteral("ID"), source, QStringLiteral("ID"));
    xactions->Open();
    return xactions;
}

void QORArContractTable::CalculateTotals(QORArXactionTable* xactions, TDateTime date1, TDateTime date2)
{
    WriteTotals(xactions, date1, date2,
                {{"OriginalCharge", TotalsMoney(&ArTotals::ContractAmount)},
                 {"CurrentBalance", TotalsMoney(&ArTotals::Balance)},
                 {"FinalPaymentDate", TotalsDate(&ArTotals::FinalPaymentDate)},
                 {"LastPaymentAmount", TotalsMoney(&ArTotals::LastPaymentAmount)},
                 {"LastPaymentDate", TotalsDate(&ArTotals::LastPaymentDate)},
                 {"NeedsPosting", TotalsFlag(&ArTotals::NeedsPosting)},
                 // Turned on by the totals, never off: only an edit of the row clears it.
                 {"BadDebt", [](TField* field, const ArTotals& totals) {
                      // With TotalAD05 at -200 and TotalAD03 at 50 the sum is -150 and the flag is
                      // set; a sum of exactly zero leaves it off.
                      if (!field->AsBoolean())
                          field->SetAsBoolean(totals.TotalAD05 + totals.TotalAD03 < Currency());
                  }}});
}

// Works through a transaction table of its own that lasts for this call. An error while linking or
// totalling ends here and does not reach the caller, who gets no sign of it.
void QORArContractTable::CalculateTotals(TDateTime date1, TDateTime date2)
{
    QORArXactionTable* xactions = nullptr;
    try {
        xactions = LinkXactionTable(nullptr);
        CalculateTotals(xactions, date1, date2);
    } catch (...) {
    }
    if (xactions) {
        // The source is reachable only through the table, so it is fetched before the table is
        // deleted, and it goes last because the table is linked to it.
        TDataSource* source = xactions->MasterSource();
        delete xactions;
        delete source;
    }
}

// ---- Funeral, location, director --------------------------------------------------------------------

void QORArContractTable::UpdateFromFuneral(QORTable* funeral)
{
    if (!funeral) {
        qor::ui().ShowMessage(QStringLiteral("Invalid funeral table in ArContract::CreateFrom"));
        return;
    }
    // Comes before the end-of-table check, so the contract is put into edit state even when the
    // funeral has no current row to copy.
    Edit();
    if (funeral->Eof())
        return;
    TField* saleDate = FindField(kSaleDate);
    if (TField* sold = funeral->FindField(kSaleDate); sold && !qor::IsEmptyDate(sold))
        CopyField(sold, saleDate);
    // The death date only fills a gap: a sale date already in the contract, or just copied from
    // the funeral, is kept.
    if (saleDate && saleDate->IsNull())
        CopyField(funeral->FindField(QStringLiteral("DeathDate")), saleDate);
    CopyField(funeral->FindField(QStringLiteral("OldFuneralID")), FindField(QStringLiteral("OldFuneralID")));
    CopyField(funeral->GetFuneralNo(), GetFuneralNo());
    // The funeral number is overwritten each time, but it becomes the contract number only where
    // none was given yet.
    CopyIfNull(funeral->GetFuneralNo(), GetContractNo());
    CopyField(funeral->GetDeceasedID(), GetDeceasedID());
    CopyField(funeral->GetDeceasedName(), GetDeceasedName());
}

bool QORArContractTable::UpdateFromFuneral(QORTable* funeral, int funeralId)
{
    // This search moves the funeral table, and the copying below reads the row it lands on. False
    // is returned both for a funeral that was not found and for a contract newly inserted, so it
    // does not by itself mean failure.
    if (!funeral || !funeral->FindInt(funeralId))
        return false;
    const TField* deceased = funeral->GetDeceasedID();
    const bool found = deceased && FindInt(deceased->AsInteger());
    if (!found)
        Insert();
    // The hook alone would leave a contract inserted here without its case; fill it first.
    UpdateFromFuneral(funeral);
    UpdateFrom(funeral);
    return found;
}

void QORArContractTable::CopyLinkPerson(QORErTable* links, const QString& idField, const QString& nameField)
{
    if (!links || links->IsEmpty() || links->Eof())
        return;
    TField* id = FindField(idField);
    TField* name = FindField(nameField);
    const TField* personId = links->GetPersonID();
    const TField* personName = links->GetLastFirstMiddle();
    // A link row without a person field clears the old copy to 0 and an empty name, whereas an
    // empty link table, handled above, leaves the contract's copy alone.
    if (id)
        id->SetAsInteger(personId ? personId->AsInteger() : 0);
    if (name)
        name->SetAsString(personName ? personName->DisplayText() : QString());
}

QString QORArContractTable::NamePlusID(const QString& nameField, const QString& idField)
{
    return JoinNameAndID(nameField, idField, true);
}

// ---- Billing types --------------------------------------------------------------------------------------

ArBillingTypes::ArBillingTypes()
{
    // ArContractFilter compares a row's billing type with the chosen text letter for letter, so
    // rows stored under an old spelling drop out once an entry is reworded.
    for (const char* type : {"Normal", "Trade Work", "Manual", "Insurance", "Estate", "Preneed (Serviced)",
                             "Collection Agency", "Installments", "Bad Debt Write Off", "1st Cycle", "2nd Cycle",
                             "3rd Cycle", "4th Cycle", "No Billing", ""})
        Types.Add(QLatin1String(type));
}

namespace QORArContractTableUnit {
void Register() { qor::RegisterComponents<QORArContractTable>(qor::palette::Tables); }
}  // namespace QORArContractTableUnit
QOR_REGISTER_UNIT(QORArContractTableUnit::Register);
