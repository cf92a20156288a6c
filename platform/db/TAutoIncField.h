#pragma once
// The auto-increment column: the database gives a new row its value when it is posted with
// the field empty.
#include "platform/db/TIntegerField.h"

class TAutoIncField : public TIntegerField {
    Q_OBJECT
public:
    explicit TAutoIncField(QObject* owner = nullptr) : TIntegerField(ftAutoInc, owner) {}
};
