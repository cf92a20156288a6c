#include "foundation/ScreenCursor.h"
#include "platform/ui/UiServices.h"

namespace {
TCursor screenCursor = crDefault;
}

namespace qor {

TCursor ScreenCursor() { return screenCursor; }

void SetScreenCursor(TCursor cursor) {
    const bool wasWaiting = IsWaitCursor(screenCursor);
    const bool waiting = IsWaitCursor(cursor);
    screenCursor = cursor;
    // The UI services nest their busy calls; the screen cursor holds at most one of them.
    if (waiting && !wasWaiting) ui().BeginBusy();
    if (wasWaiting && !waiting) ui().EndBusy();
}

bool IsWaitCursor(TCursor cursor) {
    return cursor == crHourGlass || cursor == crSQLWait || cursor == crAppStart;
}

}  // namespace qor
