/*
 * Builds and runs the address book form for places, and offers a picker that lets other code
 * choose one place through it. The constructor creates the tables and data sources first, then the
 * pages and controls bound to them, and opens the book last. The search list and the edit page
 * share one table, so the record chosen in the list is the one being edited, while maintenance
 * works on a second places table with a linked table of cases. The table's role, its "bond",
 * steers the rest: it sets the title, narrows the list and decides which edit controls appear. A
 * caller's place data, when supplied, seeds new records and receives the chosen place on OK.
 */
#include "editors/Placeeditform.h"
#include "editors/BookReplace.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordropdowncombo.h"
#include "controls/Qorpagecontrol.h"
#include "controls/Qorrichtextbutton.h"
#include "data/ErrorText.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "data/QORTable.h"
#include "data/RecordIds.h"
#include "data/SaveTableFilter.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorlayout.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/DBImageBox.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorletter.h"
#include "records/Bondlist.h"
#include "records/NewPlaceData.h"
#include "records/Qorertable.h"
#include "records/Qorplacestable.h"
#include <QFileInfo>
#include <QLabel>
#include <exception>
#include <tuple>

namespace {
const QString kPlacePhoneMask = QStringLiteral("*3{#}-*4{#},{(*3{#}) ,*3{#}-}*3{#}-*4{#}");
const QString kPlacesTitle = QStringLiteral("Address Book: Places");
// Compared exactly, case included, with the table's role when the edit page shows, so it has to
// match the stored role text letter for letter.
const QString kFuneralHomeBond = QStringLiteral("Funeral Home");

// A blank role and "All" in any letter case both mean no restriction: "", "all" and "ALL" return
// true, "Funeral Home" returns false.
bool PlaceRoleIsAll(const QString& role)
{
    return role.isEmpty() || role.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0;
}
}  // namespace

// The order of steps matters. BuildData comes first because the controls bind to its sources,
// Build supplies the pages and buttons that BuildLookupExtras rearranges, and the combo boxes must
// exist before their lists are filled.
TPlaceEdit::TPlaceEdit(QObject* owner) : TAddressBookForm(owner)
{
    SetName(QStringLiteral("PlaceEdit"));
    setProperty("HelpContext", 7);
    Title = kPlacesTitle;
    // Named as its list names it until the book shows and knows its role.
    SetCaption(Title + QStringLiteral(" (Browse)"));
    BuildData();
    Build();
    resize(726, 720);
    BuildLookupExtras();
    BuildEditControls(EditPage);
    BuildBookkeepingPage();
    // Both names refer to the same grid widget, so a change made through one shows in the other.
    PlacesGrid = LookupGrid;
    SearchBox->SetDataSource(PlacesSource);
    LookupGrid->SetDataSource(PlacesSource);
    LookupGrid->SetColumns({{QStringLiteral("Name"), 30, QStringLiteral("Name")},
                            {QStringLiteral("Address1"), 30, QStringLiteral("Address 1")},
                            {QStringLiteral("Address2"), 30, QStringLiteral("Address 2")},
                            {QStringLiteral("City"), 30},
                            {QStringLiteral("State"), 2},
                            {QStringLiteral("Zip"), 10},
                            {QStringLiteral("Contact"), 40},
                            {QStringLiteral("Phone"), 14}});
    MaintGrid->SetDataSource(MaintPlacesSource);
    MaintErGrid->SetDataSource(MaintErSource);
    InstructionMemo->setHtml(QStringLiteral("<b>Search for an existing place in the box below.<br>"
                                            "Or select a place already on the list and click the 'OK' button.<br>"
                                            "Or enter a new place with the 'New' button.</b>"));
    Letter->SetLetterFilter(QStringLiteral("Letters|*.ltr"));
    Letter->SetTableAddress(Places);
    Letter->SetLoop1Table(Places);
    Letter->SetLoop1ButtonCaption(QStringLiteral("Place"));
    Letter->setProperty("HelpContext", 260);
    SetNoBrowse(false);
    SetAllowFilterChange(true);
    // The same list of roles feeds both combo boxes, in the same order.
    QORBondList bonds(QStringLiteral("place"));
    QStringList names;
    for (int i = 0; i < bonds.Bonds->Count(); ++i)
        names << bonds.Bonds->Strings(i);
    // The filter list gets a blank entry in front, which FilterComboChange reads as every kind of
    // place. The record's own type list has no such entry.
    FilterCombo->SetItemTexts(QStringList{QString()} + names);
    BondCombo->SetItemTexts(names);
    Places->Open();
    // These field pointers are looked up once, after the table is open, and kept for the form's
    // life. Each can be null if the table lacks the field, which is why SelectPlace tests PlacesID
    // before reading it.
    PlacesID = Places->FindField(QStringLiteral("ID"));
    PlacesName = Places->FindField(QStringLiteral("Name"));
    PlacesCityState = Places->FindField(QStringLiteral("CityState"));
    PlacesLocationNo = Places->FindField(QStringLiteral("LocationNo"));
    Letter->SetLoop1Field(PlacesName);
    // Built in code rather than streamed with the form, and with no loaded step run over the whole
    // form: the letter panel's runs once its properties are set.
    Letter->Loaded();
}

// The filter guard puts the table's filter back before the table goes with the form.
TPlaceEdit::~TPlaceEdit() { FilterGuard.reset(); }

// Creates the tables with the form as owner, and the sources that the controls attach to later.
// Nothing is opened here: the constructor opens Places, and MaintOpened opens the case table.
void TPlaceEdit::BuildData()
{
    Places = new QORPlacesTable(this);
    Places->SetName(QStringLiteral("Places"));
    Places->SetIndexName(QStringLiteral("NAME"));
    PlacesSource = new TDataSource(this);
    PlacesSource->setObjectName(QStringLiteral("PlacesSource"));
    PlacesSource->SetDataSet(Places);
    // Maintenance has a table object of its own, with its own role and filter settings, so the
    // role picked on the search page is not applied to it by this form.
    MaintPlacesTable = new QORPlacesTable(this);
    MaintPlacesTable->SetName(QStringLiteral("MaintPlacesTable"));
    MaintPlacesTable->SetIndexName(QStringLiteral("NAME"));
    MaintPlacesSource = new TDataSource(this);
    MaintPlacesSource->SetDataSet(MaintPlacesTable);
    MaintErTable = new QORErTable(this);
    MaintErTable->SetName(QStringLiteral("MaintErTable"));
    // Links the case rows to the current maintenance place: with place 25 selected, the rows
    // listed are those whose PERSONID is 25.
    MaintErTable->SetMaster(QStringLiteral("PERSONID"), MaintPlacesSource, QStringLiteral("ID"));
    MaintErSource = new TDataSource(this);
    MaintErSource->SetDataSet(MaintErTable);
}

void TPlaceEdit::BuildLookupExtras()
{
    QWidget* left = LookupPage->findChild<QWidget*>(QStringLiteral("LeftPanel"));
    left->resize(left->width(), 680);
    // The filter's label and box run from 176 to 218, which is 42 pixels; shifting every button by
    // 48 leaves a small gap beneath them.
    LookupGrid->resize(LookupGrid->width(), 680);
    // The type filter sits under the search box; the buttons move down to make room.
    for (BusyButton* button : {OkButton, NewButton, DeleteButton, EditButton, LetterButton, MaintenanceButton,
                               EnvelopeButton, LabelButton, CloneButton, CancelButton})
        button->move(button->x(), button->y() + 48);
    FilterComboLabel = new QLabel(QStringLiteral("Type of Place"), left);
    FilterComboLabel->setObjectName(QStringLiteral("FilterComboLabel"));
    FilterComboLabel->setGeometry(4, 176, 224, 18);
    FilterCombo = new QORDBComboBox(left);
    FilterCombo->SetName(QStringLiteral("FilterCombo"));
    FilterCombo->SetStyle(TwwDBComboBox::csDropDown);
    FilterCombo->setGeometry(4, 194, 224, 24);
    // Qt sends this signal for changes made by code as well as by the user, so filling the list
    // can already run the handler. Places and Pages must therefore exist before the list is
    // filled.
    connect(FilterCombo, &QComboBox::currentTextChanged, this, [this] { FilterComboChange(FilterCombo); });
    qor::SetVisibleFlag(LetterButton, true);
    qor::SetVisibleFlag(CloneButton, false);
    BookkeepingButton = new BusyButton(left, QStringLiteral("&Bookkeeping"));
    BookkeepingButton->SetName(QStringLiteral("BookkeepingButton"));
    // Bookkeeping takes the spot of the hidden Clone button. The position is read after the
    // buttons have moved down; read earlier, it would be 48 pixels too high.
    BookkeepingButton->setGeometry(CloneButton->geometry());
    BookkeepingButton->SetPermissions(QorPermissionSet{PermitBooks});
    BookkeepingButton->Allow(QorUserPassword);
    BookkeepingButton->Allow(QorTechnicianPassword);
    BookkeepingButton->OnClick = [this] { BookkeepingButtonClick(BookkeepingButton); };
    // The four labels stack below Cancel in steps of 20. With Cancel at y 500 they land at 536,
    // 556, 576 and 596.
    int y = CancelButton->y() + 36;
    // Each entry holds the address of a member pointer, so the loop stores the new label straight
    // into the form's field.
    for (auto [label, name, caption] : {std::tuple{&NewBondLabel, "NewBondLabel", "Type: "},
                                        std::tuple{&NewNameLabel, "NewNameLabel", "Seeking: "},
                                        std::tuple{&NewAddressLabel, "NewAddressLabel", "Address:"},
                                        std::tuple{&NewCityLabel, "NewCityLabel", "City: "}}) {
        *label = new QLabel(QLatin1String(caption), left);
        (*label)->setObjectName(QLatin1String(name));
        (*label)->setGeometry(4, y, 224, 18);
        y += 20;
    }
}

// Makes a caption with a bound edit box under it. The pair is 42 pixels high (18 plus 24), so rows
// placed 48 apart keep a gap of 6.
TwwDBEdit* TPlaceEdit::Edit(QWidget* page, TDataSource* source, const char* name, const QString& label,
                            const QString& field, int x, int y, int width)
{
    auto* caption = new QLabel(label, page);
    // The caption is named after its box with "Label" added. BuildEditControls relies on this to
    // find the Location No caption again.
    caption->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    caption->setGeometry(x, y, width, 18);
    auto* edit = new TwwDBEdit(page);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y + 18, width, 24);
    edit->SetDataSource(source);
    edit->SetDataField(field);
    return edit;
}

// Same layout as Edit, but with a list attached: list chooses what the combo offers, while field
// is the column it reads and writes. The caption gets no object name, so it cannot be looked up by
// name later.
QORDropDownCombo* TPlaceEdit::DropDown(QWidget* page, TDataSource* source, const char* name, const QString& label,
                                       const QString& field, const QString& list, int x, int y, int width)
{
    auto* caption = new QLabel(label, page);
    caption->setGeometry(x, y, width, 18);
    auto* combo = new QORDropDownCombo(page);
    combo->setObjectName(QLatin1String(name));
    combo->setGeometry(x, y + 18, width, 24);
    combo->SetFilter(list);
    combo->SetDataSource(source);
    combo->SetDataField(field);
    return combo;
}

void TPlaceEdit::BuildEditControls(QWidget* page)
{
    EmptyRecLabel->setText(QStringLiteral("Enter Place Name  & Details As Needed"));
    TDataSource* source = PlacesSource;
    NameEdit = Edit(page, source, "NameEdit", QStringLiteral("Name"), QStringLiteral("Name"), 8, 32, 330);
    ContactEdit = Edit(page, source, "ContactEdit", QStringLiteral("Contact"), QStringLiteral("Contact"), 344, 32, 330);
    Address1Edit = Edit(page, source, "Address1Edit", QStringLiteral("Address 1"), QStringLiteral("Address1"), 8, 80, 330);
    Address2Edit = Edit(page, source, "Address2Edit", QStringLiteral("Address 2"), QStringLiteral("Address2"), 344, 80, 330);
    CityDropDown = DropDown(page, source, "CityDropDown", QStringLiteral("City"), QStringLiteral("City"),
                            QStringLiteral("City"), 8, 128, 200);
    StateDropDown = DropDown(page, source, "StateDropDown", QStringLiteral("State"), QStringLiteral("State"),
                             QStringLiteral("State"), 216, 128, 80);
    ZipCombo = DropDown(page, source, "ZipCombo", QStringLiteral("Zip"), QStringLiteral("Zip"), QStringLiteral("Zip"),
                        304, 128, 100);
    CountyDropDown = DropDown(page, source, "CountyDropDown", QStringLiteral("County (if needed)"),
                              QStringLiteral("County"), QStringLiteral("County"), 412, 128, 150);
    PhoneEdit = Edit(page, source, "PhoneEdit", QStringLiteral("Phone"), QStringLiteral("Phone"), 8, 176, 140);
    FaxEdit = Edit(page, source, "FaxEdit", QStringLiteral("Fax"), QStringLiteral("Fax"), 156, 176, 140);
    CellEdit = Edit(page, source, "CellEdit", QStringLiteral("Cell"), QStringLiteral("Cell"), 304, 176, 140);
    // One mask serves all three numbers, so a change to the constant alters phone, fax and cell
    // entry together.
    for (TwwDBEdit* phone : {PhoneEdit, FaxEdit, CellEdit})
        phone->SetPictureMask(kPlacePhoneMask);
    EmailEdit = Edit(page, source, "EmailEdit", QStringLiteral("Email"), QStringLiteral("Email"), 452, 176, 222);
    LicenseEdit = Edit(page, source, "LicenseEdit", QStringLiteral("License (if needed)"), QStringLiteral("License"),
                       8, 224, 140);
    ExtraEdit = Edit(page, source, "ExtraEdit", QStringLiteral("Extra Information"), QStringLiteral("Extra"), 156, 224,
                     330);
    ExtraEdit->setToolTip(QStringLiteral("Extra Info (eg. Fax/Email/etc.)"));
    LocationNoEdit = Edit(page, source, "LocationNoEdit", QStringLiteral("Location No"), QStringLiteral("LocationNo"),
                          494, 224, 100);
    // Edit returns the box alone, so the caption is fetched by its derived name. It is kept
    // because EditPageShowing shows and hides it along with the box.
    LocationNoLabel = page->findChild<QLabel*>(QStringLiteral("LocationNoEditLabel"));
    BondComboLabel = new QLabel(QStringLiteral("Type of Place"), page);
    BondComboLabel->setObjectName(QStringLiteral("BondComboLabel"));
    BondComboLabel->setGeometry(8, 272, 200, 18);
    BondCombo = new QORDBComboBox(page);
    BondCombo->SetName(QStringLiteral("BondCombo"));
    BondCombo->setGeometry(8, 290, 200, 24);
    BondCombo->SetDataSource(source);
    BondCombo->SetDataField(QStringLiteral("Bond"));
    NotesButton = new QorRichTextButton(page);
    NotesButton->SetName(QStringLiteral("NotesButton"));
    NotesButton->setText(QStringLiteral("&Notes"));
    NotesButton->setGeometry(216, 290, 100, 28);
    NotesButton->SetDataSource(source);
    LogoImageBox = new qor::DBImageBox(page);
    LogoImageBox->setObjectName(QStringLiteral("LogoImageBox"));
    LogoImageBox->setGeometry(8, 330, 560, 220);
    LogoImageBox->SetDataSource(source);
    LogoImageBox->SetDataField(QStringLiteral("LogoImage"));
    LogoImageBox->PictureFolder = InClipartDir();
    // A bare number beside the logo's toolbar says nothing: each carries its label.
    IDText = LabelledText(page, "IDText", QStringLiteral("ID"), 330);
    // Starts as a second ID display; BookShown switches it to OldID when the table has that field.
    DBText2 = LabelledText(page, "DBText2", QStringLiteral("ID"), 350);
    // The logo box ends at 330 + 220 = 550, so the buttons go to 600 to stay clear of it.
    EditOkButton->move(EditOkButton->x(), 600);
    EditCancelButton->move(EditCancelButton->x(), 600);
}

// Makes a caption and a bound read-out side by side: the caption spans 576 to 624 and the text
// starts at 628. Both must be named and share a parent before ShowLabelledField is called, because
// it finds the caption by name.
TDBText* TPlaceEdit::LabelledText(QWidget* page, const char* name, const QString& field, int y)
{
    auto* caption = new QLabel(page);
    caption->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    caption->setGeometry(576, y, 48, 18);
    auto* text = new TDBText(page);
    text->SetName(QLatin1String(name));
    text->setGeometry(628, y, 60, 18);
    text->SetDataSource(PlacesSource);
    ShowLabelledField(text, field);
    return text;
}

// Changes the displayed column and its caption together so the two can't disagree. The text must
// come from LabelledText: the caption is found as a sibling named after it and is used without a
// null check.
void TPlaceEdit::ShowLabelledField(TDBText* text, const QString& field)
{
    text->SetDataField(field);
    auto* caption = text->parentWidget()->findChild<QLabel*>(text->objectName() + QStringLiteral("Label"));
    caption->setText(field == QLatin1String("OldID") ? QStringLiteral("Old ID:") : QStringLiteral("ID:"));
}

// Controls whether the user sees the type filter. Hiding it leaves the table's role and filter as
// they are, so SelectPlace can hide the box and still set the role itself.
void TPlaceEdit::SetAllowFilterChange(bool allow)
{
    AllowFilterChange = allow;
    qor::SetVisibleFlag(FilterCombo, allow);
    qor::SetVisibleFlag(FilterComboLabel, allow);
}

// Data -----------------------------------------------------------------------------------------

QORTable* TPlaceEdit::BookTable() const { return qobject_cast<QORTable*>(PlacesSource->DataSet()); }

QORTable* TPlaceEdit::MaintTable() const { return MaintPlacesTable; }

// Returns the ID of the current record in the main book, or 0 when the table has no ID field.
int TPlaceEdit::PlaceId() const
{
    const TField* id = Places->FindField(QStringLiteral("ID"));
    return id ? id->AsInteger() : 0;
}

void TPlaceEdit::UpdateTitle()
{
    const QString role = Places->GetBond();
    // A role appears in the title only while the filter is on. "Funeral Home" gives "Address Book:
    // Funeral Home"; the same role with the filter off gives the general title. The window caption
    // is set separately by the callers that need it.
    Title = Places->Filtered() && !PlaceRoleIsAll(role) ? QStringLiteral("Address Book: ") + role : kPlacesTitle;
}

// Refuses to delete a place that other records still point to, and tells the user how many there
// are of each kind.
bool TPlaceEdit::MayDelete(QORTable& table)
{
    const TField* idField = table.FindField(QStringLiteral("ID"));
    const int id = idField ? idField->AsInteger() : 0;
    // An ID of 0, or no ID field at all, has nothing to look up, so deletion is allowed without
    // querying.
    if (id == 0)
        return true;
    const int services = SqlIdInUse(QStringLiteral("PersonEr"), QStringLiteral("PersonId"), id, 0);
    const int atneed = SqlIdInUse(QStringLiteral("atneed"), QStringLiteral("LocationId"), id, 0);
    const int preneed = SqlIdInUse(QStringLiteral("preneed"), QStringLiteral("LocationId"), id, 0);
    // All three counts must be zero. A place with 0 services, 2 atneed contracts and 0 preneed
    // contracts is kept, and the message lists all three numbers.
    if (services == 0 && atneed == 0 && preneed == 0)
        return true;
    qor::ui().ShowMessage(
        QStringLiteral("This Place appears in %1 services, %2 atneed contracts and %3 preneed contracts. ")
            .arg(services)
            .arg(atneed)
            .arg(preneed) +
        QStringLiteral("\n\nUser the Maintenance button to replace this record instead."));
    return false;
}

bool TPlaceEdit::ConfirmDelete()
{
    // Any answer other than OK counts as a refusal, including closing the box.
    return qor::ui().MessageBox(DeleteQuestion(), QStringLiteral("Confirm"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Contracts, case links and bookkeeping rows move together or not at all.
bool TPlaceEdit::ReplaceReferences(int keepId, int oldId)
{
    // The message names the places in the opposite order to the parameters: keepId 12 and oldId 40
    // give "Replacing place 40 with place 12 failed". The steps capture both IDs by reference, so
    // they are meant to run within this call.
    return qor::RunReplaceSteps(QStringLiteral("Replacing place %1 with place %2 failed. Every change was undone; "
                                               "both places are as they were.")
                                    .arg(oldId)
                                    .arg(keepId),
                                {[&] { return SqlPlacesUpdateContract(keepId, oldId); },
                                 [&] { return SqlPlacesUpdateEr(keepId, oldId); }});
}

int TPlaceEdit::RemoveEmptyRecords() { return SqlRemoveEmptyPlaces(nullptr); }

void TPlaceEdit::FillNewRecord(const QString& searchText)
{
    // Fills a freshly inserted record in the main book. The typed search text becomes the name
    // first; if a caller supplied place data, its name then replaces that text and its other
    // details follow. The caller's ID is not copied.
    QORTable* table = BookTable();
    const auto set = [table](const char* field, const QString& text) {
        // Fields the table doesn't have are skipped, so one missing column doesn't stop the others
        // from being filled.
        if (TField* target = table->FindField(QLatin1String(field)))
            target->SetAsString(text);
    };
    set("Name", searchText);
    if (!NewPlace)
        return;
    set("Bond", NewPlace->Bond);
    set("Name", NewPlace->Name);
    set("Address1", NewPlace->Address1);
    set("Address2", NewPlace->Address2);
    set("City", NewPlace->City);
    set("County", NewPlace->County);
    set("State", NewPlace->State);
    set("Zip", NewPlace->Zip);
    set("Phone", NewPlace->Phone);
    set("License", NewPlace->License);
}

// Blocks saving unless the name has something besides white space: "   " is refused just like an
// empty name, and so is a table without a Name field.
bool TPlaceEdit::MayPost(QORTable& table)
{
    const TField* name = table.FindField(QStringLiteral("Name"));
    if (name && !name->AsString().trimmed().isEmpty())
        return true;
    qor::ui().ShowMessage(QStringLiteral("Can't save without a name"));
    return false;
}

// Showing ----------------------------------------------------------------------------------

void TPlaceEdit::BookShown()
{
    // Made on the first show and kept through later ones, so showing the form again doesn't
    // replace the filter state already being held.
    if (!FilterGuard)
        FilterGuard = std::make_unique<SaveTableFilter>(Places);
    // These fields stay in the table and can still be read by code; they are merely kept out of
    // view. The ID column is shown only while a debugger is attached.
    Places->MakeFieldInvisible(QStringLiteral("CityStateZip"));
    Places->MakeFieldInvisible(QStringLiteral("NameAndAddress"));
    Places->MakeFieldInvisible(QStringLiteral("FullAddress"));
    Places->ChangeFieldVisible(QStringLiteral("ID"), qor::ui().DebuggerAttached());
    // If the bookkeeping table has not been created yet, an empty set of its files is copied into
    // place first.
    if (BooksTable && !BooksTable->TableExists())
        CopyEmptyData(QStringLiteral("books.*"), qfoReplace, nullptr);
    if (Places->FindField(QStringLiteral("OldID")))
        ShowLabelledField(DBText2, QStringLiteral("OldID"));
    // Clears the starting captions on every show, so a form opened without caller data displays no
    // leftover prompts.
    for (QLabel* label : {NewBondLabel, NewNameLabel, NewAddressLabel, NewCityLabel})
        label->clear();
    if (NewPlace) {
        NewBondLabel->setText(NewPlace->Bond);
        NewNameLabel->setText(NewPlace->Name);
        NewAddressLabel->setText(NewPlace->Address1);
        NewCityLabel->setText(NewPlace->License);
    }
    UpdateTitle();
    // On the other pages the caption is left alone, since "(Browse)" describes the search list.
    if (Pages->currentWidget() == LookupPage)
        SetCaption(Title + QStringLiteral(" (Browse)"));
    // With no records to browse, the form goes straight to entering one. The prompt names the role
    // when there is one, as in "Enter Funeral Home Information As Needed".
    if (Places->NoRecords()) {
        const QString role = Places->GetBond();
        EmptyRecLabel->setText(PlaceRoleIsAll(role)
                                   ? QStringLiteral("Enter Place Information As Needed")
                                   : QStringLiteral("Enter ") + role + QStringLiteral(" Information As Needed"));
        // The return page is set before Insert so it is already in place when the table enters
        // insert mode.
        ReturnPage = LookupPage;
        Places->Insert();
        SetNoBrowse(true);
    }
}

void TPlaceEdit::EditPageShowing()
{
    UpdateTitle();
    const QString role = Places->GetBond();
    const bool noRole = role.isEmpty();
    // The type of place can be chosen only when the book has no fixed role; otherwise the role
    // already settles it. Testing for an empty string is enough for the filter box, because
    // FilterComboChange stores "All" as an empty role.
    qor::SetVisibleFlag(BondComboLabel, noRole);
    qor::SetVisibleFlag(BondCombo, noRole);
    const bool funeralHome = role == kFuneralHomeBond;
    // A book open on every kind of place keeps the button for the funeral homes among them.
    BookkeepingButton->setEnabled(funeralHome || noRole);
    // The location number and its caption appear for a book fixed on funeral homes, and stay
    // hidden when the role is empty.
    qor::SetVisibleFlag(LocationNoEdit, funeralHome);
    qor::SetVisibleFlag(LocationNoLabel, funeralHome);
    NameEdit->setFocus();
}

// Applies the chosen type to the list. Blank or "All" turns filtering off; any other text becomes
// the role and turns it on.
void TPlaceEdit::FilterComboChange(QObject*)
{
    const QString text = FilterCombo->Text();
    if (PlaceRoleIsAll(text)) {
        // The filter goes off before the role is cleared, and in the other branch the role is set
        // before the filter goes on, so this handler doesn't switch filtering on while the
        // previous role is still set.
        Places->SetFiltered(false);
        Places->SetBond(QString());
    } else {
        Places->SetBond(text);
        Places->SetFiltered(true);
    }
    UpdateTitle();
    if (Pages->currentWidget() == LookupPage)
        SetCaption(Title + QStringLiteral(" (Browse)"));
}

// The exported picker ------------------------------------------------------------------------

bool SelectPlace(NewPlaceData& place)
{
    // Starting as cancelled means an error before the dialog closes is reported to the caller as
    // no selection, after the message has been shown.
    int result = mrCancel;
    try {
        auto form = std::make_unique<TPlaceEdit>();
        // The form keeps a pointer to the caller's data, not a copy. That holds because the form
        // is destroyed at the end of the try block, while the caller's object is still alive.
        form->NewPlace = &place;
        form->SetAllowFilterChange(false);
        // The role is fixed from the request before the dialog opens, and with the filter box
        // hidden the user can't switch to another type there.
        form->Places->SetBond(place.Bond);
        form->Places->FindPlace(place);
        result = form->ShowModal();
        // The chosen record is copied back on OK alone, and while the form still exists, since its
        // table goes with it.
        if (result == mrOk) {
            QORPlacesTable* chosen = form->Places;
            const auto text = [chosen](const char* field) {
                const TField* source = chosen->FindField(QLatin1String(field));
                // A column missing from the table yields an empty string, which overwrites
                // whatever the caller had in that member.
                return source ? source->AsString() : QString();
            };
            // The caller gets 0 as the ID when the table has no ID field.
            place.ID = form->PlacesID ? form->PlacesID->AsInteger() : 0;
            place.Bond = text("Bond");
            place.Name = text("Name");
            place.Address1 = text("Address1");
            place.Address2 = text("Address2");
            place.City = text("City");
            place.County = text("County");
            place.State = text("State");
            place.Zip = text("Zip");
            place.Phone = text("Phone");
            place.License = text("License");
        }
    } catch (...) {
        qor::ui().ShowMessage(ErrorText(std::current_exception()));
    }
    return result == mrOk;
}

// The roles grid of the maintenance page lists the chosen record's cases.
void TPlaceEdit::MaintOpened() { MaintErTable->Open(); }
