/*
 * Builds the people form on top of the shared address book form, which calls back into the
 * overrides here for what is particular to persons. Everything the user sees of the current person
 * hangs on PersonSource, so putting another table behind that source turns the whole form to that
 * table's record. The constructor makes the tables and sources first and the controls bound to
 * them afterwards. A second person table with its own source serves the maintenance page. The
 * registered function at the end opens the same form on a caller's table.
 */
#include "editors/Personeditform.h"
#include "controls/BusyButton.h"
#include "controls/Qordropdowncombo.h"
#include "controls/Qormalefemalecombo.h"
#include "controls/Qorrichtextbutton.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "data/TableForms.h"
#include "editors/PersonBook.h"
#include "foundation/Hebrewdate.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorlayout.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/Loadable.h"
#include "platform/db/DataSetTypes.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TMemoField.h"
#include "platform/dbcontrols/GridExpandButton.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorletter.h"
#include "records/Qorertable.h"
#include "records/Qorpersontable.h"
#include <QLabel>
#include <memory>

namespace {
// In this picture notation *3{#} stands for three digits, and commas part the alternatives. The
// mask takes 555-1234, or the longer forms (555) 555-1234 and 555-555-1234.
const QString kPersonPhoneMask = QStringLiteral("*3{#}-*4{#},{(*3{#}) ,*3{#}-}*3{#}-*4{#}");
const QString kPersonSsnMask = QStringLiteral("###-##-####");

// A control on the edit page bound to a field of the person source, with its caption above.
template <class Control>
Control* PersonBoundControl(QWidget* page, TDataSource* source, const char* name, const QString& label,
                            const QString& field, QRect at)
{
    auto* caption = new QLabel(label, page);
    caption->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    caption->setGeometry(at.x(), at.y(), at.width(), 18);
    auto* control = new Control(page);
    control->setObjectName(QLatin1String(name));
    // The caption takes the top 18 pixels and the control gets a fixed height of 24 below it, so
    // the height in the rectangle is not read and callers pass 0. A field placed at y 32 has its
    // control from 50 to 74.
    control->setGeometry(at.x(), at.y() + 18, at.width(), 24);
    control->SetDataSource(source);
    control->SetDataField(field);
    return control;
}
}  // namespace

TPersonEdit::TPersonEdit(QObject* owner) : TAddressBookForm(owner)
{
    SetName(QStringLiteral("PersonEdit"));
    setProperty("HelpContext", 7);
    Title = QStringLiteral("Address Book: People");
    // The book opens on its list and is named as the list names it, until a caller or another
    // page sets a caption of its own.
    SetCaption(Title + QStringLiteral(" (Browse)"));
    // The sources must exist before the steps below, since the edit controls and the grids are
    // bound to them as they are set up.
    BuildData();
    Build();
    BuildEditControls(EditPage);
    BindLookupAndMaintenance();
    InstructionMemo->setPlainText(QStringLiteral("Search for an existing person in the box below.\n"
                                                 "Select a person on the list and click 'OK'.\n"
                                                 "Or add a new person with 'New'."));
    Letter->setProperty("HelpContext", 260);
    SetNoBrowse(false);
    // The connection is up before BookShown opens PriorServicesrEr, the table that reads through
    // it.
    QorAdsConnection1->SetConnected(true);
    Person->Open();
    // Looked up once Person is open. It stays a field of Person even when PersonSource is later
    // given another table, so it does not follow a caller's record.
    PersonPersonID = Person->FindField(QStringLiteral("PersonID"));
    HebrewDateLabel->setText(QStringLiteral("  "));
    qor::NotifyLoadedTree(this);
}

TPersonEdit::~TPersonEdit() = default;

void TPersonEdit::BuildData()
{
    Person = new QORPersonTable(this);
    Person->SetName(QStringLiteral("Person"));
    Person->SetIndexName(QStringLiteral("LASTFIRSTMIDDLE"));
    PersonSource = new TDataSource(this);
    PersonSource->setObjectName(QStringLiteral("PersonSource"));
    PersonSource->SetDataSet(Person);
    // A table object of its own, so that the maintenance page can stand on the duplicate while the
    // list's table stays on the person kept.
    MaintPersonTable = new QORPersonTable(this);
    MaintPersonTable->SetName(QStringLiteral("MaintPersonTable"));
    MaintPersonTable->SetIndexName(QStringLiteral("LASTFIRSTMIDDLE"));
    MaintPersonSource = new TDataSource(this);
    MaintPersonSource->SetDataSet(MaintPersonTable);
    MaintErTable = new QORErTable(this);
    MaintErTable->SetName(QStringLiteral("MaintErTable"));
    // Ties the rows to the current record of the maintenance table, so its grid shows the cases of
    // the person selected there.
    MaintErTable->SetMaster(QStringLiteral("PERSONID"), MaintPersonSource, QStringLiteral("PersonID"));
    MaintErSource = new TDataSource(this);
    MaintErSource->SetDataSet(MaintErTable);
    // The prior services are read on the form's own connection.
    QorAdsConnection1 = CreateAdsConnection(this);
    QorAdsConnection1->setObjectName(QStringLiteral("QorAdsConnection1"));
    PriorServicesrEr = new QORErTable(this);
    PriorServicesrEr->SetName(QStringLiteral("PriorServicesrEr"));
    PriorServicesrEr->SetAdsConnection(QorAdsConnection1);
    // The master is the source and not Person itself, so the prior services also follow the record
    // of a caller's table put behind PersonSource.
    PriorServicesrEr->SetMaster(QStringLiteral("PERSONID"), PersonSource, QStringLiteral("PersonID"));
    PriorServicesSource = new TDataSource(this);
    PriorServicesSource->SetDataSet(PriorServicesrEr);
}

void TPersonEdit::BindLookupAndMaintenance()
{
    LookupGrid->SetColumns({{QStringLiteral("LastFirstMiddle"), 40, QStringLiteral("Name")},
                            {QStringLiteral("Address1"), 40},
                            {QStringLiteral("Address2"), 40},
                            {QStringLiteral("City"), 40},
                            {QStringLiteral("State"), 4},
                            {QStringLiteral("Zip"), 10},
                            {QStringLiteral("Phone"), 14},
                            {QStringLiteral("SSN"), 11},
                            {QStringLiteral("PersonID"), 10}});
    std::vector<TGridColumn> maintColumns;
    for (const char* field : {"PersonID", "LastFirstMiddle", "Address1", "Address2", "City", "State", "Zip", "Phone",
                              "Fax", "Cell", "AKA", "SSN"})
        maintColumns.push_back({QLatin1String(field)});
    MaintGrid->SetColumns(std::move(maintColumns));
    MaintErGrid->SetColumns({{QStringLiteral("Bond")}, {QStringLiteral("DeceasedName")}, {QStringLiteral("FuneralNo")}});
    // The search box and the list share one source, so a search and the rows on show concern the
    // same table; the two maintenance grids below have sources of their own.
    SearchBox->SetDataSource(PersonSource);
    LookupGrid->SetDataSource(PersonSource);
    MaintGrid->SetDataSource(MaintPersonSource);
    MaintErGrid->SetDataSource(MaintErSource);
}

TwwDBEdit* TPersonEdit::Edit(const char* name, const QString& label, const QString& field, int x, int y, int width)
{
    return PersonBoundControl<TwwDBEdit>(EditPage, PersonSource, name, label, field, QRect(x, y, width, 0));
}

QORDropDownCombo* TPersonEdit::DropDown(const char* name, const QString& label, const QString& field,
                                        const QString& list, int x, int y, int width)
{
    auto* combo = PersonBoundControl<QORDropDownCombo>(EditPage, PersonSource, name, label, field, QRect(x, y, width, 0));
    // The filter is an argument apart from the field, although on this page the two carry the same
    // word, as with "City" and "City".
    combo->SetFilter(list);
    return combo;
}

// The page passed in is not used: the controls go on the EditPage member, which must be set by
// then. The rows of fields lie 48 pixels apart (32, 80, 128 and so on), which leaves 6 pixels
// under a caption of 18 and a control of 24.
void TPersonEdit::BuildEditControls(QWidget*)
{
    EmptyRecLabel->setText(QStringLiteral("Enter Person Name  & Details As Needed"));
    LastNameEdit = Edit("LastNameEdit", QStringLiteral("* Last Name"), QStringLiteral("LastName"), 8, 32, 170);
    FirstNameEdit = Edit("FirstNameEdit", QStringLiteral("* First"), QStringLiteral("FirstName"), 186, 32, 150);
    MiddleNameEdit = Edit("MiddleNameEdit", QStringLiteral("Middle"), QStringLiteral("MiddleName"), 344, 32, 150);
    PrefixCombo = DropDown("PrefixCombo", QStringLiteral("Title"), QStringLiteral("Prefix"), QStringLiteral("Prefix"), 502, 32, 100);
    SuffixCombo = DropDown("SuffixCombo", QStringLiteral("Ending"), QStringLiteral("Suffix"), QStringLiteral("Suffix"), 610, 32, 100);
    Address1Edit = Edit("Address1Edit", QStringLiteral("* Address1"), QStringLiteral("Address1"), 8, 80, 330);
    Address2Edit = Edit("Address2Edit", QStringLiteral("Address2"), QStringLiteral("Address2"), 344, 80, 330);
    CityCombo = DropDown("CityCombo", QStringLiteral("* City"), QStringLiteral("City"), QStringLiteral("City"), 8, 128, 200);
    StateCombo = DropDown("StateCombo", QStringLiteral("State"), QStringLiteral("State"), QStringLiteral("State"), 216, 128, 80);
    ZipCombo = DropDown("ZipCombo", QStringLiteral("Zip"), QStringLiteral("Zip"), QStringLiteral("Zip"), 304, 128, 100);
    CountyCombo = DropDown("CountyCombo", QStringLiteral("County"), QStringLiteral("County"), QStringLiteral("County"), 412, 128, 150);
    PhoneEdit = Edit("PhoneEdit", QStringLiteral("Phone"), QStringLiteral("Phone"), 8, 176, 140);
    FaxEdit = Edit("FaxEdit", QStringLiteral("Fax"), QStringLiteral("Fax"), 156, 176, 140);
    CellEdit = Edit("CellEdit", QStringLiteral("Cell"), QStringLiteral("Cell"), 304, 176, 140);
    EmailEdit = Edit("EmailEdit", QStringLiteral("Email"), QStringLiteral("Email"), 8, 224, 330);
    ExtraEdit = Edit("ExtraEdit", QStringLiteral("Extra"), QStringLiteral("Extra"), 344, 224, 330);
    for (TwwDBEdit* extra : {EmailEdit, ExtraEdit})
        extra->setToolTip(QStringLiteral("Extra Info (Email/Web/etc.)"));
    BirthDateEdit = PersonBoundControl<TwwDBDateTimePicker>(EditPage, PersonSource, "BirthDateEdit",
                                                            QStringLiteral("Birth Date"), QStringLiteral("BirthDate"),
                                                            QRect(8, 272, 120, 0));
    DeathDateEdit = PersonBoundControl<TwwDBDateTimePicker>(EditPage, PersonSource, "DeathDateEdit",
                                                            QStringLiteral("Death Date"), QStringLiteral("DeathDate"),
                                                            QRect(136, 272, 120, 0));
    // A birth or a death has happened: "030340" is 1940, never a day still to come.
    for (TwwDBDateTimePicker* happened : {BirthDateEdit, DeathDateEdit})
        happened->SetDatesInPast(true);
    // Built by hand because a check box carries its own caption. Its y of 290 is 272 plus the 18
    // of a caption, which puts it level with the two date controls.
    DeathAfterSundownBox = new TDBCheckBox(EditPage);
    DeathAfterSundownBox->setObjectName(QStringLiteral("DeathAfterSundownBox"));
    DeathAfterSundownBox->SetCaption(QStringLiteral("Death After Sundown"));
    DeathAfterSundownBox->setGeometry(264, 290, 170, 24);
    DeathAfterSundownBox->SetDataSource(PersonSource);
    DeathAfterSundownBox->SetDataField(QStringLiteral("DeathAfterSundown"));
    // The box decides which Hebrew day is shown, so a click works out the label at once and does
    // not wait for the record to be saved.
    connect(DeathAfterSundownBox, &QAbstractButton::clicked, this, [this] { DeathDateEditExit(DeathAfterSundownBox); });
    HebrewDateLabel = new QLabel(EditPage);
    HebrewDateLabel->setObjectName(QStringLiteral("HebrewDateLabel"));
    HebrewDateLabel->setGeometry(440, 290, 270, 24);
    SexCombo = PersonBoundControl<QORMaleFemaleCombo>(EditPage, PersonSource, "SexCombo", QStringLiteral("Sex"),
                                                      QStringLiteral("Sex"), QRect(8, 320, 100, 0));
    SsnEdit = Edit("SsnEdit", QStringLiteral("SSN"), QStringLiteral("SSN"), 116, 320, 120);
    HebrewNameEdit = Edit("HebrewNameEdit", QStringLiteral("Religious Name"), QStringLiteral("HebrewName"), 244, 320, 200);
    AkaEdit = Edit("AkaEdit", QStringLiteral("AKA"), QStringLiteral("AKA"), 452, 320, 200);
    MaidenNameEdit = Edit("MaidenNameEdit", QStringLiteral("(Full) Maiden Name (if needed)"), QStringLiteral("MaidenName"),
                          8, 368, 330);
    auto* notesLabel = new QLabel(QStringLiteral("Person Notes"), EditPage);
    notesLabel->setGeometry(8, 416, 200, 18);
    NotesMemo = new QORDBRichEdit(EditPage);
    NotesMemo->setObjectName(QStringLiteral("NotesMemo"));
    // The memo on the page is for reading; typing into it does not change the notes.
    NotesMemo->setReadOnly(true);
    NotesMemo->setGeometry(8, 434, 560, 110);
    NotesMemo->SetDataSource(PersonSource);
    NotesMemo->SetDataField(QStringLiteral("PersonNotes"));
    NotesButton = new QorRichTextButton(EditPage);
    NotesButton->SetName(QStringLiteral("NotesButton"));
    NotesButton->setGeometry(576, 434, 100, 28);
    NotesButton->SetDataSource(PersonSource);
    // The person's number, and the number it had before an import, each said for what it is.
    auto* idLabel = new QLabel(QStringLiteral("ID"), EditPage);
    idLabel->setObjectName(QStringLiteral("PersonIdLabel"));
    idLabel->setGeometry(576, 470, 48, 18);
    PersonIdText = new TDBText(EditPage);
    PersonIdText->SetName(QStringLiteral("PersonIdText"));
    PersonIdText->setGeometry(626, 470, 96, 18);
    PersonIdText->SetDataSource(PersonSource);
    PersonIdText->SetDataField(QStringLiteral("PersonID"));
    auto* oldIdLabel = new QLabel(QStringLiteral("Old ID"), EditPage);
    oldIdLabel->setObjectName(QStringLiteral("OldPersonIdLabel"));
    oldIdLabel->setGeometry(576, 490, 48, 18);
    OldPersonIdText = new TDBText(EditPage);
    OldPersonIdText->SetName(QStringLiteral("OldPersonIdText"));
    OldPersonIdText->setGeometry(626, 490, 96, 18);
    // No field is bound yet, because not each table behind the source need have the old number;
    // BookShown binds it when the field is there.
    OldPersonIdText->SetDataSource(PersonSource);
}

// Data -----------------------------------------------------------------------------------------

QORTable* TPersonEdit::BookTable() const { return qobject_cast<QORTable*>(PersonSource->DataSet()); }

QORTable* TPersonEdit::MaintTable() const { return MaintPersonTable; }

bool TPersonEdit::MayDelete(QORTable& table)
{
    const auto* person = qobject_cast<QORPersonTable*>(&table);
    // Without a person table, without a PersonID field or with an ID of 0 there is nothing to
    // count by, and the delete may go ahead.
    const TField* id = person ? table.FindField(QStringLiteral("PersonID")) : nullptr;
    if (!id || id->AsInteger() == 0)
        return true;
    const qor::PersonUsage usage = qor::CountPersonUsage(id->AsInteger());
    if (!usage.Blocks())
        return true;
    // The user is told why before the refusal goes back, so the caller needs no message of its own
    // for it.
    qor::ui().ShowMessage(qor::PersonUsageMessage(usage));
    return false;
}

bool TPersonEdit::ReplaceReferences(int keepId, int oldId)
{
    // Noted before the steps run, so that KeepTable already names the list's table, the one with
    // the person kept, while references are moved.
    KeepTable = BookTable();
    return qor::ReplacePersonReferences(keepId, oldId);
}

int TPersonEdit::RemoveEmptyRecords() { return SqlRemoveEmptyPersons(nullptr); }

void TPersonEdit::FillNewRecord(const QString& searchText)
{
    // The text typed into the search becomes the start of the new record: "John Smith" fills
    // LastName with "Smith" and FirstName with "John". The fields are set but not posted, so the
    // user can still correct or cancel them.
    const qor::SearchNameParts parts = qor::SplitSearchName(searchText);
    QORTable* table = BookTable();
    if (TField* last = table->FindField(QStringLiteral("LastName")))
        last->SetAsString(parts.lastName);
    if (TField* first = table->FindField(QStringLiteral("FirstName")))
        first->SetAsString(parts.firstName);
}

bool TPersonEdit::MayPost(QORTable& table)
{
    // The three parts are joined and trimmed once, so a single part that is not blank is enough: a
    // blank last name with "Ann" as first name passes, three blank parts do not. A field the table
    // lacks counts as blank.
    QString name;
    for (const char* part : {"LastName", "FirstName", "MiddleName"})
        if (const TField* field = table.FindField(QLatin1String(part)))
            name += field->AsString();
    if (!name.trimmed().isEmpty())
        return true;
    qor::ui().ShowMessage(QStringLiteral("Can't save a person without a name"));
    return false;
}

bool TPersonEdit::CloneRecord()
{
    QORTable* table = BookTable();
    auto* person = qobject_cast<QORPersonTable*>(table);
    // The cast gives null for a missing table as well as for one of another kind, which is why the
    // message checks the table before it asks for its name.
    if (!person) {
        qor::ui().ShowMessage((table ? table->Name() : QString())
                              + QStringLiteral(" is not a person table. Call QOR tech support to report this error."));
        return false;
    }
    return person->Clone();
}

// Showing ----------------------------------------------------------------------------------

void TPersonEdit::BookShown()
{
    QORTable* table = BookTable();
    for (const char* hidden : {"CityStateZip", "NameAndAddress", "FullAddress", "BothAddresses", "FirstMiddleLast",
                               "DeathDate"})
        table->MakeFieldInvisible(QLatin1String(hidden));
    Letter->SetBodyFont(QStringLiteral("Times New Roman"), 12);
    // The source may hold a caller's table, so the field is looked for before it is bound; without
    // it the text stays unbound.
    if (table->FindField(QStringLiteral("OldPersonID")))
        OldPersonIdText->SetDataField(QStringLiteral("OldPersonID"));
    // Built on the first showing and kept. Without this test a later showing would lay a second
    // button over the grid. The detail it unfolds comes from PriorServicesrEr, which is linked to
    // the person the list stands on.
    if (!PriorServicesButton) {
        PriorServicesButton = new qor::GridExpandButton(LookupGrid, QStringLiteral("LastFirstMiddle"));
        PriorServicesButton->setObjectName(QStringLiteral("PriorServicesButton"));
        PriorServicesButton->SetHint(QStringLiteral("Click the plus sign to see this person's role previous services"));
        PriorServicesButton->SetDetailSource(PriorServicesSource);
        PriorServicesButton->SetDetailColumns(
            {{QStringLiteral("DeceasedName"), 40}, {QStringLiteral("Bond"), 20}, {QStringLiteral("FuneralNo"), 15}});
        PriorServicesrEr->Open();
    }
    // An empty book opens on a new record.
    if (table->IsEmpty()) {
        // Set before the insert, so that the page to go back to is already known if inserting
        // switches pages.
        ReturnPage = LookupPage;
        table->Insert();
        SetNoBrowse(true);
    }
}

// The cases of the duplicate are needed on the maintenance page alone, so their table is opened
// with that page and not with the form.
void TPersonEdit::MaintOpened() { MaintErTable->Open(); }

void TPersonEdit::EditPageShowing()
{
    // The record may have changed since the label was last worked out, so it is done again at each
    // showing, with no need for the user to pass through the date.
    DeathDateEditExit(this);
    PrefixCombo->setFocus();
    for (TwwDBEdit* phone : {PhoneEdit, FaxEdit, CellEdit})
        phone->SetPictureMask(kPersonPhoneMask);
    SsnEdit->SetPictureMask(kPersonSsnMask);
}

void TPersonEdit::DeathDateEditExit(QObject*)
{
    // Cleared before the tests, so that a person without a death date does not keep showing the
    // date of the person before.
    HebrewDateLabel->clear();
    // The field is asked for only once the control has a source with a data set behind it;
    // otherwise the date counts as missing.
    const TField* date = DeathDateEdit->DataSource() && DeathDateEdit->DataSource()->DataSet() ? DeathDateEdit->Field() : nullptr;
    // The type is tested as well as the null, so AsDateTime is read from a real date or date-time
    // field and no other kind.
    if (!date || date->IsNull() || (date->DataType() != ftDate && date->DataType() != ftDateTime))
        return;
    // The Hebrew day begins at sundown, so a death on the evening of the 5th belongs to the Hebrew
    // date that matches the 6th by day; the box passes that on.
    HebrewDateLabel->setText(hbDate(date->AsDateTime(), DeathAfterSundownBox->isChecked()).AsString());
}

// The person table's editor hook -------------------------------------------------------------

namespace Personeditform {
void Register()
{
    // The form is found under this text and not by its class, so the text must stay the same as
    // the one tables ask for, even if the class is renamed.
    qor::RegisterTableForm(QStringLiteral("TPersonEdit"), [](QORTable& table, const QString& caption) {
        // Held by the pointer, so the form is destroyed when the function returns, after ShowModal
        // has given its result.
        auto form = std::make_unique<TPersonEdit>(&table);
        form->SetNoBrowse(true);
        // From here on BookTable answers with the caller's table, and the list, the edit fields
        // and the prior services follow its current record instead of Person's. It must come
        // before ShowModal, or the user would edit in the form's own table.
        form->PersonSource->SetDataSet(&table);
        if (!caption.isEmpty())
            form->SetCaption(caption);
        return form->ShowModal();
    });
}
}  // namespace Personeditform
QOR_REGISTER_UNIT(Personeditform::Register);
