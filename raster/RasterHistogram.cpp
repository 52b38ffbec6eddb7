// Grey histograms: counts of GetGray values over the whole image (the batch
// run's binarisation threshold) or over a rectangle (the frame search).
#include "raster/Raster.h"

#include <algorithm>

void TRaster::GetHistogram(THistogram& counts, bool sparse) {
    counts.fill(0);
    // Sparse: every fourth pixel of every fourth row, and for tiles every
    // second tile of every second tile row.
    const int32_t p = sparse ? 4 : 1;
    const int32_t t = sparse ? 2 : 1;
    if (fileType_ == ftBmp) {
        for (int32_t y = 0; y < height_; y += p)
            for (int32_t x = 0; x < width_; x += p) ++counts[GetGray(x, y)];
    } else if (fileType_ == ftTiff && tiled_) {
        // Only whole tiles count: partial tiles at the right and bottom edges
        // are not visited.
        const int32_t columns = width_ / tileWidth_;
        const int32_t rows = height_ / tileHeight_;
        for (int32_t ty = 0; ty < rows; ty += t)
            for (int32_t tx = 0; tx < columns; tx += t) {
                const int32_t left = tx * tileWidth_, top = ty * tileHeight_;
                for (int32_t y = top; y < top + tileHeight_; y += p)
                    for (int32_t x = left; x < left + tileWidth_; x += p) ++counts[GetGray(x, y)];
            }
    } else {
        // Images held whole (JPEG, stripped TIFF) or none: every pixel.
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) ++counts[GetGray(x, y)];
    }
}

void TRaster::GetHistogramRect(THistogram& counts, const TRect& r) {
    counts.fill(0);
    const int32_t left = std::max(r.Left, 0), top = std::max(r.Top, 0);
    const int32_t right = std::min(r.Right, width_ - 1), bottom = std::min(r.Bottom, height_ - 1);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) ++counts[GetGray(x, y)];
}
