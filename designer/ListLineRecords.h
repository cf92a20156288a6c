#pragma once
// Which record each printed line of a list stands for, by where on the page it printed. A click
// on a line of a list then edits that line's record, not whichever record the list's table was
// left on when printing ended.
#include "platform/db/DataSetTypes.h"
#include <QPointer>
#include <vector>

class TDataSet;

class ListLineRecords {
public:
    // Forgets the lines of the last print; the lines to come are records of dataSet.
    void Start(TDataSet* dataSet);
    // A line printed between top and bottom (inches). A line that stands for no single record
    // (several records summed, a total, a note) is added with an invalid bookmark.
    void Add(double top, double bottom, const TBookmark& record);
    // The data set's current record, as a line's bookmark; invalid without a data set.
    TBookmark CurrentRecord() const;
    // Moves the data set to the record of the line printed at y (inches). False, moving nothing,
    // where no line of one record printed or its record is gone.
    bool GoToLineAt(double y) const;

private:
    struct Line {
        double top = 0;
        double bottom = 0;
        TBookmark record;
    };
    QPointer<TDataSet> dataSet_;
    std::vector<Line> lines_;
};
