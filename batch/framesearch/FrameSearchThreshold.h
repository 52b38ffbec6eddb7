#pragma once
// The binarisation threshold of the frame search, from a grey histogram:
// 80 % of the (bin-centred) most frequent grey level, the paper's level on a
// scanned sheet.
#include <cstdint>
#include <span>

// Index of the largest count; the first of equal counts wins.
uint8_t HistogramPeak(std::span<const int32_t, 256> counts);
// The centre of bin Level on a scale of Levels steps over 0..255:
// s = 255 / Levels (Single); Round(Level * s + s / 2).
int32_t ScaleLevel(uint8_t level, uint8_t levels);
// Round(ScaleLevel(HistogramPeak, 255) * 0.8): for a peak at 200 it is 160,
// at 201 Round(202 * 0.8) = 162.
uint8_t HistogramThreshold(std::span<const int32_t, 256> counts);
