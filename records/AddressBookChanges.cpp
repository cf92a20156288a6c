/*
 * Carries a changed or merged address book entry into the at-need and preneed contracts.
 * ChangeAddressBookId posts the entry and then moves each contract table inside one
 * AdminTransaction; a failed step marks it, and PutBack reloads the tables when Commit returns
 * false. SqlMergeContractCopies does the merge as one batch of SQL.
 */
#include "records/AddressBookChanges.h"
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "records/Bondlist.h"

namespace qor {
namespace {

// Cancel comes first so that an edit still pending after a failed post is dropped before the
// stored rows are read again.
void PutBack(QORTable* table) {
    if (!table || !table->Active()) return;
    table->Cancel();
    table->Refresh();
}

// A null table counts as moved. An exception is logged and turned into false so that the caller
// can still undo the change, and a table left in an edit state counts as failed even when move
// returned true.
bool MoveContracts(QORTable* contracts, int oldId, const ContractMove& move, const QString& operation) {
    if (!contracts) return true;
    try {
        if (!move(contracts, oldId)) return false;
    } catch (...) {
        ShowLogMessage(operation + ": " + ErrorText(std::current_exception()));
        return false;
    }
    return !contracts->IsPostable();
}

}  // namespace

void ChangeAddressBookId(QORTable* entry, int newId, QORTable* firstContracts,
                         QORTable* secondContracts, QWidget* log, const ContractMove& move) {
    TField* id = entry->Active() && !entry->Eof() ? entry->GetID() : nullptr;
    if (!id || id->IsNull()) return;
    const int oldId = id->AsInteger();
    if (oldId == newId) return;
    const TField* nameField = entry->GetLastFirstMiddle();
    const QString name = nameField ? nameField->AsString() : QString();
    ShowText(log, "\t" + name + " - Changing Id from " + QString::number(oldId) + " to " + QString::number(newId));

    const QString operation = "Changing the ID of " + name;
    AdminTransaction transaction(operation);
    if (transaction.Failed()) return;
    entry->Edit();
    if (!entry->IsPostable()) return;
    if (TField* old = entry->FindField(QStringLiteral("OldId"))) old->SetAsInteger(oldId);
    id->SetAsInteger(newId);
    // move works from the entry's current row, so the new ID has to be posted before the contracts
    // follow.
    entry->Post();
    if (entry->IsPostable()) transaction.Fail();
    for (QORTable* contracts : {firstContracts, secondContracts})
        if (!transaction.Failed() && !MoveContracts(contracts, oldId, move, operation)) transaction.Fail();
    if (transaction.Commit()) return;
    for (QORTable* table : {entry, firstContracts, secondContracts}) PutBack(table);
}

QString SqlBondsIn(const QString& kind, const QString& field) {
    const QORBondList bonds(kind);
    return SqlInList(field, *bonds.Bonds);
}

int SqlMergeContractCopies(const QString& entryTable, const QString& nameField, const QString& copyField,
                           const QString& idField, int keptId, int replacedId) {
    QString refresh = "Update Atneed set " + copyField + " = " + nameField + " from " + entryTable +
                      " inner join Atneed on " + entryTable + ".Id = Atneed." + idField;
    QStringList statements;
    // The moves run before the refreshes, so contracts just taken over get the kept name too.
    // Merging 7 into 5 gives four statements, both tables' moves and then both refreshes; with
    // kept ID 0 just the two refreshes run.
    if (keptId != 0) {
        refresh = SpaceSplice(refresh, "where " + idField + " = " + QString::number(keptId));
        if (replacedId != 0) {
            const QString move = "Update Atneed set " + idField + " = " + QString::number(keptId) + " where " +
                                 idField + " = " + QString::number(replacedId);
            statements << move << Replace(move, "Atneed", "Preneed");
        }
    }
    statements << refresh << Replace(refresh, "Atneed", "Preneed");
    const auto counts = ExecuteAll("Merging " + entryTable + " " + QString::number(replacedId) + " into " +
                                       QString::number(keptId),
                                   statements);
    if (!counts) return -1;
    // The refreshes are the last two statements in either case: counts of 3, 1, 10 and 4 return
    // 14.
    return counts->at(counts->size() - 2) + counts->back();
}

}  // namespace qor
