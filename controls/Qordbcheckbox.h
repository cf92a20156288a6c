#pragma once
// The system's data-aware check box: the platform's, with its help topic.
#include "platform/dbcontrols/TDBCheckBox.h"

class QORDBCheckBox : public TDBCheckBox {
    Q_OBJECT
public:
    explicit QORDBCheckBox(QObject* owner = nullptr);
};
