#pragma once
// Keeps the data-aware controls of a data set still while a routine walks its rows, and lets
// them follow again however the routine ends.
#include "platform/db/TDataSet.h"

namespace qor {

class ControlsStill {
public:
    explicit ControlsStill(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~ControlsStill() { dataSet_.EnableControls(); }
    ControlsStill(const ControlsStill&) = delete;
    ControlsStill& operator=(const ControlsStill&) = delete;

private:
    TDataSet& dataSet_;
};

}  // namespace qor
