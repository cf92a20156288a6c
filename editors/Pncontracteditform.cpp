/*
 * Builds the preneed contract editor and moves one contract row between its table and the
 * controls. The constructor creates the data objects first, because the page builders bind their
 * controls to ContractSource or to the fiduciary's own source. FormShow then checks the table's
 * type, opens the fiduciary row, matches the detail tabs to the funding type and fills a new row
 * from the stored defaults. The pickers, Save and Cancel reach the row through Contract(), which
 * looks at the source's current data set. Save stores the fiduciary before the contract and stops
 * at the first write that fails.
 */
#include "editors/Pncontracteditform.h"
#include "editors/MoneyFields.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qorpagecontrol.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "editors/ContractDefaults.h"
#include "editors/ContractPickers.h"
#include "editors/DeceasedPicker.h"
#include "editors/Erplacescombodlg.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/DataSetTypes.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/ui/UiServices.h"
#include "records/QORArXactionTable.h"
#include "records/QORPnContractTable.h"
#include "records/Qorertable.h"
#include "records/Qorpersontable.h"
#include <QLabel>
#include <memory>

// Becomes null by itself when the form it points to is destroyed, so a host can test it before
// use.
QPointer<TPnContractEdit> PnContractEdit;

namespace {

const QString kPnDefaultsSection = QStringLiteral("PnContractDefaults");
// Reading and writing the tax defaults must use this same prefix, or a saved setting would not be
// found again for the next new contract.
const QString kPnKeyPrefix = QStringLiteral("PnContract");

// A combo on one contract field that offers just the given texts. The order of the items matters
// where code goes by position: FundingComboChange reads the funding type as an index into its
// list.
QORDBComboBox* PnList(QWidget* parent, TDataSource* source, const char* name, const QString& field,
                      const QStringList& items, int x, int y)
{
    auto* combo = new QORDBComboBox(parent);
    combo->SetName(QLatin1String(name));
    combo->SetStyle(csDropDownList);
    combo->SetItemTexts(items);
    combo->setGeometry(x, y, 150, 24);
    combo->SetDataSource(source);
    combo->SetDataField(field);
    return combo;
}

}  // namespace

TPnContractEdit::TPnContractEdit(QObject* owner) : TContractEditForm(owner, kPnDefaultsSection)
{
    SetName(QStringLiteral("PnContractEdit"));
    SetCaption(QStringLiteral("Preneed Contract"));
    setProperty("HelpContext", 210);
    resize(640, 520);
    // The order matters here: BuildContractPage needs the fiduciary source and the Deceased table
    // from BuildData, and both page builders add their tabs to Pages.
    BuildData();
    Pages = new QorPageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setGeometry(0, 0, 640, 470);
    BuildContractPage();
    BuildDetailPages();
    BuildSaveAndCancel(this, {220, 480});
    FinishBuilding();
    // These show raw IDs and repeat the contract number. They must already exist at this point, so
    // the call follows BuildContractPage.
    ShowOnlyToDeveloper({DirectorIDText, LocationNoText, PersonIDText, DBContractNoText, IDText, ContractNoCaption,
                         PersonIDLabel, PreneedIDLabel});
    Pages->setCurrentWidget(ContractPage);
}

TPnContractEdit::~TPnContractEdit() = default;

void TPnContractEdit::BuildData()
{
    PnContract = new QORPnContractTable(this);
    PnContract->SetName(QStringLiteral("PnContract"));
    // The form's own table is what the source starts with. The rest of the form asks the source,
    // not PnContract, for the row, so it works on whichever preneed table is attached.
    ContractSource->SetDataSet(PnContract);
    FiduciaryEr = new QORErTable(this);
    FiduciaryEr->SetName(QStringLiteral("FiduciaryEr"));
    // The bond narrows the table to the fiduciary role, and the master link narrows it further to
    // the contract whose PreneedID matches CONTRACTID. Together they leave the fiduciary of the
    // contract on screen.
    FiduciaryEr->SetBond(QStringLiteral("Fiduciary"));
    FiduciaryEr->SetMaster(QStringLiteral("CONTRACTID"), ContractSource, QStringLiteral("PreneedID"));
    FiduciaryErSource = new TDataSource(this);
    // With automatic editing off, typing in a bound control does not by itself put the fiduciary
    // row into edit mode.
    FiduciaryErSource->SetAutoEdit(false);
    FiduciaryErSource->SetDataSet(FiduciaryEr);
    Deceased = new QORPersonTable(this);
    Deceased->SetName(QStringLiteral("Deceased"));
    // Follows the contract's DeceasedID, so the person changes along with the contract row. The
    // fiduciary combo and the name picker both work with this table.
    Deceased->SetMaster(QStringLiteral("PERSONID"), ContractSource, QStringLiteral("DeceasedID"));
    PnXaction = new QORArXactionTable(this);
    PnXaction->SetName(QStringLiteral("PnXaction"));
    PnXaction->SetContractType(IsPreneed);
    PnXaction->SetIndexName(QStringLiteral("ID"));
}

void TPnContractEdit::BuildContractPage()
{
    ContractPage = new QWidget;
    ContractPage->setObjectName(QStringLiteral("ContractPage"));
    Pages->addTab(ContractPage, QStringLiteral("Contract"));
    QWidget* p = ContractPage;
    Label(p, QStringLiteral("Contract No"), {8, 4, 120, 18});
    ContractNoEdit = Edit(p, ContractSource, QStringLiteral("ContractNoEdit"), QStringLiteral("ContractNo"),
                          {8, 22, 120, 24});
    Label(p, QStringLiteral("Date of Sale"), {136, 4, 110, 18});
    ContractDateEdit = new TwwDBDateTimePicker(p);
    ContractDateEdit->SetName(QStringLiteral("ContractDateEdit"));
    ContractDateEdit->setGeometry(136, 22, 110, 24);
    ContractDateEdit->SetDataSource(ContractSource);
    ContractDateEdit->SetDataField(QStringLiteral("SaleDate"));
    Label(p, QStringLiteral("Name"), {254, 4, 240, 18});
    DeceasedCombo = ComboDlg(p, ContractSource, "DeceasedCombo", QStringLiteral("DeceasedName"), {254, 22, 240, 24});
    // The name cannot be typed. It changes through the dialog, so that the contract gets the
    // chosen person by way of NameContractDeceased and not just a different text.
    DeceasedCombo->setReadOnly(true);
    DeceasedCombo->OnCustomDlg = [this](QObject* sender) { DeceasedComboCustomDlg(sender); };
    Label(p, QStringLiteral("Counselor"), {8, 52, 240, 18});
    DirectorCombo = ComboDlg(p, ContractSource, "DirectorCombo", QStringLiteral("Director"), {8, 70, 240, 24});
    DirectorCombo->OnCustomDlg = [this](QObject* sender) { DirectorComboCustomDlg(sender); };
    DirectorIDText = Text(p, ContractSource, "DirectorIDText", QStringLiteral("DirectorID"), {8, 96, 100, 18});
    Label(p, QStringLiteral("Location"), {254, 52, 240, 18});
    LocationCombo = ComboDlg(p, ContractSource, "LocationCombo", QStringLiteral("Location"), {254, 70, 240, 24});
    LocationCombo->OnCustomDlg = [this](QObject* sender) { LocationComboCustomDlg(sender); };
    LocationNoText = Text(p, ContractSource, "LocationNoText", QStringLiteral("LocationID"), {254, 96, 100, 18});
    Label(p, QStringLiteral("Fiduciary"), {8, 116, 240, 18});
    FiduciaryCombo = new ERPlacesComboDlg(p);
    FiduciaryCombo->SetName(QStringLiteral("FiduciaryCombo"));
    FiduciaryCombo->setGeometry(8, 134, 240, 24);
    // Bound to the fiduciary's own row and not to the contract. That is why Save and Cancel have
    // to deal with FiduciaryEr separately.
    FiduciaryCombo->SetDataSource(FiduciaryErSource);
    FiduciaryCombo->SetDataField(QStringLiteral("PersonName"));
    FiduciaryCombo->SetDeceasedTable(Deceased);
    FiduciaryCombo->AllowRecordDeletion = true;
    Label(p, QStringLiteral("Funding Type"), {8, 164, 150, 18});
    // FundingComboChange depends on this order: Unfunded is 0, Insurance 1, Trust 2 and Contract
    // 3. A new entry placed before Trust would shift the numbers it tests.
    FundingCombo = PnList(p, ContractSource, "FundingCombo", QStringLiteral("FundingType"),
                          {QStringLiteral("Unfunded"), QStringLiteral("Insurance"), QStringLiteral("Trust"),
                           QStringLiteral("Contract")},
                          8, 182);
    FundingCombo->OnChange = [this](QObject* sender) { FundingComboChange(sender); };
    Label(p, QStringLiteral("Taxability"), {166, 164, 150, 18});
    TaxCombo = PnList(p, ContractSource, "TaxCombo", QStringLiteral("Taxability"),
                      {QStringLiteral("Not Taxable"), QStringLiteral("Tax Client"), QStringLiteral("Tax Purchaser"),
                       QStringLiteral("Tax Funeral Home")},
                      166, 182);
    Label(p, QStringLiteral("Status"), {324, 164, 150, 18});
    StatusCombo = PnList(p, ContractSource, "StatusCombo", QStringLiteral("Status"),
                         {QStringLiteral("Active"), QStringLiteral("Transferred"), QStringLiteral("Refunded"),
                          QStringLiteral("Serviced")},
                         324, 182);
    Label(p, QStringLiteral("Date Closed"), {482, 164, 110, 18});
    TransferDatePicker = new TwwDBDateTimePicker(p);
    TransferDatePicker->SetName(QStringLiteral("TransferDatePicker"));
    TransferDatePicker->setGeometry(482, 182, 110, 24);
    TransferDatePicker->SetDataSource(ContractSource);
    TransferDatePicker->SetDataField(QStringLiteral("TransferDate"));
    BuildSalesTax(p, {8, 212});
    const struct {
        const char* caption;
        const char* field;
    } totals[] = {{"Contract Total", "OriginalCharge"}, {"Funded Amt", "FundedAmount"},
                  {"Unfunded Amt", "CurrentBalance"}, {"Last Pmt", "LastPaymentDate"},
                  {"Final Pmt", "FinalPaymentDate"}};
    // The five totals stand side by side, 120 apart: x runs 8, 128, 248, 368, 488. Each text is
    // named after the field it shows.
    int x = 8;
    for (const auto& total : totals) {
        Label(p, QLatin1String(total.caption), {x, 330, 110, 18});
        Text(p, ContractSource, total.field, QLatin1String(total.field), {x, 348, 100, 18});
        x += 120;
    }
    ContractNoCaption = Label(p, QStringLiteral("Contract #"), {8, 400, 70, 18});
    DBContractNoText = Text(p, ContractSource, "DBContractNoText", QStringLiteral("ContractNo"), {80, 400, 100, 18});
    PersonIDLabel = Label(p, QStringLiteral("PersonID"), {190, 400, 60, 18});
    PersonIDText = Text(p, ContractSource, "PersonIDText", QStringLiteral("DeceasedID"), {252, 400, 100, 18});
    PreneedIDLabel = Label(p, QStringLiteral("PreneedID"), {360, 400, 70, 18});
    IDText = Text(p, ContractSource, "IDText", QStringLiteral("PreneedID"), {432, 400, 100, 18});
}

void TPnContractEdit::BuildDetailPages()
{
    InsurancePage = new QWidget;
    InsurancePage->setObjectName(QStringLiteral("InsurancePage"));
    Pages->addTab(InsurancePage, QStringLiteral("Insurance Details"));
    const char* const insurance[][2] = {
        {"Agent Name", "AgentName"},         {"Sale Location", "SaleLocation"},   {"Policy Number", "PolicyNumber"},
        {"Plan Name", "PlanName"},           {"Premium", "Premium"},              {"Face Value", "FaceValue"},
        {"Interest", "Interest"},            {"Cycle", "Cycle"},                  {"Discount", "Discount"},
        {"Rebate", "Rebate"},                {"Commission Rate", "CommissionRate"}, {"Commission Paid", "CommissionPaid"},
        {"Comission Owed", "ComissionOwed"}, {"Counselor Rate", "CounselorRate"}, {"Counselor Paid", "CounselorPaid"},
        {"Counselor Owed", "CounselorOwed"}};
    int row = 0;
    for (const auto& entry : insurance) {
        // Two columns, filled left to right and then down. Entry 5, for example, lands at x = 8 +
        // 1 * 310 = 318 and y = 4 + 2 * 48 = 100. The sixteen entries fill eight rows, the last at
        // y = 340.
        const int x = 8 + (row % 2) * 310, y = 4 + (row / 2) * 48;
        Label(InsurancePage, QLatin1String(entry[0]), {x, y, 300, 18});
        Edit(InsurancePage, ContractSource, QLatin1String(entry[1]) + QStringLiteral("Edit"), QLatin1String(entry[1]),
             {x, y + 18, 300, 24});
        ++row;
    }
    TrustPage = new QWidget;
    TrustPage->setObjectName(QStringLiteral("TrustPage"));
    Pages->addTab(TrustPage, QStringLiteral("Trust Details"));
    const char* const trust[][2] = {{"Contact", "Contact"},         {"Instrument", "Instrument"},
                                    {"Account No", "AccountNo"},     {"Certificate No", "CertificateNo"},
                                    {"TaxID", "TaxID"},              {"Receipt", "Receipt"},
                                    {"Redemption", "Redemption"},    {"Interest", "Interest"}};
    // The counter starts over, since the trust page has a grid of its own laid out by the same
    // formula. Its Interest entry edits the same contract field as the one on the insurance page.
    row = 0;
    for (const auto& entry : trust) {
        const int x = 8 + (row % 2) * 310, y = 4 + (row / 2) * 48;
        Label(TrustPage, QLatin1String(entry[0]), {x, y, 300, 18});
        Edit(TrustPage, ContractSource, QLatin1String(entry[1]) + QStringLiteral("Edit"), QLatin1String(entry[1]),
             {x, y + 18, 300, 24});
        ++row;
    }
    RevocableCheckBox = new TDBCheckBox(TrustPage);
    RevocableCheckBox->setObjectName(QStringLiteral("RevocableCheckBox"));
    RevocableCheckBox->SetCaption(QStringLiteral("Revocable"));
    // The eight trust entries take rows 0 to 3, so the check box goes where row 4 would begin, at
    // y = 196. Adding a ninth entry means moving it down.
    RevocableCheckBox->setGeometry(8, 4 + 4 * 48, 200, 22);
    RevocableCheckBox->SetDataSource(ContractSource);
    RevocableCheckBox->SetDataField(QStringLiteral("Revocable"));
    DetailsPage = new QWidget;
    DetailsPage->setObjectName(QStringLiteral("DetailsPage"));
    Pages->addTab(DetailsPage, QStringLiteral("Contract Details"));
}

// Gives null when the source has no data set or holds a table of another type. Callers that use
// the row themselves test for that first.
QORPnContractTable* TPnContractEdit::Contract() const
{
    return qobject_cast<QORPnContractTable*>(ContractSource->DataSet());
}

// ---- Showing -------------------------------------------------------------------------------------

void TPnContractEdit::FormShow(QObject*)
{
    // Kept apart from Contract() because the refusal has to be given the data set that turned out
    // not to be a preneed contract table.
    TDataSet* data = ContractSource->DataSet();
    if (!Contract()) {
        RefuseContractTable(data);
        return;
    }
    // Opened after the type check, since its rows depend on the contract row as their master.
    FiduciaryEr->Open();
    qor::ShowAmountsAsMoney(data);
    // Called by hand so that the tabs fit the row being shown, even if the user never touches the
    // combo.
    FundingComboChange(FundingCombo);
    ContractNoEdit->setFocus();
    // Defaults go into a new row and nowhere else. Reading them for an existing contract would
    // replace the tax settings it was saved with.
    if (ContractSource->State() == dsInsert)
        ReadDefaults();
}

void TPnContractEdit::FundingComboChange(QObject*)
{
    // The index comes from the list given to FundingCombo, and is -1 when nothing is selected.
    // Insurance (1) shows the insurance page, Trust (2) the trust page, and other values hide
    // both. DetailsPage stays hidden whatever the type.
    const int funding = FundingCombo->ItemIndex();
    Pages->setTabVisible(Pages->indexOf(InsurancePage), funding == 1);
    Pages->setTabVisible(Pages->indexOf(TrustPage), funding == 2);
    Pages->setTabVisible(Pages->indexOf(DetailsPage), false);
}

// ---- Pickers -------------------------------------------------------------------------------------

void TPnContractEdit::DirectorComboCustomDlg(QObject*)
{
    qor::PickContractDirector(this, Contract(), QStringLiteral("Counselor"));
}

void TPnContractEdit::LocationComboCustomDlg(QObject*)
{
    qor::PickContractLocation(this, Contract(), false);
}

void TPnContractEdit::DeceasedComboCustomDlg(QObject*)
{
    // Lives until the handler returns, so it covers both the picker and the naming of the contract
    // that follows.
    SaveActive guard(Deceased, QorAsIs);
    QORPnContractTable* contract = Contract();
    // Without a preneed table the picker is skipped and nothing is chosen. A chosen person
    // therefore implies a contract, which is what makes the dereference below valid.
    const std::optional<qor::ChosenPerson> chosen = contract ? qor::PickDeceased(*contract, *Deceased) : std::nullopt;
    if (chosen)
        qor::NameContractDeceased(*contract, *chosen);
}

// ---- Save and Cancel -----------------------------------------------------------------------------

// A write that fails keeps the form open with the user's values; nothing after it runs.
void TPnContractEdit::SaveButtonClick(QObject*)
{
    QORPnContractTable* contract = Contract();
    if (!contract)
        return;
    // The fiduciary goes first, and just when it has something to store. If the contract write
    // fails afterwards, the fiduciary row has already been posted.
    if (FiduciaryEr->IsPostable()) {
        FiduciaryEr->Post();
        // A row that can still be posted after Post was not stored. mrNone then keeps the dialog
        // from closing, and the contract is left unwritten.
        if (FiduciaryEr->IsPostable()) {
            SetModalResult(mrNone);
            return;
        }
    }
    // Number and date are taken from the controls and handed over together in one call. If it
    // returns false, neither the closing nor the saving of defaults goes ahead.
    if (!contract->ChangeContractNoSaleDate(ContractNoEdit->text(), ContractDateEdit->Date())) {
        SetModalResult(mrNone);
        return;
    }
    // Reached after both writes succeeded, so settings from a failed save never become defaults.
    // Contracts with StdService set leave the stored defaults as they were.
    if (!contract->StdService)
        WriteDefaults();
}

// A new fiduciary stays; one that could not be stored is dropped, since the contract's cancel
// would otherwise try to store it again.
void TPnContractEdit::CancelButtonClick(QObject*)
{
    // An error while cancelling is shown to the user and goes no further, so it does not escape
    // from the button's handler.
    try {
        if (FiduciaryEr->PostFailed())
            FiduciaryEr->Cancel();
        // Cancel is called just for a row with a pending insert or edit.
        if (QORPnContractTable* contract = Contract(); contract && contract->IsPostable())
            contract->Cancel();
    } catch (const std::exception& error) {
        ShowLogMessage(QStringLiteral("Error canceling the contract: ") + QString::fromUtf8(error.what()));
    }
}

// ---- Contract defaults ---------------------------------------------------------------------------

void TPnContractEdit::ReadContractDefaults(qor::ContractDefaults& defaults, QORTable& contract)
{
    // Only the tax settings have defaults here. The base class supplies the reading and writing,
    // and this form adds its key prefix.
    ReadTaxDefaults(defaults, contract, kPnKeyPrefix, false);
}

void TPnContractEdit::WriteContractDefaults(qor::ContractDefaults& defaults, QORTable& contract)
{
    WriteTaxDefaults(defaults, contract, kPnKeyPrefix);
}

// ---- The preneed contract table's editor hook ------------------------------------------------------

namespace Pncontracteditform {
// Ties the form's class name to a factory that makes a new editor for the table being edited. The
// table is passed as the form's owner, while the returned unique_ptr leaves whoever holds it to
// destroy the form.
void Register()
{
    // The form keeps its own caption, whatever the caller passes.
    qor::RegisterContractForm(
        QStringLiteral("TPnContractEdit"), [](QORTable& table) { return std::make_unique<TPnContractEdit>(&table); },
        false);
}
}  // namespace Pncontracteditform
QOR_REGISTER_UNIT(Pncontracteditform::Register);
