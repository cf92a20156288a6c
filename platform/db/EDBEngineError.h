#pragma once
// An error reported by the database engine itself (as opposed to a wrong state or an unknown
// field of the data-set layer); the engine's own error class derives from it.
#include "platform/db/EDatabaseError.h"

class EDBEngineError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};
