#pragma once
// The errors of component streams.
#include "platform/rtl/Exception.h"

namespace qor {

// A stream that cannot be read at all: another format, a later version, or the binary streams
// of the original platform. Nothing was read.
class EStreamFormatError : public Exception {
public:
    using Exception::Exception;
};

// One record that cannot be read: its class is not registered, or the record is damaged. The
// reader has moved past it and can go on with the next record.
class EComponentRecordError : public Exception {
public:
    enum Kind { UnknownClass, Damaged };
    EComponentRecordError(Kind kind, int record, QString className, QString componentName, QString message)
        : Exception(std::move(message)), ErrorKind(kind), Record(record), ClassName(std::move(className)),
          ComponentName(std::move(componentName)) {}

    Kind ErrorKind;
    int Record;              // 1 for the first record of the stream
    QString ClassName;       // empty when the record's first line could not be read
    QString ComponentName;
};

// A component that cannot be written: a property of a kind that streams do not carry, a
// reference to a component without a name, or a device that refuses the bytes. Nothing of its
// record reached the stream.
class EComponentWriteError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace qor
