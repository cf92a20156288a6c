// Index tags and field restructures of one table, reported as status lines into a log.
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TIndexDefs.h"

namespace {

// Lists, drops and defines the indexes of a table and restructures its fields, writing each step
// to a log. The changing methods first create a SaveActive guard, then close the table, since
// exclusive use can only be set while it is closed. Defining an index that exists drops it through
// DeleteIndex and then adds it anew. Exceptions end in the log and not at the caller; only
// QorRestructure returns whether it worked.
const QColor kIndexRed(Qt::red);

}  // namespace

QString IndexOptionsString(TIndexOptions options) {
    // The names are joined in a fixed order, each but the last with a trailing space: primary and
    // unique give "ixPrimary ixUnique ".
    QString text;
    if (options & ixPrimary) text += "ixPrimary ";
    if (options & ixUnique) text += "ixUnique ";
    if (options & ixDescending) text += "ixDescending ";
    if (options & ixExpression) text += "ixExpression ";
    if (options & ixCaseInsensitive) text += "ixCaseInsensitive";
    return text;
}

void QORTable::ReadIndexes(QORDBRichEdit* log) {
    if (!log) return;
    ShowTextBold(log, Name());
    // The definitions are read again first, so that indexes added or dropped since the last
    // reading are listed correctly.
    IndexDefs().Update();
    for (const TIndexDef& index : IndexDefs()) {
        ShowTextNormal(log, "\t" + index.Name + ": " + IndexOptionsString(index.Options));
        // An expression index has its key in Expression, the others in their field list.
        ShowTextNormal(log, "\t\t" + ((index.Options & ixExpression) ? index.Expression : index.Fields));
    }
}

int QORTable::IndexOfIndex(const QString& name) {
    QStringList names;
    GetIndexNames(names);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    // Position 0 is a valid result, so callers must compare with -1 and not test for zero.
    return -1;
}

void QORTable::DeleteIndex(const QString& indexName, QWidget* log) {
    const QString line = TableName() + " - Deleting Index: " + indexName;
    ShowText(log, line);
    // A missing index ends the call before the table is closed or the guard created.
    if (!IndexExists(indexName)) return;
    SaveActive guard(this, QorAsIs);
    const QString done = TableName() + " - Deleting Index Index: " + indexName;
    try {
        TAdsTable::Close();
        SetExclusive(true);
        TAdsTable::Open();
        TAdsTable::DeleteIndex(indexName);
        ChangeLast(log, done + " - Finished");
    } catch (...) {
        ShowLogMessage(GetFullName() + " DeleteIndex - " + ErrorText(std::current_exception()));
        ChangeLast(log, done + " - Failed");
    }
}

void QORTable::QorDefineIndex(const QString& indexName, const QString& fields, TIndexOptions options, QWidget* log) {
    const QString line = TableName() + " - Adjusting Index: " + indexName;
    ShowText(log, line);
    SaveActive guard(this, QorAsIs);
    try {
        TAdsTable::Close();
        SetExclusive(true);
        TAdsTable::Open();
        if (IndexExists(indexName)) {
            // The table must not be ordered by the index that is about to be dropped.
            SetIndexName(QString());
            // DeleteIndex handles its own exceptions, so control returns here even when the drop
            // failed.
            DeleteIndex(indexName, nullptr);
        }
        AddIndex(indexName, fields, options);
        ChangeLast(log, line + " - Finished");
    } catch (...) {
        const QString error = ErrorText(std::current_exception());
        ShowLogMessage(GetFullName() + " DeleteIndex - " + error);
        ShowText(log, kIndexRed, {fsBold}, line + " - Failed");
        ShowText(log, "\t" + error);
        ShowText(log, QString());
    }
}

bool QORTable::QorRestructure(const QString& addFields, const QString& deleteFields, const QString& changeFields,
                              QWidget* log) {
    ShowText(log, TableName() + ": Restructuring fields");
    SaveActive guard(this, QorAsIs);
    try {
        TAdsTable::Close();
        Restructure(addFields, deleteFields, changeFields);
        return true;
    } catch (...) {
        const QString error = ErrorText(std::current_exception());
        ShowLogMessage(GetFullName() + " Field Restructure - " + error);
        ShowText(log, kIndexRed, {fsBold}, "\tField Restructure Failed: " + error);
        return false;
    }
}

void QORTable::QorRefresh() {
    if (Active()) Refresh();
}
