/*
 * Keeps one process-wide flag, which stays false until a host sets it.
 */
#include "foundation/DesignMode.h"

namespace {
bool designing = false;
}

namespace qor {
bool InFormDesigner() { return designing; }
void SetInFormDesigner(bool value) { designing = value; }
}  // namespace qor
