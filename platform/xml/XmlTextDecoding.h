#pragma once
// Turns the bytes of an XML file into its text, as an XML reader reads them: a byte-order mark or
// the first character '<' in UTF-16 or UTF-32 decides the encoding; else the encoding that the
// XML declaration names; else UTF-8. The document is then parsed and checked from this one text,
// so that no check can see other characters than the parser does.
#include <QByteArray>
#include <QString>

namespace qor {

// The text of the XML bytes; false with a message when they are not in a known encoding or do
// not decode in it.
bool DecodeXmlBytes(const QByteArray& bytes, QString& text, QString& message);

}  // namespace qor
