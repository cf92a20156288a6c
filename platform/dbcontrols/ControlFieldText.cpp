/*
 * Both directions branch on the field's class: money goes through the formatted pair DisplayText
 * and SetText, other fields through AsString and SetAsString, with Text standing in where a number
 * has an edit format.
 */
#include "platform/dbcontrols/ControlFieldText.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TIntegerField.h"
#include "platform/db/TStringField.h"
#include "platform/rtl/Exception.h"

namespace qor {

bool IsMoneyField(const TField* field) {
    // The cast of a null pointer gives null, so a missing field counts as not money.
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

void RefuseTextLongerThanField(const TField& field, const QString& text) {
    // Only string fields with a positive size have a limit. With a size of 5, "abcde  " counts as
    // 5 and passes, while "abcdef" raises.
    if (!qobject_cast<const TStringField*>(&field) || field.Size() <= 0) return;
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1).isSpace()) --length;  // trailing blanks are never stored
    if (length <= field.Size()) return;
    throw EConvertError(QStringLiteral("%1 holds at most %2 characters; the %3 typed were not stored.")
                            .arg(field.DisplayLabel())
                            .arg(field.Size())
                            .arg(length));
}

void SetFieldFromControlText(TField& field, const QString& text) {
    // Checked before either setter runs, so a refused text leaves the field as it was.
    RefuseTextLongerThanField(field, text);
    if (IsMoneyField(&field))
        field.SetText(text);
    else
        field.SetAsString(text);
}

}  // namespace qor
