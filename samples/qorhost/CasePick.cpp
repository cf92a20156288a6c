/*
 * Settles which case the host works on and remembers it between runs. A stored number is read back
 * as plain text and proves nothing about the contract, so it becomes a case only through
 * CaseOrLatest, which opens the contracts and falls back to the latest. The dialog and both
 * lookups build their answer from the current row of a contract table through one helper, so a
 * CaseChoice has the same shape whichever way it was found. An empty choice stands for no case.
 */
#include "CasePick.h"
#include "CaseContract.h"
#include "controls/BusyButton.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorsystem.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/UiServices.h"

namespace {

const QString kSection = QStringLiteral("Open Case");

// Several people may share the program's settings file: each keeps a pick of their own.
QString UserKey() {
    const QString user = ThisUserName().trimmed();
    // A user name that is blank or cannot serve as a key falls back to "Case", so all such users
    // share one stored pick.
    return TIniFile::IsValidKey(user) && !user.isEmpty() ? user : QStringLiteral("Case");
}

// Reads the row the cursor is on, so callers make sure first that the table is open and has one.
CaseChoice ChoiceOf(QORArContractTable& contracts) {
    return {contracts.FieldByName(QStringLiteral("ContractNo"))->AsString().trimmed(),
            contracts.FieldByName(QStringLiteral("DeceasedName"))->AsString().trimmed(),
            contracts.FieldByName(QStringLiteral("ID"))->AsString(),
            contracts.FieldByName(QStringLiteral("DeceasedID"))->AsInteger()};
}

}  // namespace

CaseChoice CaseOrLatest(const QString& caseNumber) {
    if (!caseNumber.isEmpty()) {
        QORArContractTable picked;
        // A number whose contract does not open falls through to the latest case below, with no
        // message.
        if (OpenCaseContractAlone(picked, caseNumber)) return ChoiceOf(picked);
    }
    QORArContractTable contracts;
    if (OpenCaseContractRow(contracts, QString())) return ChoiceOf(contracts);
    return {};
}

CaseChoice CaseOfContract(const QString& contractId) {
    if (contractId.isEmpty()) return {};
    QORArContractTable contract;
    contract.SetName(QStringLiteral("Atneed"));
    contract.SetIndexFieldNames(QStringLiteral("ID"));
    // Both ends of the range are the same ID, which on the ID index leaves just that contract's
    // row.
    contract.SetRange({Variant(contractId)}, {Variant(contractId)});
    if (!contract.Open() || contract.NoRecords()) return {};
    return ChoiceOf(contract);
}

QString StoredCaseNumber() {
    try {
        return TIniFile(qor::RoderavAvudIniPath()).ReadString(kSection, UserKey(), QString()).trimmed();
    } catch (const std::exception&) {
        return QString();  // an unreadable file holds no pick: the latest case then
    }
}

bool StoreCaseNumber(const QString& caseNumber) {
    const QString file = qor::RoderavAvudIniPath();
    try {
        TIniFile(file).WriteString(kSection, UserKey(), caseNumber);
        return true;
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("The case chosen could not be kept for the next start in %1: %2")
                                  .arg(file, QString::fromUtf8(error.what())));
        return false;
    }
}

CasePickForm::CasePickForm(const QString& caseNumber, QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("CasePickForm"));
    SetCaption(QStringLiteral("Open a Case"));
    resize(560, 360);
    cases_.SetName(QStringLiteral("Atneed"));
    cases_.Open();
    if (!caseNumber.isEmpty() && cases_.Active()) cases_.Locate(QStringLiteral("ContractNo"), Variant(caseNumber));
    // Although the form is its parent, the destructor deletes it by hand: Qt deletes children only
    // after members such as cases_ are gone.
    source_ = new TDataSource(this);
    source_->SetDataSet(&cases_);
    CasesGrid = new TwwDBGrid(this);
    CasesGrid->SetName(QStringLiteral("CasesGrid"));
    CasesGrid->setGeometry(4, 4, 427, 352);
    CasesGrid->SetDataSource(source_);
    CasesGrid->SetColumns({{QStringLiteral("ContractNo"), 10, QStringLiteral("Case")},
                           {QStringLiteral("DeceasedName"), 30, QStringLiteral("Deceased")},
                           {QStringLiteral("SaleDate"), 10, QStringLiteral("Sale Date")}});
    // Without this a double-click could start editing a cell; here it accepts the row, as OK does.
    CasesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OKButton = new BusyButton(this, QStringLiteral("OK"));
    OKButton->SetName(QStringLiteral("OKButton"));
    OKButton->setGeometry(439, 4, 117, 28);
    OKButton->SetModalResult(mrOk);
    OKButton->SetDefault(true);
    CancelButton = new BusyButton(this, QStringLiteral("Cancel"));
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(439, 36, 117, 28);
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);
    connect(CasesGrid, &QAbstractItemView::doubleClicked, this, [this] { SetModalResult(mrOk); });
}

// The source goes while the grid that watches it is still whole.
CasePickForm::~CasePickForm() { delete source_; }

// Follows the grid's cursor and does not look at how the dialog ended, so after Cancel it still
// returns the current row.
CaseChoice CasePickForm::Chosen() {
    if (!cases_.Active() || cases_.NoRecords()) return {};
    return ChoiceOf(cases_);
}
