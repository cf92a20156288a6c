#pragma once
// The lines of a case's contract as its windows store and delete them: a line is written together
// with what follows from it (the contract's tax lines and totals), in one transaction. When what
// follows cannot be stored, neither is the line: its post fails as any refused post does, so
// that the row waits in edit or insert state with what was typed, and a delete leaves the line.
#include "records/QORArXactionTable.h"
#include <QString>
#include <functional>

class CaseLineTable : public QORArXactionTable {
public:
    // Runs inside the transaction, after the line's write: an empty text when what follows the
    // lines was stored, otherwise why it was not ("the sales tax of contract 2026-0001 could not
    // be worked out"), which the refusal of the line then gives.
    using FollowLines = std::function<QString()>;
    // Runs after a refusal has rolled the transaction back: cursors that stood on what was
    // written read the stored rows again.
    using Undone = std::function<void()>;

    explicit CaseLineTable(QObject* owner = nullptr);
    void SetFollowLines(FollowLines follow, Undone undone);

protected:
    int64_t InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) override;
    void InternalDelete(const qor::db::Row& record) override;

private:
    void WriteWithFollowers(const std::function<void()>& write, const QString& refused);

    FollowLines follow_;
    Undone undone_;
};
