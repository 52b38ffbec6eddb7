#include "Service/Formula/CalcFault.h"

#include "Service/Formula/CalcMessages.h"

#include <cmath>

namespace {
// The evaluator runs on one thread; thread_local keeps separate threads apart
// should a caller ever use several.
thread_local int gDepth = 0;
}  // namespace

void RaiseCalcFault(const char* what) { throw ECalcFault(what); }

void CheckCalcTextLength(size_t length) {
    if (length >= kCalcMaxTextLength) RaiseCalcFault("text too long");
}

int32_t CheckedTruncToInt32(long double v) {
    if (!(v > -2147483649.0L && v < 2147483648.0L)) RaiseCalcFault("integer out of range");
    return static_cast<int32_t>(v);
}

int64_t CheckedTruncToInt64(long double v) {
    // 2^63 is exact in long double; the lower bound -2^63 itself is in range.
    if (!(v >= -9223372036854775808.0L && v < 9223372036854775808.0L)) RaiseCalcFault("integer out of range");
    return static_cast<int64_t>(v);
}

TCalcDepthGuard::TCalcDepthGuard(int weight) : weight_(weight) {
    if (gDepth + weight > kLimit) throw ECalcTooDeep(calc::msgTooDeep);
    gDepth += weight;
}

TCalcDepthGuard::~TCalcDepthGuard() { gDepth -= weight_; }
