#pragma once
// Faults that end a calculation. An arithmetic or conversion fault ends it
// with the generic error; a formula that nests too deeply ends it with its
// own message, also when the nesting runs through evaluators started for
// definitions and "eval(".
#include "core/Exception.h"

#include <cstddef>
#include <cstdint>

class ECalcFault : public Exception {
public:
    using Exception::Exception;
};

class ECalcTooDeep : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] void RaiseCalcFault(const char* what);

// Texts that operators build are held below 1 MiB: a formula that doubles a
// text again and again must end in an error, not exhaust the memory.
inline constexpr size_t kCalcMaxTextLength = size_t{1} << 20;
// Raises ECalcFault for a text of `length` characters or more.
void CheckCalcTextLength(size_t length);

// Conversions that fault instead of overflowing; NaN faults too.
int32_t CheckedTruncToInt32(long double v);
int64_t CheckedTruncToInt64(long double v);

// Counts how deep parsing and evaluation have gone, over all evaluators of
// one calculation (the stack they share), and raises ECalcTooDeep beyond
// the limit. One guard stands for one level of recursion; `weight` is for
// steps that take several stack frames at once.
class TCalcDepthGuard {
public:
    explicit TCalcDepthGuard(int weight = 1);
    ~TCalcDepthGuard();
    TCalcDepthGuard(const TCalcDepthGuard&) = delete;
    TCalcDepthGuard& operator=(const TCalcDepthGuard&) = delete;

    static constexpr int kLimit = 1000;

private:
    int weight_;
};
