/*
 * Serves a synthetic scan as a grey image, rendered on demand in square tiles of kTile pixels. The
 * tiles are kept in a cache of at most maxTiles entries (never fewer than four). Both GetGray and
 * SampledThreshold read through Tile, which skips the map lookup when the same tile is asked for
 * twice in a row.
 */
#include "tools/LazyScanImage.h"

#include "batch/framesearch/FrameSearchThreshold.h"

#include <algorithm>

TLazyScanImage::TLazyScanImage(const TSyntheticScan& scan, size_t maxTiles)
    : scan_(scan), maxTiles_(std::max<size_t>(maxTiles, 4)) {}

const std::vector<uint8_t>& TLazyScanImage::Tile(int32_t tx, int32_t ty) {
    // The key is unique while tx stays below 65536.
    const int64_t key = int64_t{ty} * 65536 + tx;
    if (key == lastKey_) return *last_;
    auto it = tiles_.find(key);
    if (it == tiles_.end()) {
        // Eviction goes by insertion order, oldest tile first, not by last use.
        if (tiles_.size() >= maxTiles_) {
            tiles_.erase(order_.front());
            order_.erase(order_.begin());
        }
        const QImage image = scan_.Render(QRect(tx * kTile, ty * kTile, kTile, kTile));
        std::vector<uint8_t> gray(static_cast<size_t>(kTile) * kTile);
        for (int y = 0; y < kTile; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < kTile; ++x)
                gray[static_cast<size_t>(y) * kTile + x] =
                    static_cast<uint8_t>((qRed(row[x]) + qGreen(row[x]) + qBlue(row[x])) / 3);
        }
        it = tiles_.emplace(key, std::move(gray)).first;
        order_.push_back(key);
    }
    lastKey_ = key;
    last_ = &it->second;
    return it->second;
}

int32_t TLazyScanImage::GetGray(int32_t x, int32_t y) {
    // Pixels outside the image read as 0, so scans past the border see dark.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    const std::vector<uint8_t>& tile = Tile(x / kTile, y / kTile);
    return tile[static_cast<size_t>(y % kTile) * kTile + x % kTile];
}

uint8_t TLazyScanImage::SampledThreshold(int32_t step) {
    TGrayCounts counts{};
    // Every step-th tile row and column is sampled, with odd sampled rows shifted by one tile.
    // Edge tiles are counted only over their part inside the image.
    for (int32_t ty = 0; ty * kTile < Height(); ty += step)
        for (int32_t tx = (ty / step) % 2; tx * kTile < Width(); tx += step) {
            const int32_t h = std::min(kTile, Height() - ty * kTile), w = std::min(kTile, Width() - tx * kTile);
            const std::vector<uint8_t>& tile = Tile(tx, ty);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) ++counts[tile[static_cast<size_t>(y) * kTile + x]];
        }
    return HistogramThreshold(counts);
}
