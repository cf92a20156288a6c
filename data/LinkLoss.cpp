#include "data/LinkLoss.h"
#include "foundation/Qorstatus.h"
#include "platform/db/EADSDatabaseError.h"

namespace qor {

bool TellLinkLoss(const std::exception& error, const QString& step) {
    const auto* lost = dynamic_cast<const EADSDatabaseError*>(&error);
    if (!lost || lost->LinkLoss == 0) return false;
    static uint64_t told = 0;  // GUI thread only, as every dialog
    if (lost->LinkLoss == told) {
        DebugNote(step + ": " + lost->Message + " (told already)");
        return true;
    }
    told = lost->LinkLoss;
    DebugNote(step + ":");
    ShowLogMessage(lost->Message);
    return true;
}

bool TellLinkLoss(const QString& step) {
    try {
        throw;
    } catch (const std::exception& error) {
        return TellLinkLoss(error, step);
    } catch (...) {
        return false;
    }
}

}  // namespace qor
