#pragma once
// The spin edit: a number stepped by its increment between a minimum and a maximum (both 0:
// no limits; a maximum below the minimum: no upper limit), shown without trailing zeros and with "." as the decimal point. Unbound it is a
// plain number edit; bound to a field it shows the field's value and writes the user's change
// back when it is left. A picture mask limits what may be typed: "#" takes a digit, "[...]"
// encloses an optional part, any other character stands for itself ("#[#][#]": one to three
// digits).
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <functional>

class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(QString PictureMask READ PictureMask WRITE SetPictureMask)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TwwDBSpinEdit(QObject* owner = nullptr);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }

    double Value() const { return value(); }
    // Kept within the limits.
    void SetValue(double value) { setValue(value); }
    double Increment() const { return singleStep(); }
    void SetIncrement(double step) { setSingleStep(step); }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value);

    QString PictureMask() const { return pictureMask_; }
    void SetPictureMask(const QString& mask);
    // Whether the text fits the mask (always, without one).
    bool TextFitsMask(const QString& text) const;

    // Raised on every change of the value, by the user or by code.
    std::function<void(QObject* sender)> OnChange;

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyLimits();
    void ShowFieldValue();

    TFieldDataLink link_;
    double minValue_ = 0;
    double maxValue_ = 0;
    QString pictureMask_;
    QRegularExpression maskPattern_;
    bool showingField_ = false;
};
