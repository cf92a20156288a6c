/*
 * Reports on tables and runs bulk steps over them, writing results to the log, a label or a
 * message box. CreateMissingTable and FieldExists call the TAdsTable open directly and handle its
 * exceptions themselves. The bulk open and close share one template that picks the data sets out
 * of an owner's components.
 */
#include "data/TableDiagnostics.h"
#include "data/QORTable.h"
#include "data/ErrorText.h"
#include "data/QorAdsConnection.h"
#include "data/SaveActive.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstatus.h"
#include "foundation/ScreenCursor.h"
#include "foundation/SwapCursor.h"
#include "platform/component/TComponent.h"
#include "platform/db/TFieldDefs.h"
#include "platform/ui/UiServices.h"
#include <QCoreApplication>
#include <memory>

namespace {

// Whether the table is there before the open that makes a missing one; true where that cannot be
// told, so that a table is called missing only when it is.
bool ThereOrUnknown(const QORTable& table) {
    try {
        return table.TableExists();
    } catch (...) {
        return true;
    }
}

}  // namespace

// The open is Open's, keeping why it failed: a table that was there and did not open is not the
// missing one the line would otherwise name, and the line says what stopped it.
bool QORTable::CreateMissingTable(QWidget* label, QWidget* log) {
    SwapCursor hourglass(crHourGlass);
    // Puts the table back as it was on return, so a table that was closed does not stay open after
    // the check.
    SaveActive guard(this, QorAsIs);
    // Must be asked before the open, because the open can create the file and the answer would
    // then be yes in either case.
    const bool wasThere = ThereOrUnknown(*this);
    QString cause;
    if (DebugTableOpen) Trace("Opening: " + GetFullName() + "\n" + GetFullPath());
    try {
        TAdsTable::Open();
    } catch (...) {
        cause = ErrorText(std::current_exception());
        ShowLogMessage("Error Opening " + GetFullName() + "\n" + GetFullPath() + ": " + cause);
    }
    // Read while the guard is still alive; once it ends, a table opened only for this check is
    // closed again.
    const bool active = Active();
    QString line = TableName() + "File Ok";
    if (!active)
        line = wasThere ? TableName() + " file is there but could not be opened: " + cause
                        : TableName() + " file was missing. Creation failed.";
    ShowTextBold(log, "\t" + line);
    ShowTextBold(label, line);
    // Repainted at once, so the line shows while a long run of tables keeps the event loop
    // waiting.
    if (log) log->repaint();
    if (label) label->repaint();
    return active;
}

void ShowFields(QORTable* table, const QString& caption) {
    if (!table) return;
    QString text = caption + "FieldList[] in " + table->TableName() + "\n";
    for (const QString& name : table->GetFieldNames()) text += name + "\n";
    qor::ui().ShowMessage(text);
}

// Lists the names in the table's field definitions, where ShowFields lists what GetFieldNames
// returns.
void ShowFieldDefs(QORTable* table, const QString& caption) {
    if (!table) return;
    QString text = caption + "FieldDefs[] in " + table->TableName() + "\n";
    TFieldDefs& defs = table->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) text += defs.Items(i).Name + "\n";
    qor::ui().ShowMessage(text);
}

// The result is true when the table is absent, so a caller can use it directly as the condition
// for leaving.
bool MissingTableMsg(const QString& tableName, QORTable* table) {
    if (table) return false;
    ShowLogMessage("Missing Table: " + tableName);
    return true;
}

bool FieldExists(const QString& fieldName, const QString& tableName) {
    // A temporary table with a connection of its own keeps the test away from tables already in
    // use; the unique_ptr destroys it on every return path.
    auto table = std::make_unique<QORTable>(QCoreApplication::instance());
    table->SetAdsConnection(CreateAdsConnection(table.get()));
    table->SetTableName(tableName);
    try {
        // The qualified call bypasses QORTable's own Open, and the handler below turns a failure
        // into a plain false.
        table->TAdsTable::Open();
        return table->FindField(fieldName) != nullptr;
    } catch (...) {
        return false;
    }
}

namespace {

// Components that are not data sets are skipped, and a null owner does nothing. An exception from
// a step leaves the loop, so later data sets are not reached.
template <typename Step>
void ForOwnedDataSets(QObject* owner, Step step) {
    if (!owner) return;
    for (QObject* child : qor::OwnedComponents(owner))
        if (auto* dataSet = qobject_cast<TDataSet*>(child)) step(dataSet);
}

}  // namespace

void OpenAll(QObject* owner) { ForOwnedDataSets(owner, [](TDataSet* d) { d->Open(); }); }
void CloseAll(QObject* owner) { ForOwnedDataSets(owner, [](TDataSet* d) { d->Close(); }); }

int SqlPackFile(const QString& fileName, QWidget* log) {
    const QString line = "Packing & Reindexing: " + fileName;
    ShowText(log, line);
    // The file name goes into the statement as a quoted SQL literal. A negative result means
    // failure, while 0 still counts as done.
    const int result = QorAdsConnection::TryExecute("Execute Procedure sp_PackTable(" + SqlInQuotes(fileName) + ")", nullptr);
    if (result < 0) ChangeLast(log, QColor(Qt::red), line + " - Failed");
    else ChangeLast(log, line + " - done");
    return result;
}
