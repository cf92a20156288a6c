/*
 * Keeps a group of writes together with two flags: begun_ marks a transaction still to be closed,
 * and failed_ stays set from the first failure on. The constructor opens the transaction, the
 * Execute calls record failures, and Commit ends it. The destructor rolls back what is still open,
 * so leaving early undoes the group.
 */
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "data/HeldNotices.h"
#include "data/LinkLoss.h"
#include "platform/db/EADSDatabaseError.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/Qorstatus.h"

namespace qor {

AdminTransaction::AdminTransaction(const QString& operation) : operation_(operation) {
    connection_ = QorAdsConnection::GroupConnection();
    QorAdsConnection* connection = connection_;
    if (!connection) return;  // the statements fail and TryExecute reports why
    try {
        if (!connection->IsConnected()) connection->SetConnected(true);
        connection->BeginTransaction();
        // Set only once the begin has succeeded, so a throw leaves nothing to roll back.
        begun_ = true;
    } catch (...) {
        failed_ = true;
        if (!TellLinkLoss(operation_)) ShowLogMessage(operation_ + ": " + ErrorText(std::current_exception()));
    }
}

AdminTransaction::~AdminTransaction() {
    if (begun_) Rollback();
}

int AdminTransaction::Execute(const QString& sql, QWidget* log) {
    if (failed_) return -1;
    const int rows = QorAdsConnection::TryExecute(sql, log);
    // Zero affected rows is a success.
    if (rows < 0) failed_ = true;
    return rows;
}

bool AdminTransaction::ExecuteTogether(const QStringList& statements, QWidget* log) {
    if (failed_) return false;
    if (!QorAdsConnection::TryExecuteTogether(statements, log)) failed_ = true;
    return !failed_;
}

bool AdminTransaction::Commit() {
    // Covers a repeated call too: true again after a commit, false after a rollback.
    if (!begun_) return !failed_;
    if (failed_) {
        Rollback();
        DebugNote(operation_ + ": rolled back, nothing was changed");
        return false;
    }
    try {
        if (!connection_) throw EDatabaseError(QStringLiteral("The connection was closed."));
        connection_->Commit();
        begun_ = false;
        NoticesOfTransactionEnded(true);
        return true;
    } catch (const EADSDatabaseError& error) {
        outcomeUnknown_ = error.OutcomeUnknown;
        CommitFailed();
        return false;
    } catch (...) {
        CommitFailed();
        return false;
    }
}

void AdminTransaction::CommitFailed() {
    failed_ = true;
    // Works only when called from a catch block, where current_exception still holds the error.
    if (!TellLinkLoss(operation_)) ShowLogMessage(operation_ + ": " + ErrorText(std::current_exception()));
    Rollback();
}

void AdminTransaction::Rollback() {
    // Cleared first, so the destructor does not try again if the rollback throws.
    begun_ = false;
    try {
        if (connection_ && connection_->TransactionActive()) connection_->Rollback();
    } catch (...) {
        DebugNote(operation_ + ": rollback failed: " + ErrorText(std::current_exception()));
    }
    NoticesOfTransactionEnded(false);
}

void AdminTransaction::NoticesOfTransactionEnded(bool committed) {
    // Nothing may escape: Commit would take it for a failed commit, and the destructor also comes
    // through here.
    try {
        if (connection_ && connection_->IsConnected()) TransactionOfNoticesEnded(connection_->Db(), committed);
    } catch (...) {
        DebugNote(operation_ + ": " + ErrorText(std::current_exception()));
    }
}

std::optional<std::vector<int>> ExecuteAll(const QString& operation, const QStringList& statements) {
    AdminTransaction transaction(operation);
    std::vector<int> counts;
    // No early exit is needed, as Execute skips after a failure. If the second of three fails,
    // counts ends in -1, -1 and is dropped.
    for (const QString& sql : statements) counts.push_back(transaction.Execute(sql));
    if (!transaction.Commit()) return std::nullopt;
    return counts;
}

}  // namespace qor
