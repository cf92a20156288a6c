/*
 * Builds the stock window in code and runs it. One table, StockTable, stands behind the grid, the
 * search box, the edit buttons and both reports, so the filter and index set here act on the table
 * they all share. The constructor creates the tables and controls but opens nothing; the first
 * show does that through FormShow. FilterCode holds the sale code in force, SetFilterCode keeps
 * the combo and the table filter in step with it, and quietCombo_ tells the form's own changes to
 * the combo from the user's. Both reports share one generator, which PrepareReport resets before
 * each run.
 */
#include "editors/Stocklistform.h"
#include "editors/MoneyFields.h"
#include "controls/BusyButton.h"
#include "controls/Qordblookupcombo.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "data/Datafiles.h"
#include "data/QORSystemTable.h"
#include "data/QORTable.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorlayout.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorreportgenerator.h"
#include "records/QORArXactionTable.h"
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <cmath>

namespace {
constexpr int kStockListHelpTopic = 180;
constexpr float kPriceListMargin = 1.5f;
}  // namespace

TStockList::TStockList(QObject* owner) : TForm(owner)
{
    SetName(QStringLiteral("StockList"));
    SetCaption(QStringLiteral("Stock List"));
    setProperty("HelpContext", kStockListHelpTopic);
    StockTable = new QORArXactionTable(this);
    StockTable->SetName(QStringLiteral("StockTable"));
    StockTable->SetContractType(IsStockNumber);
    StockTable->SetIndexName(QStringLiteral("SALECODESTOCKNO"));
    StockTable->AfterInsert = [this](TDataSet* dataSet) { StockTableAfterInsert(dataSet); };
    StockSource = new TDataSource(this);
    StockSource->SetDataSet(StockTable);
    SaleCodes = new QORTable(this);
    SaleCodes->SetName(QStringLiteral("SaleCodes"));
    SaleCodes->SetTableName(AsDataFile(QStringLiteral("SaleCodes")));
    SaleCodes->SetIndexName(QStringLiteral("SALECODE"));
    System = new QORSystemTable(this);
    System->SetName(QStringLiteral("System"));
    Report = new QORReportGenerator(this);
    Report->SetName(QStringLiteral("Report"));
    Report->Title->Font()->SetStyle(TFontStyles{fsBold});
    Report->OnPrint = [this](QObject*) { Report->PrintReport(); };
    // Must follow the creation of SaleCodes and StockSource, which it hands to the combo, search
    // box and grid, and must precede the use of CopyButton below.
    BuildControls();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::SetVisibleFlag(CopyButton, qor::ui().DebuggerAttached());
}

// The source goes while the grid and search box that watch it are still whole.
TStockList::~TStockList() { delete StockSource; }

void TStockList::BuildControls()
{
    resize(640, 480);
    auto* left = new QWidget(this);
    left->setGeometry(0, 0, 125, 480);
    // Two boxes without a word above them would leave the user to guess which filters the list
    // and which finds a row.
    const auto caption = [left](const char* name, const QString& text, int y) {
        auto* label = new QLabel(text, left);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(4, y, 117, 16);
    };
    caption("SalesCodeLabel", QStringLiteral("Sale Code"), 2);
    SalesCodeCombo = new QORDBLookupCombo(left);
    SalesCodeCombo->SetName(QStringLiteral("SalesCodeCombo"));
    SalesCodeCombo->setGeometry(4, 18, 117, 24);
    SalesCodeCombo->SetLookupTable(SaleCodes);
    SalesCodeCombo->SetLookupField(QStringLiteral("SaleCode"));
    // The description tells one code from another (MR-01 from SV-01).
    SalesCodeCombo->SetLookupColumns({{QStringLiteral("SaleCode"), 5}, {QStringLiteral("Description"), 30}});
    // Qt sends activated only for a choice by the user, but editTextChanged also for text set by
    // code. That is why only the second handler has to look at quietCombo_.
    connect(SalesCodeCombo, &QComboBox::activated, this, [this] { SalesCodeComboCloseUp(SalesCodeCombo); });
    connect(SalesCodeCombo, &QComboBox::editTextChanged, this, [this] { SalesCodeComboChange(SalesCodeCombo); });
    SearchBox = new qor::IncrementalSearchBox(left);
    SearchBox->SetName(QStringLiteral("SearchBox"));
    caption("SearchLabel", QStringLiteral("Search"), 46);
    SearchBox->setGeometry(4, 62, 117, 24);
    SearchBox->SetDataSource(StockSource);
    SaleCodeButton = new QRadioButton(QStringLiteral("By Sale Code"), left);
    SaleCodeButton->setGeometry(4, 90, 117, 22);
    // setChecked sends no clicked signal, so this marks the button without running its handler;
    // the starting order remains the index set in the constructor.
    SaleCodeButton->setChecked(true);
    connect(SaleCodeButton, &QRadioButton::clicked, this, [this] { SaleCodeButtonClick(SaleCodeButton); });
    StockNoButton = new QRadioButton(QStringLiteral("By Stock #"), left);
    StockNoButton->setGeometry(4, 114, 117, 22);
    connect(StockNoButton, &QRadioButton::clicked, this, [this] { StockNoButtonClick(StockNoButton); });
    int y = 142;
    // Stacks the buttons downwards: y is captured by reference and grows by 32 per call, so the
    // first sits at 142, the second at 174, and the order of the calls is the order on screen. The
    // click handler outlives this method and therefore captures its values by copy. A null handler
    // leaves OnClick unset, as for OK and Close, which work through their modal result.
    const auto button = [&](const char* name, const QString& caption, void (TStockList::*handler)(QObject*)) {
        auto* made = new BusyButton(left, caption);
        made->SetName(QLatin1String(name));
        made->setGeometry(4, y, 117, 28);
        y += 32;
        if (handler)
            made->OnClick = [this, made, handler] { (this->*handler)(made); };
        return made;
    };
    OkButton = button("OkButton", QStringLiteral("O&K"), nullptr);
    OkButton->SetModalResult(mrOk);
    NewButton = button("NewButton", QStringLiteral("&New"), &TStockList::NewButtonClick);
    EditButton = button("EditButton", QStringLiteral("&Edit"), &TStockList::EditButtonClick);
    DeleteButton = button("DeleteButton", QStringLiteral("&Delete"), &TStockList::DeleteButtonClick);
    PrintButton = button("PrintButton", QStringLiteral("&Stock List"), &TStockList::PrintButtonClick);
    PriceListButton = button("PriceListButton", QStringLiteral("&Price List"), &TStockList::PriceListButtonClick);
    CopyButton = button("CopyButton", QStringLiteral("Copy"), nullptr);
    CopyButton->OnClick = [] { qor::ui().ShowMessage(QStringLiteral("under construction")); };
    // Leaves the stack to put Close near the bottom edge: 440 plus its height of 28 ends at 468 of
    // 480.
    y = 440;
    CloseButton = button("CloseButton", QStringLiteral("Close"), nullptr);
    CloseButton->SetModalResult(mrCancel);
    CloseButton->SetCancel(true);
    StockGrid = new TwwDBGrid(this);
    StockGrid->SetName(QStringLiteral("StockGrid"));
    StockGrid->setGeometry(129, 4, 507, 472);
    StockGrid->SetDataSource(StockSource);
    StockGrid->SetColumns({{QStringLiteral("Stock"), 10, QStringLiteral("Stock #")},
                           {QStringLiteral("SaleCode"), 5, QStringLiteral("Sale Code")},
                           {QStringLiteral("Detail"), 30},
                           {QStringLiteral("Amount"), 10}});
    // Cells are never edited in place; rows are changed through StockTable's FormEdit, which New
    // and Edit call.
    StockGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TStockList::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Together with shownOnce_ this runs FormShow once per form object, so hiding and
    // showing the form again neither reopens the tables nor resets the combo.
    if (!event->spontaneous() && !shownOnce_) {
        shownOnce_ = true;
        FormShow(this);
    }
}

void TStockList::FormShow(QObject*)
{
    UpgradeStock(nullptr);
    System->Open();
    StockTable->Open();
    qor::ShowAmountsAsMoney(StockTable);
    // A caller may have set a filter before the first show, so FilterCode is put back into the
    // combo once its lookup table is open. The flag covers the opening too: if the combo's text
    // passed through empty while MR-01 was in force, SalesCodeComboChange would take that for the
    // user clearing it and drop the filter.
    quietCombo_ = true;
    SaleCodes->Open();
    SalesCodeCombo->setFocus();
    SalesCodeCombo->SetText(FilterCode);
    quietCombo_ = false;
}

void TStockList::SetFilterCode(const QString& code)
{
    // FilterCode is assigned before the combo is touched, and the flag keeps the combo's change
    // signal from calling back into this method.
    FilterCode = code;
    quietCombo_ = true;
    SalesCodeCombo->SetText(code);
    quietCombo_ = false;
    StockTable->SetFilterText(QStringLiteral("SaleCode = ") + qor::db::QuoteSqlText(code));
    // With an empty code the text set above would compare with an empty sale code, so filtering is
    // switched off instead and every row shows.
    StockTable->SetFiltered(!code.isEmpty());
}

void TStockList::SalesCodeComboCloseUp(QObject*)
{
    // Choosing the code already in force does nothing, so the filter is not applied again.
    if (SalesCodeCombo->currentText() != FilterCode)
        SetFilterCode(SalesCodeCombo->currentText());
}

void TStockList::SalesCodeComboChange(QObject*)
{
    // Typing part of a code does not filter. Only emptying the box acts, and only when a filter is
    // in force and the change did not come from the form itself.
    if (!quietCombo_ && SalesCodeCombo->currentText().isEmpty() && !FilterCode.isEmpty())
        SetFilterCode(QString());
}

void TStockList::StockTableAfterInsert(TDataSet* dataSet)
{
    // Runs inside StockTable's Insert, before NewButtonClick goes on. The floor drops the time of
    // day, which is the fraction of a date-time: 45000.75 becomes 45000. A field the table lacks
    // is skipped.
    if (TField* date = dataSet->FindField(QStringLiteral("Date")))
        date->SetAsDateTime(std::floor(qor::ui().Now()));
    if (TField* contract = dataSet->FindField(QStringLiteral("ContractNo")))
        contract->SetAsString(QStringLiteral("stock"));
}

// The two order buttons change only the index; a sale code filter stays in force.
void TStockList::SaleCodeButtonClick(QObject*) { StockTable->SetIndexName(QStringLiteral("SALECODE")); }

void TStockList::StockNoButtonClick(QObject*) { StockTable->SetIndexName(QStringLiteral("STOCK")); }

void TStockList::NewButtonClick(QObject*)
{
    // Insert comes first because it creates the row and, through StockTableAfterInsert, fills its
    // date and contract number. ResetSaleCode then gets the code the list is limited to, empty
    // when it is unfiltered, before the editor opens.
    StockTable->Insert();
    StockTable->ResetSaleCode(FilterCode);
    StockTable->FormEdit(QString());
}

void TStockList::EditButtonClick(QObject*) { StockTable->FormEdit(QString()); }

void TStockList::DeleteButtonClick(QObject*)
{
    const TField* stock = StockTable->FindField(QStringLiteral("Stock"));
    // The question names the stock number, so for stock 1042 it reads "Delete 1042".
    StockTable->DeleteOnConfirm(QStringLiteral("Delete ") + (stock ? stock->AsString() : QString()),
                                QStringLiteral("Confirm Deletion"));
}

// Reports ------------------------------------------------------------------------------------

void TStockList::PrepareReport(const QString& title, float margin, bool marginsGroup, bool ownTitle)
{
    Report->ClearColumns();
    Report->PrintZeroRows = true;
    Report->Title->SetText(title);
    Report->ReportMarginLeft = margin;
    Report->ReportMarginRight = margin;
    Report->MarginsGroupVisible = marginsGroup;
    // Cleared first, so a stock list printed after a price list does not call ReportTitle.
    Report->OnTitle = nullptr;
    if (ownTitle)
        Report->OnTitle = [this](QObject* sender) { ReportTitle(sender); };
    Report->LoopTable = StockTable;
}

void TStockList::PrintButtonClick(QObject*)
{
    PrepareReport(QStringLiteral("Stock List"), 0, false, false);
    // Cost appears in this list only; the price list leaves it out.
    const std::pair<const char*, const char*> columns[] = {
        {"SaleCode", "Sale Code"}, {"Stock", "Stock #"}, {"Detail", "Detail"}, {"Cost", "Cost"}, {"Amount", "Price"}};
    for (const auto& [field, title] : columns)
        Report->AddColumn(StockTable->FindField(QLatin1String(field)), QLatin1String(title), QString(), true);
    Report->Execute();
}

void TStockList::PriceListButtonClick(QObject*)
{
    // ReportTitle reads the office lines from System while Execute runs, so the table must stay
    // open until then. It is closed at the end, so a second price list depends on this Open and
    // not on the one in FormShow.
    System->Open();
    PrepareReport(QStringLiteral("Price List"), kPriceListMargin, true, true);
    const int description = Report->AddColumn(StockTable->FindField(QStringLiteral("Description1")),
                                              QStringLiteral("Description"), QString(), true);
    // A negative index means there is no column to extend. Otherwise Description2 to Description4
    // and Detail go into slots 1 to 4 of the column made for Description1, so one column carries
    // all five texts.
    if (description >= 0) {
        int slot = 1;
        for (const char* extra : {"Description2", "Description3", "Description4", "Detail"})
            Report->Columns[size_t(description)]->SetField(StockTable->FindField(QLatin1String(extra)), slot++);
    }
    Report->AddColumn(StockTable->FindField(QStringLiteral("Amount")), QStringLiteral("Price"), QString(), false);
    Report->Execute();
    System->Close();
}

// The price list's page heading: the main office, the title, then page and date.
void TStockList::ReportTitle(QObject*)
{
    TBaseReport* report = Report->BaseReport();
    if (!report)
        return;
    report->SetYPos(Report->GetReportTop());
    report->NewLine();
    report->NewLine();
    const QFont* font = &Report->Title->Font()->Font();
    const auto boxLines = uint8_t(Report->Title->BoxLines());
    // Blank or missing fields print no line, so the heading closes up: with Address2 empty, City
    // follows directly under Address1.
    for (const char* field : {"Registrant", "Address1", "Address2", "City", "Phone"}) {
        const TField* line = System->FindField(QLatin1String(field));
        const QString text = line ? line->AsString().trimmed() : QString();
        if (!text.isEmpty())
            Report->PrintHeader(boxLines, QString(), text, QString(), font);
    }
    report->NewLine();
    Report->PrintHeader(boxLines, QString(), Report->Title->GetText(), QString(), font);
    Report->PrintHeaderPageDate(boxLines, Report->ReportSubtitle, font);
}
