#pragma once
// A two-column list over any loop table: one line per record, from the element's top down.
#include "designer/TDocLoopList.h"

class TDocDataList : public TDocLoopList {
    Q_OBJECT
public:
    explicit TDocDataList(QObject* owner = nullptr) : TDocLoopList(owner) {}

    void Print(TBaseReport* report, PrintWhatStuff what) override;
    // The right button opens "Two Column List Properties" without the transaction options.
    void RightClick(TMouseButton button, TShiftState shift, int x, int y) override;
};
