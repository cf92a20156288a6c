#include "CaseWriteUnit.h"
#include "data/HeldNotices.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include <optional>

void WriteAsOneUnit(qor::db::Database& db, const std::function<QString()>& steps, const QString& refused,
                    const std::function<void()>& undone) {
    std::optional<qor::db::Transaction> unit(std::in_place, db);
    try {
        if (const QString refusal = steps(); !refusal.isEmpty()) throw ERecordRefused(refused + refusal + QLatin1Char('.'));
        unit->Commit();
    } catch (...) {
        unit.reset();
        qor::TransactionOfNoticesEnded(db, false);
        if (undone) undone();
        throw;
    }
    // What the steps had to tell the person, now that nothing waits on this write.
    qor::TransactionOfNoticesEnded(db, true);
}
