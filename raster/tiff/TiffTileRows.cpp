/*
 * Decodes the tiles of a tiled TIFF into bottom-up BMP rows, or one tile at a time into a 32-bit
 * or BMP-form bitmap. The constructor switches YCbCr JPEG decoding to R, G, B and reads the image
 * and tile sizes. It sizes the tile buffer only when libtiff's tile size equals tile width × tile
 * height × bytes per pixel. Every read first decodes one tile into that buffer through
 * DecodeScanUnit, then converts the tile's rows with ScanSamplesToBmp or, for the 32-bit form,
 * pixel by pixel here.
 */
#include "raster/tiff/TiffTileRows.h"

#include "raster/dib/DIB.h"
#include "raster/tiff/TiffScanLayout.h"

#include <algorithm>
#include <cstring>

bool TTiffTileRows::Supports(TIFF* tif, int bitCount) {
    if (!tif || !TIFFIsTiled(tif)) return false;
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    // Tiles with a width or height of 0 are turned away here; the sample layout is left to
    // IsUsualScanLayout.
    return tileWidth != 0 && tileHeight != 0 && IsUsualScanLayout(tif, bitCount);
}

TTiffTileRows::TTiffTileRows(TIFF* tif, std::string fileName, int bitCount)
    : tif_(tif), fileName_(std::move(fileName)), bytesPerPixel_(bitCount / 8) {
    DecodeYCbCrJpegAsRgb(tif_);
    uint32_t width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif_, TIFFTAG_TILELENGTH, &tileHeight);
    width_ = static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX));
    height_ = static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX));
    tileWidth_ = static_cast<int32_t>(std::min<uint32_t>(tileWidth, INT32_MAX));
    tileHeight_ = static_cast<int32_t>(std::min<uint32_t>(tileHeight, INT32_MAX));
    // For example, 256 × 256 tiles at 3 bytes need 196608 bytes. On any mismatch tile_ stays empty
    // and Usable is false.
    const int64_t tileBytes = int64_t{tileWidth_} * tileHeight_ * bytesPerPixel_;
    if (tileBytes > 0 && TIFFTileSize64(tif_) == static_cast<uint64_t>(tileBytes))
        tile_.resize(static_cast<size_t>(tileBytes));
}

void TTiffTileRows::DecodeTile(int32_t x, int32_t top) {
    // Any pixel inside a tile selects that tile, so x and top need not be its corner.
    const uint32_t index = TIFFComputeTile(tif_, static_cast<uint32_t>(x), static_cast<uint32_t>(top), 0, 0);
    DecodeScanUnit(tif_, index, tile_, fileName_);
}

void TTiffTileRows::ReadTileRow(int32_t top, int32_t count, uint8_t* rows, int64_t stride) {
    const int64_t tileRowBytes = int64_t{tileWidth_} * bytesPerPixel_;
    // Goes through the band's tiles from left to right. The last tile may be partial: with a width
    // of 1000 and tiles 256 wide, the tile at 768 contributes 232 pixels.
    for (int32_t x = 0; x < width_; x += tileWidth_) {
        DecodeTile(x, top);
        const int32_t w = std::min(tileWidth_, width_ - x);
        for (int32_t r = 0; r < count; ++r) {
            const uint8_t* src = tile_.data() + r * tileRowBytes;
            // Tile row r goes to band row count - 1 - r, because the band's bottom row comes
            // first.
            ScanSamplesToBmp(src, rows + (count - 1 - r) * stride + int64_t{x} * bytesPerPixel_, w, bytesPerPixel_);
        }
    }
}

void TTiffTileRows::ReadTileBgra(int32_t left, int32_t top, TDIB& tile) {
    DecodeTile(left, top);
    const int64_t tileRowBytes = int64_t{tileWidth_} * bytesPerPixel_;
    const int32_t w = std::max(0, std::min(tileWidth_, width_ - left));
    const int32_t h = std::max(0, std::min(tileHeight_, height_ - top));
    for (int32_t r = 0; r < tileHeight_; ++r) {
        uint8_t* out = tile.ScanLine(r);
        // The whole row is zeroed first, so pixels past the right edge, and rows below the image,
        // stay 0 in all four bytes.
        std::memset(out, 0, static_cast<size_t>(tileWidth_) * 4);
        if (r >= h) continue;
        const uint8_t* in = tile_.data() + r * tileRowBytes;
        if (bytesPerPixel_ == 1) {
            // Whole words, which the compiler widens many at a time.
            auto* words = reinterpret_cast<uint32_t*>(out);
            // A grey level g becomes the word 0xFFgggggg, which on a little-endian machine is the
            // bytes g, g, g, 255.
            for (int32_t x = 0; x < w; ++x) words[x] = 0xFF000000u | uint32_t{in[x]} * 0x010101u;
            continue;
        }
        // R, G, B samples become B, G, R and an alpha of 255.
        for (int32_t x = 0; x < w; ++x, out += 4, in += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0xFF;
        }
    }
}

void TTiffTileRows::ReadTileBmp(int32_t left, int32_t top, TDIB& tile) {
    DecodeTile(left, top);
    if (bytesPerPixel_ == 1) tile.ColorTable = MakeGreyColorTable();
    tile.SetSize(tileWidth_, tileHeight_, bytesPerPixel_ * 8);
    const int64_t tileRowBytes = int64_t{tileWidth_} * bytesPerPixel_;
    const int32_t w = std::max(0, std::min(tileWidth_, width_ - left));
    for (int32_t r = 0; r < tileHeight_; ++r) {
        ScanSamplesToBmp(tile_.data() + r * tileRowBytes, tile.ScanLine(r), w, bytesPerPixel_);
    }
}
