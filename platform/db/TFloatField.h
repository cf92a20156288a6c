#pragma once
// A floating-point number. With the currency flag on, the display shows money
// ("$1,234.50", negatives in parentheses) unless a DisplayFormat says otherwise, and a text set
// as Text is read as money is shown and typed ("$1,295.50", "1,295.50", "-250").
#include "platform/db/TField.h"

class TFloatField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(bool currency READ IsCurrency WRITE SetCurrency)
public:
    explicit TFloatField(QObject* owner = nullptr) : TField(ftFloat, owner) {}
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    QString EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& format) { editFormat_ = format; }
    bool IsCurrency() const { return currency_; }
    void SetCurrency(bool currency) { currency_ = currency; }
    int Precision() const { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }
    void SetAsString(const QString& text) override;
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;

protected:
    TFloatField(TFieldType type, QObject* owner) : TField(type, owner) {}
    QString FormatText(bool displayText) const override;
    void ParseText(const QString& text) override;

private:
    QString displayFormat_;
    QString editFormat_;
    bool currency_ = false;
    int precision_ = 15;
};
