/*
 * Rounds or truncates floating values to fixed-width integers, checking the range on the
 * still-floating result so that no out-of-range value is ever cast.
 */
#include "core/Numbers.h"

#include <cmath>
#include <limits>

int32_t RoundToInt32(double v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);
    // Both int32 limits are exact in double, so 3e9 clamps to 2147483647 and -3e9 to -2147483648.
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

int64_t RoundToInt64(long double v) {
    if (std::isnan(v)) return 0;
    long double r = std::nearbyint(v);
    if (r <= static_cast<long double>(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
    if (r >= static_cast<long double>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(r);
}

int32_t TruncToInt32(double v) {
    if (std::isnan(v)) return 0;
    double r = std::trunc(v);
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

bool TryRoundToInt32(double v, int32_t& out) {
    // Unlike the clamping functions, NaN, infinities and out-of-range values fail here and out
    // keeps its value: 2147483647.4 passes, while 2147483647.6 rounds to 2147483648 and fails.
    if (!std::isfinite(v)) return false;
    double r = std::nearbyint(v);
    if (r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return false;
    out = static_cast<int32_t>(r);
    return true;
}
