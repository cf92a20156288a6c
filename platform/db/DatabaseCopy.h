#pragma once
// Copies between two databases of any engines (a data folder and a server database, either way)
// through the database interface alone: the dictionary's tables with their definitions, rows,
// memos and blobs, auto-create flags and auto-increment counters. Each copy runs in one
// transaction on the target, so that a copy that fails leaves the target as it was.
// Raises EADSDatabaseError with the engine's message on failure.
#include "platform/db/Database.h"

namespace qor::db {

// Makes target hold what source holds: every table of target is replaced by source's, and a table
// that source lacks is dropped. A dictionary entry whose table source has not made stays an
// entry without a table.
void CopyDatabaseContent(Database& source, Database& target);

// Replaces one table of target (rows, structure and dictionary entry) by source's, keeping
// target's auto-increment counter where it is ahead, so that no ID is handed out twice.
void CopyTableContent(Database& source, const QString& table, Database& target);

}  // namespace qor::db
