#pragma once
// The rows SaveTiff cuts its tiles from, a band (one row of tiles) at a time,
// straight from where the image lies: the bitmap of an image held whole, or
// the rows of an uncompressed bottom-up BMP file (the work copy) in the page
// cache, instead of ten-block cache traffic and a bitmap copy per tile; or
// rows rendered band by band (a rotation not rendered yet).
//
// A tile is packed as libtiff's JPEG codec takes it: top row first, three
// bytes per pixel, R, G, B (B, G, R when red and blue are kept as the
// bitmap holds them) or one grey byte, zero beyond the image. The bytes are
// exactly those of CopyRectTo into a 24-bit (grey: 8-bit grey-table) bitmap
// followed by the red/blue exchange: 24- and 32-bit pixels give bytes 0..2,
// 8-bit pixels their colour-table entry, and for grey output an 8-bit image
// with the grey table its indices. Any other layout is not Supported, and
// SaveTiff copies through CopyRectTo.
#include "raster/MappedRows.h"
#include "raster/PixelPacking.h"
#include "raster/PixelWindow.h"
#include "raster/dib/DIBPalette.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class TTileLayout { Rgb, Bgr, Grey };

class TTileBand {
public:
    // An image held whole in `bitmap`.
    TTileBand(TDIB& bitmap, TTileLayout layout);
    // An image of width x height at `bitCount` in an uncompressed BMP file,
    // with its colour table (8 bits), read through a mapping of the file
    // (band by band with reads when it cannot be mapped).
    TTileBand(const TBmpRows& rows, int32_t width, int32_t height, int32_t bitCount, const TColorTable& table,
              TTileLayout layout);
    // An image `width` pixels wide at `bitCount` whose rows top..bottom
    // `render` puts into dst.Row(top .. bottom) when a band is loaded.
    using TRowRenderer = std::function<void(int32_t top, int32_t bottom, TPixelTarget& dst)>;
    TTileBand(TRowRenderer render, int32_t width, int32_t bitCount, const TColorTable& table, TTileLayout layout);

    bool Supported() const { return supported_; }
    // Makes rows top..bottom readable (from a file's mapping, or one read
    // when it has none). Raises EReadError when the file fails.
    void Load(int32_t top, int32_t bottom);
    // Packs the w x h pixels from column x of the loaded band's top row into
    // `tile`, tileWidth x tileHeight pixels, zero beyond w and h. Raises
    // EReadError when the mapped file lost pages (it was cut short).
    void PackTile(int32_t x, int32_t w, int32_t h, int32_t tileWidth, int32_t tileHeight, uint8_t* tile) const;

private:
    void Decide(int32_t bitCount, const TColorTable& table);
    const uint8_t* Row(int32_t y) const;

    TTileLayout layout_;
    bool supported_ = false;
    int32_t height_ = 0;
    int32_t bpp_ = 0;  // bytes per source pixel
    TPackTable table_{};
    TDIB* bitmap_ = nullptr;
    TBmpRows rows_;
    std::unique_ptr<TMappedRows> mapped_;
    TRowRenderer render_;
    int64_t renderedRowBytes_ = 0;
    std::vector<uint8_t> band_;  // the band read without a mapping (bottom row first), or rendered (top row first)
    int32_t top_ = 0;
    int32_t bottom_ = -1;
};
