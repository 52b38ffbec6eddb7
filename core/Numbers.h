#pragma once
// Rounding and checked conversions. Round means round half to even (the
// floating-point unit's default), never std::round. Converting a value that
// may lie outside the target's range is checked first: in C++ it is
// undefined behaviour.
#include <cstdint>

// Round half to even, clamped to the int32 range; NaN gives 0.
int32_t RoundToInt32(double v);
// Round half to even, clamped to the int64 range; NaN gives 0.
int64_t RoundToInt64(long double v);
// Truncation toward zero, clamped to the int32 range; NaN gives 0.
int32_t TruncToInt32(double v);
// True when v rounds (half to even) into the int32 range; then `out` is set.
bool TryRoundToInt32(double v, int32_t& out);
