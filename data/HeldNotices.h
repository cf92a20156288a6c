#pragma once
// Notices for the person that must not keep a transaction open while they wait to be read, so that
// no other workstation waits on this one's write lock meanwhile: given inside a transaction, they
// are held until its database's outermost transaction ends, then told once it is committed, or
// forgotten when it is rolled back, since what they say was then not done.
#include <QString>

namespace qor::db {
class Database;
}

namespace qor {

// Told at once when no transaction of db is open, else held. A notice given as once is held once
// however often it is given before it is told: one notice for the save, not one for each row.
void NoticeAfterTransaction(qor::db::Database& db, const QString& notice, bool once = false);

// Called as each transaction of db ends: when it was the outermost, the notices held are told
// after a commit and forgotten after a rollback; inside another one they wait for that. The end
// of the outermost transaction calls it as well (Database::AfterOutermostTransaction): a call
// after that finds nothing held.
void TransactionOfNoticesEnded(qor::db::Database& db, bool committed);

}  // namespace qor
