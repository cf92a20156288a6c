#pragma once
// Writes components into a component stream (page files, the element clipboard) as records
// that ComponentReader turns back into objects through the class registry.
//
// The component stream, version 1: UTF-8 text, one item per line, LF line ends (a CR before
// the LF is ignored when reading); leading blanks are ignored.
//   first line  "QORCOMPONENTS 1"
//   record      "object <class name> <component name as quoted text>"
//               one line per property: "<name> = <value>"
//               "end"
// A record holds the published properties whose values differ from their declared defaults or
// from what the class's constructor sets (a reader starts from the latter), base class first,
// each class's in declaration order. An owned object (a font) is written whole in its
// property's place, one line per property of its own, named "<owner property>.<property>".
// Values by kind:
//   bool         True | False
//   whole number decimal, "-" for negatives
//   float        the shortest decimal that reads back as the same value (1.5, 0.1, 1e-07, inf)
//   text         between double quotes; \" \\ \n \r \t and \xHH for other control characters
//   enumeration  the enumerator's identifier (psDash)
//   set          the set's text form ([fsBold, fsItalic])
//   colour       #rrggbb, #aarrggbb when not opaque, "invalid" for no colour
//   picture      png:<the PNG bytes in base64>, "empty" for no picture
//   reference    the referenced component's name as quoted text; ComponentReader resolves it
// Nothing else: no count and no end marker, the stream ends after its last record.
#include <QIODevice>
#include <QObject>
#include <string>

namespace qor {

class ComponentWriter {
public:
    explicit ComponentWriter(QIODevice& device) : device_(device) {}

    // Appends the component's record, after the first line when this is the stream's first
    // record. Raises EComponentWriteError when the component cannot be written; nothing of its
    // record reaches the device then, so the stream stays readable.
    void WriteComponent(const QObject& component);

private:
    QIODevice& device_;
    bool formatLineWritten_ = false;
    std::string record_;
};

}  // namespace qor
