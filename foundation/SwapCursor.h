#pragma once
// Sets the screen cursor for one scope, the hourglass as a rule, and puts the previous one
// back when the scope ends, also through an exception. Nested guards restore in reverse order.
#include "foundation/ScreenCursor.h"

class SwapCursor {
public:
    explicit SwapCursor(TCursor cursor);
    ~SwapCursor();
    SwapCursor(const SwapCursor&) = delete;
    SwapCursor& operator=(const SwapCursor&) = delete;

private:
    TCursor saved_ = crDefault;
};
