#pragma once
// The message of a caught exception, for the log texts of the table operations: the
// system's own message where it has one, else what the standard library says.
#include "platform/rtl/Exception.h"
#include <QString>
#include <exception>

inline QString ErrorText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message;
    return QString::fromLocal8Bit(error.what());
}

inline QString ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
