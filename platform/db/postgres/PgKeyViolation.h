#pragma once
// A unique key the server refused, told in the words a data folder uses ("UNIQUE constraint
// failed: Funeral.FuneralNo"), so that the system's messages name the table and fields the same
// way on both engines, with the dictionary's spelling where the definition is at hand.
#include "platform/db/SqlDialect.h"

#include <QString>

namespace qor::db::postgres {

// table, constraint and detail are the server's error fields ("funeral", "funeral$id",
// "Key (funeralno)=(2026-0042) already exists."); names gives the dictionary's definition of a
// table when it has it at hand.
QString KeyViolationMessage(const QString& table, const QString& constraint, const QString& detail,
                            const TableLookup& names);

}  // namespace qor::db::postgres
