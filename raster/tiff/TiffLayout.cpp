/*
 * Reads a directory's image and tile sizes into signed integers, and works out from such sizes
 * which pyramid slot a subfile fills, whether it can serve as a level, and which tile holds a
 * point. PyramidTileAt reads its level through GetTiffLayout; the other two work on sizes the
 * caller has already read.
 */
#include "raster/tiff/TiffLayout.h"

#include "raster/RasterImageLimits.h"

namespace {

// A tag value above INT32_MAX becomes 0, the same as an absent tag, so no size ever turns
// negative.
int32_t ToInt32(uint32_t v) { return v > uint32_t(INT32_MAX) ? 0 : static_cast<int32_t>(v); }

}  // namespace

bool GetTiffLayout(TIFF* tif, int32_t& width, int32_t& height, int32_t& tileWidth, int32_t& tileHeight) {
    width = height = tileWidth = tileHeight = 0;
    if (!tif) return false;
    uint32_t w = 0, h = 0, tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    width = ToInt32(w);
    height = ToInt32(h);
    tileWidth = ToInt32(tw);
    tileHeight = ToInt32(th);
    return true;
}

int PyramidSlotOfWidths(int32_t width, int32_t subWidth) {
    if (subWidth <= 0) return -1;
    // Integer division decides the slot: width 1000 with subWidth 62 gives 16, slot 0; with
    // subWidth 63 it gives 15, so -1.
    switch (width / subWidth) {
        case 16: return 0;
        case 8: return 1;
        case 4: return 2;
        case 2: return 3;
        default: return -1;
    }
}

bool IsUsablePyramidLevel(int32_t width, int32_t height, int32_t ratio, bool tiled, int32_t subWidth,
                          int32_t subHeight, int32_t tileWidth, int32_t tileHeight) {
    if (!tiled || ratio <= 0 || subWidth <= 0 || subHeight <= 0 || tileWidth <= 0 || tileHeight <= 0) return false;
    // Four bytes a pixel of one tile must stay within kMaxTileBytes; the product is taken in 64
    // bits so large tag values cannot overflow it.
    if (int64_t{tileWidth} * tileHeight * 4 > kMaxTileBytes) return false;
    return subWidth >= width / ratio && subHeight >= height / ratio;
}

bool PyramidTileAt(TIFF* level, int32_t x, int32_t y, int32_t& tileX, int32_t& tileY) {
    tileX = tileY = 0;
    int32_t w = 0, h = 0, tw = 0, th = 0;
    if (!GetTiffLayout(level, w, h, tw, th) || w <= 0 || h <= 0 || tw <= 0 || th <= 0) return false;
    // Clamped into 0..w-1: x = w, one past the level, maps to the last column.
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    // Rounds down to the tile's corner: x 300 with tw 256 gives 256.
    tileX = x / tw * tw;
    tileY = y / th * th;
    return true;
}
