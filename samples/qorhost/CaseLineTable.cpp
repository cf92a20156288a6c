#include "CaseLineTable.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include <optional>

CaseLineTable::CaseLineTable(QObject* owner) : QORArXactionTable(owner) {}

void CaseLineTable::SetFollowLines(FollowLines follow, Undone undone) {
    follow_ = std::move(follow);
    undone_ = std::move(undone);
}

int64_t CaseLineTable::InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) {
    int64_t rowId = 0;
    WriteWithFollowers([&] { rowId = QORArXactionTable::InternalPost(inserting, record, changed); },
                       QStringLiteral("The line was not stored: "));
    return rowId;
}

void CaseLineTable::InternalDelete(const qor::db::Row& record) {
    WriteWithFollowers([&] { QORArXactionTable::InternalDelete(record); }, QStringLiteral("The line was not deleted: "));
}

void CaseLineTable::WriteWithFollowers(const std::function<void()>& write, const QString& refused) {
    if (!follow_) return write();
    std::optional<qor::db::Transaction> unit(std::in_place, ConnectedDb());
    try {
        write();
        if (const QString refusal = follow_(); !refusal.isEmpty()) throw EDatabaseError(refused + refusal + QLatin1Char('.'));
        unit->Commit();
    } catch (...) {
        unit.reset();
        if (undone_) undone_();
        throw;
    }
}
