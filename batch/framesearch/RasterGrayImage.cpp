#include "batch/framesearch/RasterGrayImage.h"

#include "raster/RasterGrayRect.h"

#include <algorithm>
#include <bit>

void TRasterGrayImage::Allocate() {
    const int32_t width = raster_.Width();
    // At most 64 pieces to a row (the bits of pieces_), and at least 512
    // columns to a piece.
    while ((int64_t{width} >> pieceShift_) >= 64) ++pieceShift_;
    const int64_t fit = rowBudget_ / width;
    const auto slots = static_cast<size_t>(std::clamp<int64_t>(fit, 1, raster_.Height()));
    rows_.assign(static_cast<size_t>(raster_.Height()), nullptr);
    pieces_.assign(static_cast<size_t>(raster_.Height()), 0);
    // Not cleared: a slot's bytes are read only after GetGrayRow wrote them,
    // and memory untouched stays unused.
    slots_.reset(new uint8_t[slots * static_cast<size_t>(width)]);
    slotRow_.assign(slots, -1);
}

uint8_t* TRasterGrayImage::RowSlot(int32_t y) {
    const auto r = static_cast<size_t>(y);
    if (!rows_[r]) {
        const size_t slot = nextSlot_;
        nextSlot_ = (nextSlot_ + 1) % slotRow_.size();
        if (slotRow_[slot] >= 0) rows_[static_cast<size_t>(slotRow_[slot])] = nullptr;
        slotRow_[slot] = y;
        rows_[r] = slots_.get() + slot * static_cast<size_t>(raster_.Width());
        pieces_[r] = 0;
    }
    return rows_[r];
}

int32_t TRasterGrayImage::Load(int32_t x, int32_t y) {
    if (rows_.empty()) Allocate();
    const int32_t width = raster_.Width();
    const auto r = static_cast<size_t>(y);
    RowSlot(y);
    // The columns to read: the piece that holds X, or the whole row once
    // three pieces of it were wanted.
    const bool whole = std::popcount(pieces_[r]) >= 3;
    const int32_t left = whole ? 0 : (x >> pieceShift_) << pieceShift_;
    const int32_t right = whole ? width - 1 : std::min(width, left + (int32_t{1} << pieceShift_)) - 1;
    const uint64_t bits = whole ? ~uint64_t{0} : uint64_t{1} << (x >> pieceShift_);
    const TRect band = TileBand(y);
    if (band.Bottom > band.Top) {
        // Tiles: the same columns of every row of the tile band at once, so
        // that each tile is read once, not once per row.
        std::vector<uint8_t*> rows;
        for (int32_t row = band.Top; row <= band.Bottom; ++row) {
            rows.push_back(RowSlot(row) + left);
            pieces_[static_cast<size_t>(row)] |= bits;
        }
        GetGrayRect(raster_, TRect{left, band.Top, right, band.Bottom}, rows.data());
    } else {
        raster_.GetGrayRow(y, left, 1, right - left + 1, rows_[r] + left);
        pieces_[r] |= bits;
    }
    return rows_[r][x];
}

TRect TRasterGrayImage::TileBand(int32_t y) const {
    // Only when the kept rows hold two bands: reading a band then never
    // drops a row of it, nor the row asked for.
    if (!raster_.Tiled() || raster_.IsFullInMemory() || raster_.TileHeight() <= 1 ||
        2 * static_cast<size_t>(raster_.TileHeight()) > slotRow_.size())
        return TRect{0, y, 0, y};
    const int32_t top = y / raster_.TileHeight() * raster_.TileHeight();
    return TRect{0, top, 0, std::min(top + raster_.TileHeight(), raster_.Height()) - 1};
}

void TRasterGrayImage::GetHistogramRect(TGrayCounts& counts, const TRect& r) {
    counts.fill(0);
    const int32_t left = std::max(r.Left, 0), top = std::max(r.Top, 0);
    const int32_t right = std::min(r.Right, Width() - 1), bottom = std::min(r.Bottom, Height() - 1);
    if (left > right) return;
    for (int32_t y = top; y <= bottom; ++y) {
        // GetGray reads the pieces the row still lacks.
        for (int32_t x = left; x <= right; x = ((x >> pieceShift_) + 1) << pieceShift_) GetGray(x, y);
        const uint8_t* row = rows_[static_cast<size_t>(y)];
        for (int32_t x = left; x <= right; ++x) ++counts[row[x]];
    }
}
