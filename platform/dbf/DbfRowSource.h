#pragma once
// The rows of a legacy table for a data set: its records that are not deleted, in file order,
// read from the file as the cursor reaches them. The row id is the record's number plus one.
#include "platform/db/RowReader.h"
#include "platform/db/RowSource.h"

namespace qor::dbf {

class DbfFile;

class DbfRowSource : public qor::db::RowSource {
public:
    explicit DbfRowSource(DbfFile& file) : file_(file) {}

    std::vector<qor::db::Row> Fetch(const qor::db::Row* from, bool forward, int limit,
                                    const std::vector<qor::db::Match>& extra = {},
                                    bool inclusive = false) override;
    std::vector<qor::db::Row> FetchAt(int offset, int limit) override;
    std::optional<qor::db::Row> FetchRow(int64_t rowId, bool visibleOnly) override;
    std::optional<qor::db::Row> FetchRow(int64_t rowId, bool* visible) override;
    int Count() override;
    void Scan(const std::function<bool(const qor::db::RowReader& row)>& visit) override;
    int CountBefore(const qor::db::Row& row) override;
    int KeyCount() const override { return 0; }
    // The file is read-only and mapped for the data set's life: its rows never change.
    uint64_t DataVersion() override { return 1; }
    uint64_t SeenDataVersion() override { return 1; }
    uint64_t ConditionsVersion() const override { return 1; }

private:
    // The position of a row among the live records: the first at or after it.
    int PositionOf(int64_t rowId) const;
    qor::db::Row RowAt(int position);
    bool Matches(const qor::db::Row& row, const std::vector<qor::db::Match>& extra) const;

    DbfFile& file_;
};

}  // namespace qor::dbf
