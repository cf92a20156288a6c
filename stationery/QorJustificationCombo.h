#pragma once
// A paragraph alignment choice: left, centred or right.
#include "controls/Qordbcombobox.h"
#include "platform/wordproc/TWPSetModeControl.h"

class QorJustificationCombo : public QORDBComboBox {
    Q_OBJECT
    Q_PROPERTY(int Justification READ JustificationValue WRITE SetJustificationValue)
public:
    explicit QorJustificationCombo(QObject* owner = nullptr);

    // No selection counts as left.
    TParAlign Justification() const;
    void SetJustification(TParAlign alignment) { SetItemIndex(int(alignment)); }

private:
    int JustificationValue() const { return int(Justification()); }
    void SetJustificationValue(int value) { SetItemIndex(value); }

    bool filled_ = false;
};
