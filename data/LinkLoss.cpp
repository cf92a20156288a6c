/*
 * Sorts lost links from other errors by the number the error carries: 0 is no loss, and the number
 * last told marks a repeat. Holds form a stack through outer_, and a loss goes to the innermost
 * one instead of the screen.
 */
#include "data/LinkLoss.h"
#include "foundation/Qorstatus.h"
#include "platform/db/EADSDatabaseError.h"

namespace qor {

namespace {

// GUI thread only, as every dialog.
uint64_t told = 0;
LinkLossHold* innermostHold = nullptr;

}  // namespace

bool TellLinkLoss(const std::exception& error, const QString& step) {
    const auto* lost = dynamic_cast<const EADSDatabaseError*>(&error);
    if (!lost || lost->LinkLoss == 0) return false;
    const bool toldBefore = lost->LinkLoss == told;
    if (innermostHold) innermostHold->Take({lost->Message, lost->OutcomeUnknown, toldBefore});
    if (toldBefore) {
        DebugNote(step + ": " + lost->Message + " (told already)");
        return true;
    }
    // Recorded before the message is shown, so that a step failing while the box is open counts as
    // a repeat.
    told = lost->LinkLoss;
    DebugNote(step + ":");
    if (innermostHold) DebugNote(lost->Message + " (held for the work it cut off)");
    else ShowLogMessage(lost->Message);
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

LinkLossHold::LinkLossHold() : outer_(innermostHold) { innermostHold = this; }

LinkLossHold::~LinkLossHold() {
    // Unlinked first, which requires holds to end in the reverse order of their creation.
    innermostHold = outer_;
    if (!loss_ || ownerTold_ || loss_->toldBefore) return;
    try {
        ShowLogMessage(loss_->message);
    } catch (...) {
        // A destructor never raises; the debug note has the loss.
    }
}

void LinkLossHold::Take(Loss loss) {
    if (!loss_) loss_ = std::move(loss);
}

}  // namespace qor
