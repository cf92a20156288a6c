#pragma once
// A text field: values are cut to the field's Size and stored without trailing blanks.
#include "platform/db/TField.h"

class TStringField : public TField {
    Q_OBJECT
public:
    explicit TStringField(QObject* owner = nullptr) : TField(ftString, owner) { SetSize(20); }
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;
    QString AsString() const override;
    void SetAsString(const QString& text) override;

protected:
    TStringField(TFieldType type, QObject* owner) : TField(type, owner) {}
    void ParseText(const QString& text) override { SetAsString(text); }
};
