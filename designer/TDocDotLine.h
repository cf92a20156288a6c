#pragma once
// A text followed by a leader of dots to the box's right edge.
#include "designer/TDocText.h"

class TDocDotLine : public TDocText {
    Q_OBJECT
public:
    explicit TDocDotLine(QObject* owner = nullptr);

    // The number of " ." pairs that follow the text on this report; never below 0.
    int LeaderCount(TBaseReport* report);
    void Print(TBaseReport* report, PrintWhatStuff what) override;
};
