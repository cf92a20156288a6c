/*
 * Narrows the date-time field to ftDate: default text and parsing use date-only forms, while
 * storing reuses the base conversion, which follows DataType().
 */
#pragma once
// A date without time, stored as "yyyy-mm-dd".
#include "platform/db/TDateTimeField.h"

class TDateField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TDateField(QObject* owner = nullptr) : TDateTimeField(ftDate, owner) {}
    Variant ToStorage(const Variant& value) const override;

protected:
    QString DefaultText(TDateTime value) const override;
    TDateTime ParseDateTimeText(const QString& text) const override;
};
