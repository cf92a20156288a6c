#pragma once
// The ID counter: the auto-increment of the table NextNumber hands out the IDs of persons, places,
// professionals, payors and contracts alike, so that an ID is unique across all of them. A row
// stored in one of those tables with an ID the counter has not handed out yet moves the counter
// to it where that ID is within its reach, on either engine, as rows taken in from elsewhere do;
// one further ahead is kept out of the counter's way: its draws pass over that ID and otherwise go
// on from where they stood. So the counter never hands out an ID a row holds, and no row, however
// far ahead (one at the end of the range), uses up the IDs of every other workstation.
#include "platform/db/Schema.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace qor::db {

// How far past the ID counter's last ID a stored ID moves it: far more than the draws of years,
// and a small part of the range, so that a row planted further ahead cannot use it up.
constexpr int64_t kIdCounterReach = 100000;

// The table whose auto-increment is the ID counter.
QString IdCounterTable();
// The tables whose ID fields take their IDs from the counter, with those fields.
const std::vector<std::pair<QString, QString>>& IdCounterServedFields();
// The field of the table that takes its IDs from the counter: a whole number, or a contract ID's
// text of digits; nullptr for any other table, and for a field of another type (an auto-increment
// field has a counter of its own).
const FieldDef* IdCounterServedField(const TableDef& table);

}  // namespace qor::db
