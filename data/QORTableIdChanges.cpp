// Record-by-record ID changes: a delta over a table, a linked field over a view, one value
// replaced by another, a new ID for one record, and the test whether a field keeps a value.
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "foundation/Qorstatus.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/Database.h"
#include <QColor>
#include <functional>
#include <optional>

namespace {

// Edits the current record, lets the change write it and posts it; false when the record
// refused the edit or the post (they have reported why) and is back as it was.
bool RewriteCurrentRecord(QORTable& table, const std::function<void()>& change) {
    table.Edit();
    if (!table.IsPostable()) return false;
    change();
    return table.PostOrCancel();
}

// Writes a failure of a whole-table change into the progress log in red and reports it.
void ReportUnchanged(QORTable& table, const QString& line, const QString& reason) {
    ShowText(table.ProgressMemo, QColor(Qt::red), line + reason);
    ShowLogMessage(line + reason);
}

void RepaintLogParent(QORDBRichEdit* log) {
    if (log && log->parentWidget()) log->parentWidget()->repaint();
}

// Whether some value of the field would fall to 0 or below when delta is added.
bool ShiftReachesZero(QORTable& table, TField& field, int delta) {
    for (table.First(); !table.Eof(); table.Next())
        if (!field.IsNull() && static_cast<qint64>(field.AsInteger()) + delta <= 0) return true;
    return false;
}

}  // namespace

void QORTable::ChangeIDs(TField* field, int delta) {
    if (!field || delta == 0) return;
    const QString prefix = "Adjusting " + TableName() + "->" + field->FieldName() + ": ";
    const QString suffix = " of " + QString::number(RecordCount());
    if (delta < 0 && ShiftReachesZero(*this, *field, delta)) {
        ReportUnchanged(*this, prefix, "refused, a value would fall to 0 or below. Nothing was changed.");
        return;
    }
    ShowText(ProgressMemo, prefix + "0" + suffix);
    int count = 0;
    bool shifted = true;
    {
        qor::db::Transaction transaction(ConnectedDb());
        // Downwards from the highest value when adding, upwards when subtracting, so that no
        // shifted value meets one not shifted yet; the rows are noted first because a shifted
        // key moves its row within the index order.
        for (const TBookmark& row : NoteRows(delta > 0)) {
            GotoBookmark(row);
            if (!field->IsNull() &&
                !RewriteCurrentRecord(*this, [&] { field->SetAsInteger(field->AsInteger() + delta); })) {
                shifted = false;
                break;
            }
            ChangeLast(ProgressMemo, prefix + QString::number(++count) + suffix);
            if (count % 100 == 0) RepaintLogParent(ProgressMemo);
        }
        if (shifted) transaction.Commit();
    }
    if (shifted) return;
    Refresh();
    ReportUnchanged(*this, prefix, "failed at record " + QString::number(count + 1) + ". Nothing was changed.");
}

namespace {

// The loop of both linked-field forms: write, post, back to the first record, until the view
// is empty; bounded by the records the view held at the start.
void ChangeLinkedRecords(QORTable& table, TField& field, const std::function<void()>& write) {
    const int total = field.DataSet()->RecordCount();
    const QString ofTotal = " of " + QString::number(total);
    int count = 0;
    for (table.First(); !table.Eof(); table.First()) {
        if (count == total) {
            ShowLogMessage(table.TableName() + " (" + field.FieldName() + "): changed records stay in view; stopped after " +
                           QString::number(count) + ofTotal + " records.");
            return;
        }
        ++count;
        ChangeLast(table.ProgressMemo, table.TableName() + " (" + field.FieldName() + " = " + field.AsString() + ") " +
                                           QString::number(count) + ofTotal);
        if (!RewriteCurrentRecord(table, write)) return;  // a record that cannot be posted ends it
    }
}

}  // namespace

void QORTable::ChangeLinkedField(TField* field, const QString& value) {
    if (!field || field->AsString() == value) return;
    ChangeLinkedRecords(*this, *field, [&] { field->SetAsString(value); });
}

void QORTable::ChangeLinkedField(TField* field, int value) {
    if (!field || field->AsInteger() == value) return;
    ChangeLinkedRecords(*this, *field, [&] { field->SetAsInteger(value); });
}

void QORTable::ReplaceAll(TField* field, const Variant& replacement, const Variant& sought) {
    if (!field) return;
    const QString total = QString::number(RecordCount());
    const QString prefix = "Adjusting " + field->Name() + "(" + TableName() + "): ";
    ShowText(ProgressMemo, QString());
    int count = 0;
    int changed = 0;
    bool replaced = true;
    {
        qor::db::Transaction transaction(ConnectedDb());
        for (const TBookmark& row : NoteRows(false)) {
            GotoBookmark(row);
            if (field->Value() == sought) {
                if (!RewriteCurrentRecord(*this, [&] { field->SetValue(replacement); })) {
                    replaced = false;
                    break;
                }
                ++changed;
            }
            ChangeLast(ProgressMemo, prefix + QString::number(++count) + " (" + QString::number(changed) + ")" + " of " + total);
        }
        if (replaced) transaction.Commit();
    }
    if (replaced) return;
    Refresh();
    ReportUnchanged(*this, prefix, "failed at record " + QString::number(count + 1) + ". Nothing was changed.");
}

void QORTable::ReplaceId(int newId, QWidget* log) {
    TField* id = GetID();
    if (!id) return;  // GetID has reported the missing field
    TField* name = GetLastFirstMiddle();
    const int oldId = id->AsInteger();
    ShowText(log, "\t" + (name ? name->AsString() : QString()) + " - Changing Id from " + id->AsString() + " to " +
                      QString::number(newId));
    bool changed = false;
    {
        qor::db::Transaction transaction(ConnectedDb());
        changed = RewriteCurrentRecord(*this, [&] {
            if (TField* old = FindField("OldId")) old->SetAsInteger(oldId);
            id->SetAsInteger(newId);
        });
        if (changed) transaction.Commit();
    }
    if (!changed) ShowText(log, QColor(Qt::red), "\tThe Id of " + GetFullName() + " stays " + QString::number(oldId));
}

bool QORTable::TestChange(TField* field, Variant& value) {
    if (!field) return false;
    const TBookmark row = GetBookmark();
    bool kept = false;
    {
        qor::db::Transaction trial(ConnectedDb());  // never committed: the record ends as it was
        if (RewriteCurrentRecord(*this, [&] { field->SetValue(value); })) kept = field->Value() == value;
    }
    Refresh();
    try {
        GotoBookmark(row);
    } catch (...) {
        // the record cannot have gone: the trial was undone
    }
    return kept;
}
