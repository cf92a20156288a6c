#pragma once
// What bookkeeping holds of each transaction line: the entry the posting run that last sent a
// line wrote of it (where it went, its amount and cost, the accounts they went to), one row per
// line in a table of its own, so that the line itself is stored as it stands and the next run
// sends the difference. A record names its line by the line's key (LineKey), which every copy of
// the data set, every renumbering and every reorder keep and which no other line ever has: a
// deleted line's record belongs to no present line. A line stored as sent (Posted) without such
// a row holds what was sent in its own stored values (a data set made before the record existed,
// or one ResetPosting said was sent); the first change or delete of it records them here first.
#include "platform/db/DataSetTypes.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace qor::db {
class Database;
}

namespace qor::held {

inline const QString kHeldTable = QStringLiteral("BookkeepingHeld");
inline const QString kRunsTable = QStringLiteral("PostingRuns");
inline const QString kLineKey = QStringLiteral("LineKey");

// Makes the record's tables in a data set or server database made before them, and gives the
// transaction lines of one made before their key a key each, turning the earlier record (which
// named lines by row number) into one by key in the same step. On a server only the
// administrator may: a workstation of the data role that finds them missing refuses with a
// sentence and changes nothing.
void EnsureTables(db::Database& db);

// The name the record knows a transaction table by: its SQL name without quotes, lower case.
QString TableKey(const QString& sqlName);

// An entry as bookkeeping holds it.
struct Entry {
    QString lineKey;
    int location = 0;
    QString contractNo;
    QString contractName;
    QString saleCode;
    TDateTime date = 0;
    bool dated = false;
    QString description;
    Currency amount;
    Currency cost;
    bool accounted = false;  // the accounts below are those it went to
    QString priceDebit, priceCredit, costDebit, costCredit, totalAccount;
};

// Records the stored values of the line as what bookkeeping holds, when the line is stored as
// sent and has no record yet; one statement.
void CaptureStored(db::Database& db, const QString& sqlName, int64_t rowId);
// Bookkeeping holds nothing of the line (its record is taken out); one statement.
void Forget(db::Database& db, const QString& sqlName, int64_t rowId);
// The records of the lines of those keys go, and no other; one statement per few hundred lines.
void Forget(db::Database& db, const QString& sqlName, const std::vector<QString>& lineKeys);
// Whether the line has a record; for checks.
bool Holds(db::Database& db, const QString& sqlName, int64_t rowId);
// The amount bookkeeping holds of the line, as stored (read it through the line's Amount field):
// its record's, else the stored amount of a line stored as sent; none when bookkeeping holds
// nothing of it. One statement.
std::optional<Variant> HeldStoredAmount(db::Database& db, const QString& sqlName, int64_t rowId);

// What a posting run sent replaces what bookkeeping held of those lines: the records of the
// lines and of the deleted lines whose reversal was sent go, and the entries sent are written in
// their place. False when fewer of the earlier records were there than the run read: another run
// sent them.
bool Replace(db::Database& db, const QString& sqlName, const std::vector<Entry>& sent,
             const std::vector<QString>& heldBefore);

}  // namespace qor::held
