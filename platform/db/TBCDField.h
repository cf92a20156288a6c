/*
 * Declares a decimal field that keeps a display format and a currency flag and has its own text
 * entry, text formatting and storage conversions.
 */
#pragma once
// A fixed-point decimal (four decimals), read and written as Currency.
#include "platform/db/TField.h"

class TBCDField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
public:
    explicit TBCDField(QObject* owner = nullptr) : TField(ftBCD, owner) {}
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    bool IsCurrency() const { return currency_; }
    void SetCurrency(bool currency) { currency_ = currency; }
    void SetAsString(const QString& text) override;
    // Locate and Lookup keys pass through here too, so that they are compared in the form the
    // records hold.
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;

protected:
    QString FormatText(bool displayText) const override;

private:
    QString displayFormat_;
    bool currency_ = false;
};
