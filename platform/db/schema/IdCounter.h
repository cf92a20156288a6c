#pragma once
// The ID counter: the auto-increment of the table NextNumber hands out the IDs of persons, places,
// professionals, payors and contracts alike, so that an ID is unique across all of them. A row
// stored in one of those tables with an ID the counter has not handed out yet is kept out of the
// counter's way, on either engine: its draws pass over that ID, so that the counter never hands
// it out, and go on from where they stood, so that no row, however far ahead, uses up the IDs.
#include "platform/db/Schema.h"

#include <QString>
#include <utility>
#include <vector>

namespace qor::db {

// The table whose auto-increment is the ID counter.
QString IdCounterTable();
// The tables whose ID fields take their IDs from the counter, with those fields.
const std::vector<std::pair<QString, QString>>& IdCounterServedFields();
// The field of the table that takes its IDs from the counter: a whole number, or a contract ID's
// text of digits; nullptr for any other table, and for a field of another type (an auto-increment
// field has a counter of its own).
const FieldDef* IdCounterServedField(const TableDef& table);

}  // namespace qor::db
