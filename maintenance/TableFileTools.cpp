/*
 * Runs upkeep statements on table files: reindexing through sp_Reindex, packing, and deleting rows
 * whose integer key is empty, with progress written to a log widget. The two list runners share
 * ForCheckedTables, which tests an item against the dictionary before it hands the name to the
 * step for a single file. The statements built here go out through QorAdsConnection::TryExecute,
 * and a negative result from a reindex counts as failure.
 */
#include "maintenance/TableFileTools.h"
#include "data/QorAdsConnection.h"
#include "data/TableDiagnostics.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstatus.h"
#include "maintenance/DictionaryIdentifiers.h"
#include "platform/component/TCheckListBox.h"
#include <QColor>
#include <functional>

namespace {

// Runs the step on each checked item that names a table of the dictionary; any other item is
// reported and left alone, so that no list text reaches a statement unchecked.
void ForCheckedTables(TCheckListBox* list, const QString& linePrefix, QWidget* log,
                      const std::function<void(const QString&)>& step) {
    if (!list) return;
    for (int i = 0; i < list->ItemCount(); ++i) {
        if (!list->Checked(i)) continue;
        const QString file = list->Item(i);
        // The lookup serves as a yes or no test here: the step receives the list's own text, not
        // the identifier found.
        if (qor::DictionaryTableIdentifier(file)) step(file);
        else ShowText(log, QColor(Qt::red), linePrefix + file + " - not found, skipped");
    }
}

}  // namespace

void SqlReindexFiles(TCheckListBox* list, QWidget* log) {
    ShowTextBold(log, "Reindexing files");
    ShowText(log, QString());
    ForCheckedTables(list, "Reindexing: ", log, [log](const QString& file) { SqlReindexFile(file, log); });
    ShowTextBold(log, "Reindexing Complete");
    ShowText(log, QString());
}

int SqlReindexFile(const QString& fileName, QWidget* log) {
    const QString line = "Reindexing: " + fileName;
    ShowText(log, line);
    // The file name travels as a quoted string argument of the procedure, not as an identifier in
    // the statement, hence SqlInQuotes.
    const int result =
        QorAdsConnection::TryExecute("Execute Procedure sp_Reindex(" + SqlInQuotes(fileName) + ", 0)", nullptr);
    if (result < 0) ShowText(log, QColor(Qt::red), line + " - failed");
    else ShowText(log, line + " - done");
    return result;
}

void SqlPackFiles(TCheckListBox* list, QWidget* log) {
    ShowText(log, QString());
    ShowTextBold(log, "Packing & Reindexing files");
    ShowText(log, QString());
    ForCheckedTables(list, "Packing & Reindexing: ", log, [log](const QString& file) { SqlPackFile(file, log); });
    ShowTextBold(log, "Packing & Reindexing Complete");
    ShowText(log, QString());
}

int SqlRemoveEmptyInteger(const QString& table, const QString& field, QWidget* log) {
    ShowText(log, QString());
    ShowTextBold(log, "Removing empty ID's from " + table + " -----------");
    // Table and column names stand bare in the statement below, so they are taken from the
    // dictionary's answer and not from the caller's text, which appears in log lines alone.
    const auto target = qor::DictionaryColumnIdentifiers(table, field);
    if (!target) {
        ShowText(log, QColor(Qt::red), "\t" + table + "." + field + " not found, nothing removed");
        return -1;
    }
    // Null and 0 both count as empty: for a column ID the condition reads "ID is null or ID = 0".
    const int removed = QorAdsConnection::TryExecute("Delete from " + target->table + " where " + target->column +
                                                         " is null or " + target->column + " = 0",
                                                     nullptr);
    ShowText(log, "\t" + QString::number(removed) + " empty " + table + " records removed");
    return removed;
}
