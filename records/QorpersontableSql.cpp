// The copies of person values kept in other tables, rewritten from Person by one statement per
// target table on the administrator connection, and the folds that merge two persons.
//
// A merge must never be left half done: the folds and the copy of one call form a transaction
// (a savepoint when the caller already runs one), and the first failing statement rolls the
// whole of it back. Only IDs (as decimal numbers) and a checked table name go into the SQL text.
#include "records/Qorpersontable.h"
#include "data/AdminTransaction.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include <QRegularExpression>
#include <QStringList>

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

// The statements of one merge or refresh as one administrator transaction (a savepoint inside
// an outer one). Only the outermost group tells the user that it was undone: a nested group is
// part of its caller's work, which reports once for the whole.
class StatementGroup {
public:
    explicit StatementGroup(QString failureText)
        : failureText_(std::move(failureText)),
          outermost_(!GroupOpen()),
          transaction_(failureText_) {}

    bool Failed() const { return transaction_.Failed(); }
    // Rows affected, or -1 after TryExecute reported the failure; nothing runs after a failure.
    int Execute(const QString& sql) { return transaction_.Execute(sql); }
    // A statement whose failure raises: the group is undone before the error goes on.
    int ExecuteDirect(const QString& sql) {
        try {
            return ::ExecuteDirect(sql);
        } catch (...) {
            Fail(ErrorText(std::current_exception()));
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
        Report(QString());
        return false;
    }

private:
    void Report(const QString& detail) {
        if (!outermost_ || reported_) return;
        reported_ = true;
        ShowLogMessage(detail.isEmpty() ? failureText_ : failureText_ + "\n" + detail);
    }

    QString failureText_;
    bool outermost_ = true;
    bool reported_ = false;
    qor::AdminTransaction transaction_;
};

QString MergeFailureText(int id, int foldId) {
    return "Merging person " + Id(foldId) + " into person " + Id(id) +
           " failed. Every change of the merge was undone; both persons are as they were.";
}

// Runs the folds, then the copy. With folds, all form one transaction, and a failure rolls it
// back: -1 after a failed statement run through TryExecute (which has logged it); a failed
// direct copy raises its error after the rollback.
int FoldAndCopy(int id, int foldId, const QStringList& folds, const QString& copy, bool directCopy) {
    if (folds.isEmpty()) return directCopy ? ExecuteDirect(copy) : TryExecute(copy);
    StatementGroup merge(MergeFailureText(id, foldId));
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
    StatementGroup all(foldId != 0 && id != 0
                           ? MergeFailureText(id, foldId)
                           : "Updating the copies of person " + Id(id) + " failed; nothing was changed.");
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

int SqlPersonUpdateErPerson(int id, int foldId) {
    const QString copy = "Update PersonEr set SearchName = LastFirstMiddle, PersonName = " + SqlMakePFml("Person") +
                         ", CityState = Substring(" + SqlMakeCityState() + ",1,40)" +
                         " from person inner join PersonEr on PersonEr.personid = person.personid";
    const Scope scope = Scoped(copy, id, foldId, QStringLiteral("where PersonEr.personid = "),
                               {FoldStatement("PersonEr", "personid", id, foldId)});
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, false);
}

int SqlPersonUpdateErDeceased(int id, int foldId) {
    const QString copy = QStringLiteral(
        "Update PersonEr set DeceasedName = LastFirstMiddle, PersonEr.deathdate = person.deathdate "
        "from person inner join PersonEr on deceasedid = person.personid");
    const Scope scope = Scoped(copy, id, foldId, QStringLiteral("where deceasedid = "),
                               {FoldStatement("PersonEr", "deceasedid", id, foldId)});
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, false);
}

int SqlPersonUpdateFuneral(int id, int foldId) {
    const QString copy = QStringLiteral(
        "Update Funeral set DeceasedName = LastFirstMiddle, Funeral.deathdate = person.deathdate "
        "from person inner join Funeral on deceasedid = person.personid");
    const Scope scope = Scoped(copy, id, foldId, QStringLiteral("where PersonId = "),
                               {FoldStatement("Funeral", "deceasedid", id, foldId)});
    return FoldAndCopy(id, foldId, scope.folds, scope.copy, true);
}

int SqlPersonUpdateContract(const QString& tableName, int id, int foldId) {
    if (!IsPlainTableName(tableName)) {
        ShowLogMessage("\"" + tableName + "\" is not a contract table; no copies were updated.");
        return -1;
    }
    const QString transactions =
        tableName.toLower() == QLatin1String("preneed") ? QStringLiteral("PnXactions") : QStringLiteral("AnXactions");
    const QString copy = "Update " + tableName + " set DeceasedName = LastFirstMiddle from person inner join " +
                         tableName + " on deceasedid = personid";
    const Scope scope = Scoped(copy, id, foldId, QStringLiteral("where PersonId = "),
                               {FoldStatement(tableName, "deceasedid", id, foldId),
                                FoldStatement(transactions, "deceasedid", id, foldId)});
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

bool QORPersonTable::PropagateChanges(int personId) {
    const TField* lastFirstMiddle = FindField(QStringLiteral("LastFirstMiddle"));
    const QString name = lastFirstMiddle ? lastFirstMiddle->AsString() : QString();
    StatementGroup propagation("The changes to " + (name.isEmpty() ? "person " + Id(personId) : name) +
                               " were saved, but copying the name and date of death into the cases failed."
                               " The cases still show the former values.");
    if (propagation.Failed()) return false;
    try {
        const bool done = SqlPersonUpdateContract("Atneed", personId, 0) >= 0 &&
                          SqlPersonUpdateContract("Preneed", personId, 0) >= 0 &&
                          SqlPersonUpdateFuneral(personId, 0) >= 0 && SqlPersonUpdateErPerson(personId, 0) >= 0 &&
                          SqlPersonUpdateErDeceased(personId, 0) >= 0;
        if (!done) {
            propagation.Fail();
            return false;
        }
    } catch (...) {
        propagation.Fail(ErrorText(std::current_exception()));
        return false;
    }
    return propagation.Commit();
}
