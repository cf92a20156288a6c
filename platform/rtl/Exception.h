#pragma once
// The base exception of the platform layer and the errors the run-time library raises.
#include <QString>
#include <QByteArray>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : Message(std::move(message)), utf8_(Message.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    QString Message;

private:
    QByteArray utf8_;
};

// A text that is not a valid number, date or time.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An ini file that cannot be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// Arithmetic whose result does not fit its type (a Currency beyond 64 bits of ten-thousandths).
class EOverflow : public Exception {
public:
    using Exception::Exception;
};

// Division by zero.
class EZeroDivide : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
