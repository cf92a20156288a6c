#include "records/Qorpayortable.h"
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/FieldText.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "foundation/SwapCursor.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/Database.h"
#include "records/Qorpersontable.h"
#include "records/UpgradeTables.h"
#include <typeinfo>

namespace Qorpayortable {
void Register() { qor::RegisterComponents<QORPayorTable>(qor::palette::Tables); }
}  // namespace Qorpayortable
QOR_REGISTER_UNIT(Qorpayortable::Register);

namespace {

// The name fields in their stored order, with the additions that bring them in.
const struct {
    const char* field;
    const char* addition;
} kNameFields[] = {{"Prefix", "Prefix, cicharacter, 10, (4)"},
                   {"FirstName", "FirstName, cicharacter, 20, (5)"},
                   {"MiddleName", "MiddleName, cicharacter, 20, (6)"},
                   {"LastName", "LastName, cicharacter, 20, (7)"},
                   {"Suffix", "Suffix, cicharacter, 10, (8)"}};

const QString kPayor = QStringLiteral("Payor");

QString MissingNameFields(const qor::db::TableDef& table) {
    QString additions;
    for (const auto& name : kNameFields)
        if (!table.FindField(QString::fromLatin1(name.field))) additions = Splice(additions, "; ", name.addition);
    return additions;
}

void SetText(QORTable* table, const QString& field, const QString& text) {
    if (TField* target = table->FindFieldMsg(field)) target->SetAsString(text);
}

// Whether the stored Payor layout lacks any of the name fields that UpgradePayor adds.
bool PayorLayoutIsOld() {
    QORTable anchor;  // gives the check the shared connection
    try {
        anchor.CheckConnection();
        anchor.SetTableName(kPayor);
        const auto def = anchor.ConnectedDb().TableDefinition(kPayor);
        return def && !MissingNameFields(*def).isEmpty();
    } catch (...) {
        return false;  // the open that follows reports why the data cannot be reached
    }
}

}  // namespace

QORPayorTable::QORPayorTable(QObject* owner) : QORTable(owner) {
    if (TableName().isEmpty()) SetTableName(AsDataFile(kPayor));
    IDFieldName = QStringLiteral("PayorID");
    PrefixFirstMiddleLastFieldName = QStringLiteral("Name");
    FirstMiddleLastFieldName = QStringLiteral("Name");
    LastFirstMiddleFieldName = QStringLiteral("SortName");
}

void QORPayorTable::DoAfterInsert() {
    // Derived tables give their rows IDs of their own choosing.
    if (typeid(*this) == typeid(QORPayorTable))
        if (TField* id = FindFieldMsg(QStringLiteral("PayorID"))) id->SetAsInteger(DrawNewId());
    QORTable::DoAfterInsert();
}

void QORPayorTable::DoBeforeOpen() {
    // The restructure needs the table to itself, so it runs only when the layout is old, not
    // at every open.
    if (PayorLayoutIsOld()) UpgradePayor(ProgressMemo);
    QORTable::DoBeforeOpen();
    AddAddressFields();
}

// Link rows and contracts name a payor by its ID: a row without a valid one (the counter gave
// none) is reported and refused, and stays in edit or insert state.
void QORPayorTable::DoBeforePost() {
    RefuseRowWithoutId(QStringLiteral("The payor was not stored: its ID is missing or not above 0."));
    QORTable::DoBeforePost();
    if (TField* name = GetFirstMiddleLast()) name->SetAsString(MakePrefixFML());
    if (TField* sortName = GetLastFirstMiddle()) sortName->SetAsString(MakeLFM());
}

void QORPayorTable::AddPayor(QORPersonTable* personTable, int personId) {
    if (!personTable) return;
    if (personId != 0 && !personTable->FindInt(personId)) {
        ShowLogMessage("Person #" + QString::number(personId) + " not found in " + personTable->GetFullName());
        return;
    }
    if (personTable->IsEmpty() || personTable->Eof()) return;
    Edit();
    SetText(this, "FirstName",
            SpaceSplice(qor::FieldText(personTable->FindFieldMsg("FirstName")),
                        qor::FieldText(personTable->FindFieldMsg("MiddleName"))));
    CopyField(personTable->FindFieldMsg("LastName"), FindFieldMsg("LastName"));
    CopyField(personTable->GetLastFirstMiddle(), FindFieldMsg("SortName"));
    CopyField(personTable->GetPrefixFirstMiddleLast(), FindFieldMsg("Name"));
    CopyField(personTable->GetPersonID(), FindFieldMsg("PersonID"));
    for (const char* field : {"Address1", "Address2", "City", "State", "Zip"})
        CopyField(personTable->FindFieldMsg(field), FindFieldMsg(field));
    SetText(this, "Phone", qor::FieldText(personTable->FindFieldMsg("Phone")));
    SetText(this, "cell", qor::FieldText(personTable->FindFieldMsg("cell")));
    CopyField(personTable->FindFieldMsg("SSN"), FindFieldMsg("SSN"));
}


void UpgradePayor(QWidget* log) {
    SwapCursor busy(crHourGlass);
    ShowText(log, "-------------");
    // A table that cannot be opened gets its failure in red in place of a count.
    auto table = qor::upgrade::OpenForUpgrade(kPayor, log);
    if (table) {
        ShowText(log, QString::number(table->RecordCount()) + " records");
        const auto def = table->Db().TableDefinition(kPayor);
        const QString additions = def ? MissingNameFields(*def) : QString();
        table->Close();
        if (!additions.isEmpty()) table->QorRestructure(additions, QString(), QString(), log);
    }
    ShowText(log, QString());
    ShowText(log, QString());
}
