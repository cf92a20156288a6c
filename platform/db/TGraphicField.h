#pragma once
// A picture kept as binary data.
#include "platform/db/TBlobField.h"

class TGraphicField : public TBlobField {
    Q_OBJECT
public:
    explicit TGraphicField(QObject* owner = nullptr) : TBlobField(ftGraphic, owner) {}
};
