#include "editors/Arxactioneditform.h"
#include "editors/MoneyFields.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qordblookupcombo.h"
#include "data/Datafiles.h"
#include "data/QORTable.h"
#include "data/TableForms.h"
#include "editors/Placeeditform.h"
#include "editors/Stocklistform.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorlayout.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/ui/UiServices.h"
#include "records/QORArXactionTable.h"
#include "records/Qorplacestable.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShowEvent>
#include <memory>
#include <utility>

namespace {
constexpr int kXactionHelpTopic = 130;
constexpr int kPreneedXactionHelpTopic = 220;

bool XactionIsContract(const QORArXactionTable* table)
{
    return table && (table->GetContractType() == IsAtneed || table->GetContractType() == IsPreneed);
}
}  // namespace

TArXactionEdit::TArXactionEdit(QObject* owner) : TForm(owner)
{
    SetName(QStringLiteral("ArXactionEdit"));
    SetCaption(QStringLiteral("Transaction Edit"));
    ArTable = new QORArXactionTable(this);
    ArTable->SetName(QStringLiteral("ArTable"));
    ArTable->SetTableName(AsDataFile(QStringLiteral("ANXACTIONS")));
    ArSource = new TDataSource(this);
    ArSource->SetDataSet(ArTable);
    SaleCodes = new QORTable(this);
    SaleCodes->SetName(QStringLiteral("SaleCodes"));
    SaleCodes->SetTableName(AsDataFile(QStringLiteral("SaleCodes")));
    SaleCodes->SetIndexName(QStringLiteral("SALECODE"));
    SaleCodes->OnFilterRecord = [this](TDataSet* dataSet, bool& accept) { SaleCodesFilterRecord(dataSet, accept); };
    SaleCodes->SetFiltered(true);
    SaleCodesSource = new TDataSource(this);
    SaleCodesSource->SetDataSet(SaleCodes);
    BuildControls();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    const bool developer = qor::ui().DebuggerAttached();
    for (QWidget* control : std::initializer_list<QWidget*>{SortOrderLabel, SortOrderEdit, VendorIdEdit})
        qor::SetVisibleFlag(control, developer);
    UnMinimize(this);
}

// The sources go while the controls that watch them are still whole; the combo's lookup table,
// closed with the children, no longer reaches this form's handlers once its own part is gone.
TArXactionEdit::~TArXactionEdit()
{
    disconnect(SalesCodeCombo, nullptr, this, nullptr);
    disconnect(SalesCodeCombo->lineEdit(), nullptr, this, nullptr);
    delete ArSource;
    delete SaleCodesSource;
}

TwwDBEdit* TArXactionEdit::Edit(const char* name, const QString& label, const QString& field, int x, int y, int width)
{
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, this);
        caption->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
        caption->setGeometry(x, y, width, 18);
    }
    auto* edit = new TwwDBEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y + 18, width, 24);
    edit->SetDataSource(ArSource);
    edit->SetDataField(field);
    return edit;
}

void TArXactionEdit::BuildControls()
{
    resize(640, 400);
    const auto label = [this](const char* name, const QString& text, int x, int y, int width) {
        auto* caption = new QLabel(text, this);
        caption->setObjectName(QLatin1String(name));
        caption->setGeometry(x, y, width, 18);
        return caption;
    };
    ContractNoEdit = Edit("ContractNoEdit", QString(), QStringLiteral("ContractNo"), 8, 8, 120);
    ContractNoEdit->setReadOnly(true);
    ContractNoLabel = label("ContractNoLabel", QStringLiteral("ContractNo"), 8, 8, 120);
    DateLabel = label("DateLabel", QStringLiteral("Date"), 136, 8, 120);
    DateEdit = new TwwDBDateTimePicker(this);
    DateEdit->SetName(QStringLiteral("DateEdit"));
    DateEdit->setGeometry(136, 26, 120, 24);
    DateEdit->SetDataSource(ArSource);
    DateEdit->SetDataField(QStringLiteral("Date"));
    SalesCodeLabel = label("SalesCodeLabel", QStringLiteral("Sales Code"), 264, 8, 100);
    SalesCodeCombo = new QORDBLookupCombo(this);
    SalesCodeCombo->SetName(QStringLiteral("SalesCodeCombo"));
    SalesCodeCombo->setGeometry(264, 26, 100, 24);
    SalesCodeCombo->SetDataSource(ArSource);
    SalesCodeCombo->SetDataField(QStringLiteral("SaleCode"));
    SalesCodeCombo->SetLookupTable(SaleCodes);
    SalesCodeCombo->SetLookupField(QStringLiteral("SaleCode"));
    // The description tells one code from another (MR-01 from SV-01).
    SalesCodeCombo->SetLookupColumns({{QStringLiteral("SaleCode"), 5}, {QStringLiteral("Description"), 30}});
    // A code taken as it was typed is still the person's choice when Enter closes the combo: it
    // goes on to the amount as before.
    connect(SalesCodeCombo, &QComboBox::activated, this, [this] {
        SalesCodeComboCloseUp(SalesCodeCombo, SaleCodeChosen() || std::exchange(typedCodeTaken_, false));
    });
    SalesCodeCombo->OnEnter = [this](QObject*) { typedCodeTaken_ = false; };
    // The boxes follow the code however it came: picked, typed, completed, pasted or shown with
    // the row, not only a code picked from the list.
    connect(SalesCodeCombo, &QComboBox::currentTextChanged, this, [this] { EnableTaxabilityCheckBoxes(); });
    // A listed code typed or pasted in full brings its entry at once, as a pick does.
    connect(SalesCodeCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { TakeTypedSaleCode(); });
    StockNoLabel = label("StockNoLabel", QStringLiteral("Stock No"), 372, 8, 120);
    StockNoCombo = new QORDBComboDlg(this);
    StockNoCombo->SetName(QStringLiteral("StockNoCombo"));
    StockNoCombo->setGeometry(372, 26, 120, 24);
    StockNoCombo->SetDataSource(ArSource);
    StockNoCombo->SetDataField(QStringLiteral("Stock"));
    StockNoCombo->OnCustomDlg = [this](QObject* sender) { StockNoComboCustomDlg(sender); };
    Description1Edit = Edit("Description1Edit", QStringLiteral("Description"), QStringLiteral("Description1"), 8, 56, 400);
    Description2Edit = Edit("Description2Edit", QString(), QStringLiteral("Description2"), 8, 80, 400);
    Description3Edit = Edit("Description3Edit", QString(), QStringLiteral("Description3"), 8, 104, 400);
    Description4Edit = Edit("Description4Edit", QString(), QStringLiteral("Description4"), 8, 128, 400);
    AmountEdit = Edit("AmountEdit", QStringLiteral("Amount"), QStringLiteral("Amount"), 416, 56, 100);
    CostEdit = Edit("CostEdit", QStringLiteral("Cost"), QStringLiteral("Cost"), 524, 56, 100);
    const auto box = [this](const char* name, const QString& caption, const QString& field, int x, int y) {
        auto* check = new TDBCheckBox(this);
        check->setObjectName(QLatin1String(name));
        check->SetCaption(caption);
        check->setGeometry(x, y, 150, 22);
        check->SetDataSource(ArSource);
        check->SetDataField(field);
        return check;
    };
    Taxable1CheckBox = box("Taxable1CheckBox", QStringLiteral("Taxable1"), QStringLiteral("Taxable1"), 416, 104);
    Taxable2CheckBox = box("Taxable2CheckBox", QStringLiteral("Taxable2"), QStringLiteral("Taxable2"), 416, 128);
    OnContractCheckBox = box("OnContractCheckBox", QStringLiteral("On Contract?"), QStringLiteral("OnContract"), 524, 104);
    PostedCheckBox = box("PostedCheckBox", QStringLiteral("Posted"), QStringLiteral("Posted"), 524, 128);
    PostedNoteLabel = new QLabel(this);
    PostedNoteLabel->setObjectName(QStringLiteral("PostedNoteLabel"));
    PostedNoteLabel->setWordWrap(true);
    // In the free corner under the serial number, within the form: either note in up to three lines.
    PostedNoteLabel->setGeometry(416, 226, 216, 48);
    PostedNoteLabel->hide();
    connect(PostedCheckBox, &QCheckBox::toggled, this, [this] { ShowPostedNote(); });
    ChangedNoteLabel = new QLabel(QStringLiteral("This line was changed at another workstation since it was listed: "
                                                 "what is shown is what is stored now."), this);
    ChangedNoteLabel->setObjectName(QStringLiteral("ChangedNoteLabel"));
    ChangedNoteLabel->setWordWrap(true);
    ChangedNoteLabel->setGeometry(8, 300, 616, 40);
    ChangedNoteLabel->hide();
    DetailEdit = Edit("DetailEdit", QStringLiteral("Detail"), QStringLiteral("Detail"), 8, 176, 200);
    auto* vendorLabel = label("VendorLabel", QStringLiteral("Vendor"), 216, 176, 200);
    vendorLabel->setBuddy(nullptr);
    VendorCombo = new QORDBComboDlg(this);
    VendorCombo->SetName(QStringLiteral("VendorCombo"));
    VendorCombo->setGeometry(216, 194, 200, 24);
    VendorCombo->SetDataSource(ArSource);
    VendorCombo->SetDataField(QStringLiteral("VendorName"));
    VendorCombo->OnCustomDlg = [this](QObject* sender) { VendorComboCustomDlg(sender); };
    VendorCombo->installEventFilter(this);
    VendorIdEdit = Edit("VendorIdEdit", QString(), QStringLiteral("Vendor"), 424, 176, 60);
    SerialNoEdit = Edit("SerialNoEdit", QStringLiteral("Serial No"), QStringLiteral("SerialNo"), 492, 176, 130);
    PostAsNonInventoryCheckBox = box("PostAsNonInventoryCheckBox", QStringLiteral("Post As Non Inventory"),
                                     QStringLiteral("PostAsNonInventory"), 8, 226);
    qor::SetVisibleFlag(PostAsNonInventoryCheckBox, false);
    SortOrderLabel = label("SortOrderLabel", QStringLiteral("Sort Order"), 216, 226, 100);
    SortOrderEdit = Edit("SortOrderEdit", QString(), QStringLiteral("SortOrder"), 320, 208, 80);
    const auto button = [this](const char* name, const QString& caption, const QString& hint, int x,
                               void (TArXactionEdit::*handler)(QObject*)) {
        auto* made = new BusyButton(this, caption);
        made->SetName(QLatin1String(name));
        made->setToolTip(hint);
        made->setGeometry(x, 350, 120, 30);
        made->OnClick = [this, made, handler] { (this->*handler)(made); };
        return made;
    };
    SaveButton = button("SaveButton", QStringLiteral("&Save"), QStringLiteral("Save Any Changes"), 120,
                        &TArXactionEdit::SaveButtonClick);
    SaveAndAddButton = button("SaveAndAddButton", QStringLiteral("&Add Another"),
                              QStringLiteral("Save Any Changes and Add Another"), 250,
                              &TArXactionEdit::SaveAndAddButtonClick);
    CancelButton = button("CancelButton", QStringLiteral("&Cancel"), QStringLiteral("Cancel Any Changes"), 380,
                          &TArXactionEdit::CancelButtonClick);
    CancelButton->SetCancel(true);
}

QORArXactionTable* TArXactionEdit::Transactions() const
{
    return qobject_cast<QORArXactionTable*>(ArSource->DataSet());
}

// Showing ----------------------------------------------------------------------------------

void TArXactionEdit::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous() && !shownOnce_) {
        shownOnce_ = true;
        FormShow(this);
    }
}

void TArXactionEdit::FormShow(QObject*)
{
    SaveAndAddButton->setEnabled(AllowAddAnother);
    QORArXactionTable* table = Transactions();
    if (!table) {
        qor::ui().ShowMessage(QStringLiteral("Invalid Transaction Table.  Call Tech support to report this message."));
        SetModalResult(mrCancel);
        return;
    }
    SaleCodes->Open();
    qor::ShowAmountsAsMoney(table);
    const bool contract = XactionIsContract(table);
    for (QWidget* control : std::initializer_list<QWidget*>{ContractNoLabel, ContractNoEdit, DateLabel, DateEdit,
                                                             OnContractCheckBox})
        qor::SetVisibleFlag(control, contract);
    qor::SetVisibleFlag(PostedCheckBox, contract || qor::ui().DebuggerAttached());
    setProperty("HelpContext", table->GetContractType() == IsPreneed ? kPreneedXactionHelpTopic : kXactionHelpTopic);
    if (!contract) {
        // The sale code stands where the contract number stood.
        const int shift = SalesCodeCombo->x() - ContractNoEdit->x();
        for (QWidget* control : std::initializer_list<QWidget*>{SalesCodeLabel, SalesCodeCombo, StockNoLabel,
                                                                 StockNoCombo, DateLabel, ContractNoEdit})
            control->move(control->x() - shift, control->y());
    }
    EnableTaxabilityCheckBoxes();
    ShowChangedMeanwhile();
    ShowPostedNote();
    UnMinimize(this);
}

// The person reads what another workstation stored before typing over it.
void TArXactionEdit::ShowChangedMeanwhile()
{
    const QORArXactionTable* table = Transactions();
    ChangedNoteLabel->setVisible(table && table->State() == dsEdit && table->EditFoundChange());
}

// A line not marked sent says what the next posting run does with it: unticking Posted says
// bookkeeping holds nothing of it, so the run sends it whole; a sent line changed since is still
// held as it was sent, so the run sends the difference.
void TArXactionEdit::ShowPostedNote()
{
    QORArXactionTable* table = Transactions();
    const TField* posted = table ? table->FindField(QStringLiteral("Posted")) : nullptr;
    const bool shown = posted && PostedCheckBox->isVisible() && !PostedCheckBox->isChecked();
    QString note;
    if (shown && !posted->OldValue().IsNull() && posted->OldValue().AsBool())
        note = QStringLiteral("Not sent: the next posting run sends this line whole.");
    else if (shown && table->State() != dsInsert && table->HeldOfBookkeeping())
        note = QStringLiteral("Changed since it was sent: the next posting run sends its difference.");
    PostedNoteLabel->setText(note);
    PostedNoteLabel->setVisible(!note.isEmpty());
}

void TArXactionEdit::EnableTaxabilityCheckBoxes()
{
    // The code's class in either letter case, as the transaction table reads it: "pm-05" is a
    // memo as much as "PM-05" is, and a memo is taxed no more than a payment.
    const QString first = SalesCodeCombo->currentText().left(1).toUpper();
    const bool enabled = first.isEmpty() || !QStringLiteral("APT").contains(first);
    for (TDBCheckBox* box : {Taxable1CheckBox, Taxable2CheckBox}) {
        box->setEnabled(enabled);
        if (!enabled && box->isChecked()) {
            box->setChecked(false);
            if (TField* field = box->Field(); field && Transactions() && Transactions()->IsPostable())
                field->SetAsBoolean(false);
        }
    }
}

void TArXactionEdit::SaleCodesFilterRecord(TDataSet* dataSet, bool& accept)
{
    const QORArXactionTable* table = Transactions();
    const bool preneed = table && table->GetContractType() == IsPreneed;
    const TField* code = dataSet->FindField(QStringLiteral("SaleCode"));
    if (code && code->AsString().startsWith(QStringLiteral("PN")))
        accept = preneed;
    else
        accept = !preneed || OnContractCheckBox->isChecked();
}

void TArXactionEdit::SalesCodeComboCloseUp(QObject*, bool modified)
{
    QORArXactionTable* table = Transactions();
    if (!modified || !table)
        return;
    EnableTaxabilityCheckBoxes();
    if (ResetOnSaleCodeChange)
        table->ResetSaleCode(SalesCodeCombo->currentText());
    // A code picked from the list goes on to its amount; a code typed and left lets the focus
    // stay where the user put it, so that what they type next lands there.
    if (focusWidget() == SalesCodeCombo)
        AmountEdit->setFocus();
}

// What Save stores is what the form showed: a code typed or pasted fills the row's description and
// taxes as soon as it names a listed code, not unseen when the combo is left or the row saved.
void TArXactionEdit::TakeTypedSaleCode()
{
    QORArXactionTable* table = Transactions();
    if (!ResetOnSaleCodeChange || !table || !table->IsPostable() || !SaleCodeChosen())
        return;
    const QString listed = ListedSaleCode(SalesCodeCombo->currentText());
    if (!listed.isEmpty() && table->ResetSaleCode(listed))
        typedCodeTaken_ = true;
}

// The code as the list spells it, for a text in the shape of a code ("ss-01") that the list holds;
// empty otherwise. Only a whole code is looked up, not each key typed on the way to one.
QString TArXactionEdit::ListedSaleCode(const QString& typed) const
{
    static const QRegularExpression codeShape(QStringLiteral("^[A-Za-z]{2}-[0-9]{2}$"));
    if (!codeShape.match(typed).hasMatch() || !SaleCodes->Active() || SaleCodes->State() != dsBrowse)
        return QString();
    // Looked up without moving the list's own row, which the combo shows and adds to.
    const QString code = QStringLiteral("SaleCode");
    return SaleCodes->Lookup(code, {Variant(typed.toUpper())}, code).AsString();
}

bool TArXactionEdit::SaleCodeChosen() const
{
    const QORArXactionTable* table = Transactions();
    const TField* code = table ? table->FindField(QStringLiteral("SaleCode")) : nullptr;
    return !code || code->AsString().compare(SalesCodeCombo->currentText(), Qt::CaseInsensitive) != 0;
}

// Buttons ----------------------------------------------------------------------------------

// A post that fails keeps the form open with the row in edit: no OK for a row not stored.
bool TArXactionEdit::Save()
{
    QORArXactionTable* table = Transactions();
    if (!table)
        return false;
    const TField* date = table->FindField(QStringLiteral("Date"));
    if (!date || date->IsNull()) {
        qor::ui().ShowMessage(QStringLiteral("Transactions must have a date"));
        DateEdit->setFocus();
        return false;
    }
    const TField* code = table->FindField(QStringLiteral("SaleCode"));
    if (!code || code->AsString().isEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("Transactions must have a SalesCode"));
        SalesCodeCombo->setFocus();
        return false;
    }
    if (!AmountAccepted(*table)) {
        AmountEdit->setFocus();
        return false;
    }
    if (table->IsPostable())
        table->Post();
    if (table->PostFailed())
        return false;
    table->Refresh();
    return true;
}

// A line without an amount would print and count as a charge of nothing: it is stored only when
// the person says so, and Enter on the question keeps the form, as a stray Enter on a fresh
// line after Add Another would otherwise store it. An amount typed but not yet taken by its field
// is an amount: the post takes it, or says why it cannot.
bool TArXactionEdit::AmountAccepted(QORArXactionTable& table)
{
    const TField* amount = table.FindField(QStringLiteral("Amount"));
    if (!amount || !amount->IsNull() || !AmountEdit->text().trimmed().isEmpty())
        return true;
    return YesNoBoxDefaultNo(QStringLiteral("This line has no amount. Save it without one?"), Caption());
}

void TArXactionEdit::SaveButtonClick(QObject*)
{
    if (Save())
        SetModalResult(mrOk);
}

void TArXactionEdit::SaveAndAddButtonClick(QObject*)
{
    QORArXactionTable* table = Transactions();
    if (!table)
        return;
    QStringList names{QStringLiteral("ContractNo"), QStringLiteral("SaleCode"), QStringLiteral("Date")};
    if (table->FindField(QStringLiteral("ID")))
        names << QStringLiteral("ID");
    std::vector<Variant> kept;
    for (const QString& name : names)
        kept.push_back(table->FindField(name) ? table->FindField(name)->AsVariant() : Variant());
    if (!Save())
        return;
    table->Insert();
    for (int i = 0; i < names.size(); ++i)
        if (TField* field = table->FindField(names.at(i)))
            field->SetAsVariant(kept.at(i));
    // The kept code is the new row's code: its entry fills the row here, as a pick would (its
    // taxes above all), because leaving the combo on that same code is no new pick and refills
    // nothing the user has typed since.
    if (ResetOnSaleCodeChange && !kept.at(1).IsNull())
        table->ResetSaleCode(kept.at(1).AsString());
    EnableTaxabilityCheckBoxes();
    SalesCodeCombo->setFocus();
}

void TArXactionEdit::CancelButtonClick(QObject*)
{
    if (QORArXactionTable* table = Transactions(); table && table->IsPostable())
        table->Cancel();
    SetModalResult(mrCancel);
}

// Closing by the frame or Escape cancels the pending edit as Cancel does.
void TArXactionEdit::done(int result)
{
    if (closing_)
        return TForm::done(result);
    closing_ = true;
    if (QORArXactionTable* table = Transactions(); result != mrOk && table && table->IsPostable())
        table->Cancel();
    FormClose(this);
    TForm::done(result);
    closing_ = false;
}

void TArXactionEdit::FormClose(QObject*) { SaleCodes->Close(); }

// Stock and vendors ----------------------------------------------------------------------------------

// The chosen stock row fills what the transaction lacks, then replaces its item fields; an
// empty source field clears the target.
void TArXactionEdit::StockNoComboCustomDlg(QObject*)
{
    QORArXactionTable* table = Transactions();
    if (!table)
        return;
    auto stock = std::make_unique<TStockList>(this);
    if (table->GetContractType() == IsStockNumber)
        stock->NewButton->setEnabled(false);
    const TField* code = table->FindField(QStringLiteral("SaleCode"));
    stock->SetFilterCode(code ? code->AsString() : SalesCodeCombo->currentText());
    if (stock->ShowModal() != mrOk)
        return;
    if (!table->IsPostable())
        table->Edit();
    table->FillEmptyFields(stock->StockTable);
    for (const char* name : {"Stock", "Amount", "Cost", "Description1", "Description2", "Description3",
                             "Description4", "Detail", "Taxable1", "Taxable2", "PostAsNonInventory", "Vendor"}) {
        const TField* source = stock->StockTable->FindField(QLatin1String(name));
        TField* target = table->FindField(QLatin1String(name));
        if (!target)
            continue;
        if (!source || source->IsNull() || source->AsString().isEmpty())
            target->Clear();
        else
            target->SetAsVariant(source->AsVariant());
    }
}

void TArXactionEdit::VendorComboCustomDlg(QObject*)
{
    QORArXactionTable* table = Transactions();
    if (!table || !table->FindField(QStringLiteral("Vendor")))
        return;
    auto places = std::make_unique<TPlaceEdit>(this);
    places->Places->SetBond(QStringLiteral("Vendor"));
    places->Places->SetFiltered(true);
    if (places->ShowModal() != mrOk || places->Places->NoRecords())
        return;
    if (!table->IsPostable())
        table->Edit();
    table->FieldByName(QStringLiteral("VendorName"))->SetAsString(places->PlacesName->AsString());
    table->FieldByName(QStringLiteral("Vendor"))->SetAsInteger(places->PlacesID->AsInteger());
}

void TArXactionEdit::VendorComboKeyDown(QObject*, int& key)
{
    constexpr int kKeypadDecimal = 0x6E;
    QORArXactionTable* table = Transactions();
    if (key != kKeypadDecimal || !table)
        return;
    if (!table->IsPostable())
        table->Edit();
    for (const char* name : {"VendorName", "Vendor"})
        if (TField* field = table->FindField(QLatin1String(name)))
            field->Clear();
    key = 0;
}

bool TArXactionEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VendorCombo && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Period && press->modifiers().testFlag(Qt::KeypadModifier)) {
            int key = 0x6E;
            VendorComboKeyDown(VendorCombo, key);
            return key == 0;
        }
    }
    return TForm::eventFilter(watched, event);
}

// The transaction table's editor hook ------------------------------------------------------

namespace Arxactioneditform {
void Register()
{
    qor::RegisterTableForm(QStringLiteral("TArXactionEdit"), [](QORTable& table, const QString& caption) {
        auto form = std::make_unique<TArXactionEdit>(&table);
        form->ArSource->SetDataSet(&table);
        if (!table.IsPostable())
            table.Edit();
        if (!caption.isEmpty())
            form->SetCaption(caption);
        return form->ShowModal();
    });
}
}  // namespace Arxactioneditform
QOR_REGISTER_UNIT(Arxactioneditform::Register);
