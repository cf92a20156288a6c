#pragma once
// Copies between two databases of any engines (a data folder and a server database, either way)
// through the database interface alone: the dictionary's tables with their definitions, rows,
// memos and blobs, auto-create flags and auto-increment counters. Each copy reads the source in
// one read snapshot, so that what other workstations commit meanwhile arrives whole or not at
// all, and writes in one transaction on the target, so that a copy that fails leaves the target
// as it was.
// Raises EADSDatabaseError with the engine's message on failure.
#include "platform/db/Database.h"

#include <functional>

namespace qor::db {

// Makes target hold what source holds: every table of target is replaced by source's, and a table
// that source lacks is dropped. A dictionary entry whose table source has not made stays an
// entry without a table.
// tableCopied is told the name of each table once its rows are over.
void CopyDatabaseContent(Database& source, Database& target,
                         const std::function<void(const QString& table)>& tableCopied = {});

// Replaces one table of target (rows, structure and dictionary entry) by source's, keeping
// target's auto-increment counter where it is ahead, so that no ID is handed out twice.
void CopyTableContent(Database& source, const QString& table, Database& target);

// What the layers above keep beside the dictionary (unique indexes over case numbers, say),
// made by whoever makes a data set from the schema or copies onto one: on a server that is the
// administrator, as a workstation's data role may not change structure. Installed above this
// layer; the copies above and a server database made from the schema run it.
using NewDataWork = std::function<void(Database& db)>;
void SetNewDataWork(NewDataWork work);
void DoNewDataWork(Database& db);

// Whether the session's role may change the structure of the data (make indexes): always in a
// data folder, on a server only as the administrator.
bool MayChangeStructure(Database& db);

}  // namespace qor::db
