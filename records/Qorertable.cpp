// The link table's rows: construction, the before-post copies, writing both ends of a row,
// making and finding rows, and the ID maintenance.
#include "records/Qorertable.h"
#include "data/Datafiles.h"
#include "data/QorAdsConnection.h"
#include "data/TableDiagnostics.h"
#include "foundation/Qorsqlfilters.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TStringField.h"
#include "records/Qorpersontable.h"

namespace {

// MakeNewRelative writes this text and both LocateRelative overloads search for it, while
// StampDisplayRelationship compares with a lower-case literal of its own; changing one means
// changing the other.
const QString kRelativeBondName = QStringLiteral("Relative");

void RegisterErTable() { qor::RegisterComponents<QORErTable>(qor::palette::Tables); }

// Null stands for no table as well as for no such field, so code that dereferences the result must
// have checked the field first, as SetDeceased does for the funeral's DeceasedID.
TField* FieldOf(const QORTable* table, const char* name) {
    return table ? table->FindField(QString::fromLatin1(name)) : nullptr;
}

QString TextOf(const QORTable* table, const char* name) {
    const TField* field = FieldOf(table, name);
    return field ? field->AsString() : QString();
}

// Zero-padded so that text order equals number order for values from 0 to 999999999: 42 becomes
// 000000042 and sorts before 000000107. Longer numbers are not cut.
QString NineDigits(int value) { return QStringLiteral("%1").arg(value, 9, 10, QLatin1Char('0')); }

}  // namespace

QOR_REGISTER_UNIT(RegisterErTable);

QORErTable::QORErTable(QObject* owner) : QORBondTable(owner) {
    // The row is identified by its deceased, not by the linked person, who is held in PersonID.
    // LinksToValidCase and the refusal message in DoBeforePost go by this.
    IDFieldName = QStringLiteral("DeceasedID");
    // One field serves the name with and without prefix; which form it holds depends on the
    // withPrefix argument of SetPerson.
    PrefixFirstMiddleLastFieldName = QStringLiteral("PersonName");
    FirstMiddleLastFieldName = QStringLiteral("PersonName");
    LastFirstMiddleFieldName = QStringLiteral("SearchName");
    if (TableName().isEmpty()) SetTableName(AsDataFile(QStringLiteral("PersonEr")));
}

bool QORErTable::HasRow() const { return !IsEmpty(); }

// ---- posting

void QORErTable::DoBeforePost() {
    QORBondTable::DoBeforePost();
    // The stamping below writes fields, so it is skipped when the base step leaves the row outside
    // edit and insert state.
    if (!IsPostable()) return;
    // The deceased first: the funeral is found by the row's deceased ID, which a new row only
    // gets from the deceased table.
    if (DeceasedTable) SetDeceased(DeceasedTable);
    // The result is not checked: when no funeral matches, the row keeps the FuneralNo it has and
    // the post goes on.
    if (FuneralTable) SetFuneral(FuneralTable);
    // Has to follow SetDeceased, because DeceasedIDStr is made from the DeceasedID that step may
    // just have written.
    StampCopies();
    StampDisplayRelationship();
    // A row that names no case could never be found again and would be removed by the next
    // clean-up, so it is refused here and the user is told.
    if (!LinksToValidCase()) {
        const TField* id = GetID();
        throw EDatabaseError("The link row for " + TextOf(this, "PersonName") + " names no valid deceased (ID " +
                             (id && !id->IsNull() ? id->AsString() : QStringLiteral("none")) +
                             ") and was not saved.");
    }
}

// With BadIDChecking off every row passes. Otherwise a null, zero or negative ID makes
// DoBeforePost refuse the row.
bool QORErTable::LinksToValidCase() {
    if (!BadIDChecking) return true;
    const TField* id = GetID();
    return id && !id->IsNull() && id->AsInteger() > 0;
}

void QORErTable::StampCopies() {
    TField* order = FindField(QStringLiteral("ObitOrder"));
    // Done before ObitOrderStr is built below, so that the number and its text copy agree: -1 is
    // stored as 0 and 000000000.
    if (order && order->AsInteger() < 0) order->SetAsFloat(0);
    if (TField* contract = FindField(QStringLiteral("ContractID"))) {
        bool ok = false;
        // Text that is not a whole number counts as 0: " 17 " gives 17, while "A17" or an empty
        // field gives 0.
        const long id = contract->AsString().trimmed().toLong(&ok);
        contract->SetAsString(MakeContractIdString(ok ? id : 0));
    }
    if (TField* orderText = FindField(QStringLiteral("ObitOrderStr")))
        orderText->SetAsString(NineDigits(order ? order->AsInteger() : 0));
    if (TField* idText = FindField(QStringLiteral("DeceasedIDStr"))) {
        const TField* id = FindField(QStringLiteral("DeceasedID"));
        idText->SetAsString(NineDigits(id ? id->AsInteger() : 0));
    }
    TField* search = FindFieldMsg(QStringLiteral("SearchName"));
    TField* person = FindFieldMsg(QStringLiteral("PersonName"));
    // Only an empty SearchName is filled, so the last-name-first form written by SetPerson
    // survives later posts.
    if (search && person && search->AsString().isEmpty()) search->SetAsString(person->AsString());
}

// The text shown is the bond, except for a relative whose relationship is known: bond "Relative"
// with relationship "Daughter" shows "Daughter", and with no relationship shows "Relative". It is
// worked out anew at each post, so a value written straight into DisplayRelationship does not
// last.
void QORErTable::StampDisplayRelationship() {
    TField* display = FindFieldMsg(QStringLiteral("DisplayRelationship"));
    if (!display) return;
    const QString bond = TextOf(this, "Bond");
    display->SetAsString(bond);
    const QString relationship = TextOf(this, "Relationship");
    if (bond.trimmed().toLower() == QLatin1String("relative") && !relationship.isEmpty())
        display->SetAsString(relationship);
}

// ---- the deceased's end

void QORErTable::SetDeceased(QORPersonTable* deceased) { CopyDeceased(deceased); }

// Copies from the current row of the table given, which is opened if closed but not searched; the
// caller positions it. Without a row on either side nothing changes. The link row is left in edit
// state for the caller to post.
void QORErTable::CopyDeceased(QORTable* deceased) {
    if (!deceased) {
        ShowLogMessage("Invalid Deceased Table found while adding Er to " + GetFullName());
        return;
    }
    if (!deceased->Active()) deceased->Open();
    if (!HasRow() || deceased->IsEmpty()) return;
    Edit();
    CopyField(FieldOf(deceased, "LastFirstMiddle"), FindField(QStringLiteral("DeceasedName")));
    CopyField(FieldOf(deceased, "PersonID"), FindField(QStringLiteral("DeceasedID")));
    TField* deathDate = FindField(QStringLiteral("DeathDate"));
    CopyField(FieldOf(deceased, "DeathDate"), deathDate);
    // A date of 0 stands for no date and is turned into null, so that it is not taken for a real
    // day.
    if (deathDate && !deathDate->IsNull() && deathDate->AsDateTime() == 0) deathDate->Clear();
}

// The search moves the given table's current row. When the ID is not found the link row is left
// untouched.
bool QORErTable::SetDeceased(QORTable* deceased, int id) {
    if (!deceased) return false;
    if (!deceased->Active()) deceased->Open();
    const bool found = deceased->FindInt(id);
    if (found) CopyDeceased(deceased);
    return found;
}

bool QORErTable::SetDeceased(int funeralId, QORTable* funeral, QORTable* deceased) {
    // This check also covers the last line of the method, which reads DeceasedID without testing
    // for null.
    if (!funeral || !funeral->FindFieldMsg(QStringLiteral("DeceasedID"))) return false;
    if (!funeral->FindInt(funeralId)) return false;
    // Written before the deceased is looked up, so a false result from the last step can still
    // leave a new FuneralNo in the row.
    CopyField(FieldOf(funeral, "FuneralNo"), FindField(QStringLiteral("FuneralNo")));
    return SetDeceased(deceased, FieldOf(funeral, "DeceasedID")->AsInteger());
}

// ---- the linked entity's end

void QORErTable::SetPerson(QORTable* entity, bool withPrefix) {
    // Takes any table that can build its names: persons, places and others alike. Like
    // CopyDeceased it uses the current row, does nothing without one, and leaves posting to the
    // caller.
    if (!entity) {
        ShowLogMessage("Invalid Table found while adding Er to " + GetFullName());
        return;
    }
    if (!HasRow() || entity->IsEmpty()) return;
    Edit();
    SetField(QStringLiteral("PersonName"), withPrefix ? entity->MakePrefixFML() : entity->MakeFML());
    SetField(QStringLiteral("SearchName"), entity->MakeLFM());
    SetField(QStringLiteral("CityState"), entity->MakeCityState());
    CopyField(entity->GetID(), FindField(QStringLiteral("PersonID")));
}

bool QORErTable::SetPerson(QORTable* entity, int id) {
    if (!entity) return false;
    const bool found = entity->FindInt(id);
    if (found) SetPerson(entity, false);
    return found;
}

// True means nothing is left to do, which includes having no funeral table; false means no funeral
// carries this row's deceased ID.
bool QORErTable::SetFuneral(QORTable* funeral) {
    if (!funeral) return true;
    if (!funeral->Active()) funeral->Open();
    const TField* ownId = FindField(QStringLiteral("DeceasedID"));
    const TField* funeralId = FieldOf(funeral, "DeceasedID");
    // When the funeral table already stands on the right case, neither its index nor its position
    // is touched. MakeNewFuneral calls in with a funeral row that is not posted yet and carries
    // the same deceased ID.
    if (ownId && funeralId && !funeral->IsEmpty() && !funeralId->IsNull() &&
        funeralId->AsInteger() == ownId->AsInteger()) {
        CopyField(FieldOf(funeral, "FuneralNo"), FindField(QStringLiteral("FuneralNo")));
        return true;
    }
    const QString savedIndex = funeral->IndexName();
    // FindInt searches by the active index, so the table is switched to DeceasedID for the search
    // and switched back whether or not a row was found. The funeral table stays on the row found.
    funeral->SetIndexName(QStringLiteral("DeceasedID"));
    const bool found = ownId && funeral->FindInt(ownId->AsInteger());
    if (found) CopyField(FieldOf(funeral, "FuneralNo"), FindField(QStringLiteral("FuneralNo")));
    funeral->SetIndexName(savedIndex);
    return found;
}

void QORErTable::SetPlace(QORTable* places) {
    if (!places) return;
    const QString name = TextOf(this, "PersonName");
    // An empty places table is given a first place, named after the person name already typed into
    // the link row.
    if (places->IsEmpty() && !name.isEmpty()) {
        places->Insert();
        places->SetField(QStringLiteral("Name"), name);
        places->Post();
    }
    // Covers a new place whose post did not go through, and a table someone is still editing: the
    // link is not tied to an unsaved place.
    if (places->IsEmpty() || places->IsPostable()) return;
    Edit();
    SetPerson(places, false);
    Post();
}

void QORErTable::SetEr(QORTable* deceased, QORTable* entity) {
    // The row is posted here only if this call started the edit. A caller already editing or
    // inserting keeps its row open and posts it itself.
    const bool began = !IsPostable();
    CopyDeceased(deceased);
    SetPerson(entity, false);
    // Checked again because both copy steps return without starting an edit when there is no row
    // to copy from or to.
    if (began && IsPostable()) Post();
}

void QORErTable::SetEr(QORTable* deceased, QORTable* entity, QORTable* funeral) {
    const bool began = !IsPostable();
    CopyDeceased(deceased);
    SetPerson(entity, false);
    // Comes after CopyDeceased, since the funeral is looked up by the DeceasedID written there.
    SetFuneral(funeral);
    if (began && IsPostable()) Post();
}

// ---- making rows

void QORErTable::MakeNewEr(QORTable* entity, QORTable* funeral, QORTable* deceased) {
    Insert();
    SetPerson(entity, false);
    CopyDeceased(deceased);
    SetFuneral(funeral);
    Post();
}

void QORErTable::MakeNewEr(QORTable* person, QORTable* funeral, QORTable* deceased, const QString& relationship) {
    Insert();
    SetPerson(person, false);
    CopyDeceased(deceased);
    SetFuneral(funeral);
    SetField(QStringLiteral("Relationship"), relationship);
    Post();
}

// For a name without a record behind it: no PersonID is set, and the same text serves as
// SearchName because its parts are not known.
void QORErTable::MakeNewEr(const QString& name, QORTable* funeral, QORTable* deceased) {
    Insert();
    CopyDeceased(deceased);
    SetFuneral(funeral);
    SetField(QStringLiteral("PersonName"), name);
    SetField(QStringLiteral("SearchName"), name);
    Post();
}

void QORErTable::MakeNewEr(QORTable* funeral, QORTable* deceased, const QString& bond, const QString& last,
                           const QString& first, const QString& middle) {
    const QString name = NameFML(last, first, middle);
    // Leaves before Insert, so an empty name creates no row.
    if (name.isEmpty()) return;
    Insert();
    CopyDeceased(deceased);
    SetFuneral(funeral);
    SetField(QStringLiteral("PersonName"), name);
    SetField(QStringLiteral("SearchName"), NameLFM(last, first, middle));
    SetField(QStringLiteral("Bond"), bond);
    Post();
}

void QORErTable::MakeNewEr(QORTable* entity, const QString& bond, QORTable* deceased, QORTable* funeral,
                           const QString& relationship) {
    // FillRowEnds uses the bond field without a null check, so this test must stay ahead of it.
    if (!GetBondField()) return;
    Insert();
    FillRowEnds(entity, bond, deceased, funeral, relationship);
    Post();
}

// Field by field from the tables' named fields, so that any table with those fields will do.
void QORErTable::FillRowEnds(QORTable* entity, const QString& bond, QORTable* deceased, QORTable* funeral,
                             const QString& relationship) {
    // Unlike CopyDeceased and SetFuneral, this neither opens nor searches the tables, nor compares
    // the funeral's deceased ID; the caller must have them on the right rows. If DeceasedTable or
    // FuneralTable is set, DoBeforePost applies them again.
    GetBondField()->SetAsString(bond);
    SetField(QStringLiteral("Relationship"), relationship);
    CopyField(FieldOf(deceased, "LastFirstMiddle"), FindField(QStringLiteral("DeceasedName")));
    CopyField(FieldOf(deceased, "PersonId"), FindField(QStringLiteral("DeceasedID")));
    CopyField(FieldOf(deceased, "DeathDate"), FindField(QStringLiteral("DeathDate")));
    CopyField(FieldOf(entity, "PersonId"), FindField(QStringLiteral("PersonID")));
    // Follows the PersonId copy, so for an entity that has both fields Id is the one that stays.
    CopyField(FieldOf(entity, "Id"), FindField(QStringLiteral("PersonID")));
    if (entity) {
        SetField(QStringLiteral("SearchName"), entity->MakeLFM());
        SetField(QStringLiteral("PersonName"), entity->MakeFML());
        SetField(QStringLiteral("CityState"), entity->MakeCityState());
    }
    CopyField(FieldOf(funeral, "FuneralNo"), FindField(QStringLiteral("FuneralNo")));
}

void QORErTable::MakeNewRelative(QORTable* entity, QORTable* deceased, QORTable* funeral,
                                 const QString& relationship) {
    MakeNewEr(entity, kRelativeBondName, deceased, funeral, relationship);
}

// Leaves two rows in progress, the funeral and a link row naming the deceased as its own linked
// person. Neither is posted here; the caller has to post both. The funeral gets its DeceasedID
// first so that SetFuneral recognises it.
void QORErTable::MakeNewFuneral(QORTable* deceased, QORTable* funeral) {
    if (!deceased || !funeral) return;
    funeral->Insert();
    CopyField(FieldOf(deceased, "PersonID"), FieldOf(funeral, "DeceasedID"));
    CopyField(FieldOf(deceased, "LastFirstMiddle"), FieldOf(funeral, "DeceasedName"));
    CopyField(FieldOf(deceased, "DeathDate"), FieldOf(funeral, "DeathDate"));
    if (TField* atneed = FieldOf(funeral, "IsAtneed")) atneed->SetAsBoolean(true);
    Insert();
    SetPerson(deceased, false);
    CopyDeceased(deceased);
    SetFuneral(funeral);
}

// ---- finding rows

bool QORErTable::LocateEr(int deceasedId, const QString& bond) {
    // Letter case is ignored, so "relative" also finds "Relative".
    return Locate(QStringLiteral("DeceasedId;Bond"), {Variant(deceasedId), Variant(bond)}, loCaseInsensitive);
}

bool QORErTable::LocateEr(int deceasedId, const QString& bond, int personId) {
    return Locate(QStringLiteral("DeceasedId;Bond;PersonId"), {Variant(deceasedId), Variant(bond), Variant(personId)},
                  loCaseInsensitive);
}

bool QORErTable::LocateRelative(int deceasedId, int personId, const QString& relationship) {
    return Locate(QStringLiteral("DeceasedId;PersonId;Relationship;Bond"),
                  {Variant(deceasedId), Variant(personId), Variant(relationship), Variant(kRelativeBondName)},
                  loCaseInsensitive);
}

bool QORErTable::LocateRelative(int deceasedId, const QString&) {
    // Goes to a relative of the deceased whatever relationship was passed; use the overload with a
    // person ID to find a particular one.
    return Locate(QStringLiteral("DeceasedId;Bond"), {Variant(deceasedId), Variant(kRelativeBondName)}, loCaseInsensitive);
}

// ---- maintenance

void QORErTable::ChangePerson(QORTable* entity, QWidget* log) {
    const QString heading = "\tChanging Person ID in " + TableName() + ": ";
    ShowText(log, heading + "0");
    // A master link would limit the search to the rows of one master record. Neither the link nor
    // the former index is put back afterwards.
    if (!MasterFields().isEmpty()) SetMaster(QString(), nullptr, QString());
    if (IndexName() != QLatin1String("PersonId")) SetIndexName(QStringLiteral("PersonId"));
    const TField* oldIdField = entity ? entity->FindFieldMsg(QStringLiteral("OldId")) : nullptr;
    const TField* newIdField = entity ? entity->GetID() : nullptr;
    if (!oldIdField || !newIdField || entity->IsEmpty()) return;
    const int oldId = oldIdField->AsInteger();
    // Without a former ID, or with the current one, there is nothing to move: rows of ID 0
    // are names typed in without a record and belong to nobody.
    if (oldId <= 0 || oldId == newIdField->AsInteger()) return;
    int moved = 0;
    // Each post gives the row the new ID and so takes it out of the search: with three rows of ID
    // 12 moving to 40, the fourth search finds none and the loop ends.
    while (FindInt(oldId)) {
        ++moved;
        ChangeLast(log, heading + entity->MakeFML() + " - " + QString::number(moved) + " records");
        // Renews the names and the city as well as the ID, all from the entity's current row.
        SetPerson(entity, false);
        Post();
        if (IsPostable()) {  // the row kept its old ID: searching again would find it forever
            Cancel();
            return;
        }
    }
}

void QORErTable::DIDLink(const QString& key) {
    if (!Active()) return;
    Trace(QStringLiteral("DIDLink"), key);
    // Keeps bound controls from showing the whole table between dropping the old scope and setting
    // the new one.
    DisableControls();
    CancelRange();
    CancelScope();
    // The same key as both bounds leaves just the rows whose value in the active index equals it.
    SetScope(Variant(key), Variant(key));
    EnableControls();
}

int SqlRemoveBadEr(QWidget* log) {
    ShowText(log, QString());
    ShowTextBold(log, QStringLiteral("Removing empty records from Er -----------"));
    SqlPackFile(QStringLiteral("PersonEr"), log);
    // A row goes if it names no deceased, or if it has neither names nor a person ID. One with a
    // typed name and PersonId 0 stays as long as it has a deceased.
    const int removed = QorAdsConnection::TryExecute(
        QStringLiteral("Delete from PersonEr where DeceasedId is null or DeceasedId = 0 or (PersonName is null and "
                       "SearchName is null and (Personid = 0 or PersonId is null))"),
        nullptr);
    ShowText(log, "\t" + QString::number(removed) + " empty er records removed");
    return removed;
}

// The new ID comes first, the old one second. An empty bond changes the person's rows of every
// bond. The update runs in the database, so DoBeforePost is not involved and, unlike ChangePerson,
// names and city stay as they were.
int SqlChangeErPersonId(int newId, int oldId, const QString& bond, QWidget*) {
    QString sql = "Update PersonEr set personid = " + QString::number(newId) +
                  " where personid = " + QString::number(oldId);
    if (!bond.isEmpty()) sql += " and " + SqlBondCondition(bond);
    return QorAdsConnection::TryExecute(sql, nullptr);
}
