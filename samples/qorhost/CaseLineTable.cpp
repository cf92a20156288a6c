/*
 * Posts and deletes both pass through one wrapper, which joins the inherited write and its
 * follower into a single unit.
 */
#include "CaseLineTable.h"
#include "CaseWriteUnit.h"

CaseLineTable::CaseLineTable(QObject* owner) : QORArXactionTable(owner) {}

void CaseLineTable::SetFollowLines(FollowLines follow, Undone undone) {
    follow_ = std::move(follow);
    undone_ = std::move(undone);
}

int64_t CaseLineTable::InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) {
    int64_t rowId = 0;
    // The wrapped write returns nothing, so the row's ID comes out through the captured variable.
    WriteWithFollowers([&] { rowId = QORArXactionTable::InternalPost(inserting, record, changed); },
                       QStringLiteral("The line was not stored: "));
    return rowId;
}

void CaseLineTable::InternalDelete(const qor::db::Row& record) {
    WriteWithFollowers([&] { QORArXactionTable::InternalDelete(record); }, QStringLiteral("The line was not deleted: "));
}

void CaseLineTable::WriteWithFollowers(const std::function<void()>& write, const QString& refused) {
    // With no follower set, the base class's write runs alone and undone_ is never used.
    if (!follow_) return write();
    // The write must come first: follow_ works from the lines as just changed.
    WriteAsOneUnit(ConnectedDb(), [&] { write(); return follow_(); }, refused, undone_);
}
