#include "editors/Pncontracteditform.h"
#include "editors/MoneyFields.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qorpagecontrol.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "data/TableForms.h"
#include "editors/ContractDefaults.h"
#include "editors/ContractPickers.h"
#include "editors/ContractTableCheck.h"
#include "editors/DeceasedPicker.h"
#include "editors/Erplacescombodlg.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/Loadable.h"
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
#include <QShowEvent>
#include <memory>

QPointer<TPnContractEdit> PnContractEdit;

namespace {

const QString kPnDefaultsSection = QStringLiteral("PnContractDefaults");

void PnLabel(QWidget* parent, const QString& caption, int x, int y, int width)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(x, y, width, 18);
}

TwwDBEdit* PnEdit(QWidget* parent, TDataSource* source, const QString& field, int x, int y, int width)
{
    auto* edit = new TwwDBEdit(parent);
    edit->setObjectName(field + QStringLiteral("Edit"));
    edit->setGeometry(x, y, width, 24);
    edit->SetDataSource(source);
    edit->SetDataField(field);
    return edit;
}

TDBText* PnText(QWidget* parent, TDataSource* source, const char* name, const QString& field, int x, int y)
{
    auto* text = new TDBText(parent);
    text->setObjectName(QLatin1String(name));
    text->setGeometry(x, y, 100, 18);
    text->SetDataSource(source);
    text->SetDataField(field);
    return text;
}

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

QORDBComboDlg* PnComboDlg(QWidget* parent, TDataSource* source, const char* name, const QString& field, int x, int y)
{
    auto* combo = new QORDBComboDlg(parent);
    combo->SetName(QLatin1String(name));
    combo->setGeometry(x, y, 240, 24);
    combo->SetDataSource(source);
    combo->SetDataField(field);
    return combo;
}

}  // namespace

TPnContractEdit::TPnContractEdit(QObject* owner) : TForm(owner)
{
    SetName(QStringLiteral("PnContractEdit"));
    SetCaption(QStringLiteral("Preneed Contract"));
    setProperty("HelpContext", 210);
    resize(640, 520);
    BuildData();
    Pages = new QorPageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setGeometry(0, 0, 640, 470);
    BuildContractPage();
    BuildDetailPages();
    BuildButtons();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
    const bool developer = qor::ui().DebuggerAttached();
    for (QWidget* control : std::initializer_list<QWidget*>{DirectorIDText, LocationNoText, PersonIDText,
                                                            DBContractNoText, IDText, ContractNoCaption,
                                                            PersonIDLabel, PreneedIDLabel})
        qor::SetVisibleFlag(control, developer);
    Pages->setCurrentWidget(ContractPage);
}

TPnContractEdit::~TPnContractEdit() = default;

void TPnContractEdit::BuildData()
{
    PnContract = new QORPnContractTable(this);
    PnContract->SetName(QStringLiteral("PnContract"));
    ContractSource = new TDataSource(this);
    ContractSource->setObjectName(QStringLiteral("ContractSource"));
    ContractSource->SetDataSet(PnContract);
    FiduciaryEr = new QORErTable(this);
    FiduciaryEr->SetName(QStringLiteral("FiduciaryEr"));
    FiduciaryEr->SetBond(QStringLiteral("Fiduciary"));
    FiduciaryEr->SetMaster(QStringLiteral("CONTRACTID"), ContractSource, QStringLiteral("PreneedID"));
    FiduciaryErSource = new TDataSource(this);
    FiduciaryErSource->SetAutoEdit(false);
    FiduciaryErSource->SetDataSet(FiduciaryEr);
    Deceased = new QORPersonTable(this);
    Deceased->SetName(QStringLiteral("Deceased"));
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
    PnLabel(p, QStringLiteral("Contract No"), 8, 4, 120);
    ContractNoEdit = PnEdit(p, ContractSource, QStringLiteral("ContractNo"), 8, 22, 120);
    ContractNoEdit->setObjectName(QStringLiteral("ContractNoEdit"));
    PnLabel(p, QStringLiteral("Date of Sale"), 136, 4, 110);
    ContractDateEdit = new TwwDBDateTimePicker(p);
    ContractDateEdit->SetName(QStringLiteral("ContractDateEdit"));
    ContractDateEdit->setGeometry(136, 22, 110, 24);
    ContractDateEdit->SetDataSource(ContractSource);
    ContractDateEdit->SetDataField(QStringLiteral("SaleDate"));
    PnLabel(p, QStringLiteral("Name"), 254, 4, 240);
    DeceasedCombo = PnComboDlg(p, ContractSource, "DeceasedCombo", QStringLiteral("DeceasedName"), 254, 22);
    DeceasedCombo->setReadOnly(true);
    DeceasedCombo->OnCustomDlg = [this](QObject* sender) { DeceasedComboCustomDlg(sender); };
    PnLabel(p, QStringLiteral("Counselor"), 8, 52, 240);
    DirectorCombo = PnComboDlg(p, ContractSource, "DirectorCombo", QStringLiteral("Director"), 8, 70);
    DirectorCombo->OnCustomDlg = [this](QObject* sender) { DirectorComboCustomDlg(sender); };
    DirectorIDText = PnText(p, ContractSource, "DirectorIDText", QStringLiteral("DirectorID"), 8, 96);
    PnLabel(p, QStringLiteral("Location"), 254, 52, 240);
    LocationCombo = PnComboDlg(p, ContractSource, "LocationCombo", QStringLiteral("Location"), 254, 70);
    LocationCombo->OnCustomDlg = [this](QObject* sender) { LocationComboCustomDlg(sender); };
    LocationNoText = PnText(p, ContractSource, "LocationNoText", QStringLiteral("LocationID"), 254, 96);
    PnLabel(p, QStringLiteral("Fiduciary"), 8, 116, 240);
    FiduciaryCombo = new ERPlacesComboDlg(p);
    FiduciaryCombo->SetName(QStringLiteral("FiduciaryCombo"));
    FiduciaryCombo->setGeometry(8, 134, 240, 24);
    FiduciaryCombo->SetDataSource(FiduciaryErSource);
    FiduciaryCombo->SetDataField(QStringLiteral("PersonName"));
    FiduciaryCombo->SetDeceasedTable(Deceased);
    FiduciaryCombo->AllowRecordDeletion = true;
    PnLabel(p, QStringLiteral("Funding Type"), 8, 164, 150);
    FundingCombo = PnList(p, ContractSource, "FundingCombo", QStringLiteral("FundingType"),
                          {QStringLiteral("Unfunded"), QStringLiteral("Insurance"), QStringLiteral("Trust"),
                           QStringLiteral("Contract")},
                          8, 182);
    FundingCombo->OnChange = [this](QObject* sender) { FundingComboChange(sender); };
    PnLabel(p, QStringLiteral("Taxability"), 166, 164, 150);
    TaxCombo = PnList(p, ContractSource, "TaxCombo", QStringLiteral("Taxability"),
                      {QStringLiteral("Not Taxable"), QStringLiteral("Tax Client"), QStringLiteral("Tax Purchaser"),
                       QStringLiteral("Tax Funeral Home")},
                      166, 182);
    PnLabel(p, QStringLiteral("Status"), 324, 164, 150);
    StatusCombo = PnList(p, ContractSource, "StatusCombo", QStringLiteral("Status"),
                         {QStringLiteral("Active"), QStringLiteral("Transferred"), QStringLiteral("Refunded"),
                          QStringLiteral("Serviced")},
                         324, 182);
    PnLabel(p, QStringLiteral("Date Closed"), 482, 164, 110);
    TransferDatePicker = new TwwDBDateTimePicker(p);
    TransferDatePicker->SetName(QStringLiteral("TransferDatePicker"));
    TransferDatePicker->setGeometry(482, 182, 110, 24);
    TransferDatePicker->SetDataSource(ContractSource);
    TransferDatePicker->SetDataField(QStringLiteral("TransferDate"));
    PnLabel(p, QStringLiteral("Sales Tax Info"), 8, 212, 200);
    PnLabel(p, QStringLiteral("State"), 8, 232, 60);
    TaxStateCombo = PnList(p, ContractSource, "TaxStateCombo", QStringLiteral("TaxState"),
                           {QString(), QStringLiteral("TN"), QStringLiteral("NC"), QStringLiteral("AR")}, 8, 250);
    TaxStateCombo->resize(60, 24);
    TaxStateCombo->setToolTip(QStringLiteral("Blank For Default, Or Choose State"));
    const struct {
        TwwDBEdit** edit;
        const char* caption;
        const char* field;
        const char* name;
    } taxes[] = {{&Tax1Edit, "Rate 1", "TaxRate1", "Tax1Edit"},
                 {&Tax2Edit, "Rate 2", "TaxRate2", "Tax2Edit"},
                 {&Tax3Edit, "Rate 1b", "TaxRate3", "Tax3Edit"},
                 {&TaxExemptEdit, "Exempt", "TaxExempt", "TaxExemptEdit"},
                 {&TaxCapEdit, "Cap", "TaxCap", "TaxCapEdit"}};
    int x = 76;
    for (const auto& tax : taxes) {
        PnLabel(p, QLatin1String(tax.caption), x, 232, 70);
        *tax.edit = PnEdit(p, ContractSource, QLatin1String(tax.field), x, 250, 70);
        (*tax.edit)->setObjectName(QLatin1String(tax.name));
        x += 76;
    }
    Tax3Edit->setToolTip(QStringLiteral("Tennesse Supplimental (Rate 1 is 7.0 and Rate 1b is 2.75 in 2020)"));
    const struct {
        const char* caption;
        const char* field;
    } totals[] = {{"Contract Total", "OriginalCharge"}, {"Funded Amt", "FundedAmount"},
                  {"Unfunded Amt", "CurrentBalance"}, {"Last Pmt", "LastPaymentDate"},
                  {"Final Pmt", "FinalPaymentDate"}};
    x = 8;
    for (const auto& total : totals) {
        PnLabel(p, QLatin1String(total.caption), x, 284, 110);
        PnText(p, ContractSource, total.field, QLatin1String(total.field), x, 302);
        x += 120;
    }
    ContractNoCaption = new QLabel(QStringLiteral("Contract #"), p);
    ContractNoCaption->setGeometry(8, 400, 70, 18);
    DBContractNoText = PnText(p, ContractSource, "DBContractNoText", QStringLiteral("ContractNo"), 80, 400);
    PersonIDLabel = new QLabel(QStringLiteral("PersonID"), p);
    PersonIDLabel->setGeometry(190, 400, 60, 18);
    PersonIDText = PnText(p, ContractSource, "PersonIDText", QStringLiteral("DeceasedID"), 252, 400);
    PreneedIDLabel = new QLabel(QStringLiteral("PreneedID"), p);
    PreneedIDLabel->setGeometry(360, 400, 70, 18);
    IDText = PnText(p, ContractSource, "IDText", QStringLiteral("PreneedID"), 432, 400);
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
        const int x = 8 + (row % 2) * 310, y = 4 + (row / 2) * 48;
        PnLabel(InsurancePage, QLatin1String(entry[0]), x, y, 300);
        PnEdit(InsurancePage, ContractSource, QLatin1String(entry[1]), x, y + 18, 300);
        ++row;
    }
    TrustPage = new QWidget;
    TrustPage->setObjectName(QStringLiteral("TrustPage"));
    Pages->addTab(TrustPage, QStringLiteral("Trust Details"));
    const char* const trust[][2] = {{"Contact", "Contact"},         {"Instrument", "Instrument"},
                                    {"Account No", "AccountNo"},     {"Certificate No", "CertificateNo"},
                                    {"TaxID", "TaxID"},              {"Receipt", "Receipt"},
                                    {"Redemption", "Redemption"},    {"Interest", "Interest"}};
    row = 0;
    for (const auto& entry : trust) {
        const int x = 8 + (row % 2) * 310, y = 4 + (row / 2) * 48;
        PnLabel(TrustPage, QLatin1String(entry[0]), x, y, 300);
        PnEdit(TrustPage, ContractSource, QLatin1String(entry[1]), x, y + 18, 300);
        ++row;
    }
    RevocableCheckBox = new TDBCheckBox(TrustPage);
    RevocableCheckBox->setObjectName(QStringLiteral("RevocableCheckBox"));
    RevocableCheckBox->SetCaption(QStringLiteral("Revocable"));
    RevocableCheckBox->setGeometry(8, 4 + 4 * 48, 200, 22);
    RevocableCheckBox->SetDataSource(ContractSource);
    RevocableCheckBox->SetDataField(QStringLiteral("Revocable"));
    DetailsPage = new QWidget;
    DetailsPage->setObjectName(QStringLiteral("DetailsPage"));
    Pages->addTab(DetailsPage, QStringLiteral("Contract Details"));
}

void TPnContractEdit::BuildButtons()
{
    SaveButton = new BusyButton(this, QStringLiteral("&Save"));
    SaveButton->SetName(QStringLiteral("SaveButton"));
    SaveButton->SetModalResult(mrOk);
    SaveButton->SetDefault(true);
    SaveButton->SetRestorePath(true);
    SaveButton->setToolTip(QStringLiteral("Save Any Changes"));
    SaveButton->setGeometry(220, 480, 92, 30);
    SaveButton->OnClick = [this] { SaveButtonClick(SaveButton); };
    CancelButton = new BusyButton(this, QStringLiteral("&Cancel"));
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);
    CancelButton->SetRestorePath(true);
    CancelButton->setToolTip(QStringLiteral("Cancel Any Changes"));
    CancelButton->setGeometry(328, 480, 92, 30);
    CancelButton->OnClick = [this] { CancelButtonClick(CancelButton); };
}

QORPnContractTable* TPnContractEdit::Contract() const
{
    return qobject_cast<QORPnContractTable*>(ContractSource->DataSet());
}

// ---- Showing -------------------------------------------------------------------------------------

void TPnContractEdit::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    FormShow(this);
}

void TPnContractEdit::FormShow(QObject*)
{
    TDataSet* data = ContractSource->DataSet();
    if (!Contract()) {
        qor::ReportWrongContractTable(data);
        QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
        return;
    }
    FiduciaryEr->Open();
    qor::ShowAmountsAsMoney(data);
    FundingComboChange(FundingCombo);
    ContractNoEdit->setFocus();
    if (ContractSource->State() == dsInsert)
        ReadDefaults();
}

void TPnContractEdit::FundingComboChange(QObject*)
{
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
    SaveActive guard(Deceased, QorAsIs);
    QORPnContractTable* contract = Contract();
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
    if (FiduciaryEr->IsPostable()) {
        FiduciaryEr->Post();
        if (FiduciaryEr->IsPostable()) {
            SetModalResult(mrNone);
            return;
        }
    }
    if (!contract->ChangeContractNoSaleDate(ContractNoEdit->text(), ContractDateEdit->Date())) {
        SetModalResult(mrNone);
        return;
    }
    if (!contract->StdService)
        WriteDefaults();
}

// A new fiduciary stays; one that could not be stored is dropped, since the contract's cancel
// would otherwise try to store it again.
void TPnContractEdit::CancelButtonClick(QObject*)
{
    try {
        if (FiduciaryEr->PostFailed())
            FiduciaryEr->Cancel();
        if (QORPnContractTable* contract = Contract(); contract && contract->IsPostable())
            contract->Cancel();
    } catch (const std::exception& error) {
        ShowLogMessage(QStringLiteral("Error canceling the contract: ") + QString::fromUtf8(error.what()));
    }
}

// The close box and Escape cancel like the Cancel button.
void TPnContractEdit::done(int result)
{
    if (result != mrOk)
        CancelButtonClick(this);
    TForm::done(result);
}

// ---- Contract defaults ---------------------------------------------------------------------------

void TPnContractEdit::ReadDefaults()
{
    QORTable* contract = qobject_cast<QORTable*>(ContractSource->DataSet());
    if (!contract)
        return;
    qor::ContractDefaults defaults(this, kPnDefaultsSection, false);
    defaults.ReadText(*contract, QStringLiteral("PnContractTaxState"), QStringLiteral("TaxState"));
    for (const char* field : {"TaxRate1", "TaxRate2", "TaxRate3", "TaxExempt", "TaxCap"})
        defaults.ReadNumber(*contract, QStringLiteral("PnContract") + QLatin1String(field), QLatin1String(field), false);
}

void TPnContractEdit::WriteDefaults()
{
    QORTable* contract = qobject_cast<QORTable*>(ContractSource->DataSet());
    if (!contract)
        return;
    try {
        WritePnDefaults(*contract);
    } catch (const std::exception& error) {
        ShowLogMessage(QStringLiteral("Saving the preneed contract defaults: ") + QString::fromUtf8(error.what()));
    }
}

void TPnContractEdit::WritePnDefaults(QORTable& contract)
{
    qor::ContractDefaults defaults(this, kPnDefaultsSection, true);
    defaults.WriteText(contract, QStringLiteral("PnContractTaxState"), QStringLiteral("TaxState"));
    for (const char* field : {"TaxRate1", "TaxRate2", "TaxRate3", "TaxExempt", "TaxCap"})
        defaults.WriteNumber(contract, QStringLiteral("PnContract") + QLatin1String(field), QLatin1String(field));
}

// ---- The preneed contract table's editor hook ------------------------------------------------------

namespace Pncontracteditform {
void Register()
{
    qor::RegisterTableForm(QStringLiteral("TPnContractEdit"), [](QORTable& table, const QString&) {
        if (table.Active() && table.NoRecords() && table.State() != dsInsert)
            table.Insert();
        auto form = std::make_unique<TPnContractEdit>(&table);
        form->ContractSource->SetDataSet(&table);
        return form->ShowModal();
    });
}
}  // namespace Pncontracteditform
QOR_REGISTER_UNIT(Pncontracteditform::Register);
