#pragma once
// Grey values of a raster's rows, read in pieces (runs of 64 columns or
// more, at most 64 to a row) through TRaster::GetGrayRow and kept, so that a
// pixel read again costs a table lookup, for the rasters whose pixel rows
// cannot be reached straight (RasterPixelRows.h). For an image held in
// bands, where each read is a call into the file, the missing pieces of a
// row that lie close together are read in one go, and a single pixel brings
// 512 columns with it; for an image held whole a read costs only what it
// converts, so just the pieces asked for are read. Kept rows are bounded by
// a byte budget and replaced first in, first out.
#include "raster/Raster.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGrayRowStore {
public:
    TGrayRowStore(TRaster& raster, int64_t budgetBytes);

    // The grey value of (X, Y), inside the image.
    uint8_t Get(int32_t x, int32_t y) {
        const auto r = static_cast<size_t>(y);
        if (rows_[r] && ((pieces_[r] >> (x >> pieceShift_)) & 1)) return rows_[r][x];
        return Load(x, y);
    }
    // Row Y, its columns X0, X0 + Step, ... (Count of them, all inside the
    // image) read. Valid until the next read.
    const uint8_t* Row(int32_t y, int32_t x0, int32_t step, int32_t count);

private:
    uint8_t Load(int32_t x, int32_t y);
    // Reads the pieces of Wanted (bit n: piece n) that row Y lacks.
    void Read(int32_t y, uint64_t wanted);
    // The kept row Y, given a slot (and no pieces) when it has none.
    uint8_t* RowSlot(int32_t y);
    uint64_t PiecesBetween(int32_t first, int32_t last) const;

    TRaster& raster_;
    int32_t width_;
    int32_t pieceShift_ = 6;       // a piece is 2^pieceShift_ columns
    int32_t piecesPerRow_ = 0;
    bool wholeRows_ = false;       // every read takes the whole row
    int32_t mergeGap_ = 0;         // missing pieces at most this many pieces apart are read together
    int32_t groupShift_ = 0;       // a single pixel brings its group of 2^groupShift_ pieces
    std::vector<uint8_t*> rows_;   // by row: its grey values, or null
    std::vector<uint64_t> pieces_;  // by row: bit n set when piece n is read
    std::unique_ptr<uint8_t[]> slots_;  // the kept rows, Width bytes each (not cleared)
    std::vector<int32_t> slotRow_;  // the row each slot holds, -1 when none
    size_t nextSlot_ = 0;
};
