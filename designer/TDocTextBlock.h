#pragma once
// A text printed white in a black box, with a space before and after it.
#include "designer/TDocText.h"

class TDocTextBlock : public TDocText {
    Q_OBJECT
public:
    explicit TDocTextBlock(QObject* owner = nullptr);

    void Print(TBaseReport* report, PrintWhatStuff what) override;
};
