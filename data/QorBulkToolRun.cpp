/*
 * The constructor sets a busy flag on the table, and the destructor clears it.
 */
#include "data/QorBulkToolRun.h"
#include "data/QORTable.h"
#include "platform/ui/UiServices.h"

QorBulkToolRun::QorBulkToolRun(QORTable& table, const QString& tool) : table_(table) {
    if (table_.bulkToolRunning_) {
        refused_ = true;
        qor::ui().ShowMessage(tool + ": " + table_.GetFullName() +
                              " is still busy with an import, copy or update. Try again when it has finished.");
        return;
    }
    table_.bulkToolRunning_ = true;
}

QorBulkToolRun::~QorBulkToolRun() {
    // A refused run must leave the flag set for the run that owns it.
    if (!refused_) table_.bulkToolRunning_ = false;
}
