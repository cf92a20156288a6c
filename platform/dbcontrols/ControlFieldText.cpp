#include "platform/dbcontrols/ControlFieldText.h"
#include "platform/db/TFloatField.h"

namespace qor {

bool IsMoneyField(const TField* field) {
    const auto* number = qobject_cast<const TFloatField*>(field);
    return number && number->IsCurrency();
}

QString ControlTextOf(const TField& field) { return IsMoneyField(&field) ? field.DisplayText() : field.AsString(); }

void SetFieldFromControlText(TField& field, const QString& text) {
    if (IsMoneyField(&field))
        field.SetText(text);
    else
        field.SetAsString(text);
}

}  // namespace qor
