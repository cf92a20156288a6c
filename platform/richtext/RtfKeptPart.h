#pragma once
// A group the reader keeps as it came, made 7-bit so that the RTF written with it stays 7-bit
// and reads back the same: text bytes above 127 become "\'hh" escapes; the raw data after
// "\binN" becomes hex digits where it is data (a picture's, an embedded object's: the same
// data to every reader), and an empty "\bin0" where it would stand in text, which no reader
// takes; a backslash before a byte above 127, a control symbol that means nothing, becomes an
// empty "\bin0" as well, so that a Unicode escape's fallback still counts it.
#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

namespace qor {

// group: the bytes as they stand in the input at offset; hexData: the offsets in the input of
// the "\bin" words whose data is to be kept as hex digits.
QByteArray SevenBitRtf(QByteArrayView group, qsizetype offset, const QSet<qsizetype>& hexData);

}  // namespace qor
