/*
 * Saves the current cursor before setting the new one; the destructor restores it.
 */
#include "foundation/SwapCursor.h"

SwapCursor::SwapCursor(TCursor cursor) : saved_(qor::ScreenCursor()) {
    qor::SetScreenCursor(cursor);
}

SwapCursor::~SwapCursor() { qor::SetScreenCursor(saved_); }
