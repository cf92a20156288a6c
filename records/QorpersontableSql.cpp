// The copies of person values kept in other tables, rewritten from Person by one statement per
// target table on the administrator connection, and the folds that merge two persons.
//
// A merge must never be left half done: the folds and the copy of one call form a transaction
// (a savepoint when the caller already runs one), and the first failing statement rolls the
// whole of it back. Only IDs (as decimal numbers) and a checked table name go into the SQL text.
#include "records/Qorpersontable.h"
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "data/LinkLoss.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace {

QString Id(int id) { return QString::number(id); }

int TryExecute(const QString& sql) { return QorAdsConnection::TryExecute(sql, nullptr); }

// Statements that report their failure to the caller as the connection's error. Inside a group
// they run where TryExecute runs them: on a server the two shared connections are two sessions,
// and only the group's own session sees the rows its folds moved.
int ExecuteDirect(const QString& sql) { return QorAdsConnection::StatementConnection().Execute(sql); }

bool GroupOpen() {
    const QorAdsConnection* group = QorAdsConnection::GroupConnection();
    return group && group->TransactionActive();
}

// What a group tells when it fails: a statement refused, or the link to the server lost (the
// whole group undone), or lost while the group was being committed (whether it was kept unknown).
struct GroupTexts {
    QString refused;
    QString lost;
    QString unknown;
};

// The statements of one merge or refresh as one administrator transaction (a savepoint inside
// an outer one). Only the outermost group tells the user that it was undone: a nested group is
// part of its caller's work, which reports once for the whole. A lost link is told once, by the
// outermost group, in its words: what was saved before the group began stays saved, which the
// engine's own message about the transaction it lost cannot say.
class StatementGroup {
public:
    explicit StatementGroup(GroupTexts texts)
        : texts_(std::move(texts)),
          outermost_(!GroupOpen()),
          hold_(outermost_ ? std::make_unique<qor::LinkLossHold>() : nullptr),
          transaction_(texts_.refused) {}

    // The transaction could not begin; it has reported why, unless the link was lost (then the
    // group tells it).
    bool Failed() {
        if (transaction_.Failed()) TellHeldLoss();
        return transaction_.Failed();
    }
    // Rows affected, or -1 after TryExecute reported the failure; nothing runs after a failure.
    int Execute(const QString& sql) { return transaction_.Execute(sql); }
    // The statements together, a refusal told by nobody: refusal holds the server's words (empty
    // when the link was lost, which is told as always).
    bool ExecuteTogetherUntold(const QStringList& statements, QString& refusal) {
        if (transaction_.Failed()) return false;
        if (QorAdsConnection::ExecuteTogetherUntold(statements, refusal)) return true;
        transaction_.Fail();
        return false;
    }
    // Whether this group tells its own failure (it is no part of a caller's group).
    bool Outermost() const { return outermost_; }
    // A statement whose failure raises: the group is undone before the error goes on.
    int ExecuteDirect(const QString& sql) {
        try {
            return ::ExecuteDirect(sql);
        } catch (...) {
            if (qor::TellLinkLoss("Sql execution error: " + sql)) Fail();
            else Fail(ErrorText(std::current_exception()));
            throw;
        }
    }
    // Undoes the group; detail is an error text that nobody has reported yet. Returns -1.
    int Fail(const QString& detail = QString()) {
        transaction_.Fail();
        transaction_.Commit();
        Report(detail);
        return -1;
    }
    bool Commit() {
        if (transaction_.Commit()) return true;
        // A refused commit was told by the transaction, in the group's words; a lost link waits
        // to be told here.
        if (!TellHeldLoss()) reported_ = true;
        return false;
    }

private:
    void Report(const QString& detail) {
        if (!outermost_ || reported_) return;
        if (TellHeldLoss()) return;
        reported_ = true;
        ShowLogMessage(detail.isEmpty() ? texts_.refused : texts_.refused + "\n" + detail);
    }
    // True when the link was lost inside the group: it has been told, now or before the group.
    bool TellHeldLoss() {
        if (!hold_ || !hold_->Held()) return false;
        const qor::LinkLossHold::Loss& loss = *hold_->Held();
        hold_->MarkTold();
        if (!reported_ && !loss.toldBefore) ShowLogMessage(loss.outcomeUnknown ? texts_.unknown : texts_.lost);
        reported_ = true;
        return true;
    }

    GroupTexts texts_;
    bool outermost_ = true;
    bool reported_ = false;
    std::unique_ptr<qor::LinkLossHold> hold_;
    qor::AdminTransaction transaction_;
};

const QString LinkLost = QStringLiteral("the connection to the database server was lost");

GroupTexts MergeTexts(int id, int foldId) {
    const QString merging = "Merging person " + Id(foldId) + " into person " + Id(id) + " failed";
    const QString undone = QStringLiteral(" Every change of the merge was undone; both persons are as they were.");
    return {merging + "." + undone, merging + ": " + LinkLost + "." + undone,
            "Whether person " + Id(foldId) + " was merged into person " + Id(id) + " could not be told: " + LinkLost +
                " while the merge was being saved. Look at both persons before merging them again."};
}

GroupTexts RefreshTexts(int id) {
    const QString updating = "Updating the copies of person " + Id(id) + " failed";
    return {updating + "; nothing was changed.", updating + ": " + LinkLost + "; nothing was changed.",
            "Whether the copies of person " + Id(id) + " were updated could not be told: " + LinkLost +
                " while they were being saved."};
}

// Runs the folds, then the copy. With folds, all form one transaction, and a failure rolls it
// back: -1 after a failed statement run through TryExecute (which has logged it); a failed
// direct copy raises its error after the rollback.
int FoldAndCopy(int id, int foldId, const QStringList& folds, const QString& copy, bool directCopy) {
    if (folds.isEmpty()) return directCopy ? ExecuteDirect(copy) : TryExecute(copy);
    StatementGroup merge(MergeTexts(id, foldId));
    for (const QString& fold : folds)
        if (merge.Execute(fold) < 0) return merge.Fail();
    const int rows = directCopy ? merge.ExecuteDirect(copy) : merge.Execute(copy);
    if (rows < 0) return merge.Fail();
    return merge.Commit() ? rows : -1;
}

// The where part and the folds of an update, following the rule shared by all of them: no
// where part and no fold for id 0, folds only with both IDs.
struct Scope {
    QString copy;
    QStringList folds;
};

Scope Scoped(QString copy, int id, int foldId, const QString& where, const QStringList& folds) {
    if (id == 0) return {copy, {}};
    copy = SpaceSplice(copy, where + Id(id));
    return {copy, foldId != 0 ? folds : QStringList()};
}

QString FoldStatement(const QString& table, const QString& field, int id, int foldId) {
    return "Update " + table + " set " + field + " = " + Id(id) + " where " + field + " = " + Id(foldId);
}

// A contract table's name goes into the statement as it stands, so it must be a plain name.
bool IsPlainTableName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.adt)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return plain.match(name).hasMatch();
}

}  // namespace

int SqlRemoveEmptyPersons(QWidget* log) {
    ShowText(log, QString(), 0);
    ShowTextBold(log, QStringLiteral("Removing empty records from Person -----------"), 0);
    const int removed = TryExecute(QStringLiteral(
        "Delete from Person where PersonId is null or PersonId = 0 or "
        "(FirstName is null and MiddleName is null and LastName is null)"));
    ShowText(log, "\t" + Id(removed) + " empty Person records removed", 0);
    return removed;
}

bool SqlPersonUpdateAll(int id, int foldId) {
    StatementGroup all(foldId != 0 && id != 0 ? MergeTexts(id, foldId) : RefreshTexts(id));
    if (all.Failed()) return false;
    try {
        const bool done = SqlPersonUpdateFuneral(id, foldId) >= 0 &&
                          SqlPersonUpdateContract("Atneed", id, foldId) >= 0 &&
                          SqlPersonUpdateContract("Preneed", id, foldId) >= 0 &&
                          SqlPersonUpdateErPerson(id, foldId) >= 0 && SqlPersonUpdateErDeceased(id, foldId) >= 0;
        if (!done) {
            all.Fail();
            return false;
        }
    } catch (...) {
        all.Fail(ErrorText(std::current_exception()));
        return false;
    }
    return all.Commit();
}

namespace {

Scope ErPersonScope(int id, int foldId) {
    const QString copy = "Update PersonEr set SearchName = LastFirstMiddle, PersonName = " + SqlMakePFml("Person") +
                         ", CityState = Substring(" + SqlMakeCityState() + ",1,40)" +
                         " from person inner join PersonEr on PersonEr.personid = person.personid";
    return Scoped(copy, id, foldId, QStringLiteral("where PersonEr.personid = "),
                  {FoldStatement("PersonEr", "personid", id, foldId)});
}

Scope ErDeceasedScope(int id, int foldId) {
    const QString copy = QStringLiteral(
        "Update PersonEr set DeceasedName = LastFirstMiddle, PersonEr.deathdate = person.deathdate "
        "from person inner join PersonEr on deceasedid = person.personid");
    return Scoped(copy, id, foldId, QStringLiteral("where deceasedid = "),
                  {FoldStatement("PersonEr", "deceasedid", id, foldId)});
}

Scope FuneralScope(int id, int foldId) {
    const QString copy = QStringLiteral(
        "Update Funeral set DeceasedName = LastFirstMiddle, Funeral.deathdate = person.deathdate "
        "from person inner join Funeral on deceasedid = person.personid");
    return Scoped(copy, id, foldId, QStringLiteral("where PersonId = "),
                  {FoldStatement("Funeral", "deceasedid", id, foldId)});
}

// tableName is a plain name (IsPlainTableName).
Scope ContractScope(const QString& tableName, int id, int foldId) {
    const QString transactions =
        tableName.toLower() == QLatin1String("preneed") ? QStringLiteral("PnXactions") : QStringLiteral("AnXactions");
    const QString copy = "Update " + tableName + " set DeceasedName = LastFirstMiddle from person inner join " +
                         tableName + " on deceasedid = personid";
    return Scoped(copy, id, foldId, QStringLiteral("where PersonId = "),
                  {FoldStatement(tableName, "deceasedid", id, foldId),
                   FoldStatement(transactions, "deceasedid", id, foldId)});
}

}  // namespace

int SqlPersonUpdateErPerson(int id, int foldId) {
    const Scope scope = ErPersonScope(id, foldId);
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, false);
}

int SqlPersonUpdateErDeceased(int id, int foldId) {
    const Scope scope = ErDeceasedScope(id, foldId);
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, false);
}

int SqlPersonUpdateFuneral(int id, int foldId) {
    const Scope scope = FuneralScope(id, foldId);
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, true);
}

int SqlPersonUpdateContract(const QString& tableName, int id, int foldId) {
    if (!IsPlainTableName(tableName)) {
        ShowLogMessage("\"" + tableName + "\" is not a contract table; no copies were updated.");
        return -1;
    }
    const Scope scope = ContractScope(tableName, id, foldId);
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, false);
}

int SqlPersonUpdateOther(int id, int foldId) {
    const QString copy = "Update Payor set Payor.FirstName = Person.FirstName, Payor.LastName = Person.LastName"
                         ", Payor.Name = " + SqlMakePFml("Person") +
                         ", Payor.SortName = Person.LastFirstMiddle, Payor.Address1 = Person.Address1"
                         ", Payor.Address2 = Person.Address2, Payor.City = Person.City, Payor.State = Person.State"
                         ", Payor.Zip = Person.Zip, Payor.Phone = Person.Phone, Payor.Cell = Person.Cell"
                         ", Payor.EMail = Person.EMail, Payor.SSN = Person.SSN"
                         " from Person inner join Payor on Payor.personid = Person.personid";
    const Scope scope = Scoped(copy, id, foldId, QStringLiteral("where Person.PersonId = "),
                               {FoldStatement("Payor", "PersonId", id, foldId)});
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, true);
}

void SqlPersonChangeId(int newId, int oldId, QWidget*) {
    ExecuteDirect("update Person set personid = " + Id(newId) + " where personid = " + Id(oldId));
}

void SqlPersonChangeId(int, QWidget*) {}

// ---- the propagation after a post

// The five copies of the after-post step, in its order, go together: one exchange with a server.
bool QORPersonTable::PropagateChanges(int personId) {
    const TField* lastFirstMiddle = FindField(QStringLiteral("LastFirstMiddle"));
    const QString name = lastFirstMiddle ? lastFirstMiddle->AsString() : QString();
    const QString changes = "The changes to " + (name.isEmpty() ? "person " + Id(personId) : name);
    const QString saved = changes + " were saved";
    const QString copying = QStringLiteral("the name and date of death were copied into the cases");
    const QString notCopied = QStringLiteral(
        ", but copying the name and date of death into the cases failed. The cases still show the former values.");
    StatementGroup propagation({saved + notCopied,
                                saved + ", but " + LinkLost + " while " + copying + ". The cases still show the former values.",
                                saved + ", but whether " + copying + " could not be told: " + LinkLost +
                                    " while they were being saved."});
    if (propagation.Failed()) return false;
    const QStringList copies = {ContractScope("Atneed", personId, 0).copy, ContractScope("Preneed", personId, 0).copy,
                                FuneralScope(personId, 0).copy, ErPersonScope(personId, 0).copy,
                                ErDeceasedScope(personId, 0).copy};
    QString refusal;
    if (!propagation.ExecuteTogetherUntold(copies, refusal)) {
        // The outermost group tells the refusal itself; inside a caller's transaction the row
        // stands there, and the table tells what became of it.
        propagation.Fail();
        if (!propagation.Outermost() && !refusal.isEmpty())
            TellBeyondTheRow(saved + notCopied, changes + " were kept" + notCopied);
        return false;
    }
    return propagation.Commit();
}
