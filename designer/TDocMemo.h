#pragma once
// A data element that prints a memo field as rich text, wrapped between its left and right
// edges from its top down.
#include "designer/TDocData.h"

class TDocMemo : public TDocData {
    Q_OBJECT
public:
    explicit TDocMemo(QObject* owner = nullptr) : TDocData(owner) {}

    void Print(TBaseReport* report, PrintWhatStuff what) override;
};
