#include "batch/framesearch/GrayImage.h"

#include <algorithm>

void IGrayImage::GetHistogramRect(TGrayCounts& counts, const TRect& r) {
    counts.fill(0);
    const int32_t left = std::max(r.Left, 0);
    const int32_t top = std::max(r.Top, 0);
    const int32_t right = std::min(r.Right, Width() - 1);
    const int32_t bottom = std::min(r.Bottom, Height() - 1);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) ++counts[static_cast<size_t>(std::clamp(GetGray(x, y), 0, 255))];
}
