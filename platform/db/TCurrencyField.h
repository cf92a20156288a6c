#pragma once
// A money amount held as a floating-point number, shown as money.
#include "platform/db/TFloatField.h"

class TCurrencyField : public TFloatField {
    Q_OBJECT
public:
    explicit TCurrencyField(QObject* owner = nullptr) : TFloatField(ftCurrency, owner) { SetCurrency(true); }
};
