#pragma once
// A write of a case's contract or of one of its lines together with what goes with it (the
// contract's tax lines and totals), as one unit of work: all of it is stored, or none of it.
#include <QString>
#include <functional>

namespace qor::db {
class Database;
}

// Runs steps, the write and what goes with it in the order they need, in one transaction. They
// answer an empty text when all of it was stored, otherwise why not ("the sales tax of contract
// 2026-0001 could not be worked out"). Then, or when a step raises, the transaction is rolled
// back, undone lets the cursors that saw the writes read the stored rows again, and the write
// fails with refused + why + "." as a refusal, which a table's post reports once, with the record
// it concerns, leaving the row with what was typed. Notices the steps held (HeldNotices) are told
// once the write is committed, and forgotten with a write rolled back.
void WriteAsOneUnit(qor::db::Database& db, const std::function<QString()>& steps, const QString& refused,
                    const std::function<void()>& undone);
