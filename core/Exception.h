#pragma once
// The program's exceptions: one base class holding the message text (from
// the message table, already formatted) and the E-prefixed kinds.
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A Format pattern that does not fit its arguments, or a number that cannot
// be read from text.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
