#pragma once
// What bookkeeping holds of each transaction line: the values the posting run that last sent a
// line sent of it, one row per line in a table of its own, so that the line itself is stored as
// it stands and the next run sends the difference. A line stored as sent (Posted) without such a
// row holds what was sent in its own stored values (a data set made before the record existed,
// or one ResetPosting said was sent); the first change or delete of it records them here first.
#include <QString>
#include <cstdint>
#include <vector>

namespace qor::db {
class Database;
}

namespace qor::held {

inline const QString kHeldTable = QStringLiteral("BookkeepingHeld");
inline const QString kRunsTable = QStringLiteral("PostingRuns");

// Makes the record's tables in a data set or server database made before them.
void EnsureTables(db::Database& db);

// The name the record knows a transaction table by: its SQL name without quotes, lower case.
QString TableKey(const QString& sqlName);

// Records the stored values of the line as what bookkeeping holds, when the line is stored as
// sent and has no record yet; one statement.
void CaptureStored(db::Database& db, const QString& sqlName, int64_t rowId);
// Bookkeeping holds nothing of the line (its record is taken out); one statement.
void Forget(db::Database& db, const QString& sqlName, int64_t rowId);
// The records of those lines and of every deleted line of the table go; one statement.
void Forget(db::Database& db, const QString& sqlName, const std::vector<int64_t>& rowIds);
// Whether the line has a record; for checks.
bool Holds(db::Database& db, const QString& sqlName, int64_t rowId);

// What a posting run sent replaces what bookkeeping held of those lines: the records of the lines
// and of the deleted lines whose reversal was sent go, and the lines' stored values (which the
// run has just checked against what it exported) are written in their place, in two statements.
// False when fewer of the earlier records were there than the run read: another run sent them.
bool Replace(db::Database& db, const QString& sqlName, const std::vector<int64_t>& sentLines,
             const std::vector<int64_t>& heldBefore);

}  // namespace qor::held
