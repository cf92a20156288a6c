#pragma once
// A data element that prints its field's display text unless the value is one of those its
// print mask lists ("none, n/a"): the form leaves such answers blank.
#include "designer/TDocData.h"

class TDocDataOther : public TDocData {
    Q_OBJECT
public:
    explicit TDocDataOther(QObject* owner = nullptr) : TDocData(owner) {}

    // Whether the value is one of the mask's comma-separated entries (trimmed, any case).
    static bool ListedIn(const QString& value, const QString& mask);

    void Print(TBaseReport* report, PrintWhatStuff what) override;
};
