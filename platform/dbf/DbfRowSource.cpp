/*
 * Serves the live records of a DbfFile as rows, addressed in two ways: by row id, which is the
 * record number plus one, and by position in the list of live records. PositionOf translates the
 * first into the second and RowAt reads the record at a position. Nothing is cached, so each row
 * returned is decoded from the file again.
 */
#include "platform/dbf/DbfRowSource.h"
#include "platform/dbf/DbfFile.h"
#include <algorithm>

namespace qor::dbf {

using qor::db::Match;
using qor::db::Row;
using qor::db::RowReader;

// With live records 0, 2 and 5, row id 3 gives position 1, and row id 4, which is not live, gives
// position 2, the next live one. An id past the last gives Count(), so callers must check before
// using the result.
int DbfRowSource::PositionOf(int64_t rowId) const {
    const std::vector<int>& live = file_.LiveRecords();
    const int64_t record = rowId - 1;
    return static_cast<int>(std::lower_bound(live.begin(), live.end(), record,
                                             [](int have, int64_t want) { return have < want; }) -
                            live.begin());
}

Row DbfRowSource::RowAt(int position) {
    const int record = file_.LiveRecords()[position];
    Row row;
    row.rowId = record + 1;
    row.values = file_.ReadRecord(record);
    return row;
}

// All conditions must hold, but one that names no column of this row is skipped rather than
// failed.
bool DbfRowSource::Matches(const Row& row, const std::vector<Match>& extra) const {
    for (const Match& match : extra) {
        if (match.target != Match::Column || match.index < 0 ||
            match.index >= static_cast<int>(row.values.size()))
            continue;
        const Variant& value = row.values[match.index];
        if (match.value.IsNull() || value.IsNull()) {
            // Two nulls match each other; a null never matches a value.
            if (match.value.IsNull() != value.IsNull()) return false;
            continue;
        }
        const Qt::CaseSensitivity cs = match.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (match.op == Match::StartsWith) {
            if (!value.AsString().startsWith(match.value.AsString(), cs)) return false;
        } else if (value.kind() == Variant::Text || match.value.kind() == Variant::Text) {
            // One text side is enough to compare both as text, so the number 7 and the text "07"
            // would differ here.
            if (value.AsString().compare(match.value.AsString(), cs) != 0) return false;
        } else if (value.AsFloat() != match.value.AsFloat()) {
            return false;
        }
    }
    return true;
}

std::vector<Row> DbfRowSource::Fetch(const Row* from, bool forward, int limit,
                                     const std::vector<Match>& extra, bool inclusive) {
    const int count = Count();
    int position = 0;
    if (forward) {
        position = from ? PositionOf(from->rowId) : 0;
        // Steps over the starting row only if it is still found; otherwise the position is already
        // at the row after it.
        if (from && !inclusive && position < count && file_.LiveRecords()[position] == from->rowId - 1)
            ++position;
    } else {
        // Starts just before the given row, or at the last row without one; the inclusive case
        // moves back up onto it. From row id 3 in the example of PositionOf, this starts at
        // position 0, or at 1 when inclusive.
        position = (from ? PositionOf(from->rowId) : count) - 1;
        if (from && inclusive && position + 1 < count && file_.LiveRecords()[position + 1] == from->rowId - 1)
            ++position;
    }
    std::vector<Row> rows;
    // The limit counts matching rows, so a rare match can read to the end of the table. Going
    // backward, rows come out in descending order.
    for (; position >= 0 && position < count && static_cast<int>(rows.size()) < limit;
         position += forward ? 1 : -1) {
        Row row = RowAt(position);
        if (Matches(row, extra)) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Row> DbfRowSource::FetchAt(int offset, int limit) {
    std::vector<Row> rows;
    for (int position = std::max(offset, 0); position < Count() && static_cast<int>(rows.size()) < limit; ++position)
        rows.push_back(RowAt(position));
    return rows;
}

// A row found is always visible here, so visibleOnly does not change the result.
std::optional<Row> DbfRowSource::FetchRow(int64_t rowId, bool visibleOnly) {
    bool visible = false;
    std::optional<Row> row = FetchRow(rowId, &visible);
    if (visibleOnly && !visible) return std::nullopt;
    return row;
}

std::optional<Row> DbfRowSource::FetchRow(int64_t rowId, bool* visible) {
    const int position = PositionOf(rowId);
    const bool found = position < Count() && file_.LiveRecords()[position] == rowId - 1;
    if (visible) *visible = found;
    if (!found) return std::nullopt;
    return RowAt(position);
}

int DbfRowSource::Count() { return static_cast<int>(file_.LiveRecords().size()); }

namespace {

// A legacy record already read whole: column 0 is its row id, its fields follow.
class DbfRecordReader : public RowReader {
public:
    // Keeps a reference, so the reader must not outlive the row it was made from.
    explicit DbfRecordReader(const Row& row) : row_(row) {}
    int ColumnCount() const override { return static_cast<int>(row_.values.size()) + 1; }
    Variant Column(int column) const override {
        if (column == 0) return Variant(row_.rowId);
        return column <= static_cast<int>(row_.values.size()) ? row_.values[column - 1] : Variant();
    }

private:
    const Row& row_;
};

}  // namespace

void DbfRowSource::Scan(const std::function<bool(const RowReader& row)>& visit) {
    for (int position = 0; position < Count(); ++position) {
        // The row lives for one turn of the loop; a visitor must copy what it wants to keep.
        const Row row = RowAt(position);
        if (!visit(DbfRecordReader(row))) return;
    }
}

int DbfRowSource::CountBefore(const Row& row) { return PositionOf(row.rowId); }

}  // namespace qor::dbf
