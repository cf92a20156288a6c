/*
 * Adapts the shared contract table to preneed contracts: it maps their columns to the base class's
 * roles, filters rows one at a time and fills the contract from transactions, funerals and
 * professionals. The totals come from a transaction table linked to the current contract, so the
 * cursor must stand on the right row first. Most methods that write fields leave the row in edit
 * state for the caller to post; CopyLinkPerson posts when it began the edit itself. The upgrade at
 * the end works on a table of its own and renames older columns to those used here.
 */
#include "records/QORPnContractTable.h"
#include "data/Datafiles.h"
#include "data/TableForms.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/UiServices.h"
#include "records/Artotals.h"
#include "records/ContractDates.h"
#include "records/QORArXactionTable.h"
#include "records/Qorertable.h"
#include "records/UpgradeTables.h"

QORPnContractTable::QORPnContractTable(QObject* owner) : QORContractTable(owner)
{
    // The record ID and the contract ID are the same column, because here the row is the contract
    // itself.
    IDFieldName = QStringLiteral("PreneedID");
    ContractIDFieldName = QStringLiteral("PreneedID");
    DeceasedNameFieldName = QStringLiteral("DeceasedName");
    PrefixFirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    FirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
    DirectorFieldName = QStringLiteral("Director");
    DirectorIDFieldName = QStringLiteral("DirectorID");
    LocationFieldName = QStringLiteral("Location");
    PayorFieldName = QStringLiteral("Payor");
    // CalculateTotals overwrites this column and CurrentBalance from the transactions.
    ContractAmountFieldName = QStringLiteral("OriginalCharge");
    ContractDueFieldName = QStringLiteral("CurrentBalance");
    // Installed once for the life of the table; the callback itself checks Filtered, so it can
    // stay in place while filtering is off.
    OnFilterRecord = [this](TDataSet* dataSet, bool& accept) { PnContractFilter(dataSet, accept); };
    SetContractType(IsPreneed);
}

// ---- Editor hooks --------------------------------------------------------------------------------

int QORPnContractTable::FormEdit(const QString& caption)
{
    return qor::ShowTableForm(QStringLiteral("TPnContractEdit"), *this, caption);
}

int QORPnContractTable::FormInsert(const QString& caption)
{
    // The row must be in insert state before the form opens, as FormEdit shows whatever row is
    // current.
    Insert();
    return FormEdit(caption);
}

// ---- Open, insert, post ----------------------------------------------------------------------------

void QORPnContractTable::DoAfterInsert() { QORContractTable::DoAfterInsert(); }
void QORPnContractTable::DoBeforePost() { QORContractTable::DoBeforePost(); }

// ---- Filter ------------------------------------------------------------------------------------------

void QORPnContractTable::SetFundingFilter(const QString& value)
{
    // An unchanged value returns early and spares an open table the close and reopen.
    if (value == fundingFilter_)
        return;
    const bool wasOpen = Active();
    if (wasOpen)
        Close();
    const bool wasFiltered = Filtered();
    // Filtering is off while the value changes and then returns to its former state. A table that
    // was closed stays closed, and the new value takes effect when it is next opened.
    SetFiltered(false);
    fundingFilter_ = value;
    SetFiltered(wasFiltered);
    if (wasOpen)
        Open();
}

void QORPnContractTable::PnContractFilter(TDataSet*, bool& accept)
{
    // Leaves accept as the caller set it.
    if (!Filtered())
        return;
    // Every row of a run would meet the same missing field: report it on the first only.
    if (!filterFieldsChecked_) {
        // Set before the lookups, so a missing field is not searched for and reported again on the
        // next row.
        filterFieldsChecked_ = true;
        balancePresent_ = FindFieldMsg(QStringLiteral("CurrentBalance")) != nullptr;
        // Without a balance field the funding field is not looked up at all, which limits the run
        // to one report.
        fundingPresent_ = balancePresent_ && FindFieldMsg(QStringLiteral("FundingType")) != nullptr;
    }
    // No balance means no judgement: accept keeps its incoming value and the funding and date
    // tests are skipped too.
    if (!balancePresent_)
        return;
    // Compared in whole pennies. With only ShowPaid on, a balance of 0 or -5.00 passes and 12.50
    // does not; with both switches off no row passes.
    const int64_t balance = Pennies(static_cast<float>(FieldByName(QStringLiteral("CurrentBalance"))->AsFloat()));
    accept = (ShowUnpaid && balance > 0) || (ShowPaid && balance <= 0);
    // The match is exact, including letter case. When the FundingType column is missing this test
    // is left out and the row is judged by balance and date alone.
    if (fundingPresent_ && !fundingFilter_.isEmpty() && fundingFilter_ != QLatin1String("All"))
        accept = accept && fundingFilter_ == FieldByName(QStringLiteral("FundingType"))->AsString();
    accept = accept && DateInRange();
}

// ---- Transactions and totals ----------------------------------------------------------------------------

QORArXactionTable* QORPnContractTable::LinkXactionTable(QORArXactionTable* xactions)
{
    // A table created here is owned by this contract table, but a caller may delete it sooner, as
    // the shorter CalculateTotals does.
    if (!xactions) {
        xactions = new QORArXactionTable(this);
        xactions->SetTableName(AsDataFile(QStringLiteral("pnxactions")));
    }
    // Owned by the transaction table, so it is freed together with it.
    auto* source = new TDataSource(xactions);
    source->SetDataSet(this);
    xactions->AutoCreateFields = false;
    // Ties the transactions' ID to this table's PreneedID. Being set before Open, it limits the
    // rows to the current contract from the start.
    xactions->SetMaster(QStringLiteral("ID"), source, IDFieldName);
    xactions->Open();
    return xactions;
}

void QORPnContractTable::CalculateTotals(QORArXactionTable* xactions, TDateTime date1, TDateTime date2)
{
    // Each pair names a contract column and the ArTotals value written into it. A new total needs
    // both a column in the table and a member there.
    WriteTotals(xactions, date1, date2,
                {{"OriginalCharge", TotalsMoney(&ArTotals::ContractAmount)},
                 {"FundedAmount", TotalsMoney(&ArTotals::TotalPN)},
                 {"CurrentBalance", TotalsMoney(&ArTotals::Balance)},
                 {"FinalPaymentDate", TotalsDate(&ArTotals::FinalPaymentDate)},
                 {"LastPaymentAmount", TotalsMoney(&ArTotals::LastPnAmount)},
                 {"LastPaymentDate", TotalsDate(&ArTotals::LastPnDate)},
                 {"NeedsPosting", TotalsFlag(&ArTotals::NeedsPosting)}});
}

void QORPnContractTable::CalculateTotals(TDateTime date1, TDateTime date2)
{
    QORArXactionTable* xactions = LinkXactionTable(nullptr);
    // Deletes the temporary table on every way out, also when the calculation throws. Otherwise
    // each call would leave one behind until the contract table itself is destroyed.
    struct Free {
        QORArXactionTable* table;
        ~Free() { delete table; }
    } free{xactions};
    CalculateTotals(xactions, date1, date2);
}

// ---- Funeral, location, director --------------------------------------------------------------------

void QORPnContractTable::UpdateFrom(QORTable* funeral)
{
    if (!funeral) {
        ShowLogMessage(QStringLiteral("Invalid funeral table in PnContract::UpdateFrom"));
        return;
    }
    // The copies below write into fields, which requires edit state.
    Edit();
    CopyField(funeral->FindFieldMsg(QStringLiteral("OldFuneralID")), FindFieldMsg(QStringLiteral("OldFuneral")));
    CopyField(funeral->GetFuneralNo(), GetFuneralNo());
    // A contract number already present is kept; only an empty one takes the case number. For case
    // 1041 an empty field becomes 1041, while "C7" stays.
    CopyIfNull(funeral->GetFuneralNo(), GetContractNo());
    CopyField(funeral->GetDeceasedID(), GetDeceasedID());
    CopyField(funeral->GetDeceasedName(), GetDeceasedName());
}

bool QORPnContractTable::UpdateFrom(QORTable* funeral, int key)
{
    // Must come first, since it chooses the row the copy goes into. Its result is returned even
    // when the funeral is null and nothing is copied.
    const bool found = UpdateInt(key);
    UpdateFrom(funeral);
    return found;
}

void QORPnContractTable::SetDirector(QORTable* professionals)
{
    TField* id = FindField(DirectorIDFieldName);
    TField* name = FindField(DirectorFieldName);
    // Both columns or neither: an ID without its name, or the reverse, would leave the director
    // half set.
    if (!id || !name)
        return;
    Edit();
    if (!IsPostable())
        return;  // Edit has reported why
    // Cleared before the source is checked, so a missing or empty professionals table removes the
    // former director instead of keeping it.
    id->SetAsInteger(0);
    name->Clear();
    if (!professionals || professionals->IsEmpty() || professionals->Eof())
        return;
    const TField* professionalId = professionals->GetID();
    const TField* professionalName = professionals->GetLastFirstMiddle();
    id->SetAsInteger(professionalId ? professionalId->AsInteger() : 0);
    name->SetAsString(professionalName ? professionalName->AsString() : QString());
}

void QORPnContractTable::CopyLinkPerson(QORErTable* links, const QString& idField, const QString& nameField)
{
    if (!links || links->IsEmpty() || links->Eof())
        return;
    // Remembered before Edit changes the state: an edit the caller had already begun is left open,
    // with its other changes unposted.
    const bool postAfter = !IsPostable();
    if (postAfter)
        Edit();
    CopyField(links->FindFieldMsg(QStringLiteral("PersonID")), FindFieldMsg(idField));
    CopyField(links->FindFieldMsg(QStringLiteral("PersonName")), FindFieldMsg(nameField));
    if (postAfter)
        Post();
}

QString QORPnContractTable::NamePlusID(const QString& nameField, const QString& idField)
{
    return JoinNameAndID(nameField, idField, false);
}

// ---- Funding types and upgrade ---------------------------------------------------------------------------

PnFundingTypes::PnFundingTypes()
{
    for (const char* type : {"Trust", "Insurance", "Contract", "Unfunded"})
        Types.Add(QLatin1String(type));
}

namespace {

// The renames of the older layout, in the order the change list takes them.
const struct {
    // The old name decides whether an entry applies; the change text gives old name, new name,
    // type and sizes in the form QorRestructure takes.
    const char* oldName;
    const char* change;
} kPreneedRenames[] = {
    {"Name", "Name, DeceasedName, cicharacter, 40"},
    {"ContractTotal", "ContractTotal, OriginalCharge, double, 10, 2"},
    {"UnfundedAmount", "UnfundedAmount, CurrentBalance, double, 10, 2"},
    {"PayorName", "PayorName, Payor, cicharacter, 40"},
    {"CounselorName", "CounselorName, Director, cicharacter, 40"},
    {"CounselorID", "CounselorID, DirectorID, integer"},
    {"LocationName", "LocationName, Location, cicharacter, 100"},
};

// Collects only the renames whose old column still exists. With Name and CounselorID left, the
// result is "Name, DeceasedName, cicharacter, 40; CounselorID, DirectorID, integer". A table
// already renamed gives an empty text, so the upgrade can be run again.
QString PreneedRenames(const QORTable& table)
{
    QString changes;
    for (const auto& rename : kPreneedRenames)
        if (table.FindField(QLatin1String(rename.oldName)))
            changes = Splice(changes, QStringLiteral("; "), QLatin1String(rename.change));
    return changes;
}

}  // namespace

void UpgradePreneed(QWidget* log)
{
    using namespace qor::upgrade;
    ShowText(log, Navy, QStringLiteral("Checking Preneed Fields"));
    auto table = OpenForUpgrade(QStringLiteral("preneed"), log);
    if (!table)
        return;  // the failure is in the log in red; this is not "Done"
    const QString changes = PreneedRenames(*table);
    // Closed only now, because the renames were worked out from the open table's fields.
    table->Close();
    // With nothing to rename the restructuring is skipped. If it fails, the function returns
    // without the "Done" line.
    if (!changes.isEmpty() && !table->QorRestructure(QString(), QString(), changes, log))
        return;
    table.reset();
    ShowText(log, Navy, QStringLiteral("Checking Preneed Fields - Done"));
}

namespace QORPnContractTableUnit {
void Register() { qor::RegisterComponents<QORPnContractTable>(qor::palette::Tables); }
}  // namespace QORPnContractTableUnit
QOR_REGISTER_UNIT(QORPnContractTableUnit::Register);
