#pragma once
#include "platform/rtl/Exception.h"

// A failure of the data-set layer (wrong state, unknown field, ...).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};
