// What other tables hold of a contract: its payor link rows, and a changed contract number and
// sale date carried into its transactions and link rows.
#include "records/Qorcontracttable.h"
#include "data/ErrorText.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "records/QORArXactionTable.h"
#include "records/Qorertable.h"
#include <memory>

namespace {

QString LinkFieldText(const TField* field) { return field ? field->AsString() : QString(); }

}  // namespace

void QORContractTable::AddPayor(QORErTable* links, QORTable* payors, const QString& relationship)
{
    links->Insert();
    SetPayor(links, payors, relationship);
    links->Post();
}

void QORContractTable::SetPayor(QORErTable* links, QORTable* payors, const QString& relationship)
{
    links->SetField(QStringLiteral("DeceasedName"), LinkFieldText(GetDeceasedName()));
    links->SetField(QStringLiteral("DeceasedID"), LinkFieldText(GetDeceasedID()));
    links->SetField(QStringLiteral("FuneralNo"), LinkFieldText(GetFuneralNo()));
    links->SetField(QStringLiteral("ContractNo"), LinkFieldText(GetContractNo()));
    links->SetField(QStringLiteral("ContractID"), LinkFieldText(FindField(ContractIDFieldName)));
    links->SetPerson(payors, false);
    links->FieldByName(QStringLiteral("Bond"))->SetAsString(QStringLiteral("Payor"));
    links->FieldByName(QStringLiteral("Relationship"))->SetAsString(relationship);
}

void QORContractTable::ChangeContractNoSaleDate(const QString& newContractNo, TDateTime newSaleDate)
{
    TField* saleDate = GetSaleDate();
    TField* number = GetContractNo();
    if (!saleDate || !number)
        return;
    const TDateTime oldSaleDate = saleDate->IsNull() ? 0 : saleDate->AsDateTime();
    Edit();
    const bool inserting = State() == dsInsert;
    number->SetAsString(newContractNo);
    saleDate->SetAsDateTime(newSaleDate);
    Post();
    // A number that was not stored must not reach the rows that refer to the contract; the
    // contract keeps the user's change in edit state, as after any failed post.
    if (PostFailed() || inserting)
        return;
    CarryIntoXactions(newContractNo, oldSaleDate, newSaleDate);
    CarryIntoLinks(newContractNo);
}

void QORContractTable::CarryIntoXactions(const QString& newContractNo, TDateTime oldSaleDate, TDateTime newSaleDate)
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
        return;
    TField* number = xactions->GetContractNo();
    TField* date = xactions->GetSaleDate();
    for (xactions->First(); !xactions->Eof(); xactions->Next()) {
        if (!xactions->GetOnContract())
            continue;
        xactions->Edit();
        if (!xactions->IsPostable())
            continue;  // Edit has reported why
        if (number)
            number->SetAsString(newContractNo);
        if (date && (date->IsNull() ? 0 : date->AsDateTime()) == oldSaleDate)
            date->SetAsDateTime(newSaleDate);
        xactions->Post();
        if (xactions->PostFailed())
            xactions->Cancel();
    }
    xactions.reset();  // the detail goes before its master's data source
}

void QORContractTable::CarryIntoLinks(const QString& newContractNo)
{
    auto source = std::unique_ptr<TDataSource>(MakeDataSource());
    auto links = std::make_unique<QORErTable>(this);
    links->SetName(QStringLiteral("PayorUpdate"));
    links->SetMaster(QStringLiteral("ContractID"), source.get(), IDFieldName);
    if (!links->Open())
        return;
    TField* number = links->GetContractNo();
    for (links->First(); number && !links->Eof(); links->Next()) {
        links->Edit();
        if (!links->IsPostable())
            continue;
        number->SetAsString(newContractNo);
        links->Post();
        if (links->PostFailed())
            links->Cancel();
    }
    links->Close();
}
