#pragma once
#include "platform/rtl/Exception.h"

// A failure of the data-set layer (wrong state, unknown field, ...).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A write refused on purpose, its message saying why to the person ("The line was not stored:
// ..."): reported as it stands, with the record it concerns, not as a failure of the engine.
// Without a message it is the person's own choice (they backed out of a question) and is not
// reported again.
class ERecordRefused : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};
