#pragma once
// The characters an XML 1.0 document can hold: tab, line feed, carriage return, and the rest of
// Unicode from the space on except the surrogates and U+FFFE, U+FFFF. A document holding any
// other (a NUL or another control character from a field) is written but cannot be read back.
#include <QString>

namespace qor {

// The text without the characters XML cannot hold; `dropped` counts them.
QString XmlCharactersOnly(const QString& text, int& dropped);

}  // namespace qor
