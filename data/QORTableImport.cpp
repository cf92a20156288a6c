// Importing a legacy dBase table and copying every record of another data set. Both run in
// one transaction, so an abort or an error that ends the copy leaves the table as it was.
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorBulkToolRun.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "platform/db/Database.h"
#include "platform/dbf/TTable.h"
#include "platform/ui/UiServices.h"
#include <QFileInfo>
#include <utility>
#include <vector>

namespace {

using QorImportFieldPairs = std::vector<std::pair<TField*, TField*>>;  // source, target

// The legacy tables call the column "group"; the table names it CustomGroup.
QorImportFieldPairs ImportFieldPairs(QORTable& target, TDataSet& source) {
    // The fields are matched once before the record loop, so no row needs a search by name. The
    // pairs point into both data sets and are valid only while their fields exist.
    QorImportFieldPairs pairs;
    for (TField* to : target.Fields()) {
        // Calculated and lookup fields store nothing, so only data fields can receive a value.
        if (to->FieldKind() != fkData) continue;
        TField* from = source.FindField(to->FieldName());
        // The old name is tried only when the source has no CustomGroup column of its own.
        if (!from && to->FieldName().compare("CustomGroup", Qt::CaseInsensitive) == 0) from = source.FindField("group");
        // A target field without a counterpart is left out and keeps what Insert gave it.
        if (from) pairs.emplace_back(from, to);
    }
    return pairs;
}

void CopyImportedValues(QORTable& target, const QorImportFieldPairs& pairs) {
    // Each value has its own try block: one that cannot be converted is logged and skipped, and
    // the rest of the record is still filled and posted.
    for (const auto& [from, to] : pairs) {
        try {
            to->SetAsVariant(from->AsVariant());
        } catch (...) {
            ShowLogMessage(target.GetFullName() + "\nField: " + to->FieldName() + "\nImportFromDbf, Variant - " +
                           ErrorText(std::current_exception()));
        }
    }
}

// The legacy system's report definitions share the table format but hold no records to take.
bool IsLegacyReportTable(const QString& path) {
    // Only the file name is compared, in any case, so REPORT.DBF matches in whatever folder it
    // lies.
    return QFileInfo(path).fileName().compare("report.dbf", Qt::CaseInsensitive) == 0;
}

// A prefix of "Stock: " with 30 and 200 gives "Stock: 30 of 200".
QString CopyProgress(const QString& prefix, int count, int total) {
    return prefix + QString::number(count) + " of " + QString::number(total);
}

}  // namespace

void QORTable::ImportFromDbf(const QString& folder, const QString& tableName, QWidget* log) {
    ImportFromDbf(folder, AsBdeFile(tableName), AsAdtFile(tableName), log);
}

// Replaces the table's content with the rows of the dBase file. The early returns leave the table
// as it was; past them it is renamed to the target and ends closed, whether the import succeeded,
// failed or was aborted.
void QORTable::ImportFromDbf(const QString& folder, const QString& dbfName, const QString& targetName, QWidget* log) {
    const QorBulkToolRun run(*this, "ImportFromDbf");
    if (run.Refused()) return;
    // A folder inside the given dBase name is dropped; only its file name is joined to the import
    // folder.
    const QString path = PathSplice(folder, QFileInfo(dbfName).fileName());
    const QString heading = "\tImporting from " + path;
    ShowText(log, nullptr, heading);
    TTable source;
    source.SetTableName(path);
    if (!source.Exists()) {
        ChangeLast(log, heading + " - not found");
        return;
    }
    if (IsLegacyReportTable(path)) {
        ChangeLast(log, heading + " - a report table: no records imported");
        return;
    }
    // The table must be closed before its name and its exclusive mode can change.
    Close();
    SetTableName(AsAdtFile(QFileInfo(targetName).fileName()));
    AbortRequested = false;
    int count = 0;
    int total = 0;
    QString failure;
    try {
        source.Open();
        total = source.RecordCount();
        SetExclusive(true);
        TAdsTable::Open();
        // Begun before the table is emptied, so that the old rows come back as well when the block
        // is left without a commit.
        qor::db::Transaction transaction(Db());
        EmptyTable();
        const QorImportFieldPairs pairs = ImportFieldPairs(*this, source);
        for (source.First(); !source.Eof() && !AbortRequested; source.Next()) {
            // Counted before the row is written, so an abort message names the last record worked
            // on.
            ++count;
            // The progress text is made only for a log that shows it: per row, it cost as much as
            // the checks of the row's dates.
            if (log) ChangeLast(log, CopyProgress(heading + ": ", count, total));
            Insert();
            CopyImportedValues(*this, pairs);
            Post();
            // A refused post leaves the new record pending; cancelling it lets the next Insert
            // start afresh, and the import goes on without that row.
            if (PostFailed()) Cancel();
            // Handling the waiting messages gives the user interface a chance to set
            // AbortRequested, which the loop tests before the next record.
            if (count % 10 == 0) qor::ui().ProcessMessages();
        }
        if (!AbortRequested) transaction.Commit();
    } catch (...) {
        failure = ErrorText(std::current_exception());
    }
    // An exception between Insert and Post arrives here with the record still pending, so it is
    // dropped before the table closes.
    if (IsPostable()) Cancel();
    if (!failure.isEmpty()) {
        ShowLogMessage(TableName() + " importing from dbase - " + failure);
        ShowText(log, nullptr, "\tImport failed - " + failure + ". The table is unchanged.");
    } else if (AbortRequested) {
        ShowText(log, nullptr, CopyProgress("\tImport aborted - stopped on request at record ", count, total) +
                                   ". The table is unchanged.");
    }
    Close();
}

// Appends the source's records to this table without emptying it first. The result is the number
// of records processed, including those counted as errors: 250 records with 3 errors return 250.
// An abort or a failure returns 0.
int QORTable::CopyAllRecordsFrom(TDataSet* source, QWidget* log) {
    if (!source) {
        qor::ui().ShowMessage(GetFullName() + "->CopyAllRecordsFrom: Invalid Source Table ");
        return 0;
    }
    const QorBulkToolRun run(*this, "CopyAllRecordsFrom");
    if (run.Refused()) return 0;
    const QString prefix = TableName() + ": ";
    int count = 0;
    int total = 0;
    int errors = 0;
    bool kept = false;
    QString failure;
    try {
        // A failed opening is turned into an exception so that it takes the same path as every
        // other failure that ends the copy.
        if (!Open()) throw EDatabaseError(GetFullName() + " cannot be opened");
        source->Open();
        total = source->RecordCount();
        ShowText(log, nullptr, CopyProgress(prefix, 0, total));
        qor::db::Transaction transaction(Db());
        for (source->First(); !source->Eof() && !AbortRequested; source->Next()) {
            // The inner try block limits a failure to its own record; only errors outside it end
            // the whole copy.
            try {
                Insert();
                CopyRecordFrom(source, 0);
                Post();
                if (PostFailed()) ++errors;
            } catch (...) {
                ShowLogMessage(GetFullName() + " - " + ErrorText(std::current_exception()));
                ++errors;
            }
            // Serves both kinds of failure, an exception and a refused post; after a successful
            // post there is nothing left to cancel.
            if (IsPostable()) Cancel();
            ++count;
            if (count % 10 == 0) ChangeLast(log, CopyProgress(prefix, count, total));
            if (count % 100 == 0) qor::ui().ProcessMessages();
            if (count % 1000 == 0) {
                // Only this table is reopened; the source keeps its place. If the reopening fails,
                // the outer handler takes over and the transaction is left uncommitted.
                Close();
                if (!Open()) throw EDatabaseError(GetFullName() + " cannot be opened again");
            }
        }
        if (!AbortRequested) {
            transaction.Commit();
            kept = true;
        }
    } catch (...) {
        failure = ErrorText(std::current_exception());
    }
    if (IsPostable()) Cancel();
    // The loop shows only every tenth count, so 57 records would otherwise stay at 50.
    ChangeLast(log, CopyProgress(prefix, count, total));
    if (!failure.isEmpty()) {
        ShowLogMessage(GetFullName() + " CopyAllRecordsFrom - " + failure);
        ShowText(log, nullptr, "\tCopy failed - " + failure + ". Nothing was copied.");
    } else if (!kept) {
        ShowText(log, nullptr, CopyProgress("\tCopy aborted - stopped on request at record ", count, total) +
                                   ". Nothing was copied.");
    }
    // A stop request applies to this copy only and must not end the next one.
    AbortRequested = false;
    if (Active()) {
        ShowText(log, nullptr, "\tNew Size " + QString::number(RecordCount()) + " records with " +
                                   QString::number(errors) + " errors");
    }
    return kept ? count : 0;
}

int QORTable::CopyAllRecordsFrom(const QString& tableName, const QString& folder, QORDBRichEdit* log) {
    // The name carries the folder, so the source is that folder's table whatever this table's
    // connection ("." is the program folder).
    QORTable source(this);
    source.SetTableName(PathSplice(folder, tableName));
    // An unopened source gives 0, the same result as an empty one.
    if (!source.Open()) return 0;
    return CopyAllRecordsFrom(&source, log);
}
