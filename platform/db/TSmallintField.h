/*
 * Reuses the integer field under the type ftSmallint and overrides only the conversion to storage.
 */
#pragma once
// A 16-bit whole number.
#include "platform/db/TIntegerField.h"

class TSmallintField : public TIntegerField {
    Q_OBJECT
public:
    explicit TSmallintField(QObject* owner = nullptr) : TIntegerField(ftSmallint, owner) {}
    Variant ToStorage(const Variant& value) const override;
};
