/*
 * Runs the address book of professionals: browsing and filtering by role, editing, merging
 * duplicates and picking one for another record. The constructor makes the tables and sources,
 * lets the base book build its pages, adds this book's controls and opens the main table. After
 * that the overrides supply what is particular to professionals, such as delete checks, new record
 * values and captions. The table's bond is the shared state for the role: FilterComboChange or
 * SelectProfessional sets it, and titles, columns and the type combo follow it through Role().
 * SelectProfessional runs the whole form as a modal picker and copies the result back on OK.
 */
#include "editors/Professionaleditform.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordropdowncombo.h"
#include "controls/Qorpagecontrol.h"
#include "controls/Qorrichtextbutton.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/RecordIds.h"
#include "editors/BookReplace.h"
#include "editors/PersonBook.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstrings.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TMemoField.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorletter.h"
#include "records/Bondlist.h"
#include "records/Qorertable.h"
#include "records/Qorprofessionaltable.h"
#include <QLabel>
#include <utility>
#include <exception>
#include <memory>

namespace {
// The commas separate the accepted forms, and # stands for a digit: 555-0142, (212) 555-0142 or
// 212-555-0142.
const QString kProfessionalPhoneMask = QStringLiteral("*3{#}-*4{#},{(*3{#}) ,*3{#}-}*3{#}-*4{#}");
const QString kProfessionalsTitle = QStringLiteral("Address Book: Professionals");

QLabel* ProfessionalBookLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(x, y, width, 18);
    return label;
}
}  // namespace

// The parts are set up in a fixed order: sources, pages, this book's controls, then the lists, and
// the table is opened near the end.
TProfessionalEdit::TProfessionalEdit(QObject* owner) : TAddressBookForm(owner)
{
    SetName(QStringLiteral("ProfessionalEdit"));
    setProperty("HelpContext", 7);
    Title = kProfessionalsTitle;
    // Named as its list names it until the book shows and knows its role.
    SetCaption(Title + QStringLiteral(" (Browse)"));
    // Comes before any control is made, since controls are bound to these sources. The grids, the
    // search box and the pages used below have to be there first, which is why they follow Build.
    BuildData();
    Build();
    // A second name for the base book's lookup grid, not another grid.
    ProfessionalGrid = LookupGrid;
    ProfessionalGrid->SetName(QStringLiteral("ProfessionalGrid"));
    // Its few columns show side by side, each title whole, rather than the first one taking the
    // grid's width.
    ProfessionalGrid->SetFitColumnsToWidth(true);
    qor::SetVisibleFlag(LetterButton, true);
    BuildLookupExtras();
    BuildEditControls(EditPage);
    BuildMaintExtras();
    SearchBox->SetDataSource(ProfessionalSource);
    ProfessionalGrid->SetDataSource(ProfessionalSource);
    MaintGrid->SetDataSource(MaintProfSource);
    MaintErGrid->SetDataSource(MaintErSource);
    InstructionMemo->setPlainText(QStringLiteral("\u2022 Search for an existing person in the search box below.\n"
                                                 "\u2022 Select a person already on the list\n"
                                                 "\u2022 and click the 'OK' button.\n"
                                                 "\u2022 Or enter a new person with the 'New' button."));
    Letter->SetLetterFilter(QStringLiteral("Letters|*.ltr"));
    Letter->SetDateFormat(QStringLiteral("mmmm d, yyyy"));
    Letter->setProperty("HelpContext", 260);
    // The edit page's OK posts without looking at the table's state first.
    EditOkButton->OnClick = [this] { EditOkButtonClick(EditOkButton); };
    const QORBondList bonds(QStringLiteral("professional"));
    // The blank entry is the way back to every role, since FilterComboChange takes empty text as
    // no filter. BondCombo gets no such entry, because there the choice is stored in the record.
    FilterCombo->AddItem(QString());
    for (int i = 0; i < bonds.Bonds->Count(); ++i) {
        FilterCombo->AddItem(bonds.Bonds->Strings(i));
        BondCombo->AddItem(bonds.Bonds->Strings(i));
    }
    FilterCombo->OnChange = [this](QObject* sender) { FilterComboChange(sender); };
    // Opened before the field pointers are looked up, as a table's fields can be counted on once
    // it is open.
    Professional->Open();
    BindFieldObjects();
    // Built in code rather than streamed with the form, and with no loaded step run over the whole
    // form: the letter panel's runs once its properties are set.
    Letter->Loaded();
}

TProfessionalEdit::~TProfessionalEdit() = default;

// Two tables list professionals so that the maintenance page can hold two positions at once: the
// record to keep is the current row of Professional, the one to replace is the current row of
// MaintProfTable. With a single table, choosing one would move the other.
void TProfessionalEdit::BuildData()
{
    Professional = new QORProfessionalTable(this);
    Professional->SetName(QStringLiteral("Professional"));
    Professional->SetIndexName(QStringLiteral("NAME"));
    ProfessionalSource = new TDataSource(this);
    ProfessionalSource->setObjectName(QStringLiteral("ProfessionalSource"));
    ProfessionalSource->SetDataSet(Professional);
    MaintProfTable = new QORProfessionalTable(this);
    MaintProfTable->SetName(QStringLiteral("MaintProfTable"));
    MaintProfTable->SetIndexName(QStringLiteral("NAME"));
    MaintProfSource = new TDataSource(this);
    MaintProfSource->setObjectName(QStringLiteral("MaintProfSource"));
    MaintProfSource->SetDataSet(MaintProfTable);
    MaintErTable = new QORErTable(this);
    MaintErTable->SetName(QStringLiteral("MaintErTable"));
    // Follows the record to be replaced, matching PERSONID to its ID, so the roles grid shows the
    // cases that a replacement would affect.
    MaintErTable->SetMaster(QStringLiteral("PERSONID"), MaintProfSource, QStringLiteral("ID"));
    MaintErSource = new TDataSource(this);
    MaintErSource->setObjectName(QStringLiteral("MaintErSource"));
    MaintErSource->SetDataSet(MaintErTable);
}

// The pointers refer to fields that belong to Professional and must not be deleted. A field the
// table lacks leaves its pointer null.
void TProfessionalEdit::BindFieldObjects()
{
    ProfessionalID = Professional->FindField(QStringLiteral("ID"));
    ProfessionalLastFirstMiddle = Professional->FindField(QStringLiteral("LastFirstMiddle"));
    ProfessionalFirstMiddleLast = Professional->FindField(QStringLiteral("FirstMiddleLast"));
    ProfessionalFirstName = Professional->FindField(QStringLiteral("FirstName"));
    ProfessionalMiddleName = Professional->FindField(QStringLiteral("MiddleName"));
    ProfessionalLastName = Professional->FindField(QStringLiteral("LastName"));
    ProfessionalCityState = Professional->FindField(QStringLiteral("CityState"));
}

void TProfessionalEdit::BuildLookupExtras()
{
    // The filter and the sought person's labels go on the same panel as the search box, below it.
    QWidget* left = SearchBox->parentWidget();
    FilterComboLabel = ProfessionalBookLabel(left, "FilterComboLabel", QStringLiteral("Type of Professional"), 4, 500, 224);
    FilterCombo = new QORDBComboBox(left);
    FilterCombo->SetName(QStringLiteral("FilterCombo"));
    // This style also lets the user type a role that is not in the list, and FilterComboChange
    // takes any such text as the bond.
    FilterCombo->SetStyle(csDropDown);
    FilterCombo->setGeometry(4, 518, 224, 24);
    // The starting texts of these four labels do not last: ShowSoughtProfessional clears them when
    // the book is shown.
    NewBondLabel = ProfessionalBookLabel(left, "NewBondLabel", QStringLiteral("Type: "), 4, 546, 224);
    NewNameLabel = ProfessionalBookLabel(left, "NewNameLabel", QStringLiteral("Seeking: "), 4, 562, 224);
    NewAddressLabel = ProfessionalBookLabel(left, "NewAddressLabel", QStringLiteral("Address:"), 4, 578, 224);
    NewLicenseLabel = ProfessionalBookLabel(left, "NewLicenseLabel", QStringLiteral("License: "), 4, 594, 224);
}

void TProfessionalEdit::BuildMaintExtras()
{
    ProfessionalBookLabel(MaintPage, "KeepLabel", QStringLiteral("Keep This Person"), 4, 4, 300);
    ProfessionalBookLabel(MaintPage, "ReplaceLabel", QStringLiteral("Replace/Delete This Person"), 204, 118, 300);
    int x = 4;
    for (const char* field : {"LastFirstMiddle", "Address1", "Address2", "City", "State", "Zip", "ID"}) {
        auto* text = new TDBText(MaintPage);
        text->SetName(QStringLiteral("Keep") + QLatin1String(field) + QStringLiteral("Text"));
        text->setGeometry(x, 24 + (x > 400 ? 24 : 0), 190, 18);
        // Reads the main table, so these texts describe the record that will be kept, while the
        // bond below belongs to the one that will be replaced.
        text->SetDataSource(ProfessionalSource);
        text->SetDataField(QLatin1String(field));
        x = x > 400 ? 4 : x + 196;
    }
    auto* bondLabel = ProfessionalBookLabel(MaintPage, "MaintBondLabel", QStringLiteral("Bond"), 4, 96, 100);
    (void)bondLabel;
    MaintBondEdit = new TwwDBEdit(MaintPage);
    MaintBondEdit->setObjectName(QStringLiteral("MaintBondEdit"));
    MaintBondEdit->setGeometry(4, 114, 190, 24);
    // Here to compare roles before replacing, not to change them.
    MaintBondEdit->setReadOnly(true);
    MaintBondEdit->SetDataSource(MaintProfSource);
    MaintBondEdit->SetDataField(QStringLiteral("Bond"));
}

// Puts a label above an edit on the edit page, bound to one field. The label is named after the
// edit ("PhoneEdit" gives "PhoneEditLabel"), and the edit starts 18 below it, so a pair is 42 high
// and fits the 48 step between rows.
TwwDBEdit* TProfessionalEdit::Edit(const char* name, const QString& label, const QString& field, int x, int y, int width)
{
    ProfessionalBookLabel(EditPage, (QByteArray(name) + "Label").constData(), label, x, y, width);
    auto* edit = new TwwDBEdit(EditPage);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y + 18, width, 24);
    edit->SetDataSource(ProfessionalSource);
    edit->SetDataField(field);
    return edit;
}

// Laid out and named like Edit, with a drop-down. The list names the set of choices to offer,
// separately from the field that stores the choice.
QORDropDownCombo* TProfessionalEdit::DropDown(const char* name, const QString& label, const QString& field,
                                              const QString& list, int x, int y, int width)
{
    ProfessionalBookLabel(EditPage, (QByteArray(name) + "Label").constData(), label, x, y, width);
    auto* combo = new QORDropDownCombo(EditPage);
    combo->setObjectName(QLatin1String(name));
    combo->setGeometry(x, y + 18, width, 24);
    combo->SetFilter(list);
    combo->SetDataSource(ProfessionalSource);
    combo->SetDataField(field);
    return combo;
}

// The page passed in is not used, as the helpers place their controls on EditPage directly.
void TProfessionalEdit::BuildEditControls(QWidget*)
{
    EmptyRecLabel->setText(QStringLiteral("Enter Professional Name  & Details As Needed"));
    LastNameEdit = Edit("LastNameEdit", QStringLiteral("Last Name"), QStringLiteral("LastName"), 8, 32, 170);
    FirstNameEdit = Edit("FirstNameEdit", QStringLiteral("First"), QStringLiteral("FirstName"), 186, 32, 150);
    MiddleNameEdit = Edit("MiddleNameEdit", QStringLiteral("Middle"), QStringLiteral("MiddleName"), 344, 32, 150);
    // Labels and fields differ in places: "Title" edits Prefix, "Ending" edits Suffix and
    // "Business Name" edits InstitutionName.
    TitleDropDown = DropDown("TitleDropDown", QStringLiteral("Title"), QStringLiteral("Prefix"), QStringLiteral("Prefix"),
                             502, 32, 100);
    SuffixDropDown = DropDown("SuffixDropDown", QStringLiteral("Ending"), QStringLiteral("Suffix"),
                              QStringLiteral("Suffix"), 610, 32, 100);
    BusinessName = Edit("BusinessName", QStringLiteral("Business Name"), QStringLiteral("InstitutionName"), 8, 80, 330);
    Address1Edit = Edit("Address1Edit", QStringLiteral("Address1"), QStringLiteral("Address1"), 8, 128, 330);
    Address2Edit = Edit("Address2Edit", QStringLiteral("Address2"), QStringLiteral("Address2"), 344, 128, 330);
    CityDropDown = DropDown("CityDropDown", QStringLiteral("City"), QStringLiteral("City"), QStringLiteral("City"), 8, 176, 200);
    StateDropDown = DropDown("StateDropDown", QStringLiteral("State"), QStringLiteral("State"), QStringLiteral("State"),
                             216, 176, 80);
    ZipCombo = DropDown("ZipCombo", QStringLiteral("Zip"), QStringLiteral("Zip"), QStringLiteral("Zip"), 304, 176, 100);
    CountyDropDown = DropDown("CountyDropDown", QStringLiteral("County"), QStringLiteral("County"),
                              QStringLiteral("County"), 412, 176, 150);
    PhoneEdit = Edit("PhoneEdit", QStringLiteral("Phone"), QStringLiteral("Phone"), 8, 224, 140);
    FaxEdit = Edit("FaxEdit", QStringLiteral("Fax"), QStringLiteral("Fax"), 156, 224, 140);
    CellEdit = Edit("CellEdit", QStringLiteral("Cell"), QStringLiteral("Cell"), 304, 224, 140);
    for (TwwDBEdit* phone : {PhoneEdit, FaxEdit, CellEdit})
        phone->SetPictureMask(kProfessionalPhoneMask);
    EmailEdit = Edit("EmailEdit", QStringLiteral("Email"), QStringLiteral("Email"), 8, 272, 330);
    ExtraEdit = Edit("ExtraEdit", QStringLiteral("Extra"), QStringLiteral("Extra"), 344, 272, 330);
    for (TwwDBEdit* extra : {EmailEdit, ExtraEdit})
        extra->setToolTip(QStringLiteral("Extra Info (Email/Web/etc.)"));
    LicenseEdit = Edit("LicenseEdit", QStringLiteral("License (If Needed)"), QStringLiteral("License"), 8, 320, 200);
    BondComboLabel = ProfessionalBookLabel(EditPage, "BondComboLabel", QStringLiteral("Type of Professional"), 216, 320, 200);
    // Shown just while no role is fixed; ShowBondCombo decides that each time the page appears.
    BondCombo = new QORDBComboBox(EditPage);
    BondCombo->SetName(QStringLiteral("BondCombo"));
    BondCombo->setGeometry(216, 338, 200, 24);
    BondCombo->SetDataSource(ProfessionalSource);
    BondCombo->SetDataField(QStringLiteral("Bond"));
    NotesButton = new QorRichTextButton(EditPage);
    NotesButton->SetName(QStringLiteral("NotesButton"));
    NotesButton->setGeometry(424, 336, 100, 28);
    NotesButton->SetDataSource(ProfessionalSource);
    IDText = new TDBText(EditPage);
    IDText->SetName(QStringLiteral("IDText"));
    IDText->setGeometry(576, 336, 100, 18);
    IDText->SetDataSource(ProfessionalSource);
    IDText->SetDataField(QStringLiteral("ID"));
    // Has no field yet. BookShown binds it to OldID if the table has such a field, and otherwise
    // it stays unbound.
    DBText1 = new TDBText(EditPage);
    DBText1->SetName(QStringLiteral("DBText1"));
    DBText1->setGeometry(576, 356, 100, 18);
    DBText1->SetDataSource(ProfessionalSource);
}

// Data -----------------------------------------------------------------------------------------

QORTable* TProfessionalEdit::BookTable() const { return qobject_cast<QORTable*>(ProfessionalSource->DataSet()); }

QORTable* TProfessionalEdit::MaintTable() const { return MaintProfTable; }

// Empty when the book has no fixed role, and also when the source holds something other than a
// bond table. It asks the source's current data set, not Professional.
QString TProfessionalEdit::Role() const
{
    const auto* table = qobject_cast<const QORBondTable*>(ProfessionalSource->DataSet());
    return table ? table->GetBond() : QString();
}

// A professional without an ID is an empty record that nothing can name.
bool TProfessionalEdit::MayDelete(QORTable& table)
{
    const TField* id = table.GetID();
    if (!id || id->AsInteger() == 0)
        return true;
    // Counts the places that still refer to this ID: roles on services, then atneed and preneed
    // contracts with this person as director. A single use in any of them refuses the deletion,
    // because the reference would be left pointing at nothing.
    const int services = SqlIdInUse(QStringLiteral("PersonEr"), QStringLiteral("PersonId"), id->AsInteger(), 0);
    const int atneed = SqlIdInUse(QStringLiteral("atneed"), QStringLiteral("DirectorId"), id->AsInteger(), 0);
    const int preneed = SqlIdInUse(QStringLiteral("preneed"), QStringLiteral("DirectorId"), id->AsInteger(), 0);
    if (services == 0 && atneed == 0 && preneed == 0)
        return true;
    qor::ui().ShowMessage(
        QStringLiteral("This Professional appears in %1 services, %2 atneed contracts and %3 preneed contracts. ")
            .arg(services)
            .arg(atneed)
            .arg(preneed) +
        QStringLiteral("\n\nUser the Maintenance button to replace this record instead."));
    return false;
}

// Moves contracts and then service roles from the old ID to the kept one. The failure text
// promises that every change is undone, so the updates belong together in this one call. Another
// table that stores professional IDs would need a step here and a count in MayDelete.
bool TProfessionalEdit::ReplaceReferences(int keepId, int oldId)
{
    const QString failure = QStringLiteral("Replacing professional %1 with professional %2 failed. Every change was "
                                           "undone; both professionals are as they were.")
                                .arg(oldId)
                                .arg(keepId);
    return qor::RunReplaceSteps(failure, {[&] { return SqlProfUpdateContract(keepId, oldId); },
                                          [&] { return SqlProfUpdateEr(keepId, oldId); }});
}

int TProfessionalEdit::RemoveEmptyRecords() { return SqlRemoveEmptyProfessionals(nullptr); }

void TProfessionalEdit::FillNewRecord(const QString& searchText)
{
    QORTable* table = BookTable();
    // The name typed in the search box gives the first guess for a new record, so the user need
    // not type it again.
    const qor::SearchNameParts parts = qor::SplitSearchName(searchText);
    table->SetField(QStringLiteral("LastName"), parts.lastName);
    table->SetField(QStringLiteral("FirstName"), parts.firstName);
    // Opened as a plain address book there is nobody to seek, and the searched name is all the new
    // record gets.
    if (!NewProf)
        return;
    // Values of the sought person are written last, so they replace the names split from the
    // search text, even where they are blank. The ID is left out on purpose of the list: the new
    // row must not take over the ID the caller's record carries.
    const std::pair<const char*, const QString*> sought[] = {
        {"Bond", &NewProf->Bond},         {"FirstName", &NewProf->FirstName}, {"MiddleName", &NewProf->MiddleName},
        {"LastName", &NewProf->LastName}, {"Prefix", &NewProf->Prefix},       {"Suffix", &NewProf->Suffix},
        {"Address1", &NewProf->Address1}, {"Address2", &NewProf->Address2},   {"City", &NewProf->City},
        {"County", &NewProf->County},     {"State", &NewProf->State},         {"Zip", &NewProf->Zip},
        {"Phone", &NewProf->Phone},       {"License", &NewProf->License}};
    for (const auto& [field, value] : sought)
        table->SetField(QLatin1String(field), *value);
}

// Looks at the edits and not at the table. One of the three name parts is enough, blanks alone are
// not, and a business name without a person's name is refused.
bool TProfessionalEdit::MayPost(QORTable&)
{
    if (!(LastNameEdit->text() + FirstNameEdit->text() + MiddleNameEdit->text()).trimmed().isEmpty())
        return true;
    qor::ui().ShowMessage(QStringLiteral("Can't save without a name"));
    return false;
}

bool TProfessionalEdit::CloneRecord()
{
    QORTable* table = BookTable();
    // The cast also fails for a missing table, which is why the message checks the pointer before
    // asking for its name.
    if (!qobject_cast<QORProfessionalTable*>(table)) {
        qor::ui().ShowMessage((table ? table->Name() : QString()) +
                              QStringLiteral(" is not a Professional table. Call QOR tech support to report this error."));
        return false;
    }
    return table->Clone();
}

// A failed post has been reported by the table; the page stays open on the record.
void TProfessionalEdit::EditOkButtonClick(QObject*)
{
    QORTable* table = BookTable();
    if (!MayPost(*table))
        return;
    table->Post();
    // A row that is still postable was not stored, so the user keeps what was typed.
    if (table->IsPostable())
        return;
    ShowPage(LookupPage);
}

// Filter and captions ----------------------------------------------------------------------------

void TProfessionalEdit::SetAllowFilterChange(bool allow)
{
    AllowFilterChange = allow;
    qor::SetVisibleFlag(FilterCombo, allow);
    qor::SetVisibleFlag(FilterComboLabel, allow);
}

// Turns the chosen text into the table's bond. "Musician", for example, sets that bond, switches
// filtering on and makes the title "Address Book: Musician". Empty text or "All", in any letter
// case, lists every role again.
void TProfessionalEdit::FilterComboChange(QObject*)
{
    auto* table = qobject_cast<QORBondTable*>(BookTable());
    if (!table)
        return;
    const QString text = FilterCombo->Text();
    if (text.isEmpty() || text.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0) {
        // Filtering goes off before the bond is cleared, and in the other branch the bond is set
        // before filtering goes on. Either way the filter is not left active with an empty bond.
        table->SetFiltered(false);
        table->SetBond(QString());
    } else {
        table->SetBond(text);
        table->SetFiltered(true);
    }
    RefreshTitle();
    // The caption is changed here just for the lookup page; on other pages the new Title is all
    // that changes.
    if (Pages->currentWidget() == LookupPage)
        SetCaption(Title + QStringLiteral(" (Browse)"));
}

// Goes by whether the table is filtered, not by whether it has a bond, so a bond without filtering
// keeps the general title.
void TProfessionalEdit::RefreshTitle()
{
    const QORTable* table = BookTable();
    Title = table && table->Filtered() ? QStringLiteral("Address Book: ") + Role() : kProfessionalsTitle;
}

// With a role fixed, the type is already settled and is not offered for editing. Without one, the
// user has to be able to say what kind of professional this is.
void TProfessionalEdit::ShowBondCombo()
{
    const bool open = Role().isEmpty();
    qor::SetVisibleFlag(BondComboLabel, open);
    qor::SetVisibleFlag(BondCombo, open);
}

void TProfessionalEdit::EditPageShowing()
{
    RefreshTitle();
    ShowBondCombo();
}

// Showing ----------------------------------------------------------------------------------

void TProfessionalEdit::ArrangeColumns(QORTable& table)
{
    // Titled before the columns are laid out, which sizes them to their titles.
    for (const auto& [field, title] : {std::pair{"LastFirstMiddle", "Name"}, std::pair{"InstitutionName", "Institution"}})
        if (TField* titled = table.FindField(QLatin1String(field)))
            titled->SetDisplayLabel(QLatin1String(title));
    // Everything is hidden first and the wanted columns are then shown by name, so a field added
    // to the table later does not appear in the grid by accident.
    table.MakeAllFieldsInvisible();
    for (const char* shown : {"LastFirstMiddle", "Phone", "Fax"})
        table.MakeFieldVisible(QLatin1String(shown));
    // A column for developers: it shows while a debugger is attached and is hidden otherwise.
    table.ChangeFieldVisible(QStringLiteral("License"), qor::ui().DebuggerAttached());
    // Musicians are listed without an institution. Trimming and lower case make " Musician " match
    // as well.
    if (Role().trimmed().toLower() != QLatin1String("musician"))
        table.MakeFieldVisible(QStringLiteral("InstitutionName"));
    // The position advances just for fields that exist, so a missing one leaves no gap. With all
    // four present they take 0 to 3; without InstitutionName, Phone and Fax move up to 1 and 2.
    int position = 0;
    for (const char* name : {"LastFirstMiddle", "InstitutionName", "Phone", "Fax"})
        if (TField* field = table.FindField(QLatin1String(name)))
            field->SetIndex(position++);
    // Placed after the four columns above but kept out of sight, since the address column that
    // follows is shown instead.
    if (TField* cityState = table.FindField(QStringLiteral("CityState"))) {
        cityState->SetIndex(4);
        cityState->SetVisible(false);
    }
    if (TField* both = table.FindField(QStringLiteral("BothAddressLines"))) {
        both->SetIndex(5);
        both->SetVisible(true);
    }
}

void TProfessionalEdit::ShowSoughtProfessional()
{
    // Cleared before the test, so a book opened without a sought person shows no leftover
    // captions.
    for (QLabel* label : {NewBondLabel, NewNameLabel, NewAddressLabel, NewLicenseLabel})
        label->clear();
    if (!NewProf)
        return;
    NewBondLabel->setText(NewProf->Bond);
    NewNameLabel->setText(NameLFM(NewProf->LastName, NewProf->Suffix, NewProf->FirstName, NewProf->MiddleName));
    NewAddressLabel->setText(NewProf->Address1);
    NewLicenseLabel->setText(NewProf->License);
}

void TProfessionalEdit::BookShown()
{
    QORTable* table = BookTable();
    if (qobject_cast<QORProfessionalTable*>(table))
        ShowBondCombo();
    ArrangeColumns(*table);
    // Set on each showing, so letters start from this font whatever was used before.
    Letter->SetBodyFont(QStringLiteral("Times New Roman"), 12);
    // Not every table need have this field, so the text is bound after a check.
    if (table->FindField(QStringLiteral("OldID")))
        DBText1->SetDataField(QStringLiteral("OldID"));
    ShowSoughtProfessional();
    // Done before the caption below, which is put together from Title.
    RefreshTitle();
    if (Pages->currentWidget() == LookupPage)
        SetCaption(Title + QStringLiteral(" (Browse)"));
    // An empty list offers nothing to browse, so the book goes on as if Edit had been pressed. The
    // prompt names the role when there is one: "Musician" gives "Enter Musician Information As
    // Needed". It is set first, so that it is in place when the page changes.
    if (table->NoRecords()) {
        const QString role = Role();
        EmptyRecLabel->setText(role.isEmpty() || role.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("Enter Professional Information As Needed")
                                   : QStringLiteral("Enter ") + role + QStringLiteral(" Information As Needed"));
        EditButtonClick(EditButton);
    }
}

// The picker --------------------------------------------------------------------------------------

namespace {

// The way back from FillNewRecord: the same fields are read from the chosen row, plus the ID. A
// field the table lacks gives an empty text, and a table without an ID field gives 0. A new field
// in NewProfData has to be added in both places.
void CopyChosenProfessional(QORTable& table, NewProfData& data)
{
    const auto text = [&table](const char* name) {
        const TField* field = table.FindField(QLatin1String(name));
        return field ? field->AsString() : QString();
    };
    const TField* id = table.GetID();
    data.ID = id ? id->AsInteger() : 0;
    data.Bond = text("Bond");
    data.LastName = text("LastName");
    data.FirstName = text("FirstName");
    data.MiddleName = text("MiddleName");
    data.Prefix = text("Prefix");
    data.Suffix = text("Suffix");
    data.Address1 = text("Address1");
    data.Address2 = text("Address2");
    data.City = text("City");
    data.County = text("County");
    data.State = text("State");
    data.Zip = text("Zip");
    data.Phone = text("Phone");
    data.License = text("License");
}

}  // namespace

// Lets the user pick or add a professional for the caller's record and returns true on OK. Cancel
// leaves the record untouched, since nothing is copied back before the result is known.
bool SelectProfessional(NewProfData& data)
{
    int result = mrNone;
    try {
        auto book = std::make_unique<TProfessionalEdit>();
        // The book keeps a pointer to the caller's record and does not copy it. That holds because
        // the book is destroyed at the end of this block, while the record belongs to the caller.
        book->NewProf = &data;
        book->SetAllowFilterChange(false);
        // The role is set before the search, so that the search starts from a table already tied
        // to that role.
        book->Professional->SetBond(data.Bond);
        book->Professional->FindProf(data);
        // The table is read right after this returns, while the book still exists; its current row
        // is the user's choice.
        result = book->ShowModal();
        if (result == mrOk)
            CopyChosenProfessional(*book->Professional, data);
    } catch (...) {
        qor::ui().MessageBox(ErrorText(std::current_exception()), QString(), MB_OK | MB_ICONERROR);
    }
    // An error before the dialog returns leaves the result at mrNone, so after the message the
    // caller sees the same answer as for Cancel.
    return result == mrOk;
}

// The roles grid of the maintenance page lists the chosen record's cases.
void TProfessionalEdit::MaintOpened() { MaintErTable->Open(); }
