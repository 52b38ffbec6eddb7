#pragma once
// Grey values of a tiled raster, read a whole tile at a time (one fetch of
// the tile from the raster's block cache, which holds only ten tiles, while
// a row of the image crosses more) and kept, so that each tile is decoded
// once however the search walks over it. Kept tiles are bounded by a byte
// budget and replaced first in, first out.
#include "raster/Raster.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGrayTileStore {
public:
    TGrayTileStore(TRaster& raster, int64_t budgetBytes);

    // The grey value of (X, Y), inside the image.
    uint8_t Get(int32_t x, int32_t y) {
        const int32_t tx = x / tileWidth_, ty = y / tileHeight_;
        const uint8_t* tile = tiles_[static_cast<size_t>(ty) * static_cast<size_t>(across_) + static_cast<size_t>(tx)];
        if (!tile) tile = Load(tx, ty);
        return tile[static_cast<size_t>(y - ty * tileHeight_) * static_cast<size_t>(tileWidth_) + (x - tx * tileWidth_)];
    }
    // GetGray of Count pixels of row Y, columns X0, X0 + Step, ... (all
    // inside the image), into Gray.
    void GetRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray);

private:
    const uint8_t* Load(int32_t tx, int32_t ty);

    TRaster& raster_;
    int32_t tileWidth_, tileHeight_;
    int32_t across_ = 0;                // tiles in a row of tiles
    std::vector<const uint8_t*> tiles_;  // by tile, row of tiles by row of tiles: its grey values, or null
    std::unique_ptr<uint8_t[]> slots_;  // the kept tiles, TileWidth x TileHeight bytes each (not cleared)
    std::vector<int64_t> slotTile_;      // the tile each slot holds, -1 when none
    size_t nextSlot_ = 0;
};
