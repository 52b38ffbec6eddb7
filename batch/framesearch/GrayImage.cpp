/*
 * Default row, rectangle and histogram reads of IGrayImage, built on GetGray: a rectangle is read
 * row by row into row buffers the caller provides, and the histogram reads its clipped rectangle
 * in bands of 64 rows.
 */
#include "batch/framesearch/GrayImage.h"

#include <algorithm>
#include <vector>

void IGrayImage::GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) {
    for (int32_t i = 0; i < count; ++i)
        gray[i] = static_cast<uint8_t>(std::clamp(GetGray(static_cast<int32_t>(x0 + int64_t{step} * i), y), 0, 255));
}

void IGrayImage::GetGrayRect(const TRect& r, int32_t step, uint8_t* const* rows) {
    if (r.Right < r.Left || step < 1) return;
    // Count is the number of columns Left, Left + step, ... up to Right: Left 10, Right 30 and
    // step 10 give 3.
    const auto count = static_cast<int32_t>((int64_t{r.Right} - r.Left) / step + 1);
    for (int64_t y = r.Top; y <= r.Bottom; ++y)
        if (uint8_t* row = rows[y - r.Top]) GetGrayRow(static_cast<int32_t>(y), r.Left, step, count, row);
}

void IGrayImage::GetHistogramRect(TGrayCounts& counts, const TRect& r) {
    counts.fill(0);
    const int32_t left = std::max(r.Left, 0);
    const int32_t top = std::max(r.Top, 0);
    const int32_t right = std::min(r.Right, Width() - 1);
    const int32_t bottom = std::min(r.Bottom, Height() - 1);
    // A rectangle that lies wholly outside the image leaves all counts at zero.
    if (left > right || top > bottom) return;
    // A band of rows at a time.
    constexpr int32_t kBandRows = 64;
    const auto width = static_cast<size_t>(right - left + 1);
    std::vector<uint8_t> gray(width * static_cast<size_t>(std::min(kBandRows, bottom - top + 1)));
    std::vector<uint8_t*> rows;
    for (size_t i = 0; i < gray.size(); i += width) rows.push_back(gray.data() + i);
    for (int32_t y = top; y <= bottom; y += kBandRows) {
        const int32_t n = std::min(kBandRows, bottom - y + 1);
        GetGrayRect(TRect{left, y, right, y + n - 1}, 1, rows.data());
        for (size_t i = 0; i < width * static_cast<size_t>(n); ++i) ++counts[gray[i]];
    }
}
