// The bookkeeping page of the places address book: the transfer codes of one location.
#include "controls/BusyButton.h"
#include "controls/Qordblookupcombo.h"
#include "controls/Qordropdowncombo.h"
#include "controls/Qorpagecontrol.h"
#include "data/AdminTransaction.h"
#include "data/Datafiles.h"
#include "data/QORTable.h"
#include "editors/PlaceBooks.h"
#include "editors/Placeeditform.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportsystem.h"
#include "records/Qorplacestable.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>

namespace {
// The two lists run in step: flag i belongs to account i. The page, the copying and the import
// rely on this order, and the import takes file field i + 1 for account i, so reordering one list
// alone would put accounts under the wrong names.
const char* const kBooksAccountFields[] = {"PriceDebit", "PriceCredit", "CostDebit", "CostCredit"};
const char* const kBooksFlagFields[] = {"PriceDebitLump", "PriceCreditLump", "CostDebitLump", "CostCreditLump"};
constexpr int kBooksRowsPerPage = 56;
}  // namespace

BusyButton* TPlaceEdit::BooksButton(const char* name, const QString& caption, int x, int y,
                                    void (TPlaceEdit::*handler)(QObject*))
{
    auto* button = new BusyButton(BookkeepingPage, caption);
    button->SetName(QLatin1String(name));
    // The row of buttons steps 72 pixels; a wider button would lie over its neighbour.
    button->setGeometry(x, y, 70, 28);
    // The handler gets the button as its sender. The pointer stays good because the function is
    // kept by the button itself.
    button->OnClick = [this, button, handler] { (this->*handler)(button); };
    return button;
}

void TPlaceEdit::BuildBookkeepingPage()
{
    BooksTable = new QORTable(this);
    BooksTable->SetName(QStringLiteral("BooksTable"));
    BooksTable->SetTableName(AsDataFile(QStringLiteral("books")));
    BooksTable->SetIndexName(QStringLiteral("SALECODE"));
    // The filter is set at each opening and not here, because the place shown may be another one
    // by then. The tables are set up here but stay closed until the page is entered.
    BooksTable->BeforeOpen = [this](TDataSet* dataSet) { BooksTableBeforeOpen(dataSet); };
    BooksSource = new TDataSource(this);
    BooksSource->SetDataSet(BooksTable);
    SaleCodeTable = new QORTable(this);
    SaleCodeTable->SetName(QStringLiteral("SaleCodeTable"));
    SaleCodeTable->SetTableName(AsDataFile(QStringLiteral("SaleCodes")));
    SaleCodeTable->SetIndexName(QStringLiteral("SALECODE"));
    SaleCodeSource = new TDataSource(this);
    SaleCodeSource->SetDataSet(SaleCodeTable);
    Report = new QORReportSystem(this);

    BookkeepingPage = new QWidget;
    BookkeepingPage->setObjectName(QStringLiteral("BookkeepingPage"));
    Pages->addTab(BookkeepingPage, QStringLiteral("Bookkeeping"));
    BooksPlaceLabel = new QLabel(QStringLiteral("Bookkeeping Codes For:"), BookkeepingPage);
    BooksPlaceLabel->setGeometry(4, 4, 716, 20);
    auto* saleLabel = new QLabel(QStringLiteral("Sale Code"), BookkeepingPage);
    saleLabel->setGeometry(4, 28, 100, 18);
    SalesCodeCombo = new QORDBLookupCombo(BookkeepingPage);
    SalesCodeCombo->SetName(QStringLiteral("SalesCodeCombo"));
    SalesCodeCombo->setGeometry(4, 46, 100, 24);
    SalesCodeCombo->SetDataSource(BooksSource);
    SalesCodeCombo->SetDataField(QStringLiteral("SaleCode"));
    SalesCodeCombo->SetLookupTable(SaleCodeTable);
    SalesCodeCombo->SetLookupField(QStringLiteral("SaleCode"));
    DescriptionEdit = Edit(BookkeepingPage, BooksSource, "DescriptionEdit", QStringLiteral("Description"),
                           QStringLiteral("Description"), 112, 28, 300);
    // Addresses of the members, so that the loop can fill each of them by its index; the names and
    // captions below must keep the same order.
    QORDropDownCombo** accounts[] = {&PriceDebitEdit, &PriceCreditEdit, &CostDebitEdit, &CostCreditEdit};
    TDBCheckBox** flags[] = {&PriceDebitCheckBox, &PriceCreditCheckBox, &CostDebitCheckBox, &CostCreditCheckBox};
    const char* accountNames[] = {"PriceDebitEdit", "PriceCreditEdit", "CostDebitEdit", "CostCreditEdit"};
    const char* flagNames[] = {"PriceDebitCheckBox", "PriceCreditCheckBox", "CostDebitCheckBox", "CostCreditCheckBox"};
    const QString captions[] = {QStringLiteral("Price Debit"), QStringLiteral("Price Credit"),
                                QStringLiteral("Cost Debit"), QStringLiteral("Cost Credit")};
    for (int i = 0; i < 4; ++i) {
        // Columns of 170 pixels step by 178, which puts them at 4, 182, 360 and 538.
        const int x = 4 + i * 178;
        *accounts[i] = DropDown(BookkeepingPage, BooksSource, accountNames[i], captions[i],
                                QLatin1String(kBooksAccountFields[i]), QStringLiteral("BooksCode"), x, 76, 170);
        *flags[i] = new TDBCheckBox(BookkeepingPage);
        (*flags[i])->setObjectName(QLatin1String(flagNames[i]));
        (*flags[i])->SetCaption(QStringLiteral("Total Only"));
        (*flags[i])->setGeometry(x, 120, 170, 22);
        (*flags[i])->SetDataSource(BooksSource);
        (*flags[i])->SetDataField(QLatin1String(kBooksFlagFields[i]));
    }
    int x = 4;
    // Gives the present position and then moves on by 72, so the buttons stand at 4, 76, 148 and
    // so on in the order of the calls below. Moving a call moves its button.
    const auto next = [&x] { const int at = x; x += 72; return at; };
    BooksCloseButton = BooksButton("BooksCloseButton", QStringLiteral("&Close"), next(), 148,
                                   &TPlaceEdit::BooksCloseButtonClick);
    BKResetButton = BooksButton("BKResetButton", QStringLiteral("&Clear"), next(), 148, &TPlaceEdit::BKResetButtonClick);
    // The button empties the codes through RebuildBooks before it fills them again, hence the
    // question first; the same goes for the import.
    BKResetButton->SetConfirmMessage(
        QStringLiteral("This will leave a list of sales codes w/o translation codes. Do you wish to continue?"));
    ImportButton = BooksButton("ImportButton", QStringLiteral("&Import"), next(), 148, &TPlaceEdit::ImportButtonClick);
    ImportButton->SetConfirmMessage(QStringLiteral("This will replace any existing list of sales code translations "
                                                   "with the old dos trevalin list. Do you wish to continue?"));
    BooksCancelButton = BooksButton("BooksCancelButton", QStringLiteral("Ca&ncel"), next(), 148,
                                    &TPlaceEdit::BooksCancelButtonClick);
    BooksSaveButton = BooksButton("BooksSaveButton", QStringLiteral("&Save"), next(), 148,
                                  &TPlaceEdit::BooksSaveButtonClick);
    BooksNewButton = BooksButton("BooksNewButton", QStringLiteral("&New"), next(), 148, &TPlaceEdit::BooksNewButtonClick);
    BooksEditButton = BooksButton("BooksEditButton", QStringLiteral("&Edit"), next(), 148,
                                  &TPlaceEdit::BooksEditButtonClick);
    BooksDeleteButton = BooksButton("BooksDeleteButton", QStringLiteral("&Delete"), next(), 148,
                                    &TPlaceEdit::BooksDeleteButtonClick);
    BooksCloneButton = BooksButton("BooksCloneButton", QStringLiteral("D&up Once"), next(), 148,
                                   &TPlaceEdit::BooksCloneButtonClick);
    BooksPrintButton = BooksButton("BooksPrintButton", QStringLiteral("Print"), next(), 148,
                                   &TPlaceEdit::BooksPrintButtonClick);
    auto* dupeGroup = new QGroupBox(BookkeepingPage);
    dupeGroup->setGeometry(4, 180, 716, 34);
    DupeToButton = new BusyButton(dupeGroup, QStringLiteral("Dupe To:"));
    DupeToButton->SetName(QStringLiteral("DupeTo"));
    DupeToButton->setGeometry(4, 4, 80, 26);
    DupeToButton->OnClick = [this] { DupeToClick(DupeToButton); };
    int boxX = 92;
    for (const QString& subclass : qor::DupeSubclasses()) {
        // The caption is more than a label: DupeToClick reads it back as the subclass, so it must
        // stay the bare code.
        auto* box = new QCheckBox(subclass, dupeGroup);
        box->setObjectName(subclass + QStringLiteral("CheckBox"));
        box->setGeometry(boxX, 6, 54, 22);
        boxX += 56;
        DupeToCheckBoxes.push_back(box);
    }
    BooksGrid = new TwwDBGrid(BookkeepingPage);
    BooksGrid->SetName(QStringLiteral("BooksGrid"));
    BooksGrid->setGeometry(4, 220, 716, 460);
    BooksGrid->SetDataSource(BooksSource);
    const QString lump = QStringLiteral("Total Only");
    // The columns are bound by field name, so credit may stand before debit here although the edit
    // fields above have it the other way round.
    BooksGrid->SetColumns({{QStringLiteral("SaleCode")},
                           {QStringLiteral("PriceCredit")}, {QStringLiteral("PriceCreditLump"), 0, lump},
                           {QStringLiteral("PriceDebit")}, {QStringLiteral("PriceDebitLump"), 0, lump},
                           {QStringLiteral("CostCredit")}, {QStringLiteral("CostCreditLump"), 0, lump},
                           {QStringLiteral("CostDebit")}, {QStringLiteral("CostDebitLump"), 0, lump},
                           {QStringLiteral("Description")}});
}

// Opening and closing ------------------------------------------------------------------------

void TPlaceEdit::BookkeepingButtonClick(QObject*)
{
    // Remembered before the page changes; afterwards the current page would be the bookkeeping
    // page itself.
    ReturnPage = Pages->currentWidget();
    ShowPage(BookkeepingPage);
    BooksPlaceLabel->setText(QStringLiteral("Bookkeeping Codes For: ") + (PlacesName ? PlacesName->AsString() : QString()));
    // Opening runs BooksTableBeforeOpen, which narrows the rows to the place shown.
    BooksTable->Open();
    SaleCodeTable->Open();
}

// The filter is built from the place's ID as a number; a place without one shows no rows.
void TPlaceEdit::BooksTableBeforeOpen(TDataSet* dataSet)
{
    // For place 12 the filter reads "Location = 12". For 0 the condition "1 = 0" holds for no row,
    // so even rows stored with a location of 0 stay out of sight.
    const int id = PlaceId();
    dataSet->SetFilterText(id != 0 ? QStringLiteral("Location = ") + QString::number(id) : QStringLiteral("1 = 0"));
    dataSet->SetFiltered(true);
}

void TPlaceEdit::BooksCloseButtonClick(QObject*)
{
    ShowPage(LookupPage);
    // Closed so that the next visit opens the table anew and takes the filter of the place shown
    // then.
    BooksTable->Close();
    SaleCodeTable->Close();
}

// Row editing --------------------------------------------------------------------------------

void TPlaceEdit::BooksNewButtonClick(QObject*) { BooksTable->Insert(); }

void TPlaceEdit::BooksEditButtonClick(QObject*) { BooksTable->Edit(); }

void TPlaceEdit::BooksSaveButtonClick(QObject*)
{
    // Nothing is posted unless a row is being edited or inserted, so the button does no harm on a
    // row that is only being looked at.
    if (BooksTable->IsPostable())
        BooksTableBeforePost();
}

void TPlaceEdit::BooksCancelButtonClick(QObject*)
{
    if (BooksTable->IsPostable())
        BooksTable->Cancel();
}

void TPlaceEdit::BooksDeleteButtonClick(QObject*) { BooksTable->DeleteOnConfirm(QStringLiteral("Delete?"), QString()); }

// A row naming its own sale code as an account is refused once and cancelled, so that nothing
// of it is written; every other row is stamped with the place shown.
bool TPlaceEdit::BooksTableBeforePost()
{
    // It posts the row itself, so callers leave the row in edit or insert state and do not post
    // again. Save, clear, import and "Dup Once" go through here to keep the one rule about
    // accounts.
    const QString saleCode = BooksTable->FieldByName(QStringLiteral("SaleCode"))->AsString();
    for (const char* account : kBooksAccountFields) {
        // An exact comparison, case included. An empty sale code equals an empty account, so a row
        // with no sale code and a blank account is refused as well.
        if (BooksTable->FieldByName(QLatin1String(account))->AsString() == saleCode) {
            qor::ui().ShowMessage(QStringLiteral("self reference not allowed"));
            BooksTable->Cancel();
            return false;
        }
    }
    // The location is set last, so a row copied from the sale codes or read from a file lands
    // under the place shown, whatever it held before.
    BooksTable->FieldByName(QStringLiteral("Location"))->SetAsInteger(PlaceId());
    BooksTable->Post();
    // False can thus mean a refused row or a failed post; PostFailed tells the two apart, as the
    // import does.
    return !BooksTable->PostFailed();
}

// Rebuilding ---------------------------------------------------------------------------------

bool TPlaceEdit::RebuildBooks(const std::function<bool()>& fill, const QString& operation)
{
    // The rows must be open before they can be deleted, and opening also sets the filter for the
    // place.
    if (!BooksTable->Active())
        BooksTable->Open();
    bool kept = false;
    {
        // The inner block ends the life of the transaction object before the table is refreshed
        // and any failure is reported.
        qor::AdminTransaction rebuild(operation + QStringLiteral(" failed; the codes are as they were."));
        if (!rebuild.Failed()) {
            // A negative result means the delete failed, and then fill is not run at all. Either
            // failure marks the whole rebuild as failed.
            if (BooksTable->DeleteAll(nullptr) < 0 || !fill())
                rebuild.Fail();
            // A fill that gave up may leave a half-made row behind; it is dropped here so that it
            // cannot be posted along with the end of the transaction.
            if (BooksTable->IsPostable())
                BooksTable->Cancel();
            // The answer of Commit decides, also after a failure was marked. If the transaction
            // could not start, this is passed by and kept stays false.
            kept = rebuild.Commit();
        }
    }
    // Done on success and failure alike, since the rows on show may differ from what is stored
    // after either.
    BooksTable->Refresh();
    if (!kept)
        ShowLogMessage(operation + QStringLiteral(" failed; the codes are as they were."));
    BooksTable->First();
    return kept;
}

void TPlaceEdit::BKResetButtonClick(QObject*)
{
    // Linked to BooksSource, the table would give just the codes matching the current row, and
    // each insert below would shift it. The link is off while the list is walked and is set at the
    // end of this method, whether or not the rebuild succeeded.
    SaleCodeTable->RemoveMaster();
    if (!SaleCodeTable->Active())
        SaleCodeTable->Open();
    RebuildBooks(
        [this] {
            BooksTable->Insert();
            // The total row goes in first and by hand, with its accounts blank; the other rows
            // come from the sale codes.
            BooksTable->FieldByName(QStringLiteral("SaleCode"))->SetAsString(QStringLiteral("AA"));
            if (!BooksTableBeforePost())
                return false;
            for (SaleCodeTable->First(); !SaleCodeTable->Eof(); SaleCodeTable->Next()) {
                // Two characters decide, compared exactly: "PM10" is passed over, "pm10" is not.
                const QString prefix = SaleCodeTable->FieldByName(QStringLiteral("SaleCode"))->AsString().left(2);
                if (prefix == QStringLiteral("PM") || prefix == QStringLiteral("PN"))
                    continue;
                BooksTable->Insert();
                BooksTable->CopyRecordFrom(SaleCodeTable, 0);
                // Stricter than the import: any refused row stops the filling, and RebuildBooks
                // then marks the rebuild as failed.
                if (!BooksTableBeforePost())
                    return false;
            }
            return true;
        },
        QStringLiteral("Clearing the bookkeeping codes"));
    SaleCodeTable->SetMaster(QStringLiteral("SALECODE"), BooksSource, QStringLiteral("SaleCode"));
}

// The file is read whole before any row goes; a line of any length is one row.
void TPlaceEdit::ImportButtonClick(QObject*)
{
    qor::FileDialogRequest request;
    request.title = QStringLiteral("Location Of Translation File");
    request.filter = QStringLiteral("*.xlt (*.xlt)");
    request.folder = QDir(QStringLiteral("c:\\trevalin")).exists() ? QStringLiteral("c:\\trevalin")
                                                                    : QCoreApplication::applicationDirPath();
    QString path;
    // A cancelled dialog ends here, before any code is touched.
    if (!qor::ui().OpenFile(request, path))
        return;
    QString error;
    const auto rows = qor::ReadTranslationFile(path, error);
    if (!rows) {
        qor::ui().ShowMessage(error);
        return;
    }
    // The rows are captured by reference, which holds because RebuildBooks runs the function
    // before it returns.
    RebuildBooks(
        [this, &rows] {
            for (const qor::TranslationRow& row : *rows) {
                BooksTable->Insert();
                BooksTable->FieldByName(QStringLiteral("SaleCode"))->SetAsString(row.saleCode);
                // The reader gives four accounts for each row, so at(i) stays in range. A blank
                // one is not written, and the field keeps what the insert gave it.
                for (int i = 0; i < 4; ++i)
                    if (!row.accounts.at(i).isEmpty())
                        BooksTable->FieldByName(QLatin1String(kBooksAccountFields[i]))->SetAsString(row.accounts.at(i));
                // A row refused for naming itself does not stop the import: "SS10" with "SS10" as
                // an account is reported and dropped, and the next line follows. A failed post
                // does stop it.
                if (!BooksTableBeforePost() && BooksTable->PostFailed())
                    return false;
            }
            return true;
        },
        QStringLiteral("Importing the bookkeeping codes"));
}

// Copying accounts ---------------------------------------------------------------------------

TPlaceEdit::BooksAccounts TPlaceEdit::CurrentAccounts() const
{
    // Copied out as plain values, because the callers move to other rows before they write them.
    BooksAccounts accounts;
    for (int i = 0; i < 4; ++i) {
        accounts.texts << BooksTable->FieldByName(QLatin1String(kBooksAccountFields[i]))->AsString();
        accounts.totalOnly.push_back(BooksTable->FieldByName(QLatin1String(kBooksFlagFields[i]))->AsBoolean());
    }
    return accounts;
}

void TPlaceEdit::WriteAccounts(const BooksAccounts& accounts)
{
    // The row must already be in edit state, and the caller posts it. Flags are written along with
    // their accounts, so "Total Only" travels with the account it belongs to.
    for (int i = 0; i < 4; ++i) {
        BooksTable->FieldByName(QLatin1String(kBooksAccountFields[i]))->SetAsString(accounts.texts.at(i));
        BooksTable->FieldByName(QLatin1String(kBooksFlagFields[i]))->SetAsBoolean(accounts.totalOnly.at(i));
    }
}

void TPlaceEdit::BooksCloneButtonClick(QObject*)
{
    // Read before moving on, since Next changes the current row. The table then stays on the row
    // written, so pressing again carries the same accounts one row further down.
    const BooksAccounts accounts = CurrentAccounts();
    BooksTable->Next();
    // On the last row there is no next one to fill, and nothing is changed.
    if (BooksTable->Eof())
        return;
    BooksTable->Edit();
    WriteAccounts(accounts);
    BooksTableBeforePost();
}

void TPlaceEdit::DupeToClick(QObject*)
{
    const BooksAccounts accounts = CurrentAccounts();
    std::set<QString> checked;
    // With no box checked the listed subclasses are left alone, but rows of other subclasses still
    // take the accounts.
    for (QCheckBox* box : DupeToCheckBoxes)
        if (box->isChecked())
            checked.insert(box->text());
    // The sale code, by which the table is ordered, is not changed in the loop, so rows keep their
    // places and none is met twice.
    for (BooksTable->First(); !BooksTable->Eof(); BooksTable->Next()) {
        BooksTable->Edit();
        // Flags without a value become false on each row, including the rows skipped just below,
        // which is why this is posted before the skipping test.
        for (const char* flag : kBooksFlagFields)
            if (TField* field = BooksTable->FieldByName(QLatin1String(flag)); field->IsNull())
                field->SetAsBoolean(false);
        BooksTable->Post();
        const QString saleCode = BooksTable->FieldByName(QStringLiteral("SaleCode"))->AsString();
        // This loop posts directly and not through BooksTableBeforePost, so the rule against self
        // reference is kept here, without a message: if one of the accounts is "SS10", row "SS10"
        // keeps its own.
        if (qor::DupeSkipsRow(saleCode, checked) || accounts.texts.contains(saleCode))
            continue;
        // The first post ended the editing, so the row is put in edit state again.
        BooksTable->Edit();
        WriteAccounts(accounts);
        BooksTable->Post();
    }
    BooksTable->First();
}

// Printing -----------------------------------------------------------------------------------

void TPlaceEdit::BooksPrintButtonClick(QObject*)
{
    // Set before Execute, which needs it to reach the drawing of the rows in TablePrint.
    Report->OnPrint = [this](QObject* sender) { TablePrint(sender); };
    auto dialog = std::make_unique<TQORPrinterDialog>(this);
    dialog->SetReportSystem(Report);
    dialog->SetReportName(QStringLiteral("Bookkeeping Codes"));
    if (dialog->ShowModal() == mrOk)
        Report->Execute();
    // Called after the printing, so the chosen settings hold while the report runs, and also after
    // a cancel, so a choice made in the dialog does not linger.
    dialog->RestoreOldSettingsTo(Report);
}

void TPlaceEdit::TablePrint(QObject*)
{
    TBaseReport* report = Report->BaseReport();
    if (!report)
        return;
    // 56 rows of 10 points fill a page only as tall as plain lines.
    report->CellPaddingShare = 0;
    report->ClearTabs();
    for (int tab = 0; tab < 6; ++tab)
        report->SetTab(1.0 + tab, pjLeft, 1.0, 5, 15, 0);
    report->Home();
    report->SetFont(QStringLiteral("Arial"), 10);
    for (int line = 0; line < 3; ++line)
        report->NewLine();
    Report->FullPageCenter(0, QStringLiteral("Bookkeeping Transfer Codes"));
    report->NewLine();
    report->NewLine();
    report->SetFont(QStringLiteral("Times New Roman"), 10);
    // Headings and the fields in the loop below must keep the same order, as both fill the tabs
    // from left to right. They are printed once, so later pages carry rows alone.
    for (const char* heading : {"Sale Code", "Price Credit", "Price Debit", "Cost Credit", "Cost Debit"})
        report->PrintTab(QLatin1String(heading));
    report->NewLine();
    int rows = 0;
    // The printing walks the table itself, within the filter of the place shown, and so moves the
    // current row of the grid.
    for (BooksTable->First(); !BooksTable->Eof(); BooksTable->Next()) {
        for (const char* field : {"SaleCode", "PriceCredit", "PriceDebit", "CostCredit", "CostDebit"})
            report->PrintTab(BooksTable->FieldByName(QLatin1String(field))->AsString());
        report->NewLine();
        // Counts rows, not lines: with 60 rows the page changes after the 56th, and the count
        // starts again for the other 4.
        if (++rows == kBooksRowsPerPage) {
            rows = 0;
            report->NewPage();
        }
    }
}
