#pragma once
// One row of a result while the statement is on it: the columns are converted as they are asked
// for, so that a walk over many rows pays only for the columns someone looks at.
#include "platform/rtl/Variant.h"

namespace qor::db {

class RowReader {
public:
    virtual ~RowReader() = default;
    virtual int ColumnCount() const = 0;
    // The column's value in the form QueryNative gives it.
    virtual Variant Column(int column) const = 0;
    // Whether the read brought the column at all (a scan may read only some).
    virtual bool HasColumn(int column) const { return column >= 0 && column < ColumnCount(); }
};

}  // namespace qor::db
