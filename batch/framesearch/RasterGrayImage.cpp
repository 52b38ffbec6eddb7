#include "batch/framesearch/RasterGrayImage.h"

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

int32_t TRasterGrayImage::Load(int32_t x, int32_t y) {
    if (rows_.empty()) Allocate();
    const int32_t width = raster_.Width();
    const auto r = static_cast<size_t>(y);
    if (!rows_[r]) {
        const size_t slot = nextSlot_;
        nextSlot_ = (nextSlot_ + 1) % slotRow_.size();
        if (slotRow_[slot] >= 0) rows_[static_cast<size_t>(slotRow_[slot])] = nullptr;
        slotRow_[slot] = y;
        rows_[r] = slots_.get() + slot * static_cast<size_t>(width);
        pieces_[r] = 0;
    }
    uint8_t* row = rows_[r];
    if (std::popcount(pieces_[r]) >= 3) {
        raster_.GetGrayRow(y, 0, 1, width, row);
        pieces_[r] = ~uint64_t{0};
    } else {
        const int32_t piece = x >> pieceShift_;
        const int32_t left = piece << pieceShift_;
        raster_.GetGrayRow(y, left, 1, std::min(width - left, int32_t{1} << pieceShift_), row + left);
        pieces_[r] |= uint64_t{1} << piece;
    }
    return row[x];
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
