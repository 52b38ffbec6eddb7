/*
 * Finds the most frequent grey level of a 256-bin histogram, takes the centre of that bin on a
 * 255-step scale and returns 80 % of it, clamped to 0..255, as the threshold.
 */
#include "batch/framesearch/FrameSearchThreshold.h"

#include "core/Numbers.h"

#include <algorithm>

uint8_t HistogramPeak(std::span<const int32_t, 256> counts) {
    size_t peak = 0;
    // Starting at 1 and replacing only on a strictly larger count keeps the first of equal counts;
    // an all-zero histogram gives 0.
    for (size_t i = 1; i < counts.size(); ++i)
        if (counts[i] > counts[peak]) peak = i;
    return static_cast<uint8_t>(peak);
}

int32_t ScaleLevel(uint8_t level, uint8_t levels) {
    if (levels == 0) return 0;  // no scale at all; the division would be by zero
    const float s = 255.0f / static_cast<float>(levels);
    return RoundToInt32(static_cast<double>(level) * s + s / 2.0);
}

uint8_t HistogramThreshold(std::span<const int32_t, 256> counts) {
    const int32_t level = ScaleLevel(HistogramPeak(counts), 255);
    return static_cast<uint8_t>(std::clamp(RoundToInt32(level * 0.8), 0, 255));
}
