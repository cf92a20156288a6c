#pragma once
// The set types whose values a component stream writes in their text form ("[fsBold, fsItalic]").
// A set type registers itself here (EnumSet::RegisterTextConversion does), so that the stream
// can tell a set property from any other and can refuse text that names no member.
#include <QMetaType>
#include <QString>
#include <functional>

namespace qor {

struct SetTextForm {
    // The text form of the set that value points to.
    std::function<QString(const void* value)> toText;
    // Reads text into the set that value points to; false when the text is not a set of the type.
    std::function<bool(const QString& text, void* value)> fromText;
};

void RegisterSetType(QMetaType type, SetTextForm form);
// Null when the type is not a registered set type.
const SetTextForm* SetTypeTextForm(QMetaType type);

}  // namespace qor
