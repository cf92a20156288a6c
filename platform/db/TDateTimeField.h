#pragma once
// A date and time, stored as "yyyy-mm-dd hh:mm:ss". A stored date of 0 (30 December 1899)
// is a value, distinct from null. Text is read in the short forms (m/d/yyyy).
#include "platform/db/TField.h"

class TDateTimeField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
public:
    explicit TDateTimeField(QObject* owner = nullptr) : TField(ftDateTime, owner) {}
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    // The short form (m/d/yyyy, with the time where the field keeps one), not the display format.
    QString AsString() const override;
    void SetAsString(const QString& text) override;
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;

protected:
    TDateTimeField(TFieldType type, QObject* owner) : TField(type, owner) {}
    QString FormatText(bool displayText) const override;
    virtual QString DefaultText(TDateTime value) const;
    virtual TDateTime ParseDateTimeText(const QString& text) const;

private:
    QString displayFormat_;
};
