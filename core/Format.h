#pragma once
// Format for the program's message texts (printf-like, with argument indexes):
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d (decimal), u (unsigned), x (upper-case hexadecimal),
// f (fixed, 2 decimals by default), e (scientific), g (general),
// n (fixed with thousand separators), s (string), c (a character), and "%%".
// Width and precision may be "*" (taken from the arguments). Decimal numbers
// use the locale's decimal separator (platform/Locale.h).
//
// Numbers are rounded in two steps, so that texts stay as the program has
// always shown them: the value is first written with 17 significant digits,
// which are then rounded half up.
// An argument of the wrong kind raises EConvertError.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

class TVarRec {
public:
    using Value = std::variant<int64_t, long double, std::string>;

    TVarRec(int v) : value_(int64_t{v}) {}
    TVarRec(long v) : value_(int64_t{v}) {}
    TVarRec(long long v) : value_(int64_t{v}) {}
    TVarRec(unsigned v) : value_(int64_t{v}) {}
    TVarRec(unsigned long v) : value_(static_cast<int64_t>(v)) {}
    TVarRec(unsigned long long v) : value_(static_cast<int64_t>(v)) {}
    TVarRec(double v) : value_(static_cast<long double>(v)) {}
    TVarRec(float v) : value_(static_cast<long double>(v)) {}
    TVarRec(long double v) : value_(v) {}
    TVarRec(const char* v) : value_(std::string(v ? v : "")) {}
    TVarRec(std::string v) : value_(std::move(v)) {}
    TVarRec(std::string_view v) : value_(std::string(v)) {}
    TVarRec(char v) : value_(std::string(1, v)) {}

    const Value& value() const { return value_; }

private:
    Value value_;
};

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args = {});

// Formats with a given decimal separator (used where files need ".").
std::string FormatWithSeparator(std::string_view fmt, std::initializer_list<TVarRec> args, char decimalSeparator);
