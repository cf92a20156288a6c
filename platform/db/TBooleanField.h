#pragma once
// A flag, stored as 0/1 and shown as "True"/"False" (DisplayValues "yes-text;no-text").
#include "platform/db/TField.h"

class TBooleanField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayValues READ DisplayValues WRITE SetDisplayValues)
public:
    explicit TBooleanField(QObject* owner = nullptr) : TField(ftBoolean, owner) {}
    QString DisplayValues() const { return displayValues_; }
    void SetDisplayValues(const QString& values) { displayValues_ = values; }
    // The texts of DisplayValues ("True"/"False" by default).
    QString AsString() const override;
    void SetAsString(const QString& text) override;
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;

protected:
    QString FormatText(bool displayText) const override;

private:
    QString TrueText() const;
    QString FalseText() const;
    QString displayValues_;
};
