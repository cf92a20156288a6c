#pragma once
// The characters an XML 1.0 document can hold: tab, line feed, carriage return, and the rest of
// Unicode from the space on except the surrogates and U+FFFE, U+FFFF. A document holding any
// other (a NUL or another control character from a field) is written but cannot be read back.
#include <QString>
#include <QStringView>

namespace qor {

// The text without the characters XML cannot hold; `dropped` counts them.
QString XmlCharactersOnly(const QString& text, int& dropped);
// Where the first character XML cannot hold stands in the text; -1 when there is none.
qsizetype FirstNonXmlCharacter(QStringView text);

}  // namespace qor
