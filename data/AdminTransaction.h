#pragma once
// One transaction around a group of writes: statements run through QorAdsConnection::TryExecute
// and posts of tables on the shared connections, all in the transaction of the group connection
// (QorAdsConnection::GroupConnection). Either every step lands or none does: the first failed
// step skips the rest, and the group is rolled back unless Commit finds nothing failed.
// Inside an outer transaction the group becomes a savepoint of it.
#include "data/QorAdsConnection.h"
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace qor {

class AdminTransaction {
public:
    // Begins at once; a transaction that cannot begin is reported and counts as failed.
    explicit AdminTransaction(const QString& operation);
    ~AdminTransaction();
    AdminTransaction(const AdminTransaction&) = delete;
    AdminTransaction& operator=(const AdminTransaction&) = delete;

    // The rows the statement affected, or -1 when it failed (TryExecute reports it) or when an
    // earlier step failed (then it does not run).
    int Execute(const QString& sql, QWidget* log = nullptr);
    // The statements as one step (see QorAdsConnection::TryExecuteTogether): false when they
    // failed, or when an earlier step failed (then they do not run).
    bool ExecuteTogether(const QStringList& statements, QWidget* log = nullptr);
    // Marks a step the caller ran itself (a post, a move) as failed; it has reported it.
    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }
    // Commits when no step failed, otherwise rolls back; true when the writes were kept.
    bool Commit();
    // After a failed Commit: the link to the server was lost during the commit and whether the
    // writes were kept could not be found out.
    bool OutcomeUnknown() const { return outcomeUnknown_; }

private:
    void Rollback();
    // Tells or forgets what was held to be told after the outermost transaction (HeldNotices).
    void NoticesOfTransactionEnded(bool committed);
    // Reports the exception being handled and closes the transaction on this side.
    void CommitFailed();

    QString operation_;
    QPointer<QorAdsConnection> connection_;  // gone with a connection freed meanwhile
    bool begun_ = false;
    bool failed_ = false;
    bool outcomeUnknown_ = false;
};

// Runs the statements in order in one transaction: their row counts, or nothing after the
// first failure (reported by TryExecute), with every statement undone.
std::optional<std::vector<int>> ExecuteAll(const QString& operation, const QStringList& statements);

}  // namespace qor
