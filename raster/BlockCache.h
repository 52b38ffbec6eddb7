#pragma once
// The block cache of a raster image.
//
// A large image is read in blocks: horizontal bands of a BMP file (about
// 512 KB each, a whole number of 16-row steps; see TRaster::RowsPerBlock) or
// tiles of a tiled TIFF. The cache holds exactly RasterBlockCount (10)
// records, so at most ten blocks are in memory at once.
//
// Order and eviction: the records are kept in load order, the block loaded
// last at the head. A hit does not reorder anything (no use order is kept).
// On a miss the record at the tail, the block loaded longest ago, is reused
// and moves to the head: first in, first out, not least recently used.
//
// A record says explicitly whether it holds a block (HoldsBlock). Its
// rectangle alone cannot tell: the block of an image one pixel wide or high
// has a rectangle that is empty in the Windows sense.
#include "core/Types.h"
#include "raster/dib/DIB.h"

#include <array>
#include <cstdint>
#include <memory>

// Records in the cache; a program constant.
inline constexpr int RasterBlockCount = 10;

struct TRasterBlock {
    TRasterBlock() = default;
    TRasterBlock(const TRasterBlock&) = delete;
    TRasterBlock& operator=(const TRasterBlock&) = delete;

    // The block's pixels: the raster's bit count (32 bits for a TIFF tile),
    // rows bottom-up as in a BMP file.
    TDIB Bitmap;
    // Raster pixels covered, right and bottom inclusive; all zero while the
    // record holds no block.
    TRect Rect;
    // Changed by SetPixel since it was loaded or written back.
    bool Modified = false;
    // The record holds the pixels of Rect.
    bool HoldsBlock = false;

    bool Contains(const TPoint& p) const {
        return HoldsBlock && p.X >= Rect.Left && p.X <= Rect.Right && p.Y >= Rect.Top && p.Y <= Rect.Bottom;
    }
    // Forgets the block (no write-back): rectangle zero, not modified.
    void Forget();
};

class TBlockCache {
public:
    TBlockCache();
    TBlockCache(const TBlockCache&) = delete;
    TBlockCache& operator=(const TBlockCache&) = delete;

    int Count() const { return RasterBlockCount; }
    // The record at position `index` from the head (0 = loaded last).
    TRasterBlock& At(int index) { return *order_[index]; }
    const TRasterBlock& At(int index) const { return *order_[index]; }
    TRasterBlock& First() { return At(0); }
    // The record a miss will reuse: the one loaded longest ago.
    TRasterBlock& Oldest() { return At(RasterBlockCount - 1); }

    // The first record from the head that holds a block containing P, or
    // nullptr. Does not reorder.
    TRasterBlock* Find(const TPoint& p);
    // Moves the oldest record to the head (after a block was loaded into it).
    void PromoteOldest();

    // Bytes of pixel memory held by all block bitmaps.
    int64_t BytesHeld() const;

private:
    std::array<std::unique_ptr<TRasterBlock>, RasterBlockCount> records_;
    // Load order, head first; points into records_.
    std::array<TRasterBlock*, RasterBlockCount> order_{};
};
