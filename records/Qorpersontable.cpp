// The person table: new IDs, its calculated fields, the edit start that a post compares with,
// the propagation after a post, and the record operations.
#include "records/Qorpersontable.h"
#include "data/ControlsStill.h"
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/FieldText.h"
#include "data/SaveTableMaster.h"
#include "data/TableForms.h"
#include "foundation/Hebrewdate.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <memory>
#include <typeinfo>

namespace Qorpersontable {
void Register() { qor::RegisterComponents<QORPersonTable>(qor::palette::Tables); }
}  // namespace Qorpersontable
QOR_REGISTER_UNIT(Qorpersontable::Register);

namespace {

// Shared by every person table of the process: what the last edit of any of them started from.
QString editStartName;
// Zero means no date. FieldDate gives the same value for an empty field, so an edit that leaves
// the date empty compares as unchanged at the post.
TDateTime editStartDeathDate = 0;

// A missing field and an empty one both come back as 0, so callers can compare two dates without
// testing for null first.
TDateTime FieldDate(const TDataSet* table, const char* name) {
    const TField* field = table->FindField(QString::fromLatin1(name));
    return field && !field->IsNull() ? field->AsDateTime() : 0;
}

// Controls and the index in use come back however a search ends.
class SearchScope {
public:
    // The index name is taken here, before the search switches to another index. The scope keeps
    // only a reference, so the table must outlive it.
    explicit SearchScope(QORTable& table) : table_(table), still_(table), indexName_(table.IndexName()) {}
    ~SearchScope() {
        // An exception that escaped a destructor would end the process, so a failed restore is
        // only logged. This body runs before the members are destroyed, so the index changes back
        // while still_ is in force.
        try {
            table_.SetIndexName(indexName_);
        } catch (...) {
            ShowLogMessage("Unable to restore the index of " + table_.GetFullName() + ": " +
                           ErrorText(std::current_exception()));
        }
    }
    // A copy would restore the index a second time, possibly after someone else had chosen
    // another.
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;

private:
    QORTable& table_;
    qor::ControlsStill still_;
    QString indexName_;
};

}  // namespace

void NewPersonData::Clear() {
    *this = NewPersonData();
    // The assignment above empties Bond as well, so the "0" has to follow it. A record that was
    // only constructed has an empty Bond; a cleared one has "0".
    Bond = QStringLiteral("0");
}

QORPersonTable::QORPersonTable(QObject* owner) : QORTable(owner) {
    DeceasedNameFieldName = QStringLiteral("LastFirstMiddle");
    IDFieldName = QStringLiteral("PersonID");
    DeceasedIDFieldName = QStringLiteral("PersonID");
    if (TableName().isEmpty()) SetTableName(AsDataFile(QStringLiteral("Person")));
}

// Turns a member function into a field event. The lambda holds the bare table pointer, so the
// event must not be called once the table is gone.
TFieldGetTextEvent QORPersonTable::Handler(void (QORPersonTable::*handler)(TField*, QString&, bool)) {
    return [this, handler](TField* sender, QString& text, bool displayText) {
        (this->*handler)(sender, text, displayText);
    };
}

// ---- the process-wide edit start

QString QORPersonTable::EditStartName() { return editStartName; }
TDateTime QORPersonTable::EditStartDeathDate() { return editStartDeathDate; }

// After a reset, a post whose row has a name or a date of death counts as changed unless an edit
// has begun in between.
void QORPersonTable::ResetEditStart() {
    editStartName.clear();
    editStartDeathDate = 0;
}

// ---- data-set steps

void QORPersonTable::DoBeforeOpen() {
    QORTable::DoBeforeOpen();
    // Without automatic fields the table keeps the fields it was given, and none of the calculated
    // ones below are added.
    if (!AutoCreateFields) return;
    AddAddressFields();
    AddFirstMiddleLast();
    AddPrefixFirstMiddleLast();
    if (TField* hebrew = FindField(QStringLiteral("HebrewDate")))
        hebrew->OnGetText = Handler(&QORPersonTable::HebrewDoDGetText);
    AddStringField(QStringLiteral("ObitMaiden"), 60, Handler(&QORPersonTable::FMMLGetText),
                   QStringLiteral("ObitMaiden"));
    AddStringField(QStringLiteral("AgeYears"), 10, Handler(&QORPersonTable::AgeYearsGetText),
                   QStringLiteral("AgeYears"));
    AddStringField(QStringLiteral("AgeFull"), 40, Handler(&QORPersonTable::AgeFullGetText),
                   QStringLiteral("AgeFull"));
}

void QORPersonTable::DoAfterOpen() {
    for (const char* name : {"BirthDate", "DeathDate"})
        if (TField* date = FindField(QString::fromLatin1(name)))
            date->OnChange = [this](TField* sender) { AgeChange(sender); };
    // Years, Months and Days share one handler, which tells them apart by the sender's field name.
    SetOnGetText(QStringLiteral("Years"), Handler(&QORPersonTable::YearsGetText));
    SetOnGetText(QStringLiteral("Months"), Handler(&QORPersonTable::YearsGetText));
    SetOnGetText(QStringLiteral("Days"), Handler(&QORPersonTable::YearsGetText));
    SetOnGetText(QStringLiteral("Under1YearMonths"), Handler(&QORPersonTable::Under1YearMonthsGetText));
    SetOnGetText(QStringLiteral("Under1YearDays"), Handler(&QORPersonTable::Under1YearDaysGetText));
    SetOnGetText(QStringLiteral("Under1MonthDays"), Handler(&QORPersonTable::Under1MonthDaysGetText));
    SetOnGetText(QStringLiteral("Under1DayHours"), Handler(&QORPersonTable::Under1DayHoursGetText));
    SetOnGetText(QStringLiteral("Under1DayMinutes"), Handler(&QORPersonTable::Under1DayMinutesGetText));
    SetOnGetText(QStringLiteral("AgeYears"), Handler(&QORPersonTable::AgeYearsGetText));
    SetOnGetText(QStringLiteral("AgeFull"), Handler(&QORPersonTable::AgeFullGetText));
    SetOnGetText(QStringLiteral("CurrentAge"), Handler(&QORPersonTable::CurrentAgeGetText));
    // The base step comes last, so whatever it sets off already finds the handlers in place.
    QORTable::DoAfterOpen();
}

void QORPersonTable::DoBeforeEdit() {
    // Taken before any field of the row can change. DoAfterPost compares the stored row with these
    // two values to decide whether the copies in other tables need refreshing.
    editStartName = qor::FieldText(this, "LastFirstMiddle");
    editStartDeathDate = FieldDate(this, "DeathDate");
    QORTable::DoBeforeEdit();
}

// Every other table points at a person by its ID, so a row without a valid one is never
// stored: it stays in edit or insert state for the user to see and cancel.
void QORPersonTable::DoBeforePost() {
    RefuseRowWithoutId(QStringLiteral("The record was not saved: its ID is missing or not above 0."));
    QORTable::DoBeforePost();
}

void QORPersonTable::DoAfterInsert() {
    // Only an exact QORPersonTable draws an ID here. A descendant has to supply its own, since
    // DoBeforePost refuses a row without one. The number is set before the base step, which
    // therefore already sees the row with its ID.
    if (typeid(*this) == typeid(QORPersonTable))
        if (TField* id = FindField(IDFieldName)) id->SetAsInteger(DrawNewId());
    QORTable::DoAfterInsert();
}

void QORPersonTable::DoAfterPost() {
    if (!UpdateReferences) return;
    // Either difference is enough. Clearing a date of death of 45000 makes FieldDate return 0, and
    // 0 against 45000 counts as a change just as a new date would.
    const bool changed = qor::FieldText(this, "LastFirstMiddle") != editStartName ||
                         FieldDate(this, "DeathDate") != editStartDeathDate;
    if (changed) {
        const TField* id = FindField(IDFieldName);
        // The result is not used: a failure has been reported by then, and the post itself has
        // already happened.
        PropagateChanges(id ? id->AsInteger() : 0);
        qor::ui().ProcessMessages();
    }
    QORTable::DoAfterPost();
}

// ---- calculated texts

void QORPersonTable::HebrewDoDGetText(TField*, QString& text, bool) {
    const TField* death = FindField(QStringLiteral("DeathDate"));
    const TField* afterSundown = FindField(QStringLiteral("DeathAfterSundown"));
    // AsBoolean is asked only of a logical field. Each early return leaves text as the caller
    // passed it.
    if (!death || !afterSundown || afterSundown->DataType() != ftBoolean || death->IsNull()) return;
    text = hbDate(death->AsDateTime(), afterSundown->AsBoolean()).AsString();
}

// ---- records

void QORPersonTable::UpdateContract(QORTable* contractTable) {
    if (!contractTable) return;
    // The source has to be declared before the guard. Locals are destroyed in reverse order, so
    // the guard finishes with the contract table while the data source it was linked to still
    // exists.
    const std::unique_ptr<TDataSource> source(MakeDataSource());
    SaveTableMaster guard(contractTable);
    const QString name = qor::FieldText(this, "LastFirstMiddle");
    contractTable->Close();
    // The link limits the reopened table to the contracts of the current person, so the loop below
    // needs no ID test of its own.
    contractTable->SetMaster(QStringLiteral("DeceasedID"), source.get(), QStringLiteral("PersonID"));
    contractTable->Open();
    // A row that refuses its edit or post has been reported; the other contracts still take
    // the name.
    for (contractTable->First(); !contractTable->Eof(); contractTable->Next()) {
        if (contractTable->RecordLocked()) continue;
        contractTable->Edit();
        if (!contractTable->IsPostable()) continue;
        if (TField* deceasedName = contractTable->GetDeceasedName()) deceasedName->SetAsString(name);
        contractTable->PostOrCancel();
    }
}

void QORPersonTable::CreateFuneralRecord(const QString&, bool, bool, QORTable*) {}

bool QORPersonTable::Clone() {
    TField* lastName = FindFieldMsg(QStringLiteral("LastName"));
    if (!lastName) return false;
    // After the base clone the current row is the new one, so the last name is copied out as text
    // first and written back afterwards.
    const QString last = lastName->AsString();
    if (!QORTable::Clone()) return false;
    FieldByName(QStringLiteral("LastName"))->SetAsString(last);
    return true;
}

int QORPersonTable::NewPerson(NewPersonData& person) {
    // Insert runs DoAfterInsert, which draws the ID, and leaves the row inserting, so UpdatePerson
    // does not call Edit. An ID already in the record is overwritten by the row's own. The result
    // is 0 when the table has no ID field.
    Insert();
    UpdatePerson(person);
    const TField* id = FindField(IDFieldName);
    return id ? id->AsInteger() : 0;
}

void QORPersonTable::UpdatePerson(NewPersonData& person) {
    if (!IsPostable()) Edit();
    if (!IsPostable()) return;  // Edit has reported why
    // The pairs point into the record and copy nothing. Bond and ID are left out because neither
    // is written to the row. Empty members go to SetField like the filled ones.
    const std::pair<const char*, const QString*> values[] = {
        {"FirstName", &person.FirstName}, {"MiddleName", &person.MiddleName}, {"LastName", &person.LastName},
        {"Prefix", &person.Prefix},       {"Suffix", &person.Suffix},         {"MaidenName", &person.MaidenName},
        {"AKA", &person.AKA},             {"Address1", &person.Address1},     {"Address2", &person.Address2},
        {"City", &person.City},           {"County", &person.County},         {"State", &person.State},
        {"Zip", &person.Zip},             {"Phone", &person.Phone},           {"SSN", &person.SSN},
        {"DeathDate", &person.DeathDate}, {"BirthDate", &person.BirthDate},   {"Hours", &person.Hours},
        {"Minutes", &person.Minutes},     {"Sex", &person.Sex}};
    for (const auto& [field, value] : values) SetField(QString::fromLatin1(field), *value);
    if (const TField* id = FindField(IDFieldName)) person.ID = id->AsInteger();
}

bool QORPersonTable::FindPerson(const NewPersonData& person) {
    // A known ID decides alone. If no row has it, the answer is false even when the SSN or the
    // name would have matched.
    if (person.ID != 0) return LocateInt(QStringLiteral("PersonId"), person.ID);
    return FindPerson(person.SSN, person.FirstName, person.MiddleName, person.LastName, person.Suffix);
}

bool QORPersonTable::FindPerson(const QString& ssn, const QString& first, const QString& middle,
                                const QString& last, const QString& suffix) {
    // Declared first, so the former index returns on every way out, an exception included.
    SearchScope scope(*this);
    bool found = false;
    // An empty SSN identifies nobody, so the search goes straight to the name.
    if (!ssn.isEmpty()) {
        SetIndexName(QStringLiteral("SSN"));
        found = FindKey({Variant(ssn)});
    }
    if (!found) {
        SetIndexName(QStringLiteral("LastFirstMiddle"));
        // NameLFM takes the suffix second, unlike this method's own parameters. The call only
        // positions the table and found stays false, so the caller must check whether the row is
        // the person sought.
        FindNearest({Variant(NameLFM(last, suffix, first, middle))});
    }
    return found;
}

int QORPersonTable::FormEdit(const QString& caption) {
    return qor::ShowTableForm(QStringLiteral("TPersonEdit"), *this, caption);
}
