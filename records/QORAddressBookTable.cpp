/*
 * Ties an address book's rows to the link rows and contracts that refer to them, working from the
 * table's insert, edit and post events. The edit event notes the entry's name, and after the post
 * a changed name causes that entry's link rows to be refreshed through a master link on its ID.
 * What differs between books, such as messages, field order and table file, comes from kind_.
 */
#include "records/QORAddressBookTable.h"
#include "data/Datafiles.h"
#include "data/SaveTableMaster.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSource.h"
#include "records/AddressBookChanges.h"
#include "records/Qorcontracttable.h"
#include "records/Qorertable.h"
#include <memory>

QORAddressBookTable::QORAddressBookTable(const Kind& kind, QObject* owner) : QORBondTable(owner), kind_(kind) {
    if (TableName().isEmpty()) SetTableName(AsDataFile(QLatin1String(kind_.tableFile)));
}

void QORAddressBookTable::DoAfterInsert() {
    if (TField* id = GetID()) id->SetAsInteger(DrawNewId());
    QORBondTable::DoAfterInsert();
}

// The calculated fields join the field list in the order they are added; each book keeps its own.
void QORAddressBookTable::DoBeforeOpen() {
    QORBondTable::DoBeforeOpen();
    if (kind_.addressFieldsFirst) AddAddressFields();
    AddFirstMiddleLast();
    AddPrefixFirstMiddleLast();
    if (!kind_.addressFieldsFirst) AddAddressFields();
}

void QORAddressBookTable::DoBeforeEdit() {
    const TField* name = EntryName();
    NameBeforeEdit = name ? name->AsString() : QString();
    QORBondTable::DoBeforeEdit();
}

// A row without a valid record ID would be found by no link row or contract: it is reported
// and refused, and stays in edit state so that nothing typed is lost.
void QORAddressBookTable::DoBeforePost() {
    RefuseRowWithoutId(QLatin1String(kind_.notStoredMessage));
    // Compared before the next assignment overwrites it; kind_ only points to the last posted
    // name, so it outlives this object's own posts.
    if (DebugTablePost && *kind_.lastPosted == Name()) Trace(kind_.repeatPostTrace + Name());
    *kind_.lastPosted = Name();
    if (DebugTablePost) Trace(kind_.postTrace + Name());
    QORBondTable::DoBeforePost();
}

void QORAddressBookTable::DoAfterPost() {
    const TField* name = EntryName();
    // "Smith" changed to "Smyth" refreshes the links; a name that was blank before the edit does
    // not.
    if (!NameBeforeEdit.isEmpty() && name && NameBeforeEdit != name->AsString() && UpdateReferences)
        UpdateEr(FilterStatusBar);
    // Cleared so that a later post without an edit is not compared with this old name.
    NameBeforeEdit.clear();
    QORBondTable::DoAfterPost();
}

void QORAddressBookTable::UpdateEr(QWidget* log) {
    QORErTable links(this);
    UpdateEr(&links, log);
}

void QORAddressBookTable::UpdateEr(QORTable* linkTable, QWidget* log) {
    if (BadID(true)) return;
    auto* links = dynamic_cast<QORErTable*>(linkTable);
    if (!links) {
        ShowLogMessage("Invalid Table Type in " + GetFullName() + "::UpdateEr");
        return;
    }
    const std::unique_ptr<TDataSource> source(MakeDataSource());
    // Declared after source and so destroyed first, while the data source that links uses as
    // master still exists.
    SaveTableMaster saved(links);
    if (kind_.linkUpdateHeading) ShowText(log, QLatin1String(kind_.linkUpdateHeading));
    links->Close();
    links->SetMaster(QStringLiteral("PersonID"), source.get(), QStringLiteral("ID"));
    if (!links->Open()) return;
    RefreshLinkRows(*links, log);
}

void QORAddressBookTable::UpdateAllEr(QWidget* log) {
    QORErTable links(this);
    // One link table serves the whole pass, reopened for each row; the cursor is left at the end.
    for (First(); !Eof(); Next()) UpdateEr(&links, log);
}

// The unnamed link table argument is ignored.
void QORAddressBookTable::ChangeId(int newId, QORTable*, QORTable* firstContracts, QORTable* secondContracts,
                                   QWidget* log) {
    // Tables that hold no contracts have nothing to move.
    qor::ChangeAddressBookId(this, newId, firstContracts, secondContracts, log,
                             [this, log](QORTable* contracts, int oldId) {
                                 // The cast also gives null for a null pointer, which then counts
                                 // as success.
                                 auto* table = dynamic_cast<QORContractTable*>(contracts);
                                 return !table || MoveContracts(*table, oldId, log);
                             });
}
