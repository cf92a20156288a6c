// The contract base: kind and table name, new IDs and numbers, the sale-date range, amount
// and balance, location and director.
#include "records/Qorcontracttable.h"
#include "data/ControlsStill.h"
#include "data/ErrorText.h"
#include "data/SaveActive.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/TDateField.h"
#include "platform/db/TFloatField.h"
#include "platform/rtl/SysUtils.h"
#include "records/Artotals.h"
#include "records/ContractTypes.h"
#include "records/QORFuneralTable.h"
#include "records/UniqueNumbers.h"
#include <cmath>
#include <memory>

QORContractTable::QORContractTable(QObject* owner) : QORTable(owner)
{
    AllTotals = std::make_unique<ArTotals>();
    Date1Totals = std::make_unique<ArTotals>();
    Date2Totals = std::make_unique<ArTotals>();
}

QORContractTable::~QORContractTable() = default;

void QORContractTable::SetContractType(QORContractType type)
{
    contractType_ = type;
    if (const QString name = ContractTableName(type); !name.isEmpty())
        SetTableName(name);
}

bool QORContractTable::DateInRange()
{
    const bool from = qor::IsDated(FilterDatesFrom);
    const bool to = qor::IsDated(FilterDatesTo);
    if (!from && !to)
        return true;
    const TField* saleDate = GetSaleDate();
    const TDateTime date = saleDate && !saleDate->IsNull() ? saleDate->AsDateTime() : 0;
    return (!from || date >= FilterDatesFrom) && (!to || date <= FilterDatesTo);
}

TFloatField* QORContractTable::GetContractAmount()
{
    if (!amountField_)
        amountField_ = qobject_cast<TFloatField*>(FindFieldMsg(ContractAmountFieldName));
    return amountField_;
}

TFloatField* QORContractTable::GetContractDue()
{
    if (!dueField_)
        dueField_ = qobject_cast<TFloatField*>(FindFieldMsg(ContractDueFieldName));
    return dueField_;
}

QString QORContractTable::ContractAndName()
{
    const TField* number = GetContractNo();
    const TField* name = GetFirstMiddleLast();
    return (number ? number->AsString() : QString()) + " (" + (name ? name->DisplayText() : QString()) + ")";
}

bool qor::IsDated(TDateTime date) { return std::trunc(date) != 0; }

QString qor::NextContractNo(const QString& greatest)
{
    if (greatest.isEmpty())
        return greatest;
    const QChar last = greatest.back();
    // After "Z" comes "ZA", not "[": it still sorts after "Z", so no number repeats.
    if (last.isDigit() || last == QLatin1Char('Z'))
        return greatest + QLatin1Char('A');
    return greatest.chopped(1) + QChar(last.unicode() + 1);
}

QString QORContractTable::GetNewContractNo()
{
    QString funeralNo;
    if (FuneralTable) {
        SaveActive keep(FuneralTable, QorAsIs);
        if (keep.Open(QStringLiteral("GetNewContractNo")))
            if (const TField* number = FuneralTable->GetFuneralNo())
                funeralNo = number->AsString();
    }
    if (StdService)
        return QStringLiteral("Std") + QString::number(DrawNewId());
    if (!Active() || IsEmpty())
        return funeralNo;
    QString greatest = funeralNo;
    qor::ControlsStill still(*this);
    const TField* number = GetContractNo();
    for (First(); !Eof(); Next())
        if (number && number->AsString() > greatest)
            greatest = number->AsString();
    return qor::NextContractNo(greatest);
}

// ---- Insert and post ----------------------------------------------------------------------------

void QORContractTable::DoBeforeInsert()
{
    PendingContractNo = GetNewContractNo();
    QORTable::DoBeforeInsert();
}

void QORContractTable::DoAfterInsert()
{
    // A standard service whose number the counter refused draws no ID: the refusal has been told.
    if (TField* id = FindField(IDFieldName))
        id->SetAsString(MakeContractIdString(StdService && IdDrawRefused() ? 0 : DrawNewId()));
    drawnNumber_.clear();
    if (TField* number = FindField(QStringLiteral("ContractNo"))) {
        number->SetAsString(PendingContractNo);
        drawnNumber_ = number->AsString();
    }
    QORTable::DoAfterInsert();
}

void QORContractTable::DrawFreeNumberIfTaken()
{
    TField* number = FindField(QStringLiteral("ContractNo"));
    if (!number || drawnNumber_.isEmpty() || number->AsString() != drawnNumber_)
        return;  // a number typed by hand is the user's; the unique index refuses a repeat
    // Held to the end of the post's transaction, so that two workstations never both find the
    // same number free.
    ConnectedDb().LockSeries(Table().sqlName + QStringLiteral(".ContractNo"));
    QString free = number->AsString();
    while (!free.isEmpty() && qor::ValueInUse(ConnectedDb(), Table().sqlName, number->FieldName(), free))
        free = qor::NextContractNo(free);
    number->SetAsString(free);
}

void QORContractTable::Post()
{
    if (State() != dsInsert) {
        QORTable::Post();
        return;
    }
    if (PostInTransaction())
        drawnNumber_.clear();
}

// Transactions and link rows find their contract by its ID: a row without a valid one (the
// counter gave none) is reported and refused, and stays in edit or insert state.
void QORContractTable::DoBeforePost()
{
    TField* id = FindField(IDFieldName);
    if (id)
        id->SetAsString(MakeContractIdString(StrToIntDef(id->AsString(), 0)));
    if (id)
        RefuseRowWithoutId(QStringLiteral("The contract was not stored: its ID is missing or not above 0."));
    if (State() == dsInsert)
        DrawFreeNumberIfTaken();
    QORTable::DoBeforePost();
}

// ---- Location and director ------------------------------------------------------------------------

void QORContractTable::SetLocation(QORTable* places)
{
    TField* id = FindField(LocationIDFieldName);
    TField* name = FindField(LocationFieldName);
    if (!id || !name || !places || places->IsEmpty() || places->Eof())
        return;
    const TField* placeId = places->GetID();
    const TField* placeName = places->GetLastFirstMiddle();
    Edit();
    id->SetAsInteger(placeId ? placeId->AsInteger() : 0);
    name->SetAsString(placeName ? placeName->AsString() : QString());
    CopyField(places->FindField(QStringLiteral("LocationNo")), FindField(QStringLiteral("LocationNo")));
}

void QORContractTable::SetDirector(QORTable* professionals)
{
    TField* id = FindField(DirectorIDFieldName);
    TField* name = FindField(DirectorFieldName);
    if (!id || !name || !professionals || professionals->IsEmpty() || professionals->Eof())
        return;
    const TField* professionalId = professionals->GetID();
    const TField* professionalName = professionals->GetLastFirstMiddle();
    Edit();
    id->SetAsInteger(professionalId ? professionalId->AsInteger() : 0);
    name->SetAsString(professionalName ? professionalName->DisplayText() : QString());
}

bool QORContractTable::ChangeLocation(int oldId, QORTable* places, QWidget* log)
{
    return MoveContracts(oldId, places, log, true);
}

bool QORContractTable::ChangeDirector(int oldId, QORTable* professionals, QWidget* log)
{
    return MoveContracts(oldId, professionals, log, false);
}

// Each pass must move one contract off the old ID; a source that cannot give it a different
// ID, or a post that does not take, ends the run instead of finding the same row forever.
bool QORContractTable::MoveContracts(int oldId, QORTable* source, QWidget* log, bool location)
{
    const QString idName = location ? LocationIDFieldName : DirectorIDFieldName;
    TField* id = FindField(idName);
    const TField* name = FindField(location ? LocationFieldName : DirectorFieldName);
    if (!id || !name || !source || source->IsEmpty() || source->Eof() || !source->GetID())
        return true;
    const int newId = source->GetID()->AsInteger();
    if (newId == oldId)
        return true;
    const QString prefix = QStringLiteral("\tChanging ") + (location ? "Location" : "Director") + " ID in " +
                           TableName() + ": ";
    ShowText(log, prefix + "0");
    const QString indexName = location ? QStringLiteral("LocationId") : DirectorIDFieldName;
    if (IndexName().compare(indexName, Qt::CaseInsensitive) != 0)
        SetIndexName(indexName);
    const TField* sourceName = source->GetFirstMiddleLast();
    const QString move = (sourceName ? sourceName->DisplayText() : QString()) + " from " + QString::number(oldId) +
                         " to " + QString::number(newId) + " - ";
    int count = 0;
    while (FindInt(oldId)) {
        ++count;
        ChangeLast(log, prefix + move + QString::number(count) + " records");
        if (location) SetLocation(source);
        else SetDirector(source);
        Post();
        if (PostFailed()) {
            Cancel();
            return false;
        }
        if (id->AsInteger() == oldId)
            return true;
    }
    return true;
}

// ---- IDs ------------------------------------------------------------------------------------------

void QORContractTable::ChangeIDs(int offset)
{
    SaveActive keep(this, QorAsIs);
    if (offset == 0 || !Active())
        return;
    const QString prefix = "Adjusting " + TableName() + "->" + IDFieldName + ": ";
    const QString suffix = " of " + QString::number(RecordCount());
    ShowText(ProgressMemo, prefix + "0" + suffix);
    // The rows are noted first: a shifted key may move its row within the index order, and
    // every row must be shifted exactly once.
    int done = 0;
    for (const TBookmark& row : NoteRows(offset > 0)) {
        GotoBookmark(row);
        ShiftIds(offset);
        ChangeLast(ProgressMemo, prefix + QString::number(++done) + suffix);
    }
    // The walk ends past its last row, as a walk by Next or Prior would.
    if (offset < 0) { Last(); Next(); }
    else { First(); Prior(); }
}

// Only references that name a record move; "none" (empty or zero) stays none.
void QORContractTable::ShiftIds(int offset)
{
    Edit();
    if (!IsPostable())
        return;  // Edit has reported why
    for (const QString& name : {ContractIDFieldName, LocationIDFieldName, DirectorIDFieldName, DeceasedIDFieldName}) {
        TField* field = FindField(name);
        if (!field || field->IsNull())
            continue;
        const int value = StrToIntDef(field->AsString(), 0);
        if (value > 0)
            field->SetAsString(QString::number(static_cast<qint64>(value) + offset));
    }
    Post();
    if (PostFailed())
        Cancel();
}

// ---- Hooks ------------------------------------------------------------------------------------------

QORArXactionTable* QORContractTable::LinkXactionTable(QORArXactionTable*) { return nullptr; }
void QORContractTable::UpdateFrom(QORTable*) {}
bool QORContractTable::UpdateFrom(QORTable*, int) { return false; }
void QORContractTable::UpdateLocation(QORErTable* links) { CopyLinkPerson(links, LocationIDFieldName, LocationFieldName); }
void QORContractTable::UpdateDirector(QORErTable* links) { CopyLinkPerson(links, DirectorIDFieldName, DirectorFieldName); }
QString QORContractTable::LocationPlusID() { return NamePlusID(LocationFieldName, LocationIDFieldName); }
QString QORContractTable::DirectorPlusID() { return NamePlusID(DirectorFieldName, DirectorIDFieldName); }
void QORContractTable::CopyLinkPerson(QORErTable*, const QString&, const QString&) {}
QString QORContractTable::NamePlusID(const QString&, const QString&) { return QString(); }

QString QORContractTable::JoinNameAndID(const QString& nameField, const QString& idField, bool displayText)
{
    const TField* name = FindFieldMsg(nameField);
    const TField* id = FindFieldMsg(idField);
    const auto text = [displayText](const TField* field) {
        return !field ? QString() : displayText ? field->DisplayText() : field->AsString();
    };
    return text(name) + " : " + text(id);
}

void QORContractTable::DoBeforeOpen()
{
    filterFieldsChecked_ = false;
    QORTable::DoBeforeOpen();
}

// A new data folder gets the unique contract-number index at the first open in a process.
void QORContractTable::DoAfterOpen()
{
    QORTable::DoAfterOpen();
    ShowTaxRatesAsPercent();
    if (!FindField(QStringLiteral("ContractNo")))
        return;
    try {
        qor::EnsureUniqueValuesOnce(ConnectedDb(), Table().sqlName, QStringLiteral("ContractNo"));
    } catch (...) {
        DebugNote("Contract number index on " + GetFullName() + ": " + ErrorText(std::current_exception()));
    }
}

// A rate of 5 % reads "5.000" in the editor and in its edit box, so that a rate of 5.25 and one
// of 5 look alike in their places.
void QORContractTable::ShowTaxRatesAsPercent()
{
    for (const char* name : {"TaxRate1", "TaxRate2", "TaxRate3"})
        if (auto* rate = qobject_cast<TFloatField*>(FindField(QLatin1String(name)))) {
            rate->SetDisplayFormat(QStringLiteral("0.000"));
            rate->SetEditFormat(QStringLiteral("0.000"));
        }
}

void QORContractTable::SetFiltered(bool filtered)
{
    if (filtered)
        filterFieldsChecked_ = false;
    QORTable::SetFiltered(filtered);
}
void QORContractTable::CalculateTotals(QORArXactionTable*, TDateTime, TDateTime) {}
void QORContractTable::CalculateTotals(TDateTime, TDateTime) {}

namespace Qorcontracttable {
void Register() { qor::RegisterComponents<QORContractTable>(qor::palette::Tables); }
}  // namespace Qorcontracttable
QOR_REGISTER_UNIT(Qorcontracttable::Register);
