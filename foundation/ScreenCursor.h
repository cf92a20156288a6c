#pragma once
// The process-wide screen cursor. Its codes are those the forms and buttons store; the wait
// cursors show the hourglass through the UI services, every other code the normal pointer.
#include "platform/component/TControlTypes.h"

namespace qor {
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);
// The hourglass, the SQL wait and the start-up cursors.
bool IsWaitCursor(TCursor cursor);
}  // namespace qor
