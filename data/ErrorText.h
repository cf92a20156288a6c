#pragma once
// The message of a caught exception, for the log texts of the table operations.
#include "platform/rtl/Exception.h"
#include <QString>
#include <exception>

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
