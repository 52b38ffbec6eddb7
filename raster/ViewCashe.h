#pragma once
// TViewCashe: the scaled tiles of one reducing zoom level (1/16, 1/8, 1/4 or
// 1/2), one entry per cell of the raster's block grid. An entry is empty or
// holds a 24-bit bitmap: its block drawn at that zoom.
//
// Memory is bounded: when the tiles of a level hold more than kMaxBytes of
// pixels, the tiles used longest ago are freed (least recently used first)
// until the level holds at most three quarters of the bound, so that a
// level browsed at its bound does not trim after every new tile. A tile is
// "used" when it is made or found. Trimming never frees the tile the caller
// is about to draw, so a tile that is asked for is always there, whatever
// the bound.
#include "raster/DIB.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TViewCashe {
public:
    // Pixel bytes one level may hold (4 levels: at most 256 MB in all).
    static constexpr int64_t kMaxBytes = int64_t{64} << 20;

    TViewCashe() = default;
    TViewCashe(const TViewCashe&) = delete;
    TViewCashe& operator=(const TViewCashe&) = delete;

    // Frees every tile; no cells remain.
    void Clear();
    // Frees every tile and makes `cells` empty entries.
    void Resize(size_t cells);
    size_t Cells() const { return entries_.size(); }

    // The tile of the cell, or nullptr; a found tile counts as used.
    TDIB* Find(size_t cell);
    // The tile of the cell sized to w x h at 24 bits (made when missing;
    // its old pixels stay when it already had that size); counts as used.
    TDIB& Make(size_t cell, int32_t w, int32_t h);
    // When the level holds more than `maxBytes`, frees the tiles used
    // longest ago down to three quarters of it, but never the tile of `keep`.
    void Trim(size_t keep, int64_t maxBytes = kMaxBytes);
    // Frees the tile of the cell, if any: its block has changed.
    void Drop(size_t cell);

    int64_t BytesHeld() const { return bytes_; }
    size_t TilesHeld() const { return tiles_; }

private:
    struct TEntry {
        std::unique_ptr<TDIB> Tile;
        uint64_t LastUse = 0;  // the use counter when the tile was last used
    };

    std::vector<TEntry> entries_;
    uint64_t uses_ = 0;
    size_t tiles_ = 0;
    int64_t bytes_ = 0;
};
