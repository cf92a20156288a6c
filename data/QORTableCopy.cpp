// Appending, de-duplicating, comparing and updating records from another data set. The loops
// that change many records run in one transaction on the database they change: an abort or an
// error that ends one rolls its changes back.
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorBulkToolRun.h"
#include "data/SaveTableMaster.h"
#include "foundation/Qorstatus.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/UiServices.h"
#include <QWidget>
#include <memory>

namespace {

// Built from the record count as the table stands at the call, so a master link or range in force
// then can narrow the number shown.
QString CopyRecordCountLine(const QString& prefix, QORTable& table) {
    return prefix + table.GetFullPath() + ": " + QString::number(table.RecordCount()) + " records";
}

void ShowUpdateHeading(QORTable& target, QORTable& source, QWidget* log) {
    ShowText(log, nullptr, CopyRecordCountLine("Updating ", target));
    ShowText(log, nullptr, CopyRecordCountLine("From ", source));
    ShowText(log, nullptr, QString());
}

// Fills the linked records of the target from each source record, or adds the missing ones.
int RunUpdateFromSource(QORTable& target, QORTable& source, QWidget* log) {
    // Counts source records visited, including those whose post is refused and cancelled, so the
    // result can exceed the number of records stored.
    int count = 0;
    const int total = source.RecordCount();
    bool kept = false;
    try {
        qor::db::Transaction transaction(target.Db());
        // The abort flag is tested only between records. If it is set during record 3, the loop
        // ends with count 3, the changes are rolled back and 0 is returned; an abort during the
        // last record undoes the run in the same way.
        for (source.First(); !source.Eof() && !target.AbortRequested; source.Next()) {
            ++count;
            target.UpdateRecordFrom(&source);
            // A refused post leaves the target in edit or insert state, and its next cursor move
            // would report the failure again and refuse to leave. Cancelling drops that one record
            // and lets the run go on.
            if (target.PostFailed()) target.Cancel();
            ChangeLast(log, QString::number(count) + " of " + QString::number(total));
            if (log && count % 50 == 0) log->repaint();
        }
        if (!target.AbortRequested) {
            transaction.Commit();
            kept = true;
        } else {
            ShowText(log, nullptr, "Update aborted at record " + QString::number(count) + " of " +
                                       QString::number(total) + ". Nothing was changed.");
        }
    } catch (...) {
        // Unwinding has already ended the uncommitted transaction, but the record buffer may still
        // be open for editing, so it is discarded here.
        if (target.IsPostable()) target.Cancel();
        const QString failure = ErrorText(std::current_exception());
        ShowLogMessage(target.GetFullName() + " update - " + failure);
        ShowText(log, nullptr, "Update failed - " + failure + ". Nothing was changed.");
    }
    ShowText(log, nullptr, QString());
    ShowText(log, nullptr, "** Process Complete **");
    return kept ? count : 0;
}

}  // namespace

// The guard sits in its own block so that it is released before CopyAllRecordsFrom, which is
// itself one of the tools that refuse to start while another runs.
int QORTable::AppendFromSameName(QORTable* other, const QString& tableName, QWidget* log) {
    {
        // Refused here, before the tables are closed under a copy that is still running.
        const QorBulkToolRun run(*this, "AppendFromSameName");
        if (run.Refused()) return 0;
    }
    Close();
    other->Close();
    SetTableName(tableName);
    other->SetTableName(tableName);
    Open();
    // Drops any master link before opening, so that the copy reads the whole table and not just a
    // linked part.
    other->SetMaster(QString(), nullptr, QString());
    other->Open();
    return CopyAllRecordsFrom(other, log);
}

// Walks this table while the other follows through a master link, and deletes the other's current
// record when it matches. At most one record of the other table goes for each record here.
int QORTable::DeleteDups(QORTable* other, const QString& tableName, const QString& indexName,
                         const QString& masterFields, QWidget* log) {
    const QorBulkToolRun run(*this, "DeleteDups");
    if (run.Refused()) return 0;
    Close();
    other->Close();
    SetTableName(tableName);
    Open();
    ShowText(log, nullptr, QString());
    const QString otherPlace = other->AdsConnection() ? other->AdsConnection()->GetConnectString() : QString();
    ShowText(log, nullptr, "Comparing: " + TableName() + " to " + otherPlace);
    ShowText(log, nullptr, "Table1: " + QString::number(RecordCount()));
    TField* nameField = FindField("LastFirstMiddle");
    if (!nameField) nameField = FindField("Name");
    other->SetTableName(tableName);
    other->Open();
    ShowText(log, nullptr, "Table2: " + QString::number(other->RecordCount()));
    std::unique_ptr<TDataSource> source(MakeDataSource());
    other->SetMaster(indexName, source.get(), masterFields);
    ShowText(log, nullptr, QString());
    int count = 0;
    try {
        // Opened on the other table's database, because that is where the records are deleted.
        qor::db::Transaction transaction(other->Db());
        int visited = 0;
        for (First(); !Eof(); Next()) {
            if (!other->IsEmpty() && CompareRecord(other)) {
                if (nameField) ChangeLast(log, nameField->AsString());
                other->Delete();
                ++count;
            }
            // Lets the interface respond every 50 records; the run guard above refuses a second
            // bulk tool started from those events.
            if (++visited % 50 == 0) qor::ui().ProcessMessages();
        }
        transaction.Commit();
    } catch (...) {
        const QString failure = ErrorText(std::current_exception());
        ShowLogMessage(other->GetFullName() + " DeleteDups - " + failure);
        ShowText(log, nullptr, "DeleteDups failed - " + failure + ". Nothing was deleted.");
        // The rollback brought back the records already deleted, so the count must not report
        // them.
        count = 0;
    }
    ShowText(log, nullptr, "Deleted: " + QString::number(count));
    other->Close();
    // The link has to go before the local data source is destroyed on return.
    other->RemoveMaster();
    return count;
}

// Two nulls are equal, a null and a value differ, and a missing field never matches.
bool QORTable::CompareFields(TField* a, TField* b) {
    if (!a || !b) return false;
    if (a->IsNull() || b->IsNull()) return a->IsNull() && b->IsNull();
    return a->AsVariant() == b->AsVariant();
}

// Checks this table's fields only, stopping at the first difference: a field missing from the
// other side makes the records differ, while extra fields there are ignored.
bool QORTable::CompareRecord(TDataSet* other) {
    if (!other) return false;
    for (const QString& name : GetFieldNames())
        if (!CompareFields(FindField(name), other->FindField(name))) return false;
    return true;
}

void QORTable::MakeRecordFrom(QORTable* source, long id) {
    Insert();
    CopyRecordFrom(source, 0);
    // Set after the copy so that it replaces any ID the copy brought; an id of 0 leaves the field
    // as the copy left it.
    if (id != 0)
        if (TField* idField = GetID()) idField->SetAsInteger(static_cast<int>(id));
    Post();
}

void QORTable::MakeRecordFromAutoID(QORTable* source) {
    Insert();
    TField* idField = GetID();
    // Keeps the ID the new row holds right after Insert, since the copy may overwrite it with the
    // source's.
    const Variant newId = idField ? idField->AsVariant() : Variant();
    CopyRecordFrom(source, 0);
    if (idField) idField->SetAsVariant(newId);
    Post();
}

// Relies on the cursor already standing on the record to update; at the end of the view there is
// none, so one is inserted. Only null fields are filled, so existing values survive. A failed post
// leaves the record open, for the caller to cancel.
void QORTable::UpdateRecordFrom(TDataSet* source) {
    if (Eof()) Insert();
    else Edit();
    FillEmptyFields(source);
    Post();
}

int QORTable::UpdateAllRecordsFrom(QORTable* source, QWidget* log) {
    const QorBulkToolRun run(*this, "UpdateAllRecordsFrom");
    if (run.Refused()) return 0;
    AbortRequested = false;
    const QString linkFields = MasterFields();
    // The link is lifted just for the heading, so that its count is not limited to the records
    // linked to the source's current row. It must be back before the update, which finds each
    // target record through it.
    SetMasterFields(QString());
    ShowUpdateHeading(*this, *source, log);
    SetMasterFields(linkFields);
    return RunUpdateFromSource(*this, *source, log);
}

int QORTable::UpdateFrom(const QString& indexName, QORTable* source, const QString& masterFields, QWidget* log) {
    const QorBulkToolRun run(*this, "UpdateFrom");
    if (run.Refused()) return 0;
    SaveTableMaster saved(this);
    RemoveMaster();
    Open();
    // Shown while no link is set, for the same reason.
    ShowUpdateHeading(*this, *source, log);
    std::unique_ptr<TDataSource> link(source->MakeDataSource());
    SetMaster(indexName, link.get(), masterFields);
    AbortRequested = false;
    const int count = RunUpdateFromSource(*this, *source, log);
    // Done before the local data source is freed on return, so that the table is no longer tied to
    // it.
    saved.RestoreMaster();
    return count;
}
