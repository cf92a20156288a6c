#pragma once
// What a data set reads its rows through: ordered windows of rows around a position, so that
// a cursor never holds more than a window and never keeps a statement open.
#include "platform/db/RowReader.h"
#include "platform/rtl/Variant.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qor::db {

// One row: its row id, its column values in stored form (plus the data set's calculated
// slots once it becomes a record) and the values of the order's key terms.
struct Row {
    int64_t rowId = 0;
    std::vector<Variant> values;
    std::vector<Variant> keys;
    // A row read but not yet converted: values and keys are empty until its source completes
    // it (RowSource::Complete).
    std::shared_ptr<const KeptRows> unread;
    int unreadRow = 0;
};

// A condition on one column or key term, used to find rows.
struct Match {
    enum Target { Column, Key };
    enum Op { Equal, StartsWith };
    Target target = Column;
    int index = 0;
    Op op = Equal;
    Variant value;       // stored form
    bool caseInsensitive = false;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // Up to limit rows in order, starting after `from` (before it when !forward, nearest
    // first), or at the start (end) when from is null. `from` may carry fewer key values than
    // the order has; it then stands for the first row with that key prefix, and inclusive
    // makes rows with that prefix count as after it. Extra conditions narrow the rows.
    virtual std::vector<Row> Fetch(const Row* from, bool forward, int limit,
                                   const std::vector<Match>& extra = {}, bool inclusive = false) = 0;
    virtual std::vector<Row> FetchAt(int offset, int limit) = 0;
    // The same as Fetch without extra conditions, where the rows may come unread (only their
    // row ids known): a walk reads windows of which it may look at a few rows only.
    virtual std::vector<Row> FetchUnread(const Row* from, bool forward, int limit) {
        return Fetch(from, forward, limit);
    }
    // Converts an unread row's values and keys; nothing for a row already read.
    virtual void Complete(Row& row) { (void)row; }
    // The row with that id; with visibleOnly, only when it meets the conditions.
    virtual std::optional<Row> FetchRow(int64_t rowId, bool visibleOnly) = 0;
    // The row with that id, and in the same read whether it meets the conditions.
    virtual std::optional<Row> FetchRow(int64_t rowId, bool* visible) = 0;
    virtual int Count() = 0;
    // Every row that meets the conditions, in whichever order is cheapest to read, shown to
    // visit one at a time: column 0 is the row id, the columns follow. visit returns false to stop.
    virtual void Scan(const std::function<bool(const RowReader& row)>& visit) = 0;
    // The same reading only the columns wanted marks (by column, after the row id; empty for
    // all): the others may be missing from the rows shown (RowReader::HasColumn).
    virtual void ScanColumns(const std::vector<bool>& wanted,
                             const std::function<bool(const RowReader& row)>& visit) {
        (void)wanted;
        Scan(visit);
    }
    // Rows the caller is done with: a source may build later rows in their room.
    virtual void Recycle(std::vector<Row>&& rows) { (void)rows; }
    virtual int CountBefore(const Row& row) = 0;
    virtual int KeyCount() const = 0;
    // Changes whenever rows of the database may have changed, by anyone: what was read at one
    // version is still what the database holds while the version stays.
    virtual uint64_t DataVersion() = 0;
    // The same as far as this process has seen, at no cost: for checks that may lag behind
    // other programs until the next read.
    virtual uint64_t SeenDataVersion() = 0;
    // See Database::RequestsBringNews, NewsOnlyWhenAsked and SeenOthersVersion; a source of one
    // table's rows answers with the versions of that table (Database::TableVersion).
    virtual bool RequestsBringNews() const { return false; }
    virtual bool NewsOnlyWhenAsked() const { return false; }
    virtual uint64_t SeenOthersVersion() { return 0; }
    // See Database::ReadsBringNews.
    virtual bool ReadsBringNews() const { return false; }
    // Changes with every change of the conditions (filter, range, link values).
    virtual uint64_t ConditionsVersion() const = 0;
    // How a walk in one direction widens its windows, and up to how many rows: a source whose
    // every read waits on a server reads fewer, larger windows.
    virtual int WindowGrowth() const { return 2; }
    virtual int LargestWindow() const { return 1024; }
};

}  // namespace qor::db
