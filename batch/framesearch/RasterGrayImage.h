#pragma once
// The frame search's view of a TRaster. Pixels are read in pieces of rows
// through the raster's GetGrayRow (from its block cache, or from the file
// for a band that is not cached) and kept here as grey values, so that a
// pixel costs a table lookup. A row is read a piece (a fixed run of
// columns) at a time, as the scans near the image's sides need only a few;
// once a row has three pieces, the next read takes the whole row. An image
// held in tiles is read a tile band at a time (the same columns of all rows
// of a band of tiles), so that each tile is read once per pass however many
// tiles a row crosses. Kept rows are bounded by a byte budget and replaced
// first in, first out.
// The view reads each pixel once: do not change the raster while a view on
// it is in use.
#include "batch/framesearch/GrayImage.h"
#include "raster/Raster.h"

#include <cstdint>
#include <memory>
#include <vector>

class TRasterGrayImage : public IGrayImage {
public:
    // Bytes of grey rows kept at most (at least one row is kept).
    static constexpr int64_t kRowBudgetBytes = int64_t{16} * 1024 * 1024;

    explicit TRasterGrayImage(TRaster& raster, int64_t rowBudgetBytes = kRowBudgetBytes)
        : raster_(raster), rowBudget_(rowBudgetBytes) {}

    int32_t Width() const override { return raster_.Width(); }
    int32_t Height() const override { return raster_.Height(); }
    double XResolution() const override { return raster_.XResolution(); }
    int32_t GetGray(int32_t x, int32_t y) override {
        if (x < 0 || y < 0 || x >= raster_.Width() || y >= raster_.Height()) return 0;
        if (!rows_.empty()) {
            const auto r = static_cast<size_t>(y);
            if (rows_[r] && ((pieces_[r] >> (x >> pieceShift_)) & 1)) return rows_[r][x];
        }
        return Load(x, y);
    }
    void GetHistogramRect(TGrayCounts& counts, const TRect& r) override;

private:
    // Reads the piece of row Y that holds column X (or the rest of the row)
    // and returns the pixel's grey value. For an image held in tiles, the
    // same piece of every row of the tile band is read with it.
    int32_t Load(int32_t x, int32_t y);
    void Allocate();
    // The kept row Y, given a slot (and no pieces) when it has none.
    uint8_t* RowSlot(int32_t y);
    // The rows of the tile band that holds row Y (Top to Bottom), or Y
    // alone when the image is not held in tiles.
    TRect TileBand(int32_t y) const;

    TRaster& raster_;
    int64_t rowBudget_;
    int32_t pieceShift_ = 9;         // a piece is 2^pieceShift_ columns
    std::vector<uint8_t*> rows_;     // by row: its grey values, or null
    std::vector<uint64_t> pieces_;   // by row: bit n set when piece n is read
    std::unique_ptr<uint8_t[]> slots_;  // the kept rows, Width bytes each (not cleared)
    std::vector<int32_t> slotRow_;   // the row each slot holds, -1 when none
    size_t nextSlot_ = 0;
};
