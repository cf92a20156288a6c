/*
 * Narrows the date-time field to ftTime by overriding how a value is stored, shown by default and
 * parsed from text.
 */
#pragma once
// A time of day, stored as "hh:mm:ss".
#include "platform/db/TDateTimeField.h"

class TTimeField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TTimeField(QObject* owner = nullptr) : TDateTimeField(ftTime, owner) {}
    Variant ToStorage(const Variant& value) const override;

protected:
    QString DefaultText(TDateTime value) const override;
    TDateTime ParseDateTimeText(const QString& text) const override;
};
