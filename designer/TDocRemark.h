#pragma once
// A note on the form that shows in the screen preview and never on paper.
#include "designer/TDocText.h"

class TDocRemark : public TDocText {
    Q_OBJECT
public:
    explicit TDocRemark(QObject* owner = nullptr);

    void Print(TBaseReport* report, PrintWhatStuff what) override;
};
