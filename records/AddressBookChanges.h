#pragma once
// What the places and professional tables share when an entry's ID changes or two entries are
// merged: the contracts keep a copy of the entry's name and its ID, and every change to them
// runs as one transaction, so that a failure half-way leaves all rows as they were.
#include <QString>
#include <functional>

class QORTable;
class QWidget;

namespace qor {

// Moves the contracts of one contract table from the old ID to the entry's current row; false
// when a move failed (the contract table has reported it).
using ContractMove = std::function<bool(QORTable* contracts, int oldId)>;

// Gives the entry's current row the new ID (the old one kept in OldId) and moves the contracts
// of the two contract tables with it; the status line names the entry by its LastFirstMiddle
// member's field (a place's name). Nothing happens when the entry has no current row or no
// ID field, or already has that ID. A failed post or move is reported by the table that failed
// and undoes the whole change; the tables then show the stored rows again.
void ChangeAddressBookId(QORTable* entry, int newId, QORTable* firstContracts,
                         QORTable* secondContracts, QWidget* log, const ContractMove& move);

// "<field> in ('<bond>', ...)" over the bonds of one kind ("place", "professional").
QString SqlBondsIn(const QString& kind, const QString& field);

// Moves the at-need and preneed contracts of the replaced entry to the kept one (both IDs not
// 0) and refreshes the contracts' copy of the entry's name: of the kept entry's contracts, or
// with kept ID 0 of every contract that names an entry. Returns the number of contracts
// refreshed, or -1 when a statement failed and nothing was changed.
int SqlMergeContractCopies(const QString& entryTable, const QString& nameField, const QString& copyField,
                           const QString& idField, int keptId, int replacedId);

}  // namespace qor
