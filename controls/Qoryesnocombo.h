#pragma once
// A yes/no answer that may be unknown; the empty first item lets a field be cleared from the list.
#include "platform/dbcontrols/TwwDBComboBox.h"

class QORYesNoCombo : public TwwDBComboBox {
    Q_OBJECT
public:
    explicit QORYesNoCombo(QObject* owner = nullptr);

private:
    void FillItems();

    bool filled_ = false;
};
