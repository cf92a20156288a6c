#include "platform/dbcontrols/ControlFieldText.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TIntegerField.h"

namespace qor {

bool IsMoneyField(const TField* field) {
    const auto* number = qobject_cast<const TFloatField*>(field);
    return number && number->IsCurrency();
}

namespace {

// A number whose field says how it is edited ("0.000" for a rate) shows that way in its box.
bool HasEditFormat(const TField& field) {
    if (const auto* number = qobject_cast<const TFloatField*>(&field)) return !number->EditFormat().isEmpty();
    if (const auto* number = qobject_cast<const TIntegerField*>(&field)) return !number->EditFormat().isEmpty();
    return false;
}

}  // namespace

QString ControlTextOf(const TField& field) {
    if (IsMoneyField(&field)) return field.DisplayText();
    return HasEditFormat(field) ? field.Text() : field.AsString();
}

void SetFieldFromControlText(TField& field, const QString& text) {
    if (IsMoneyField(&field))
        field.SetText(text);
    else
        field.SetAsString(text);
}

}  // namespace qor
