#pragma once
// The range of the IDs a counter hands out. Every workstation holds an ID as a 32-bit whole
// number, so a counter stops at the largest of them on every engine: an ID past it would come
// round as another, already in use.
#include <QString>
#include <cstdint>
#include <limits>

namespace qor::db {

constexpr int64_t kLargestId = std::numeric_limits<int32_t>::max();

// What a counter says when it is asked to move past the largest ID (an ID given by a writer, or
// a counter raised), and when its last ID has been handed out; table is the name shown.
QString IdPastLargestMessage(const QString& table);
QString IdsUsedUpMessage(const QString& table);

}  // namespace qor::db
