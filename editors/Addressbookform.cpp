/*
 * Runs an address book dialog with pages for lookup, editing, letters and maintenance, moved
 * between by code because the tabs are hidden. BookTable() supplies the main cursor and
 * MaintTable() a second one that is open only while the maintenance page is in use. Buttons record
 * ReturnPage before leaving a page, and the edit, letters and maintenance pages go back to it;
 * with NoBrowse set, finishing the edit page ends the dialog instead. FormShow opens the book
 * table if needed, and done() undoes that.
 */
#include "editors/Addressbookform.h"
#include "controls/BusyButton.h"
#include "controls/Qorfilecombo.h"
#include "controls/Qorpagecontrol.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorlayout.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/ui/UiServices.h"
#include "printing/Envelopeform.h"
#include "printing/Labelsetupform.h"
#include "printing/Qorletter.h"
#include <QCheckBox>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr int kBookButtonWidth = 100;
constexpr int kBookButtonHeight = 28;
// Wide enough for the search box's caption in the form's bold font.
constexpr int kLookupPanelWidth = 256;
const QString kBookSearchMask = QStringLiteral("*[&[*?]*[{#, ,.,;,,;;,:,;[,;],(,),}]]");
}  // namespace

// Creates no controls. Build() has to run before the form is shown, because FormShow uses the
// search box, the memo and the buttons.
TAddressBookForm::TAddressBookForm(QObject* owner) : TForm(owner) {}

TAddressBookForm::~TAddressBookForm() = default;

void TAddressBookForm::Build()
{
    SetCenteredOnScreen(true);
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setBold(true);
    setFont(font);
    resize(726, 643);
    Pages = new QorPageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // With the tabs hidden the user cannot switch pages directly, so page changes go through
    // ShowPage and its show steps.
    Pages->tabBar()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages);
    BuildLookupPage();
    BuildEditPage();
    BuildLettersPage();
    BuildMaintPage();
    // The signal tells only the new page, so the lambda remembers the one before. That is how
    // leaving the maintenance page, by whatever button, closes its table.
    connect(Pages, &QTabWidget::currentChanged, this, [this, previous = QPointer<QWidget>()](int) mutable {
        if (previous == MaintPage && CurrentPage() != MaintPage)
            MaintPageHide(MaintPage);
        previous = CurrentPage();
    });
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    Pages->setCurrentWidget(LookupPage);
}

// Creates a button whose click calls the given handler with the button as sender. A null handler
// suits buttons that act only through a modal result. A caption needing 130 pixels gets a button
// 130 wide, one needing 80 gets the usual 100.
BusyButton* TAddressBookForm::PageButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                                         void (TAddressBookForm::*handler)(QObject*))
{
    auto* button = new BusyButton(parent, caption);
    button->SetName(QLatin1String(name));
    // A caption longer than the usual button widens its button rather than being cut.
    button->setGeometry(x, y, std::max(kBookButtonWidth, button->sizeHint().width()), kBookButtonHeight);
    if (handler)
        button->OnClick = [this, button, handler] { (this->*handler)(button); };
    return button;
}

void TAddressBookForm::BuildLookupPage()
{
    LookupPage = new QWidget;
    LookupPage->setObjectName(QStringLiteral("LookupPage"));
    Pages->addTab(LookupPage, QStringLiteral("Lookup"));
    auto* left = new QWidget(LookupPage);
    left->setObjectName(QStringLiteral("LeftPanel"));
    left->setGeometry(0, 0, kLookupPanelWidth, 600);
    InstructionSplitter = new QSplitter(Qt::Vertical, left);
    InstructionSplitter->setObjectName(QStringLiteral("InstructionSplitter"));
    InstructionSplitter->setToolTip(QStringLiteral("Drag bottom edge of this note to hide/show instructions."));
    InstructionSplitter->setGeometry(4, 4, kLookupPanelWidth - 8, 120);
    InstructionMemo = new QORDBRichEdit(InstructionSplitter);
    InstructionMemo->setObjectName(QStringLiteral("InstructionMemo"));
    InstructionMemo->setReadOnly(true);
    SearchLabel = new QLabel(QStringLiteral("Name or Part of Name To Search For"), left);
    SearchLabel->setObjectName(QStringLiteral("SearchLabel"));
    SearchLabel->setGeometry(4, 128, kLookupPanelWidth - 8, 18);
    SearchBox = new qor::IncrementalSearchBox(left);
    SearchBox->SetName(QStringLiteral("SearchBox"));
    SearchBox->SetPictureMask(kBookSearchMask);
    SearchBox->setGeometry(4, 148, kLookupPanelWidth - 8, 24);
    int y = 180;
    // Each call returns the current row and moves on by 32, giving 180, 212, 244 and so on. The
    // order of the PageButton calls below is therefore the order on screen.
    const auto next = [&y] { const int at = y; y += kBookButtonHeight + 4; return at; };
    OkButton = PageButton(left, "OkButton", QStringLiteral("O&K"), 4, next(), nullptr);
    OkButton->SetModalResult(mrOk);
    NewButton = PageButton(left, "NewButton", QStringLiteral("&New"), 4, next(), &TAddressBookForm::NewButtonClick);
    DeleteButton = PageButton(left, "DeleteButton", QStringLiteral("&Delete"), 4, next(), &TAddressBookForm::DeleteButtonClick);
    EditButton = PageButton(left, "EditButton", QStringLiteral("&Edit"), 4, next(), &TAddressBookForm::EditButtonClick);
    LetterButton = PageButton(left, "LetterButton", QStringLiteral("&Letters"), 4, next(), &TAddressBookForm::LetterButtonClick);
    // The hidden button still takes its row at 308, so the buttons below it keep their places if
    // it is made visible.
    qor::SetVisibleFlag(LetterButton, false);
    MaintenanceButton = PageButton(left, "MaintenanceButton", QStringLiteral("Maintenance"), 4, next(),
                                   &TAddressBookForm::MaintenanceButtonClick);
    EnvelopeButton = PageButton(left, "EnvelopeButton", QStringLiteral("Envelope"), 4, next(),
                                &TAddressBookForm::EnvelopeButtonClick);
    LabelButton = PageButton(left, "LabelButton", QStringLiteral("Labels/Lists"), 4, next(), &TAddressBookForm::LabelButtonClick);
    CloneButton = PageButton(left, "CloneButton", QStringLiteral("C&lone"), 4, next(), &TAddressBookForm::CloneButtonClick);
    CancelButton = PageButton(left, "CancelButton", QStringLiteral("&Cancel"), 4, next(), nullptr);
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);
    LookupGrid = new TwwDBGrid(LookupPage);
    LookupGrid->SetName(QStringLiteral("LookupGrid"));
    LookupGrid->setGeometry(kLookupPanelWidth + 4, 4, 720 - kLookupPanelWidth - 4, 600);
    // The grid only selects a record; changes are made on the edit page.
    LookupGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(LookupGrid, &QAbstractItemView::doubleClicked, this, [this] { GridDblClick(LookupGrid); });
}

void TAddressBookForm::BuildEditPage()
{
    EditPage = new QWidget;
    EditPage->setObjectName(QStringLiteral("EditPage"));
    Pages->addTab(EditPage, QStringLiteral("Edit"));
    EmptyRecLabel = new QLabel(EditPage);
    EmptyRecLabel->setObjectName(QStringLiteral("EmptyRecLabel"));
    EmptyRecLabel->setGeometry(0, 0, 726, 24);
    EmptyRecLabel->setAlignment(Qt::AlignCenter);
    EditOkButton = PageButton(EditPage, "EditOkButton", QStringLiteral("O&K"), 200, 560, &TAddressBookForm::EditOkButtonClick);
    EditCancelButton = PageButton(EditPage, "EditCancelButton", QStringLiteral("&Cancel"), 320, 560,
                                  &TAddressBookForm::EditCancelButtonClick);
    // Escape on the edit page does what its Cancel does: back to the list, not out of the book.
    EditCancelButton->SetCancel(true);
}

void TAddressBookForm::BuildLettersPage()
{
    LettersPage = new QWidget;
    LettersPage->setObjectName(QStringLiteral("LettersPage"));
    Pages->addTab(LettersPage, QStringLiteral("Letters"));
    Letter = new QORLetter(LettersPage);
    Letter->SetName(QStringLiteral("Letter"));
    Letter->AfterClose = [this](QObject* sender) { LetterAfterClose(sender); };
    auto* layout = new QVBoxLayout(LettersPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Letter);
}

void TAddressBookForm::BuildMaintPage()
{
    MaintPage = new QWidget;
    MaintPage->setObjectName(QStringLiteral("MaintPage"));
    Pages->addTab(MaintPage, QStringLiteral("Maintenance"));
    int x = 4;
    // QRect::right() is the last pixel inside the button, so 1 is added to reach its edge and 2
    // for the gap. A button at 4 with a width of 100 ends at 103, and the next starts at 106.
    const auto next = [&x](BusyButton* button) {
        x = button->geometry().right() + 1 + 2;
        return button;
    };
    MaintBrowseButton = next(PageButton(MaintPage, "MaintBrowseButton", QStringLiteral("Done"), x, 150,
                                        &TAddressBookForm::MaintBrowseButtonClick));
    MaintEditButton = next(PageButton(MaintPage, "MaintEditButton", QStringLiteral("&Edit"), x, 150,
                                      &TAddressBookForm::MaintEditButtonClick));
    // Hidden, but it still takes part in the row, so its space stays free between Done and Close.
    qor::SetVisibleFlag(MaintEditButton, false);
    MaintCloseButton = next(PageButton(MaintPage, "MaintCloseButton", QStringLiteral("Close"), x, 150, nullptr));
    MaintCloseButton->SetModalResult(mrCancel);
    MaintDeleteButton = next(PageButton(MaintPage, "MaintDeleteButton", QStringLiteral("&Delete"), x, 150,
                                        &TAddressBookForm::MaintDeleteButtonClick));
    MaintEmptiesButton = next(PageButton(MaintPage, "MaintEmptiesButton", QStringLiteral("Delete Empties"), x, 150,
                                         &TAddressBookForm::MaintEmptiesButtonClick));
    MaintReplaceButton = next(PageButton(MaintPage, "MaintReplaceButton", QStringLiteral("&Replace"), x, 150,
                                         &TAddressBookForm::MaintReplaceButtonClick));
    KeepButton = next(PageButton(MaintPage, "KeepButton", QStringLiteral("Change Name"), x, 150,
                                 &TAddressBookForm::KeepButtonClick));
    KeepButton->setToolTip(QStringLiteral("Keep the name selected below."));
    auto* splitter = new QSplitter(Qt::Horizontal, MaintPage);
    splitter->setGeometry(4, 184, 716, 420);
    MaintGrid = new TwwDBGrid(splitter);
    MaintGrid->SetName(QStringLiteral("MaintGrid"));
    MaintGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MaintErGrid = new TwwDBGrid(splitter);
    MaintErGrid->SetName(QStringLiteral("MaintErGrid"));
    MaintErGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QWidget* TAddressBookForm::CurrentPage() const { return Pages->currentWidget(); }

// A page's show step runs when the page is seen: at once on a form that is showing, else when
// the form shows (after its caller has bound it).
void TAddressBookForm::ShowPage(QWidget* page)
{
    // Changing the page comes first: it fires the currentChanged handler, which closes the
    // maintenance table when that page is being left.
    Pages->setCurrentWidget(page);
    // A caption the caller set stays until a page sets its own.
    if (page == LookupPage)
        SetCaption(Title + QStringLiteral(" (Browse)"));
    // On a form not yet visible the step is left to FormShow, which ends by calling PageShown for
    // the current page.
    if (isVisible())
        PageShown(page);
}

void TAddressBookForm::PageShown(QWidget* page)
{
    if (page == EditPage)
        EditPageShow(EditPage);
    else if (page == LettersPage)
        LetterPageShow(LettersPage);
}

// Gives 0 when the table has no ID field, so callers must not take 0 for a record that was found.
int TAddressBookForm::RecordId(QORTable& table) const
{
    const TField* id = table.GetID();
    return id ? id->AsInteger() : 0;
}

// Turning NoBrowse on moves to the edit page; turning it off leaves the current page alone. The
// search box gets the focus only when its page is the current one.
void TAddressBookForm::SetNoBrowse(bool noBrowse)
{
    NoBrowse = noBrowse;
    if (noBrowse)
        ShowPage(EditPage);
    if (CurrentPage() == LookupPage)
        SearchBox->setFocus();
}

// Showing ----------------------------------------------------------------------------------

void TAddressBookForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Together with shownOnce_ this lets FormShow run a single time for the form's life.
    if (!event->spontaneous() && !shownOnce_) {
        shownOnce_ = true;
        FormShow(this);
    }
}

void TAddressBookForm::FormShow(QObject*)
{
    QORTable* table = BookTable();
    // Has to be noted before the table is opened below, since done() uses it to decide whether to
    // close the table again.
    WasActive = table && table->Active();
    if (table && !table->Active())
        table->Open();
    SearchBox->setFocus();
    // Applies a NoBrowse value set before the form was shown, so that the right page is current by
    // the time PageShown runs below.
    SetNoBrowse(NoBrowse);
    InstructionMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InstructionMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form grows when the lookup page's last button would be cut off.
    const int cancelBottom = Bottom(CancelButton) + 8;
    // As Build lays it out, Cancel ends near 496 on a panel 600 high and nothing grows. The form
    // gets taller only when Cancel sits lower than that, and then by just the missing height.
    const int panelBottom = Bottom(CancelButton->parentWidget());
    if (cancelBottom > panelBottom)
        resize(width(), height() + cancelBottom - panelBottom);
    // Runs once the table is open and the page chosen, but before the final PageShown call.
    BookShown();
    PageShown(CurrentPage());
}

// The person data set is put back open or closed as it was found.
void TAddressBookForm::done(int result)
{
    // WasActive means something only after FormShow has run, hence the test of shownOnce_. A table
    // the caller had already opened is left alone, including any edit still pending in it.
    if (QORTable* table = BookTable(); shownOnce_ && table && !WasActive && table->Active()) {
        // An unfinished record is dropped before the table closes; it is not posted.
        if (table->IsPostable())
            table->Cancel();
        table->Close();
    }
    TForm::done(result);
}

// Lookup page -------------------------------------------------------------------------------

void TAddressBookForm::NewButtonClick(QObject*)
{
    ReturnPage = CurrentPage();
    // The insert comes before the page change so that the edit page's show step already sees the
    // new record. FillNewRecord comes last and gets the text typed in the search box as a starting
    // value.
    BookTable()->Insert();
    ShowPage(EditPage);
    FillNewRecord(SearchBox->text());
}

void TAddressBookForm::EditButtonClick(QObject*)
{
    ReturnPage = CurrentPage();
    // The record enters edit state before the page is shown; EditOkButtonClick posts it and
    // EditCancelButtonClick cancels it.
    BookTable()->Edit();
    ShowPage(EditPage);
}

void TAddressBookForm::DeleteButtonClick(QObject*)
{
    QORTable* table = BookTable();
    // Asked before the confirmation, so the user is not questioned about a record that may not be
    // deleted.
    if (!MayDelete(*table))
        return;
    if (ConfirmDelete())
        table->Delete();
}

bool TAddressBookForm::ConfirmDelete() { return YesNoBox(DeleteQuestion(), QStringLiteral("Confirm")); }

void TAddressBookForm::CloneButtonClick(QObject*)
{
    ReturnPage = CurrentPage();
    // When no copy was made the form stays on its present page.
    if (CloneRecord())
        ShowPage(EditPage);
}

void TAddressBookForm::LabelButtonClick(QObject*)
{
    // The dialog has this form as parent but is destroyed on return by the unique_ptr. Qt then
    // takes it out of the parent's children, so it is not deleted twice.
    auto labels = std::make_unique<TLabelSetup>(this);
    labels->LoopTable = BookTable();
    labels->AddressTable = BookTable();
    labels->ShowModal();
}

void TAddressBookForm::EnvelopeButtonClick(QObject*)
{
    auto envelope = std::make_unique<TEnvelopeSetup>(this);
    envelope->AddresseeTable = BookTable();
    envelope->AddresseeLoopTable = BookTable();
    envelope->AllServicesCheckBox->setChecked(false);
    envelope->ReadData(QStringLiteral("Report.ini"));
    // Changed settings are written back only after OK; closing the dialog in another way leaves
    // Report.ini as it was read.
    if (envelope->ShowModal() == mrOk)
        envelope->SaveData(QStringLiteral("Report.ini"));
}

// Goes through the button, so a double click ends the dialog with mrOk just as OK does.
void TAddressBookForm::GridDblClick(QObject*) { OkButton->click(); }

// Edit page ---------------------------------------------------------------------------------

void TAddressBookForm::EditPageShow(QObject*)
{
    EditPageShowing();
    SetCaption(Title + QStringLiteral(" (Edit)"));
}

// With NoBrowse there is no list to go back to, so the result closes the dialog. Otherwise the
// result is not used and the page recorded in ReturnPage is shown, or the lookup page when none
// was recorded.
void TAddressBookForm::ReturnFromEdit(int modalResult)
{
    if (NoBrowse)
        SetModalResult(modalResult);
    else
        ShowPage(ReturnPage ? ReturnPage : LookupPage);
}

// A post that failed (the table has reported it) keeps the page and the record in edit state,
// so that the form never answers OK for a record that was not stored.
void TAddressBookForm::EditOkButtonClick(QObject*)
{
    QORTable* table = BookTable();
    if (!MayPost(*table))
        return;
    // SetNoBrowse and MaintEditButtonClick open this page without calling Edit(), so the table may
    // still be browsing. Post needs a record in edit or insert state.
    if (table->State() == dsBrowse)
        table->Edit();
    table->Post();
    // A table still postable after Post has kept its unsaved record, which is how a failure is
    // recognized here.
    if (table->IsPostable())
        return;
    ReturnFromEdit(mrOk);
}

void TAddressBookForm::EditCancelButtonClick(QObject*)
{
    // For a record begun by NewButtonClick this discards the whole insert; for an existing one it
    // discards the changes.
    BookTable()->Cancel();
    ReturnFromEdit(mrCancel);
}

// Letters page ------------------------------------------------------------------------------

void TAddressBookForm::LetterButtonClick(QObject*)
{
    ReturnPage = CurrentPage();
    ShowPage(LettersPage);
}

// A letter written from a book goes to the record chosen in it, unless the caller bound another
// addressee.
void TAddressBookForm::LetterPageShow(QObject*)
{
    SetCaption(Title + QStringLiteral(" (Browse)"));
    // The binding is made once and then kept: later visits find an address table already set and
    // leave it.
    if (!Letter->TableAddress())
        Letter->SetTableAddress(BookTable());
    Letter->FileCombo->setFocus();
}

void TAddressBookForm::LetterAfterClose(QObject*) { ShowPage(ReturnPage ? ReturnPage : LookupPage); }

// Maintenance page --------------------------------------------------------------------------

void TAddressBookForm::MaintenanceButtonClick(QObject*)
{
    ReturnPage = CurrentPage();
    ShowPage(MaintPage);
    QORTable* maint = MaintTable();
    // Opened on each visit, because leaving the page closes it.
    maint->Open();
    MaintOpened();
    const TField* id = maint->GetID();
    // Puts the maintenance cursor on the person chosen in the book, so both start from the same
    // record. Without an ID field the cursor stays where opening left it.
    if (id)
        maint->Locate(id->FieldName(), Variant(RecordId(*BookTable())));
}

// The reverse of the positioning in MaintenanceButtonClick: the book cursor moves to the person
// selected in the maintenance table.
void TAddressBookForm::KeepButtonClick(QObject*)
{
    QORTable* book = BookTable();
    if (const TField* id = book->GetID())
        book->Locate(id->FieldName(), Variant(RecordId(*MaintTable())));
}

// The two cursors stand on the same person when their IDs agree; their record numbers belong
// to two different orders and say nothing.
void TAddressBookForm::MaintReplaceButtonClick(QObject*)
{
    // The book's record survives and the maintenance record gives way. With the book on 12 and
    // maintenance on 40, references to 40 are turned over to 12 and then 40 is offered for
    // deletion.
    QORTable* keep = BookTable();
    QORTable* old = MaintTable();
    const int keepId = RecordId(*keep);
    const int oldId = RecordId(*old);
    // With both cursors on one person, going on would offer to delete the very record that is to
    // be kept.
    if (keepId == oldId)
        return;
    if (!YesNoBox(QStringLiteral("Replace ") + old->LfmId() + QStringLiteral(" with ") + keep->LfmId(),
                  QStringLiteral("Trevalin")))
        return;
    // Deletion is offered only once the references have been replaced; otherwise other records
    // could be left pointing at a person who is gone. If the user then declines the deletion, the
    // replacement still stands.
    if (!ReplaceReferences(keepId, oldId))
        return;
    old->DeleteOnConfirm(QStringLiteral("Delete ") + old->LfmId() + QLatin1Char('?'), QStringLiteral("Confirm Deletion"));
}

void TAddressBookForm::MaintDeleteButtonClick(QObject*)
{
    QORTable* old = MaintTable();
    // The record at stake is the maintenance cursor's, not the one selected in the book.
    if (!MayDelete(*old))
        return;
    old->DeleteOnConfirm(QStringLiteral("Delete ") + old->LfmId() + QLatin1Char('?'), QStringLiteral("Confirm Deletion"));
}

void TAddressBookForm::MaintEmptiesButtonClick(QObject*)
{
    const int removed = RemoveEmptyRecords();
    // The two tables are separate cursors, so each has to be refreshed to stop showing the removed
    // records.
    BookTable()->Refresh();
    MaintTable()->Refresh();
    qor::ui().ShowMessage(QString::number(removed) + QStringLiteral(" records removed"));
}

void TAddressBookForm::MaintBrowseButtonClick(QObject*)
{
    QORTable* book = BookTable();
    // Refreshed before the search, so that the book cursor looks among the records as maintenance
    // left them.
    book->Refresh();
    // Must come before ShowPage: leaving the page closes the maintenance table, and the ID to look
    // for is read from it.
    KeepButtonClick(MaintBrowseButton);
    ShowPage(ReturnPage ? ReturnPage : LookupPage);
}

// Edits the book's record, not the maintenance one, whose table closes as the page is left.
// ReturnPage is not changed, so OK and Cancel lead to the page from which maintenance was entered.
void TAddressBookForm::MaintEditButtonClick(QObject*) { ShowPage(EditPage); }

void TAddressBookForm::MaintPageHide(QObject*) { MaintTable()->Close(); }
