#pragma once
// An XML document that cannot be read or written.
#include "platform/rtl/Exception.h"

class EXMLDocError : public Exception {
public:
    using Exception::Exception;
};
