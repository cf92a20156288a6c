/*
 * Collects the vertical span and bookmark of each printed line between one Start and the next,
 * then finds a line again by its height on the page.
 */
#include "designer/ListLineRecords.h"
#include "platform/db/TDataSet.h"
#include <exception>

void ListLineRecords::Start(TDataSet* dataSet) {
    dataSet_ = dataSet;
    lines_.clear();
}

void ListLineRecords::Add(double top, double bottom, const TBookmark& record) {
    lines_.push_back({top, bottom, record});
}

TBookmark ListLineRecords::CurrentRecord() const {
    if (!dataSet_ || !dataSet_->Active() || dataSet_->Eof() || dataSet_->IsEmpty()) return {};
    return dataSet_->GetBookmark();
}

bool ListLineRecords::GoToLineAt(double y) const {
    if (!dataSet_ || !dataSet_->Active()) return false;
    for (const Line& line : lines_) {
        // Both edges belong to the line, so where two lines touch, the one added first decides.
        if (y < line.top || y > line.bottom) continue;
        // The search ends at this line even when it has no usable record; later lines are not
        // tried.
        if (!line.record.valid || !dataSet_->BookmarkValid(line.record)) return false;
        try {
            dataSet_->GotoBookmark(line.record);
        } catch (const std::exception&) {
            return false;  // gone between the check and the move
        }
        return true;
    }
    return false;
}
