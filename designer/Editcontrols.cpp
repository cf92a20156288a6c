/*
 * Keeps the one edit-control table of the process, created on first use and replaced whole by
 * SetEditControls.
 */
#include "designer/Editcontrols.h"

namespace {
std::vector<EditControlPair>& EditControlsStore() {
    static std::vector<EditControlPair> pairs;
    return pairs;
}
}  // namespace

namespace qor {
const std::vector<EditControlPair>& EditControls() { return EditControlsStore(); }
void SetEditControls(std::vector<EditControlPair> pairs) { EditControlsStore() = std::move(pairs); }
}  // namespace qor
