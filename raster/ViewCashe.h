#pragma once
// TViewCashe: the scaled tiles of one reducing zoom level (1/16, 1/8, 1/4 or
// 1/2), one entry per cell of the raster's block grid. An entry is empty or
// holds a 24-bit bitmap: its block drawn at that zoom.
//
// Memory is bounded: when the tiles of a level hold more than kMaxBytes of
// pixels, or there are more than kMaxTiles of them, the tiles used longest
// ago are freed (least recently used first) until the level holds at most
// three quarters of each bound, so that a level browsed at its bound does
// not trim after every new tile. The tile count matters for small blocks:
// at 1/16 a 16 x 16 block is a one-pixel tile, whose bookkeeping outweighs
// its pixels many times. A tile is "used" when it is made or found.
// Trimming never frees the tile the caller is about to draw, so a tile that
// is asked for is always there, whatever the bound.
//
// Only cells that hold a tile take memory: a file's block grid may have
// tens of millions of cells, and the cache must not cost that much before
// anything is drawn.
#include "raster/dib/DIB.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class TViewCashe {
public:
    // Pixel bytes one level may hold (4 levels: at most 256 MB in all).
    static constexpr int64_t kMaxBytes = int64_t{64} << 20;
    // Tiles one level may hold.
    static constexpr size_t kMaxTiles = size_t{1} << 17;

    TViewCashe() = default;
    TViewCashe(const TViewCashe&) = delete;
    TViewCashe& operator=(const TViewCashe&) = delete;

    // Frees every tile; no cells remain.
    void Clear();
    // Frees every tile and makes `cells` empty cells.
    void Resize(size_t cells);
    size_t Cells() const { return cells_; }

    // The tile of the cell, or nullptr; a found tile counts as used.
    TDIB* Find(size_t cell);
    // The tile of the cell sized to w x h at 24 bits (made when missing;
    // its old pixels stay when it already had that size); counts as used.
    TDIB& Make(size_t cell, int32_t w, int32_t h);
    // When the level holds more than `maxBytes` or more than `maxTiles`
    // tiles, frees the tiles used longest ago down to three quarters of
    // both, but never the tile of `keep`.
    void Trim(size_t keep, int64_t maxBytes = kMaxBytes, size_t maxTiles = kMaxTiles);
    // Frees the tile of the cell, if any: its block has changed.
    void Drop(size_t cell);

    int64_t BytesHeld() const { return bytes_; }
    size_t TilesHeld() const { return tiles_; }

private:
    struct TEntry {
        std::unique_ptr<TDIB> Tile;
        uint64_t LastUse = 0;  // the use counter when the tile was last used
    };

    // The cells that hold a tile.
    std::unordered_map<size_t, TEntry> entries_;
    size_t cells_ = 0;
    uint64_t uses_ = 0;
    size_t tiles_ = 0;
    int64_t bytes_ = 0;
};
