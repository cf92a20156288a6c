#pragma once
// The client's field lists for a restructure, read into definitions and applied to a table:
//   add     "name, type[, length or decimals][, (position)]"  e.g. "TaxRate3, double, 4, (22)"
//           (two numbers: length and decimals, as the dictionary comparer writes them)
//   delete  "name"
//   change  "old name, new name, type, length[, decimals]"
// Entries are joined by ";". A bad list raises EADSDatabaseError (StructureError).
#include "platform/db/Schema.h"

#include <QStringList>
#include <vector>

namespace qor::db {

struct FieldAddition {
    FieldDef field;
    int position = 0;  // 1-based place in the record; 0 = at the end
};

struct FieldChange {
    QString oldName;
    FieldDef field;
};

std::vector<FieldAddition> ParseFieldAdditions(const QString& list);
QStringList ParseFieldDeletions(const QString& list);
std::vector<FieldChange> ParseFieldChanges(const QString& list);

// The table as it is after the three lists (deletions, then changes, then additions). Indexes on
// a deleted field are dropped; renamed fields are renamed in the index keys as well.
TableDef ApplyFieldLists(const TableDef& table, const std::vector<FieldAddition>& additions,
                         const QStringList& deletions, const std::vector<FieldChange>& changes);

// A restructure's three lists as read, and the table after them. A primary index that went with
// a deleted field leaves the table without one.
struct FieldLists {
    std::vector<FieldAddition> additions;
    QStringList deletions;
    std::vector<FieldChange> changes;
    TableDef next;
};
FieldLists ReadFieldLists(const TableDef& table, const QString& adds, const QString& deletes, const QString& changes);

}  // namespace qor::db
