#pragma once
// The program's work between two waits for the user: a new turn begins each time the main
// thread's event loop is about to wait for events. Rows read in the current turn were read as part
// of what the program is doing now, with no time for the user to expect others' changes since.
#include <cstdint>

namespace qor::db {

// The current turn. Without an event loop to watch (no application object yet), every call is a
// turn of its own.
uint64_t CurrentWorkTurn();

}  // namespace qor::db
