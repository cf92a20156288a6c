#pragma once
// Long text without a size limit of its own.
#include "platform/db/TBlobField.h"

class TMemoField : public TBlobField {
    Q_OBJECT
public:
    explicit TMemoField(QObject* owner = nullptr) : TBlobField(ftMemo, owner) {}
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;

protected:
    QString FormatText(bool displayText) const override;
};
