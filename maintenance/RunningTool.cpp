/*
 * Holds a caller-owned flag set from construction to destruction, refusing when it is already set.
 */
#include "maintenance/RunningTool.h"
#include "platform/ui/UiServices.h"

namespace qor {

RunningTool::RunningTool(const QString& tool, bool& running) : running_(running) {
    if (running_) {
        refused_ = true;
        ui().ShowMessage(tool + " is still running. Try again when it has finished.");
        return;
    }
    running_ = true;
}

RunningTool::~RunningTool() {
    // A refused start leaves the flag to the run that set it.
    if (!refused_) running_ = false;
}

}  // namespace qor
