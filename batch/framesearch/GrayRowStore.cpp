#include "batch/framesearch/GrayRowStore.h"

#include <algorithm>
#include <bit>

namespace {

// Reading from a file, a call costs about as much as copying a thousand
// columns of 24-bit pixels: missing pieces closer than that are read with
// the columns between them, and a single pixel brings 512 columns.
constexpr int32_t kMergeColumns = 1024;
constexpr int32_t kSinglePixelColumns = 512;

}  // namespace

TGrayRowStore::TGrayRowStore(TRaster& raster, int64_t budgetBytes) : raster_(raster), width_(raster.Width()) {
    while (((int64_t{width_} - 1) >> pieceShift_) >= 64) ++pieceShift_;  // at most 64 pieces (the bits of pieces_)
    piecesPerRow_ = static_cast<int32_t>((int64_t{width_} + (int64_t{1} << pieceShift_) - 1) >> pieceShift_);
    if (!raster.IsFullInMemory()) {
        // Rows of fewer than 24 bits are read whole from the file whatever
        // part is asked for.
        wholeRows_ = raster.BitCount() != 24 && raster.BitCount() != 32;
        mergeGap_ = kMergeColumns >> pieceShift_;
        groupShift_ = std::max(0, static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(kSinglePixelColumns))) - 1 - pieceShift_);
    }
    const int32_t height = raster.Height();
    const auto slots = static_cast<size_t>(std::max<int64_t>(1, std::min<int64_t>(budgetBytes / std::max(width_, 1), height)));
    rows_.assign(static_cast<size_t>(height), nullptr);
    pieces_.assign(static_cast<size_t>(height), 0);
    // Not cleared: a slot's bytes are read only after GetGrayRow wrote them,
    // and memory untouched stays unused.
    slots_.reset(new uint8_t[slots * static_cast<size_t>(width_)]);
    slotRow_.assign(slots, -1);
}

uint64_t TGrayRowStore::PiecesBetween(int32_t first, int32_t last) const {
    const uint64_t upTo = last >= 63 ? ~uint64_t{0} : (uint64_t{1} << (last + 1)) - 1;
    return upTo & ~((uint64_t{1} << first) - 1);
}

uint8_t* TGrayRowStore::RowSlot(int32_t y) {
    const auto r = static_cast<size_t>(y);
    if (!rows_[r]) {
        const size_t slot = nextSlot_;
        nextSlot_ = (nextSlot_ + 1) % slotRow_.size();
        if (slotRow_[slot] >= 0) rows_[static_cast<size_t>(slotRow_[slot])] = nullptr;
        slotRow_[slot] = y;
        rows_[r] = slots_.get() + slot * static_cast<size_t>(width_);
        pieces_[r] = 0;
    }
    return rows_[r];
}

void TGrayRowStore::Read(int32_t y, uint64_t wanted) {
    uint8_t* row = RowSlot(y);
    uint64_t& have = pieces_[static_cast<size_t>(y)];
    if (wholeRows_ && (wanted & ~have)) wanted = PiecesBetween(0, piecesPerRow_ - 1);
    uint64_t missing = wanted & ~have;
    while (missing) {
        // A run of missing pieces, joined with the next ones while the gap
        // is at most mergeGap_ pieces.
        const int32_t first = std::countr_zero(missing);
        int32_t last = first;
        for (uint64_t rest = last < 63 ? missing >> (last + 1) : 0; rest; rest = last < 63 ? missing >> (last + 1) : 0) {
            const int32_t next = last + 1 + std::countr_zero(rest);
            if (next - last - 1 > mergeGap_) break;
            last = next;
        }
        const int32_t left = first << pieceShift_;
        const int32_t right = static_cast<int32_t>(std::min<int64_t>(width_, int64_t{last + 1} << pieceShift_)) - 1;
        raster_.GetGrayRow(y, left, 1, right - left + 1, row + left);
        const uint64_t run = PiecesBetween(first, last);
        have |= run;
        missing &= ~run;
    }
}

const uint8_t* TGrayRowStore::Row(int32_t y, int32_t x0, int32_t step, int32_t count) {
    const int32_t last = static_cast<int32_t>(x0 + int64_t{step} * (count - 1));
    uint64_t wanted = 0;
    if (step <= (1 << pieceShift_)) {
        wanted = PiecesBetween(x0 >> pieceShift_, last >> pieceShift_);
    } else {
        for (int64_t x = x0; x <= last; x += step) wanted |= uint64_t{1} << (x >> pieceShift_);
    }
    Read(y, wanted);
    return rows_[static_cast<size_t>(y)];
}

uint8_t TGrayRowStore::Load(int32_t x, int32_t y) {
    const int32_t group = (x >> pieceShift_) >> groupShift_ << groupShift_;
    Read(y, PiecesBetween(group, std::min(piecesPerRow_ - 1, group + (1 << groupShift_) - 1)));
    return rows_[static_cast<size_t>(y)][x];
}
