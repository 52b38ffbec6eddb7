// Grey histograms: counts of GetGray values over the whole image (the batch
// run's binarisation threshold) or over a rectangle (the frame search).
// Rows are read whole through GetGrayRow: a sparse histogram of a BMP held
// in blocks reads only the rows it counts, straight from the file.
#include "raster/Raster.h"

#include <algorithm>
#include <vector>

void TRaster::GetHistogram(THistogram& counts, bool sparse) {
    counts.fill(0);
    // Sparse: every fourth pixel of every fourth row, and for tiles every
    // second tile of every second tile row.
    const int32_t p = sparse ? 4 : 1;
    const int32_t t = sparse ? 2 : 1;
    if (fileType_ == ftBmp) {
        std::vector<uint8_t> gray(static_cast<size_t>((width_ + p - 1) / p));
        const auto n = static_cast<int32_t>(gray.size());
        for (int32_t y = 0; y < height_; y += p) {
            GetGrayRow(y, 0, p, n, gray.data());
            for (uint8_t g : gray) ++counts[g];
        }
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
        // Images held whole (JPEG, RLE BMP, FullInMemory) or none: every pixel.
        std::vector<uint8_t> gray(static_cast<size_t>(width_));
        for (int32_t y = 0; y < height_; ++y) {
            GetGrayRow(y, 0, 1, width_, gray.data());
            for (uint8_t g : gray) ++counts[g];
        }
    }
}

void TRaster::GetHistogramRect(THistogram& counts, const TRect& r) {
    counts.fill(0);
    const int32_t left = std::max(r.Left, 0), top = std::max(r.Top, 0);
    const int32_t right = std::min(r.Right, width_ - 1), bottom = std::min(r.Bottom, height_ - 1);
    if (left > right) return;
    std::vector<uint8_t> gray(static_cast<size_t>(right - left + 1));
    const auto n = static_cast<int32_t>(gray.size());
    for (int32_t y = top; y <= bottom; ++y) {
        GetGrayRow(y, left, 1, n, gray.data());
        for (uint8_t g : gray) ++counts[g];
    }
}
