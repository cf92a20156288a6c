/*
 * Gives the contract editors their common base: helpers that make bound controls, the sales tax
 * block, the Save and Cancel buttons, and the reading and writing of contract defaults. The
 * registered hook makes the form, binds ContractSource to the table, inserts a row if the table is
 * empty, and only then shows the form. The first show event calls FormShow, so a derived editor
 * finds its table already bound there. Any close other than with mrOk passes through
 * CancelButtonClick. ContractSource is the shared link: the tax controls and the defaults reach
 * the row through it.
 */
#include "editors/ContractEditForm.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordbcombodlg.h"
#include "data/QORTable.h"
#include "data/TableForms.h"
#include "editors/ContractDefaults.h"
#include "editors/ContractTableCheck.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "platform/component/Loadable.h"
#include "platform/db/DataSetTypes.h"
#include "platform/db/TDataSource.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/ui/UiServices.h"
#include <QLabel>
#include <QShowEvent>

namespace {

// Each name serves both as the field name and, after the caller's prefix, as the key in the
// defaults file, so changing one here also cuts it off from values already stored. Rates and
// limits are kept apart because only the rates can be rounded on reading.
const char* const kTaxRates[] = {"TaxRate1", "TaxRate2", "TaxRate3"};
const char* const kTaxLimits[] = {"TaxExempt", "TaxCap"};

}  // namespace

TContractEditForm::TContractEditForm(QObject* owner, const QString& defaultsSection)
    : TForm(owner), defaultsSection_(defaultsSection)
{
    // Made in the base constructor so that it exists before a derived editor builds controls bound
    // to it; the table itself is attached later by the hook.
    ContractSource = new TDataSource(this);
    ContractSource->setObjectName(QStringLiteral("ContractSource"));
}

TContractEditForm::~TContractEditForm() = default;

void TContractEditForm::FinishBuilding()
{
    // FormStateIni is added before the tree is notified so that the notice can include it. Call
    // this after the last control is built, since one added later is not there to be notified.
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
}

// ---- Controls ------------------------------------------------------------------------------------

QLabel* TContractEditForm::Label(QWidget* parent, const QString& caption, const QRect& place)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place);
    return label;
}

TwwDBEdit* TContractEditForm::Edit(QWidget* parent, TDataSource* source, const QString& name, const QString& field,
                                   const QRect& place)
{
    auto* edit = new TwwDBEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->SetDataSource(source);
    edit->SetDataField(field);
    return edit;
}

TDBText* TContractEditForm::Text(QWidget* parent, TDataSource* source, const char* name, const QString& field,
                                 const QRect& place)
{
    auto* text = new TDBText(parent);
    text->setObjectName(QLatin1String(name));
    text->setGeometry(place);
    text->SetDataSource(source);
    text->SetDataField(field);
    return text;
}

TDBCheckBox* TContractEditForm::Check(QWidget* parent, TDataSource* source, const char* name, const QString& caption,
                                      const QString& field, const QRect& place)
{
    auto* box = new TDBCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetCaption(caption);
    box->setGeometry(place);
    box->SetDataSource(source);
    box->SetDataField(field);
    return box;
}

QORDBComboDlg* TContractEditForm::ComboDlg(QWidget* parent, TDataSource* source, const char* name,
                                           const QString& field, const QRect& place)
{
    auto* combo = new QORDBComboDlg(parent);
    combo->SetName(QLatin1String(name));
    combo->setGeometry(place);
    combo->SetDataSource(source);
    combo->SetDataField(field);
    return combo;
}

void TContractEditForm::BuildSalesTax(QWidget* parent, QPoint origin)
{
    // Places are relative to origin: with an origin of (10, 300) the state combo, at (0, 38),
    // lands at (10, 338).
    const auto at = [origin](int x, int y, int width, int height) {
        return QRect(origin.x() + x, origin.y() + y, width, height);
    };
    Label(parent, QStringLiteral("Sales Tax Info"), at(0, 0, 200, 18));
    Label(parent, QStringLiteral("State"), at(0, 20, 60, 18));
    TaxStateCombo = new QORDBComboBox(parent);
    TaxStateCombo->SetName(QStringLiteral("TaxStateCombo"));
    TaxStateCombo->SetStyle(csDropDownList);
    TaxStateCombo->SetItemTexts({QString(), QStringLiteral("TN"), QStringLiteral("NC"), QStringLiteral("AR")});
    // A contract taxed in a state the list does not name still shows that state.
    TaxStateCombo->SetListsStoredText(true);
    TaxStateCombo->setToolTip(QStringLiteral("Blank For Default, Or Choose State"));
    TaxStateCombo->setGeometry(at(0, 38, 60, 24));
    TaxStateCombo->SetDataSource(ContractSource);
    TaxStateCombo->SetDataField(QStringLiteral("TaxState"));
    // Each entry holds the address of a member pointer, so the loop below fills the form's own
    // fields. Captions do not follow the field numbers: "Rate 1b" edits TaxRate3. The edit sits 18
    // pixels under its label, so Cap has its label at y 66 and its edit at y 84.
    const struct {
        TwwDBEdit** edit;
        const char* caption;
        const char* field;
        const char* name;
        QPoint place;
    } taxes[] = {{&Tax1Edit, "Rate 1", "TaxRate1", "Tax1Edit", {68, 20}},
                 {&Tax2Edit, "Rate 2", "TaxRate2", "Tax2Edit", {144, 20}},
                 {&Tax3Edit, "Rate 1b", "TaxRate3", "Tax3Edit", {220, 20}},
                 {&TaxExemptEdit, "Exempt", "TaxExempt", "TaxExemptEdit", {68, 66}},
                 {&TaxCapEdit, "Cap", "TaxCap", "TaxCapEdit", {144, 66}}};
    for (const auto& tax : taxes) {
        Label(parent, QLatin1String(tax.caption), at(tax.place.x(), tax.place.y(), 70, 18));
        *tax.edit = Edit(parent, ContractSource, QLatin1String(tax.name), QLatin1String(tax.field),
                         at(tax.place.x(), tax.place.y() + 18, 70, 24));
    }
    Tax3Edit->setToolTip(QStringLiteral("Tennesse Supplimental (Rate 1 is 7.0 and Rate 1b is 2.75 in 2020)"));
}

void TContractEditForm::BuildSaveAndCancel(QWidget* parent, QPoint at)
{
    SaveButton = new BusyButton(parent, QStringLiteral("&Save"));
    SaveButton->SetName(QStringLiteral("SaveButton"));
    // The button itself carries mrOk, so a derived SaveButtonClick that wants the form to stay
    // open after a failed write has to undo that result.
    SaveButton->SetModalResult(mrOk);
    SaveButton->SetDefault(true);
    SaveButton->SetRestorePath(true);
    SaveButton->setToolTip(QStringLiteral("Save Any Changes"));
    SaveButton->setGeometry(at.x(), at.y(), 92, 30);
    SaveButton->OnClick = [this] { SaveButtonClick(SaveButton); };
    CancelButton = new BusyButton(parent, QStringLiteral("&Cancel"));
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);
    CancelButton->SetRestorePath(true);
    CancelButton->setToolTip(QStringLiteral("Cancel Any Changes"));
    CancelButton->setGeometry(at.x() + 100, at.y(), 92, 30);
    CancelButton->OnClick = [this] { CancelButtonClick(CancelButton); };
}

void TContractEditForm::ShowOnlyToDeveloper(std::initializer_list<QWidget*> controls)
{
    // Visibility is decided once, at the time of the call; attaching a debugger later does not
    // reveal the controls.
    const bool developer = qor::ui().DebuggerAttached();
    for (QWidget* control : controls)
        qor::SetVisibleFlag(control, developer);
}

// ---- Showing and closing -------------------------------------------------------------------------

void TContractEditForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored, and are not a new showing. The flag is set before FormShow runs, so a show event
    // raised from inside it, or a later hide and show, cannot run it again.
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    FormShow(this);
}

void TContractEditForm::RefuseContractTable(const TDataSet* data)
{
    qor::ReportWrongContractTable(data);
    // The close is queued because this may be called from FormShow, while the show event is still
    // being handled. Using the form as the context drops the call if the form is destroyed first.
    QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
}

void TContractEditForm::done(int result)
{
    // Catches the ways of closing that press no button, such as the window's close box. After a
    // click on Cancel the handler can run twice, once from the button and once from here, so an
    // override must do no harm on the second run, nor when the table was refused.
    if (result != mrOk)
        CancelButtonClick(this);
    TForm::done(result);
}

// ---- Contract defaults ---------------------------------------------------------------------------

void TContractEditForm::ReadDefaults()
{
    QORTable* contract = qobject_cast<QORTable*>(ContractSource->DataSet());
    // The cast also gives null when no dataset is attached; then there is nothing to fill and the
    // defaults file is not opened.
    if (!contract)
        return;
    qor::ContractDefaults defaults(this, defaultsSection_, false);
    ReadContractDefaults(defaults, *contract);
}

void TContractEditForm::WriteDefaults()
{
    QORTable* contract = qobject_cast<QORTable*>(ContractSource->DataSet());
    if (!contract)
        return;
    // Defaults are a convenience beside the contract itself, so a file that cannot be written is
    // reported here and not passed on, and the caller's remaining writes can go ahead.
    try {
        qor::ContractDefaults defaults(this, defaultsSection_, true);
        WriteContractDefaults(defaults, *contract);
    } catch (const std::exception& error) {
        ShowLogMessage(QStringLiteral("Saving the contract defaults: ") + QString::fromUtf8(error.what()));
    }
}

void TContractEditForm::ReadTaxDefaults(qor::ContractDefaults& defaults, QORTable& contract, const QString& keyPrefix,
                                        bool roundRates)
{
    // The prefix lets several sets of tax defaults share one section: a prefix of Std reads the
    // key StdTaxRate1 into the field TaxRate1. WriteTaxDefaults must be given the same prefix or
    // the values will not be found again.
    defaults.ReadText(contract, keyPrefix + QStringLiteral("TaxState"), QStringLiteral("TaxState"));
    for (const char* rate : kTaxRates)
        defaults.ReadNumber(contract, keyPrefix + QLatin1String(rate), QLatin1String(rate), roundRates);
    // The exempt amount and the cap are taken as stored whatever roundRates says.
    for (const char* limit : kTaxLimits)
        defaults.ReadNumber(contract, keyPrefix + QLatin1String(limit), QLatin1String(limit), false);
}

void TContractEditForm::WriteTaxDefaults(qor::ContractDefaults& defaults, QORTable& contract, const QString& keyPrefix)
{
    defaults.WriteText(contract, keyPrefix + QStringLiteral("TaxState"), QStringLiteral("TaxState"));
    for (const char* rate : kTaxRates)
        defaults.WriteNumber(contract, keyPrefix + QLatin1String(rate), QLatin1String(rate));
    for (const char* limit : kTaxLimits)
        defaults.WriteNumber(contract, keyPrefix + QLatin1String(limit), QLatin1String(limit));
}

// ---- The editor hook -----------------------------------------------------------------------------

namespace qor {

void RegisterContractForm(const QString& className,
                          std::function<std::unique_ptr<TContractEditForm>(QORTable& table)> make, bool takesCaption)
{
    RegisterTableForm(className, [make = std::move(make), takesCaption](QORTable& table, const QString& caption) {
        const std::unique_ptr<TContractEditForm> form = make(table);
        // The table is bound before the insert and before showing, because FormShow and the
        // defaults look for the contract through this source.
        form->ContractSource->SetDataSet(&table);
        if (takesCaption && !caption.isEmpty())
            form->SetCaption(caption);
        // An open table without records gets a new row, so that the form has one to edit. The
        // state test leaves alone an insert the caller has already begun, whose row may not count
        // as a record yet.
        if (table.Active() && table.NoRecords() && table.State() != dsInsert)
            table.Insert();
        // The modal result goes back to the table's caller, and the form is destroyed on return,
        // so no pointer to it may be kept beyond this call.
        return form->ShowModal();
    });
}

}  // namespace qor
