/*
 * Copies the filter switch and text on construction and writes both back on destruction, whether
 * or not they changed; with a null data set both steps do nothing.
 */
#include "data/SaveTableFilter.h"
#include "data/ErrorText.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSet.h"

SaveTableFilter::SaveTableFilter(TDataSet* dataSet) : dataSet_(dataSet) {
    if (!dataSet_) return;
    wasFiltered_ = dataSet_->Filtered();
    filter_ = dataSet_->Filter();
}

SaveTableFilter::~SaveTableFilter() {
    if (!dataSet_) return;
    try {
        dataSet_->SetFiltered(wasFiltered_);
        dataSet_->SetFilterText(filter_);
    } catch (...) {
        ShowLogMessage("Restoring the filter of " + dataSet_->Name() + ": " + ErrorText(std::current_exception()));
    }
}
