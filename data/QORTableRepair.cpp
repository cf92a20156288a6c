// The technician's repair pass: every record through edit, field repair and post.
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorBulkToolRun.h"
#include "data/SaveActive.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TFields.h"
#include "platform/ui/UiServices.h"

namespace {

QString UnrepairableMessage(const QORTable& table, const QString& error) {
    return "Unrepairable record left in " + table.GetFullName() + " - " + error;
}

}  // namespace

QString QORTable::FieldDesc(const QString&) const { return QString(); }

void QORTable::SqlRemoveEmpties(const QString&, QWidget*) {}

bool QORTable::ResaveRecord() {
    try {
        Edit();
        // Unreadable values are cleared; sizes are not checked, so no memo loses its end.
        for (int i = 0; IsPostable() && i < FieldCount(); ++i) {
            TField* field = Fields()[i];
            try {
                TestField(field, 0);
            } catch (...) {
                ShowLogMessage("clearing bad field from " + GetFullName() + " - " + ErrorText(std::current_exception()));
                field->Clear();
            }
        }
        if (IsPostable()) Post();
    } catch (...) {
        ShowLogMessage(UnrepairableMessage(*this, ErrorText(std::current_exception())));
        if (IsPostable()) Cancel();
        throw;
    }
    if (!PostFailed()) return true;
    Cancel();  // the post has reported why; the record keeps its stored values
    return false;
}

void QORTable::Resave(QWidget* log) {
    const QorBulkToolRun run(*this, "Resave");
    if (run.Refused()) return;
    SaveActive guard(this, QorAsIs);
    Open();
    if (!Active()) return;  // the open has reported why
    const QString total = QString::number(RecordCount());
    int count = 0;
    int unrepairable = 0;
    QString line = "Resaving " + TableName() + ": record 0 of " + total;
    ShowText(log, QString());
    // The rows are noted first, so that a record whose repair moves it in the index order is
    // visited once.
    for (const TBookmark& row : NoteRows(false)) {
        ++count;
        line = "Resaving " + TableName() + ": record " + QString::number(count) + " of " + total;
        ChangeLast(log, line);
        try {
            GotoBookmark(row);
        } catch (...) {
            continue;  // deleted by someone else since the pass began: nothing left to repair
        }
        try {
            if (!ResaveRecord()) ++unrepairable;
        } catch (...) {
            ++unrepairable;  // reported where it arose
        }
        if (count % 100 == 0) qor::ui().ProcessMessages();
    }
    ChangeLast(log, line + " - done");
    ShowTextBold(log, QString::number(unrepairable) + " records with unrepairable errors found");
}
