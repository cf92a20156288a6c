#pragma once
// The date formats that FormatDate understands, "Omit" first for no date.
#include "platform/dbcontrols/TwwDBComboBox.h"

class QORFormatDateCombo : public TwwDBComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED true)
public:
    explicit QORFormatDateCombo(QObject* owner = nullptr);

private:
    void FillList();

    bool filled_ = false;
};
