#pragma once
// The time formats that FormatDate understands, "Omit" first for no time.
#include "platform/dbcontrols/TwwDBComboBox.h"

class QORFormatTimeCombo : public TwwDBComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED true)
public:
    explicit QORFormatTimeCombo(QObject* owner = nullptr);

private:
    void FillItems();

    bool filled_ = false;
};
