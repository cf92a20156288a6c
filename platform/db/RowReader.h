#pragma once
// One row of a result while the statement is on it: the columns are converted as they are asked
// for, so that a walk over many rows pays only for the columns someone looks at.
#include "platform/rtl/Variant.h"
#include <memory>

namespace qor::db {

// The rows of one read, kept after it, each converted only when someone looks at it.
class KeptRows {
public:
    virtual ~KeptRows() = default;
    virtual Variant Column(int row, int column) const = 0;
};

class RowReader {
public:
    virtual ~RowReader() = default;
    virtual int ColumnCount() const = 0;
    // The column's value in the form QueryNative gives it.
    virtual Variant Column(int column) const = 0;
    // Whether the read brought the column at all (a scan may read only some).
    virtual bool HasColumn(int column) const { return column >= 0 && column < ColumnCount(); }
    // The read's rows kept past it, where the engine can keep them without copying; nullptr
    // where it cannot. Index() is this row's place among them.
    virtual std::shared_ptr<const KeptRows> Keep() const { return nullptr; }
    virtual int Index() const { return 0; }
};

}  // namespace qor::db
