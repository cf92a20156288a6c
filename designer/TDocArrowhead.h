#pragma once
// A filled triangle pointing right, filling its box.
#include "designer/TDocBlock.h"

class TDocArrowhead : public TDocBlock {
    Q_OBJECT
public:
    explicit TDocArrowhead(QObject* owner = nullptr) : TDocBlock(owner) {}

    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void Paint() override;
};
