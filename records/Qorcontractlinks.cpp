// What other tables hold of a contract: its payor link rows, and a changed contract number and
// sale date carried into its transactions and link rows.
#include "records/Qorcontracttable.h"
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "data/FieldText.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "records/QORArXactionTable.h"
#include "records/Qorertable.h"
#include <memory>

void QORContractTable::AddPayor(QORErTable* links, QORTable* payors, const QString& relationship)
{
    links->Insert();
    SetPayor(links, payors, relationship);
    links->Post();
}

void QORContractTable::SetPayor(QORErTable* links, QORTable* payors, const QString& relationship)
{
    links->SetField(QStringLiteral("DeceasedName"), qor::FieldText(GetDeceasedName()));
    links->SetField(QStringLiteral("DeceasedID"), qor::FieldText(GetDeceasedID()));
    links->SetField(QStringLiteral("FuneralNo"), qor::FieldText(GetFuneralNo()));
    links->SetField(QStringLiteral("ContractNo"), qor::FieldText(GetContractNo()));
    links->SetField(QStringLiteral("ContractID"), qor::FieldText(FindField(ContractIDFieldName)));
    links->SetPerson(payors, false);
    links->FieldByName(QStringLiteral("Bond"))->SetAsString(QStringLiteral("Payor"));
    links->FieldByName(QStringLiteral("Relationship"))->SetAsString(relationship);
}

// The contract and the rows that refer to it change together or not at all: a transaction or
// link row that refuses the new number would otherwise keep the old one for good.
bool QORContractTable::ChangeContractNoSaleDate(const QString& newContractNo, TDateTime newSaleDate)
{
    TField* saleDate = GetSaleDate();
    TField* number = GetContractNo();
    if (!saleDate || !number)
        return false;
    const TDateTime oldSaleDate = saleDate->IsNull() ? 0 : saleDate->AsDateTime();
    const QString oldContractNo = number->AsString();
    // A stored contract whose number and day of sale stay has nothing to carry: every Save of an
    // editor comes here, and the walk would write each of its rows again.
    if (State() == dsBrowse && newContractNo == oldContractNo &&
        static_cast<int>(newSaleDate) == static_cast<int>(oldSaleDate))
        return true;
    qor::AdminTransaction transaction("Changing the number of contract " + oldContractNo);
    if (transaction.Failed())
        return false;
    Edit();
    const bool inserting = State() == dsInsert;
    number->SetAsString(newContractNo);
    saleDate->SetAsDateTime(newSaleDate);
    Post();
    // A number that was not stored must not reach the rows that refer to the contract; the
    // contract keeps the user's change in edit state, as after any failed post.
    if (PostFailed())
        return false;
    int sent = 0;
    if (!inserting &&
        !(CarryIntoXactions(newContractNo, oldSaleDate, newSaleDate, sent) && CarryIntoLinks(newContractNo)))
        transaction.Fail();
    if (transaction.Commit()) {
        const bool numberChanged = newContractNo != oldContractNo;
        const bool dateChanged = static_cast<int>(newSaleDate) != static_cast<int>(oldSaleDate);
        const QString what = numberChanged && dateChanged ? QStringLiteral("number and date of sale")
                             : numberChanged              ? QStringLiteral("number")
                                                          : QStringLiteral("date of sale");
        if (sent > 0)
            ShowLogMessage(QStringLiteral("%1 line(s) of contract %2 had been sent to bookkeeping: the next posting "
                                          "run moves them to the new %3.")
                               .arg(sent)
                               .arg(newContractNo, what));
        return true;
    }
    Refresh();
    ShowLogMessage("The number and sale date of contract " + oldContractNo +
                   " were not changed: its transactions and link rows could not all take them.");
    return false;
}

bool QORContractTable::CarryIntoXactions(const QString& newContractNo, TDateTime oldSaleDate, TDateTime newSaleDate,
                                         int& sent)
{
    std::unique_ptr<TDataSource> source;
    std::unique_ptr<QORArXactionTable> xactions;
    try {
        xactions.reset(MakeXactionTable());
        xactions->AutoCreateFields = false;
        xactions->SetName(QStringLiteral("XactionUpdate"));
        source.reset(MakeDataSource());
        xactions->SetMaster(QStringLiteral("ID"), source.get(), IDFieldName);
        xactions->Open();
    } catch (...) {
        ShowLogMessage(GetFullName() + " ChangeContract - " + ErrorText(std::current_exception()));
    }
    if (!xactions || !xactions->Active())
        return false;
    TField* number = xactions->GetContractNo();
    TField* date = xactions->GetSaleDate();
    TField* posted = xactions->GetPosted();
    sent = 0;
    bool carried = true;
    // The rows are noted first: a new number moves a row within an index on the number.
    for (const TBookmark& row : xactions->NoteRows(false)) {
        xactions->GotoBookmark(row);
        if (!xactions->GetOnContract())
            continue;
        xactions->Edit();
        carried = xactions->IsPostable();  // Edit has reported why not
        if (!carried)
            break;
        if (number)
            number->SetAsString(newContractNo);
        if (date && (date->IsNull() ? 0 : date->AsDateTime()) == oldSaleDate)
            date->SetAsDateTime(newSaleDate);
        const bool wasSent = posted && !posted->IsNull() && posted->AsBoolean();
        carried = xactions->PostOrCancel();
        if (carried && wasSent && posted && !posted->AsBoolean())
            ++sent;
        if (!carried)
            break;
    }
    xactions.reset();  // the detail goes before its master's data source
    return carried;
}

bool QORContractTable::CarryIntoLinks(const QString& newContractNo)
{
    auto source = std::unique_ptr<TDataSource>(MakeDataSource());
    auto links = std::make_unique<QORErTable>(this);
    links->SetName(QStringLiteral("PayorUpdate"));
    links->SetMaster(QStringLiteral("ContractID"), source.get(), IDFieldName);
    if (!links->Open())
        return false;
    TField* number = links->GetContractNo();
    bool carried = true;
    for (links->First(); carried && number && !links->Eof(); links->Next()) {
        links->Edit();
        carried = links->IsPostable();  // Edit has reported why not
        if (!carried)
            break;
        number->SetAsString(newContractNo);
        carried = links->PostOrCancel();
    }
    links->Close();
    return carried;
}
