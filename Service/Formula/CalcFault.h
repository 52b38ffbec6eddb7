#pragma once
// Faults that end a calculation. An arithmetic or conversion fault ends it
// with the generic error; a formula that nests too deeply ends it with its
// own message, also when the nesting runs through evaluators started for
// definitions and "eval(".
#include "core/Exception.h"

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
