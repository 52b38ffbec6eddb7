/*
 * Keeps the grey values of a tiled raster in a fixed ring of tile-sized slots. Get looks the tile
 * up in tiles_ and calls Load on a miss. Load takes the next slot in turn, forgets the tile that
 * slot held, reads the new tile's rectangle clipped to the image through GetGrayRect, and then
 * records it. GetRow serves step-1 runs with one copy per tile they cross.
 */
#include "batch/framesearch/GrayTileStore.h"

#include "raster/RasterGrayRect.h"

#include <algorithm>
#include <cstring>

TGrayTileStore::TGrayTileStore(TRaster& raster, int64_t budgetBytes)
    : raster_(raster), tileWidth_(std::max(1, raster.TileWidth())), tileHeight_(std::max(1, raster.TileHeight())) {
    across_ = (raster.Width() + tileWidth_ - 1) / tileWidth_;
    const int64_t down = (int64_t{raster.Height()} + tileHeight_ - 1) / tileHeight_;
    const int64_t tileBytes = int64_t{tileWidth_} * tileHeight_;
    tiles_.assign(static_cast<size_t>(across_ * down), nullptr);
    // At least one slot and never more than there are tiles; for example, a 1 MB budget with 256 x
    // 256 tiles gives 16 slots.
    const auto slots = static_cast<size_t>(std::max<int64_t>(1, std::min<int64_t>(budgetBytes / tileBytes, across_ * down)));
    // Not cleared: a slot's bytes are read only after GetGrayRect wrote them.
    slots_.reset(new uint8_t[slots * static_cast<size_t>(tileBytes)]);
    slotTile_.assign(slots, -1);
}

const uint8_t* TGrayTileStore::Load(int32_t tx, int32_t ty) {
    const size_t slot = nextSlot_;
    nextSlot_ = (nextSlot_ + 1) % slotTile_.size();
    if (slotTile_[slot] >= 0) tiles_[static_cast<size_t>(slotTile_[slot])] = nullptr;
    const int64_t index = int64_t{ty} * across_ + tx;
    // If the read fails, the slot holds no tile, so no stale index is left to clear later.
    slotTile_[slot] = -1;  // until it is read
    uint8_t* tile = slots_.get() + slot * static_cast<size_t>(tileWidth_) * static_cast<size_t>(tileHeight_);
    const int32_t left = tx * tileWidth_, top = ty * tileHeight_;
    const int32_t right = std::min(raster_.Width(), left + tileWidth_) - 1;
    const int32_t bottom = std::min(raster_.Height(), top + tileHeight_) - 1;
    std::vector<uint8_t*> rows;
    // Edge tiles give fewer or shorter rows, but the row stride stays tileWidth_ so that Get's
    // offset holds for every tile.
    for (int32_t y = top; y <= bottom; ++y) rows.push_back(tile + static_cast<size_t>(y - top) * tileWidth_);
    GetGrayRect(raster_, TRect{left, top, right, bottom}, rows.data());
    slotTile_[slot] = index;
    tiles_[static_cast<size_t>(index)] = tile;
    return tile;
}

void TGrayTileStore::GetRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) {
    if (step != 1) {
        for (int32_t i = 0; i < count; ++i) gray[i] = Get(static_cast<int32_t>(x0 + int64_t{step} * i), y);
        return;
    }
    // Tile by tile along the row.
    const int32_t ty = y / tileHeight_;
    for (int32_t x = x0, end = x0 + count; x < end;) {
        const int32_t tx = x / tileWidth_;
        // Each run ends at the tile's right edge or at the end of the request.
        const int32_t upTo = std::min(end, (tx + 1) * tileWidth_);
        // Only one Load can happen before the copy, and there is always at least one slot, so the
        // tile just loaded is still kept when it is read.
        Get(x, y);  // loads the tile when it is not kept
        const uint8_t* tile = tiles_[static_cast<size_t>(ty) * static_cast<size_t>(across_) + static_cast<size_t>(tx)];
        std::memcpy(gray + (x - x0), tile + static_cast<size_t>(y - ty * tileHeight_) * tileWidth_ + (x - tx * tileWidth_),
                    static_cast<size_t>(upTo - x));
        x = upTo;
    }
}
