/*
 * Builds and runs the edit form for one at-need contract, or for a standard service when the
 * contract table's StdService flag is set. Most controls are bound to the contract row through
 * ContractSource, but the contract number, sale date, funeral number and date of death are plain
 * copies that FormShow loads and Save writes back. The funeral, person, service and disposition
 * tables are linked to the contract's DeceasedID, so they follow whichever contract is current.
 * Save runs its checks first, then stores the contract, its number and date, the funeral row and
 * the date of death in that order, and a failure at one step keeps the form open.
 */
#include "editors/Atneedcontractform.h"
#include "editors/MoneyFields.h"
#include "controls/Alignedpanel.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qorrichtextbutton.h"
#include "data/Datafiles.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "editors/ContractPickers.h"
#include "editors/DeceasedPicker.h"
#include "editors/ContractDefaults.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/DataSetTypes.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"
#include "platform/db/TMemoField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/UiServices.h"
#include "records/QORArContractTable.h"
#include "records/QORFuneralTable.h"
#include "records/Qorertable.h"
#include "records/Qorpersontable.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

// A QPointer goes back to null by itself when the form it points to is destroyed, so test it
// before use.
QPointer<TAtNeedContractEdit> AtNeedContractEdit;

namespace {

// Names the group of remembered defaults; the constructor hands it to the base form.
const QString kArDefaultsSection = QStringLiteral("ContractDefaults");
// Goes in front of the field name to form a default's key: BillingType is kept under
// ArContractBillingType, the first embalming line under ArContractEmbalming1. ReadContractDefaults
// and WriteContractDefaults have to build the same keys, or saved defaults are not found again.
const QString kArKeyPrefix = QStringLiteral("ArContract");

// Makes a framed panel at a fixed place. The parent widget owns it, so callers keep the pointer
// just for adding controls.
TAlignedPanel* ArPanel(QWidget* parent, const char* name, const QRect& place)
{
    auto* panel = new TAlignedPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(place);
    return panel;
}

// Gives 0 both for a missing field and for a null one, so callers can treat 0 as "no date" without
// testing the field first.
TDateTime ArFieldDate(const TField* field) { return field && !field->IsNull() ? field->AsDateTime() : 0; }

// Reads the date from the row the table is on, which is the first one after opening. A closed or
// empty table gives 0, as does a field the table lacks; the table is not opened here, so the
// caller must have done that.
TDateTime ArFirstRowDate(QORTable* table, const QString& field)
{
    return table->Active() && !table->IsEmpty() ? ArFieldDate(table->FindField(field)) : 0;
}

}  // namespace

// BuildData has to come before the other Build steps, because the controls are bound to the
// sources it fills and creates; DeceasedSource, for one, is null until then. The contract table is
// not opened here; FormShow later takes whatever table ContractSource is on.
TAtNeedContractEdit::TAtNeedContractEdit(QObject* owner) : TContractEditForm(owner, kArDefaultsSection)
{
    SetName(QStringLiteral("AtNeedContractEdit"));
    SetCaption(QStringLiteral("AtNeedContractEdit"));
    resize(780, 560);
    BuildData();
    BuildHeader();
    BuildAmountsAndBilling();
    BuildTaxAndFlags();
    BuildFuneralAndLists();
    BuildBottomRow();
    FinishBuilding();
    // These controls show internal IDs and the raw contract number, which help in tracing the
    // table links but mean nothing to the person filling in the contract.
    ShowOnlyToDeveloper({ContractIDText, ContractIDLabel, DirectorIDText, LocationIDText, DBContractNoText,
                         DeceasedPersonIDText, PersonIDText, PersonIDLabel, ContractNoCaption});
    // Connected after building, so that selecting "No Default" in BuildHeader does not run the
    // handler, which would open the Service and Disposition tables.
    DefaultDateOfSaleCombo->OnChange = [this](QObject* sender) { DefaultDateOfSaleComboChange(sender); };
    // The combo and the plain edit share one place and one field; ApplyStandardServiceLayout shows
    // exactly one of them.
    DeceasedNameEdit->move(DeceasedCombo->pos());
    BillingCombo->ClearItems();
    ArBillingTypes billing;
    // Empty type names are skipped, so an entry's position in the list can differ from its type
    // number: with types "A", "" and "B", the last is type 2 but entry 1.
    for (int i = 0; i < billing.Types.Count(); ++i)
        if (!billing.Types[i].isEmpty())
            BillingCombo->AddItem(billing.Types[i]);
    Autonumbered = false;
    CurrentContract = nullptr;
}

TAtNeedContractEdit::~TAtNeedContractEdit() = default;

// ---- Building ------------------------------------------------------------------------------------

void TAtNeedContractEdit::BuildData()
{
    // Creates the tables and links them without opening any. Funeral, Deceased, Service and
    // Disposition look up their rows by the contract's DeceasedID, so a change of that field or of
    // the contract row changes what they show.
    ContractTable = new QORArContractTable(this);
    ContractTable->SetName(QStringLiteral("ContractTable"));
    ContractSource->SetDataSet(ContractTable);
    Funeral = new QORFuneralTable(this);
    Funeral->SetName(QStringLiteral("Funeral"));
    Funeral->SetMaster(QStringLiteral("DECEASEDID"), ContractSource, QStringLiteral("DeceasedID"));
    Deceased = new QORPersonTable(this);
    Deceased->SetName(QStringLiteral("Deceased"));
    Deceased->SetMaster(QStringLiteral("PERSONID"), ContractSource, QStringLiteral("DeceasedID"));
    DeceasedSource = new TDataSource(this);
    DeceasedSource->setObjectName(QStringLiteral("DeceasedSource"));
    DeceasedSource->SetDataSet(Deceased);
    Service = new QORTable(this);
    Service->SetName(QStringLiteral("Service"));
    Service->SetTableName(AsDataFile(QStringLiteral("Service")));
    Service->SetMaster(QStringLiteral("DECEASEDID"), ContractSource, QStringLiteral("DeceasedID"));
    Disposition = new QORTable(this);
    Disposition->SetName(QStringLiteral("Disposition"));
    Disposition->SetTableName(AsDataFile(QStringLiteral("DISPOSITION")));
    Disposition->SetMaster(QStringLiteral("DECEASEDID"), ContractSource, QStringLiteral("DeceasedID"));
    InformantEr = new QORErTable(this);
    InformantEr->SetName(QStringLiteral("InformantEr"));
    InformantEr->SetBond(QStringLiteral("Informant"));
    // Linked one step further down: the contract selects the person in Deceased, and that person's
    // PersonID selects the informant rows. Its master is therefore DeceasedSource, not
    // ContractSource.
    InformantEr->SetMaster(QStringLiteral("DECEASEDID"), DeceasedSource, QStringLiteral("PersonID"));
    InformantErSource = new TDataSource(this);
    InformantErSource->SetDataSet(InformantEr);
}

void TAtNeedContractEdit::BuildHeader()
{
    HeaderPanel = ArPanel(this, "HeaderPanel", {4, 4, 772, 112});
    QWidget* p = HeaderPanel;
    DeceasedNameLabel = Label(p, QStringLiteral("Deceased Name"), {8, 4, 240, 18});
    DeceasedCombo = ComboDlg(p, ContractSource, "DeceasedCombo", QStringLiteral("DeceasedName"), {8, 22, 240, 24});
    DeceasedCombo->setReadOnly(true);  // drop-down list: the name comes from the people book
    DeceasedCombo->BeforeCustomDlg = [this](QObject* sender) { DeceasedComboBeforeCustomDlg(sender); };
    DeceasedCombo->OnCustomDlg = [this](QObject* sender) { DeceasedComboCustomDlg(sender); };
    DeceasedNameEdit = Edit(p, ContractSource, "DeceasedNameEdit", QStringLiteral("DeceasedName"), {8, 22, 240, 24});
    ContractNoLabel = Label(p, QStringLiteral("Contract No"), {256, 4, 110, 18});
    // Not bound to the contract row. What is typed here stays in the box until SaveWrites passes
    // it to ChangeContractNoSaleDate, so Cancel has nothing to undo for it.
    ContractNoEdit = new QLineEdit(p);
    ContractNoEdit->setObjectName(QStringLiteral("ContractNoEdit"));
    ContractNoEdit->setGeometry(256, 22, 110, 24);
    DateOfSaleLabel = Label(p, QStringLiteral("Date of Sale"), {374, 4, 110, 18});
    // Also without a data source: CopyStoredValues fills it, the default-date choice may overwrite
    // it, and Save hands its date on together with the contract number.
    DateOfSaleEdit = new TwwDBDateTimePicker(p);
    DateOfSaleEdit->SetName(QStringLiteral("DateOfSaleEdit"));
    DateOfSaleEdit->setGeometry(374, 22, 110, 24);
    DefaultDateOfSaleLabel = Label(p, QStringLiteral("Default Date of Sale"), {492, 4, 160, 18});
    DefaultDateOfSaleCombo = new QORDBComboBox(p);
    DefaultDateOfSaleCombo->SetName(QStringLiteral("DefaultDateOfSaleCombo"));
    DefaultDateOfSaleCombo->SetStyle(csDropDown);
    DefaultDateOfSaleCombo->setGeometry(492, 22, 160, 24);
    // The order is fixed by the switch in DefaultDateOfSaleComboChange, which goes by position: 0
    // is "No Default", 4 is "Date of Disposition". The position is also what gets remembered as a
    // default, so new entries belong at the end.
    DefaultDateOfSaleCombo->SetItemTexts({QStringLiteral("No Default"), QStringLiteral("Today"),
                                          QStringLiteral("Date of Death"), QStringLiteral("Date of Service"),
                                          QStringLiteral("Date of Disposition")});
    DefaultDateOfSaleCombo->SetItemIndex(0);
    DirectorLabel = Label(p, QStringLiteral("Director"), {8, 52, 240, 18});
    DirectorCombo = ComboDlg(p, ContractSource, "DirectorCombo", QStringLiteral("Director"), {8, 70, 240, 24});
    DirectorCombo->OnCustomDlg = [this](QObject* sender) { DirectorComboCustomDlg(sender); };
    LocationLabel = Label(p, QStringLiteral("Location"), {256, 52, 240, 18});
    LocationCombo = ComboDlg(p, ContractSource, "LocationCombo", QStringLiteral("Location"), {256, 70, 240, 24});
    LocationCombo->OnCustomDlg = [this](QObject* sender) { LocationComboCustomDlg(sender); };
    LocationNoText = Text(p, ContractSource, "LocationNoText", QStringLiteral("LocationNo"), {504, 74, 60, 18});
    DirectorIDText = Text(p, ContractSource, "DirectorIDText", QStringLiteral("DirectorID"), {8, 94, 80, 16});
    LocationIDText = Text(p, ContractSource, "LocationIDText", QStringLiteral("LocationID"), {256, 94, 80, 16});
    DeceasedPersonIDText = Text(p, DeceasedSource, "DeceasedPersonIDText", QStringLiteral("PersonID"),
                                {96, 94, 80, 16});
}

void TAtNeedContractEdit::BuildAmountsAndBilling()
{
    // Read-only amounts in four panels of equal width; the table order sets the panel order from
    // left to right, and the code below addresses the panels by that index.
    const struct {
        const char* panel;
        const char* caption;
    } amounts[] = {{"OriginalChargePanel", "Original Chg"}, {"LastPaymentPanel", "Most Recent Pmt"},
                   {"BalancePanel", "Balance"}, {"FinalPaymentPanel", "Final Pmt Date"}};
    TAlignedPanel* panels[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Panels are 189 wide and start 193 apart, which leaves gaps of 4: they begin at 4, 197,
        // 390 and 583, and the last one ends at 772.
        panels[i] = ArPanel(this, amounts[i].panel, {4 + i * 193, 120, 189, 48});
        Label(panels[i], QLatin1String(amounts[i].caption), {4, 2, 180, 18});
    }
    OriginalChargeText = Text(panels[0], ContractSource, "OriginalChargeText", QStringLiteral("OriginalCharge"),
                              {4, 22, 180, 18});
    LastPaymentDateText = Text(panels[1], ContractSource, "LastPaymentDateText", QStringLiteral("LastPaymentDate"),
                               {4, 22, 88, 18});
    LastPaymentAmountText = Text(panels[1], ContractSource, "LastPaymentAmountText",
                                 QStringLiteral("LastPaymentAmount"), {96, 22, 88, 18});
    CurrentBalanceText = Text(panels[2], ContractSource, "CurrentBalanceText", QStringLiteral("CurrentBalance"),
                              {4, 22, 180, 18});
    FinalPaymentDateText = Text(panels[3], ContractSource, "FinalPaymentDateText", QStringLiteral("FinalPaymentDate"),
                                {4, 22, 180, 18});
    auto* p = ArPanel(this, "BillingPanel", {4, 172, 380, 120});
    Label(p, QStringLiteral("Billing Type"), {8, 4, 160, 18});
    BillingCombo = new QORDBComboBox(p);
    BillingCombo->SetName(QStringLiteral("BillingCombo"));
    BillingCombo->SetStyle(csDropDownList);
    BillingCombo->setGeometry(8, 22, 160, 24);
    BillingCombo->SetDataSource(ContractSource);
    BillingCombo->SetDataField(QStringLiteral("BillingType"));
    Label(p, QStringLiteral("Annual"), {176, 4, 60, 18});
    Label(p, QStringLiteral("Interest Rate"), {176, 22, 90, 18});
    InterestRateEdit = Edit(p, ContractSource, "InterestRateEdit", QStringLiteral("InterestRate"), {270, 22, 100, 24});
    Label(p, QStringLiteral("Days Grace"), {8, 52, 80, 18});
    // The number of days is not a field of the contract. It serves to work out the end-of-grace
    // date, which is stored, and is itself kept just as a default for later contracts.
    GraceDaysEdit = new TwwDBSpinEdit(p);
    GraceDaysEdit->setObjectName(QStringLiteral("GraceDaysEdit"));
    // One required digit and two optional ones, so 0 to 999 days can be entered.
    GraceDaysEdit->SetPictureMask(QStringLiteral("#[#][#]"));
    GraceDaysEdit->SetIncrement(1);
    GraceDaysEdit->setGeometry(8, 70, 80, 24);
    // Also reacts when code sets the value, as ReadContractDefaults does; GraceDaysEditChange
    // itself checks whether the form has been shown yet.
    GraceDaysEdit->OnChange = [this](QObject* sender) { GraceDaysEditChange(sender); };
    Label(p, QStringLiteral("Grace Date"), {96, 52, 110, 18});
    EndOfGraceEdit = new TwwDBDateTimePicker(p);
    EndOfGraceEdit->SetName(QStringLiteral("EndOfGraceEdit"));
    EndOfGraceEdit->setGeometry(96, 70, 110, 24);
    EndOfGraceEdit->SetDataSource(ContractSource);
    EndOfGraceEdit->SetDataField(QStringLiteral("EndOfGrace"));
    AccrualCheckBox = Check(p, ContractSource, "AccrualCheckBox", QStringLiteral("Accrue From Grace"),
                            QStringLiteral("AccrueFromGrace"), {214, 60, 160, 22});
    CompoundingCheckBox = Check(p, ContractSource, "CompoundingCheckBox", QStringLiteral("Compound Interest"),
                                QStringLiteral("Compounding"), {214, 84, 160, 22});
}

void TAtNeedContractEdit::BuildTaxAndFlags()
{
    BuildSalesTax(ArPanel(this, "TaxPanel", {388, 172, 388, 120}), {8, 2});
    auto* flags = ArPanel(this, "FlagsPanel", {4, 296, 180, 84});
    PostingCheckBox = Check(flags, ContractSource, "PostingCheckBox", QStringLiteral("Needs Posting"),
                            QStringLiteral("NeedsPosting"), {8, 4, 160, 22});
    WasPreneedCheckBox = Check(flags, ContractSource, "WasPreneedCheckBox", QStringLiteral("Was Preneed"),
                               QStringLiteral("WasPreneed"), {8, 28, 160, 22});
    BadDebtCheckBox = Check(flags, ContractSource, "BadDebtCheckBox", QStringLiteral("Bad Debt"),
                            QStringLiteral("BadDebt"), {8, 52, 160, 22});
}

void TAtNeedContractEdit::BuildFuneralAndLists()
{
    auto* p = ArPanel(this, "FuneralPanel", {188, 296, 588, 84});
    FuneralNoLabel = Label(p, QStringLiteral("Funeral #"), {8, 4, 120, 18});
    // Unbound like the contract number, because the number may be drawn, typed over or replaced
    // when the funeral row is stored. WriteFuneralRow transfers it.
    FuneralNoEdit = new QLineEdit(p);
    FuneralNoEdit->setObjectName(QStringLiteral("FuneralNoEdit"));
    FuneralNoEdit->setGeometry(8, 22, 120, 24);
    DoDLabel = Label(p, QStringLiteral("Date of Death"), {136, 4, 110, 18});
    DoDEdit = new TwwDBDateTimePicker(p);
    DoDEdit->SetName(QStringLiteral("DoDEdit"));
    DoDEdit->setGeometry(136, 22, 110, 24);
    AutonumberAtneeds = new QCheckBox(QStringLiteral("Autonumber "), p);
    AutonumberAtneeds->setObjectName(QStringLiteral("AutonumberAtneeds"));
    AutonumberAtneeds->setGeometry(8, 52, 140, 22);
    // Uses clicked rather than toggled: Qt emits clicked for a user's click but not for
    // setChecked, so ticking the box from code does not draw a funeral number.
    connect(AutonumberAtneeds, &QCheckBox::clicked, this, [this] { AutonumberAtneedsClick(AutonumberAtneeds); });
    auto* lists = ArPanel(this, "ListsPanel", {4, 384, 772, 120});
    Label(lists, QStringLiteral("Embalming"), {8, 2, 250, 18});
    Label(lists, QStringLiteral("Reason For Req'd Purchases"), {264, 2, 250, 18});
    Label(lists, QStringLiteral("Terms"), {520, 2, 250, 18});
    // Holds the addresses of the form's own edit pointers, so the loop below can both create the
    // nine edits and store them in their members. The rows here, in names and in fields must stay
    // in the same order.
    TwwDBEdit** columns[3][3] = {{&EmbalmingEdit1, &EmbalmingEdit2, &EmbalmingEdit3},
                                 {&RequiredEdit1, &RequiredEdit2, &RequiredEdit3},
                                 {&Terms1Edit, &Terms2Edit, &Terms3Edit}};
    const char* names[3][3] = {{"EmbalmingEdit1", "EmbalmingEdit2", "EmbalmingEdit3"},
                               {"RequiredEdit1", "RequiredEdit2", "RequiredEdit3"},
                               {"Terms1Edit", "Terms2Edit", "Terms3Edit"}};
    const char* fields[3] = {"Embalming", "Required", "Terms"};
    // Column c and row r give both place and field: c = 1, r = 2 lands at x 264, y 82 and is bound
    // to Required3. The same field names are rebuilt when the defaults are read and written.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            *columns[c][r] = Edit(lists, ContractSource, names[c][r], QLatin1String(fields[c]) + QString::number(r + 1),
                                  {8 + c * 256, 22 + r * 30, 248, 24});
}

void TAtNeedContractEdit::BuildBottomRow()
{
    ContractNoCaption = Label(this, QStringLiteral("Contract #"), {8, 516, 70, 18});
    DBContractNoText = Text(this, ContractSource, "DBContractNoText", QStringLiteral("ContractNo"), {80, 516, 100, 18});
    BuildSaveAndCancel(this, {200, 512});
    NotesButton = new QorRichTextButton(this);
    NotesButton->SetName(QStringLiteral("NotesButton"));
    NotesButton->SetCaption(QStringLiteral("&Notes"));
    NotesButton->setProperty("HelpContext", 11);
    NotesButton->setGeometry(400, 512, 92, 30);
    PersonIDLabel = Label(this, QStringLiteral("PersonID"), {500, 516, 60, 18});
    // Shows the contract's DeceasedID, while DeceasedPersonIDText in the header shows the PersonID
    // of the linked person row. Comparing the two tells whether the link found its person.
    PersonIDText = Text(this, ContractSource, "PersonIDText", QStringLiteral("DeceasedID"), {560, 516, 60, 18});
    ContractIDLabel = Label(this, QStringLiteral("ContractID"), {624, 516, 70, 18});
    ContractIDLabel->setObjectName(QStringLiteral("ContractIDLabel"));
    ContractIDText = Text(this, ContractSource, "ContractIDText", QStringLiteral("ID"), {694, 516, 80, 18});
}

// ---- Showing -------------------------------------------------------------------------------------

void TAtNeedContractEdit::FormShow(QObject*)
{
    // Uses the table the source is on at this moment, which need not be the one BuildData made.
    // The cast gives null for another kind of table or none at all; the form then refuses it and
    // sets nothing up.
    TDataSet* data = ContractSource->DataSet();
    CurrentContract = qobject_cast<QORArContractTable*>(data);
    if (!CurrentContract) {
        RefuseContractTable(data);
        return;
    }
    // Both have to be open before CopyStoredValues, which would otherwise leave the date of death
    // and the funeral number blank.
    Deceased->Open();
    Funeral->Open();
    qor::ShowAmountsAsMoney(CurrentContract);
    CopyStoredValues();
    // Must follow CopyStoredValues, since it tests the text loaded there. A number is drawn for a
    // new contract without one, and then only if the autonumber box is ticked; an existing
    // contract without a number is left as it is.
    if (FuneralNoEdit->text().isEmpty() && CurrentContract->State() == dsInsert)
        AutonumberAtneedsClick(AutonumberAtneeds);
    ApplyStandardServiceLayout(CurrentContract->StdService);
    NotesButton->SetDataSource(ContractSource);
    NotesButton->SetDataField(qobject_cast<TMemoField*>(CurrentContract->FindFieldMsg(QStringLiteral("Notes"))));
    // Defaults go into new contracts only, as they would overwrite the stored values of an
    // existing one. They are read before the date is worked out because they can change which
    // default date is selected.
    if (ContractSource->State() == dsInsert) {
        ReadDefaults();
        DefaultDateOfSaleComboChange(DefaultDateOfSaleCombo);
    }
    // Puts the row in edit state before FillMissingDeceased, which comes last because it can close
    // Deceased, from which CopyStoredValues has to read the date of death first.
    CurrentContract->Edit();
    FillMissingDeceased();
}

void TAtNeedContractEdit::CopyStoredValues()
{
    // Loads the controls that have no data binding. A missing number becomes an empty text and a
    // missing date becomes 0, so nothing remains from a row shown earlier. SaveWrites carries
    // these four values back.
    const TField* number = CurrentContract->GetContractNo();
    ContractNoEdit->setText(number ? number->AsString() : QString());
    DateOfSaleEdit->SetDate(ArFieldDate(CurrentContract->GetSaleDate()));
    DoDEdit->SetDate(ArFirstRowDate(Deceased, QStringLiteral("DeathDate")));
    const TField* funeralNo = Funeral->Active() && !Funeral->IsEmpty() ? Funeral->FindField(QStringLiteral("FuneralNo"))
                                                                       : nullptr;
    FuneralNoEdit->setText(funeralNo ? funeralNo->AsString() : QString());
}

void TAtNeedContractEdit::ApplyStandardServiceLayout(bool standardService)
{
    // A standard service reuses the contract row under other labels: the sale date reads as "Last
    // Updated" and the deceased's name as "Service Name".
    DateOfSaleLabel->setText(standardService ? QStringLiteral("Last Updated") : QStringLiteral("Date of Sale"));
    DeceasedNameLabel->setText(standardService ? QStringLiteral("Service Name") : QStringLiteral("Deceased Name"));
    ContractNoLabel->setText(standardService ? QStringLiteral("Service No") : QStringLiteral("Contract No"));
    qor::SetVisibleFlag(DeceasedCombo, !standardService);
    qor::SetVisibleFlag(DeceasedNameEdit, standardService);
    // The contract number is hidden here as well but still holds the text CopyStoredValues loaded,
    // so Save passes the existing number on unchanged.
    for (QWidget* control : std::initializer_list<QWidget*>{
             DirectorLabel, DirectorCombo, LocationLabel, LocationCombo, LocationNoText, PostingCheckBox,
             WasPreneedCheckBox, BadDebtCheckBox, FuneralNoLabel, FuneralNoEdit, DoDLabel, DoDEdit, AutonumberAtneeds,
             DefaultDateOfSaleCombo, DefaultDateOfSaleLabel, ContractNoEdit, ContractNoLabel})
        qor::SetVisibleFlag(control, !standardService);
    for (QWidget* control : std::initializer_list<QWidget*>{BillingCombo, CompoundingCheckBox, InterestRateEdit})
        control->setEnabled(!standardService);
    if (!standardService)
        return;
    // The date takes the place of the hidden contract number, and the name goes beside it. The
    // order matters: each label is placed by its edit's new position, so the edit has to move
    // first.
    DateOfSaleEdit->move(ContractNoEdit->x(), DateOfSaleEdit->y());
    DateOfSaleLabel->move(DateOfSaleEdit->x(), DateOfSaleLabel->y());
    PositionRight(DeceasedNameEdit, DateOfSaleEdit, 8);
    DeceasedNameLabel->move(DeceasedNameEdit->x(), DateOfSaleLabel->y());
    DateOfSaleEdit->setFocus();
}

void TAtNeedContractEdit::FillMissingDeceased()
{
    // Fills in a contract that has a person but no name. A name already stored is kept, even if it
    // differs from the person's record.
    TField* name = CurrentContract->FindField(QStringLiteral("DeceasedName"));
    if (!name || !name->IsNull())
        return;
    Deceased->Open();
    if (!Deceased->IsEmpty()) {
        CurrentContract->UpdateFrom(Deceased);
        // Asked for again so that the two copies below find the row in edit state, whatever state
        // UpdateFrom left it in.
        CurrentContract->Edit();
        CopyField(Deceased->FindField(QStringLiteral("PersonID")), CurrentContract->FindField(QStringLiteral("DeceasedID")));
        CopyField(Deceased->FindField(QStringLiteral("LastFirstMiddle")), name);
    }
    Deceased->Close();
}

// ---- Default date of sale, grace days, autonumber ------------------------------------------------

int TAtNeedContractEdit::DefaultDateIndex() const
{
    // The combo allows free typing, so the entry is found by its exact text. Text that matches
    // none gives -1, which the switch treats like "No Default".
    return DefaultDateOfSaleCombo->findText(DefaultDateOfSaleCombo->currentText(), Qt::MatchExactly);
}

void TAtNeedContractEdit::DefaultDateOfSaleComboChange(QObject*)
{
    // Opens both tables whichever entry is chosen, then sets the sale date in the box; the
    // contract row itself is not changed until Save. "No Default" and unknown text leave the date
    // alone.
    SaveActive service(Service, QorAsIs);
    SaveActive disposition(Disposition, QorAsIs);
    Service->Open();
    Disposition->Open();
    switch (DefaultDateIndex()) {
    case 1:
        DateOfSaleEdit->SetDate(Date());
        break;
    case 2:
        // Takes the date of death shown on the form rather than the stored one, so a date typed
        // but not yet saved counts. FormShow must therefore have loaded DoDEdit beforehand.
        DateOfSaleEdit->SetDate(DoDEdit->Date());
        break;
    case 3:
        // Without a service row, or with an empty ServiceDate, the date passed is 0; the
        // disposition case below works the same way.
        DateOfSaleEdit->SetDate(ArFirstRowDate(Service, QStringLiteral("ServiceDate")));
        break;
    case 4:
        DateOfSaleEdit->SetDate(ArFirstRowDate(Disposition, QStringLiteral("BurialDate")));
        break;
    default:
        break;
    }
    Service->Close();
    Disposition->Close();
}

void TAtNeedContractEdit::GraceDaysEditChange(QObject*)
{
    // The field is looked up only when the picker has a data source. Before the form has shown,
    // nothing is written, so setting the spin edit during loading does not overwrite a stored end
    // of grace.
    TField* endOfGrace = EndOfGraceEdit->DataSource() ? EndOfGraceEdit->Field() : nullptr;
    // Without a date of sale there is no day to count from.
    if (!endOfGrace || !HasShown() || !qor::IsDated(DateOfSaleEdit->Date()))
        return;
    // A field can be set only in edit or insert state; a row already in one of them is left in it.
    if (!CurrentContract->IsPostable())
        CurrentContract->Edit();
    // A date counts whole days, so adding the number moves it by that many days: a sale on 1 March
    // with 30 days' grace gives 31 March. A later change of the sale date does not run this
    // handler.
    endOfGrace->SetAsDateTime(DateOfSaleEdit->Date() + static_cast<int>(GraceDaysEdit->Value()));
}

void TAtNeedContractEdit::AutonumberAtneedsClick(QObject*)
{
    // Clearing the box keeps the number already drawn; ticking it again draws another and replaces
    // the text.
    if (!AutonumberAtneeds->isChecked())
        return;
    // Kept apart from the text box because the user may still type over it. WriteFuneralRow hands
    // this drawn number to the funeral table and then sets the field from the box.
    drawnFuneralNo_ = Funeral->GetNewFuneralNo(true);
    FuneralNoEdit->setText(drawnFuneralNo_);
    Autonumbered = true;
}

// ---- Pickers -------------------------------------------------------------------------------------

void TAtNeedContractEdit::DirectorComboCustomDlg(QObject*)
{
    qor::PickContractDirector(this, qobject_cast<QORArContractTable*>(ContractSource->DataSet()), QStringLiteral("Director"));
}

void TAtNeedContractEdit::LocationComboCustomDlg(QObject*)
{
    qor::PickContractLocation(this, qobject_cast<QORArContractTable*>(ContractSource->DataSet()), true);
}

void TAtNeedContractEdit::DeceasedComboBeforeCustomDlg(QObject*) { Deceased->Open(); }

void TAtNeedContractEdit::DeceasedComboCustomDlg(QObject*)
{
    // The picker is given this same table to work with, so it is closed first and opened again
    // once the contract may name another person. If nobody is chosen, or the source is on another
    // kind of table, the contract is left untouched.
    Deceased->Close();
    SaveActive guard(Deceased, QorAsIs);
    auto* contract = qobject_cast<QORArContractTable*>(ContractSource->DataSet());
    const std::optional<qor::ChosenPerson> chosen = contract ? qor::PickDeceased(*contract, *Deceased) : std::nullopt;
    if (chosen)
        qor::NameContractDeceased(*contract, *chosen);
    Deceased->Open();
}

// ---- Save and Cancel -----------------------------------------------------------------------------

void TAtNeedContractEdit::KeepOpen() { SetModalResult(mrNone); }

void TAtNeedContractEdit::SaveButtonClick(QObject*)
{
    // Fetched again because the source could have been set to another table since the form was
    // shown.
    CurrentContract = qobject_cast<QORArContractTable*>(ContractSource->DataSet());
    if (!CurrentContract)
        return;
    // The checks come first and the writes are skipped if they fail, so a refused entry leaves the
    // tables as they were. Resetting the modal result to mrNone is what keeps the dialog open for
    // another try.
    if (!SaveChecksPass() || !SaveWrites())
        KeepOpen();
}

bool TAtNeedContractEdit::SaveChecksPass()
{
    // Standard services skip both date checks but not the interest checks. A missing sale date
    // stops Save, whereas a missing date of death only asks, and answering yes goes on.
    const bool standardService = CurrentContract->StdService;
    if (!standardService && !qor::IsDated(DateOfSaleEdit->Date())) {
        qor::ui().ShowMessage(QStringLiteral("A date of sale is required."));
        return false;
    }
    if (!standardService && !qor::IsDated(DoDEdit->Date())
        && !YesNoBox(QStringLiteral("A date of death (in the upper right) is recommended. Save anyway?"),
                     QStringLiteral("Trevalin")))
        return false;
    // A missing field counts as 0 and passes. The reset below can rely on rate not being null,
    // since a negative value can only have come from the field.
    TField* rate = CurrentContract->FindField(QStringLiteral("InterestRate"));
    const double interest = rate ? rate->AsFloat() : 0;
    if (interest < 0) {
        qor::ui().ShowMessage(QStringLiteral("An interest rate of ") + FloatToStr(interest)
                              + QStringLiteral(" is not permitted."));
        // The rate is set to 0 but Save still stops: after -1.5 the message appears, the field
        // shows 0, and the user has to press Save again.
        CurrentContract->Edit();
        rate->SetAsFloat(0.0);
        InterestRateEdit->setFocus();
        return false;
    }
    const TField* endOfGrace = CurrentContract->FindField(QStringLiteral("EndOfGrace"));
    // Interest needs a day to start from. A rate of 0 needs none, so a contract without interest
    // may leave the grace date empty.
    if (interest > 0 && (!endOfGrace || endOfGrace->IsNull())) {
        qor::ui().ShowMessage(QStringLiteral("An interest rate of ") + FloatToStr(interest)
                              + QStringLiteral(" requires that the end of grace date be entered."));
        return false;
    }
    return true;
}

// Each write stops Save when it fails: what follows would build on a row that was not stored.
bool TAtNeedContractEdit::SaveWrites()
{
    // The contract is posted first, then its number and sale date are changed, and the related
    // rows follow. Rows stored before a later step fails stay stored, so a second Save starts from
    // them.
    const bool standardService = CurrentContract->StdService;
    if (!standardService) {
        TField* number = CurrentContract->GetContractNo();
        // Remembered before Post, which may change the number in the field; comparing with it
        // afterwards shows whether the user had typed a different one.
        const QString shownNumber = number ? number->AsString() : QString();
        CurrentContract->Edit();
        if (TField* name = CurrentContract->GetDeceasedName())
            name->SetAsString(DeceasedCombo->Text());
        CurrentContract->Post();
        // A row still in edit or insert state after Post was not stored. The other write methods
        // use the same test.
        if (CurrentContract->IsPostable())
            return false;
        // A new contract's number gives way to the next free one when another workstation took
        // it; the number field then shows the number stored, unless the user typed another.
        if (number && ContractNoEdit->text() == shownNumber)
            ContractNoEdit->setText(number->AsString());
        // Reached only after the contract has been stored, so a failed save does not change the
        // defaults. Standard services do not update them.
        WriteDefaults();
    }
    // Runs for standard services too, with the number and date in the boxes. It has to precede
    // WriteFuneralRow, which copies the contract's sale date into the funeral row.
    if (!CurrentContract->ChangeContractNoSaleDate(ContractNoEdit->text(), DateOfSaleEdit->Date()))
        return false;
    // A standard service has no deceased: no case row and no date of death.
    if (standardService)
        return true;
    // The date of death is not attempted when the funeral row could not be stored.
    return WriteFuneralRow() && WriteDateOfDeath();
}

bool TAtNeedContractEdit::WriteFuneralRow()
{
    // Opens the table itself rather than relying on FormShow. Each early return gives false, which
    // makes Save keep the form open.
    if (!Funeral->Open())
        return false;
    Funeral->Edit();
    if (!Funeral->IsPostable())
        return false;
    if (TField* atneed = Funeral->GetAtneed())
        atneed->SetAsBoolean(true);
    if (TField* saleDate = Funeral->FindField(QStringLiteral("SaleDate")))
        CopyField(CurrentContract->GetSaleDate(), saleDate);
    // The case table checks a drawn number and stores the series together with the row.
    if (Autonumbered && !drawnFuneralNo_.isEmpty())
        Funeral->UseDrawnFuneralNo(drawnFuneralNo_, true);
    // Set after the drawn number has been handed over, so the text in the box, possibly typed
    // over, is what goes into the field.
    if (TField* number = Funeral->FindField(QStringLiteral("FuneralNo")))
        number->SetAsString(FuneralNoEdit->text());
    Funeral->Post();
    if (Funeral->IsPostable())
        return false;
    // Read back because the number stored can differ from the one typed or drawn.
    if (const TField* number = Funeral->FindField(QStringLiteral("FuneralNo")))
        FuneralNoEdit->setText(number->AsString());
    // Cleared only after a successful Post: a retry after a failure offers the same drawn number
    // again, while a second Save after success does not reuse it.
    Autonumbered = false;
    drawnFuneralNo_.clear();
    return true;
}

bool TAtNeedContractEdit::WriteDateOfDeath()
{
    // No person row, or no DeathDate field, counts as success, since there is nothing to write and
    // the contract itself is already stored.
    if (!Deceased->Open())
        return false;
    if (Deceased->IsEmpty())
        return true;
    TField* death = Deceased->FindField(QStringLiteral("DeathDate"));
    if (!death)
        return true;
    const TDateTime shown = DoDEdit->Date();
    // Compares whole days only, because the fraction of a TDateTime is the time of day: 45000.75
    // and 45000.0 are the same date and cause no write. A null date counts as 0.
    if (static_cast<int>(ArFieldDate(death)) == static_cast<int>(shown))
        return true;
    Deceased->Edit();
    // An emptied date box clears the stored date instead of storing 0 as if it were a real day.
    if (qor::IsDated(shown))
        death->SetAsDateTime(shown);
    else
        death->Clear();
    Deceased->Post();
    return !Deceased->IsPostable();
}

void TAtNeedContractEdit::CancelButtonClick(QObject*)
{
    // Only rows still being edited are cancelled; what an earlier Save attempt has posted stays
    // stored. An exception is logged here instead of leaving the click handler.
    try {
        // The case row first: a row Save could not store would otherwise be stored again when
        // the contract, its master, moves.
        for (QORTable* table : {static_cast<QORTable*>(Funeral), static_cast<QORTable*>(Deceased)})
            if (table->IsPostable())
                table->Cancel();
        // Null when the form refused its table in FormShow, so Cancel works in that case too.
        if (CurrentContract && CurrentContract->IsPostable())
            CurrentContract->Cancel();
    } catch (const std::exception& error) {
        ShowLogMessage(QStringLiteral("Error canceling the contract: ") + QString::fromUtf8(error.what()));
    }
}

// ---- Contract defaults ---------------------------------------------------------------------------

void TAtNeedContractEdit::ReadContractDefaults(qor::ContractDefaults& defaults, QORTable& contract)
{
    // Fills a new contract from the remembered values; DefaultDateIndex supplies the combo's
    // present position as the fallback. Entries and keys must match those in
    // WriteContractDefaults.
    defaults.ReadIndex(QStringLiteral("DefaultDateOfSaleCombo"), DefaultDateOfSaleCombo, DefaultDateIndex());
    defaults.ReadText(contract, kArKeyPrefix + QStringLiteral("BillingType"), QStringLiteral("BillingType"));
    defaults.ReadNumber(contract, kArKeyPrefix + QStringLiteral("InterestRate"), QStringLiteral("InterestRate"), true);
    // Falls back to the value already in the spin edit if nothing was remembered. GraceDays goes
    // to the control rather than to a field, as the contract has none for it.
    GraceDaysEdit->SetValue(defaults.ReadInteger(QStringLiteral("GraceDays"), static_cast<int>(GraceDaysEdit->Value())));
    defaults.ReadFlag(contract, kArKeyPrefix + QStringLiteral("AccrueFromGrace"), QStringLiteral("AccrueFromGrace"));
    defaults.ReadFlag(contract, kArKeyPrefix + QStringLiteral("Compounding"), QStringLiteral("Compounding"));
    ReadTaxDefaults(defaults, contract, kArKeyPrefix, true);
    for (const char* list : {"Embalming", "Required", "Terms"})
        for (int line = 1; line <= 3; ++line) {
            // Runs through nine fields, Embalming1 to Terms3, with the names BuildFuneralAndLists
            // bound to the edits.
            const QString field = QLatin1String(list) + QString::number(line);
            defaults.ReadText(contract, kArKeyPrefix + field, field);
        }
}

void TAtNeedContractEdit::WriteContractDefaults(qor::ContractDefaults& defaults, QORTable& contract)
{
    // Counterpart of ReadContractDefaults. Values come from the contract row, except the date
    // choice and the grace days, which exist only in their controls. A default added here needs
    // its matching read there, under the same key.
    defaults.WriteInteger(QStringLiteral("DefaultDateOfSaleCombo"), DefaultDateIndex());
    defaults.WriteText(contract, kArKeyPrefix + QStringLiteral("BillingType"), QStringLiteral("BillingType"));
    defaults.WriteNumber(contract, kArKeyPrefix + QStringLiteral("InterestRate"), QStringLiteral("InterestRate"));
    defaults.WriteInteger(QStringLiteral("GraceDays"), static_cast<int>(GraceDaysEdit->Value()));
    defaults.WriteFlag(contract, kArKeyPrefix + QStringLiteral("AccrueFromGrace"), QStringLiteral("AccrueFromGrace"));
    defaults.WriteFlag(contract, kArKeyPrefix + QStringLiteral("Compounding"), QStringLiteral("Compounding"));
    WriteTaxDefaults(defaults, contract, kArKeyPrefix);
    for (const char* list : {"Embalming", "Required", "Terms"})
        for (int line = 1; line <= 3; ++line) {
            const QString field = QLatin1String(list) + QString::number(line);
            defaults.WriteText(contract, kArKeyPrefix + field, field);
        }
}

// ---- The at-need contract table's editor hook ------------------------------------------------------

namespace Atneedcontractform {
// Ties the form's class name to a function that builds it. Every call makes a fresh form with the
// given table as its owner, so a drawn funeral number or other form state does not carry over from
// one contract to the next.
void Register()
{
    qor::RegisterContractForm(
        QStringLiteral("TAtNeedContractEdit"),
        [](QORTable& table) { return std::make_unique<TAtNeedContractEdit>(&table); }, true);
}
}  // namespace Atneedcontractform
// Hooks Register into the program's unit registration; without it the form's name would have no
// factory behind it.
QOR_REGISTER_UNIT(Atneedcontractform::Register);
