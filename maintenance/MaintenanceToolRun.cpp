/*
 * Keeps the names of the running tools in one set shared by the whole process; a constructor
 * enters its tool or refuses, and the destructor takes the name out.
 */
#include "maintenance/MaintenanceToolRun.h"
#include "platform/ui/UiServices.h"
#include <QSet>

namespace {

QSet<QString>& RunningMaintenanceTools() {
    static QSet<QString> running;
    return running;
}

}  // namespace

namespace qor {

MaintenanceToolRun::MaintenanceToolRun(const QString& tool) : tool_(tool) {
    if (RunningMaintenanceTools().contains(tool_)) {
        refused_ = true;
        ui().ShowMessage(tool_ + " is still running. Try again when it has finished.");
        return;
    }
    RunningMaintenanceTools().insert(tool_);
}

MaintenanceToolRun::~MaintenanceToolRun() {
    // A refused object never entered the name; removing it here would unmark the first run while
    // it is still working.
    if (!refused_) RunningMaintenanceTools().remove(tool_);
}

bool MaintenanceToolRun::IsRunning(const QString& tool) { return RunningMaintenanceTools().contains(tool); }

}  // namespace qor
