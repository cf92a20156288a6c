#pragma once
// The kinds of locality; the empty first item lets a field be cleared from the list.
#include "platform/dbcontrols/TwwDBComboBox.h"

class QORLocalityCombo : public TwwDBComboBox {
    Q_OBJECT
public:
    explicit QORLocalityCombo(QObject* owner = nullptr);

private:
    void FillItems();

    bool filled_ = false;
};
