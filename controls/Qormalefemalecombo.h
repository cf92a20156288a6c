#pragma once
// The sexes; the empty first item lets a field be cleared from the list.
#include "platform/dbcontrols/TwwDBComboBox.h"

class QORMaleFemaleCombo : public TwwDBComboBox {
    Q_OBJECT
public:
    explicit QORMaleFemaleCombo(QObject* owner = nullptr);

private:
    void FillItems();

    bool filled_ = false;
};
