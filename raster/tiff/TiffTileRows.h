#pragma once
// The tiles of a tiled TIFF decoded straight into the rows of a BMP work
// copy, one row of tiles at a time, for the layouts scans usually come in:
// 8-bit R, G, B (any codec libtiff has), JPEG-compressed YCbCr and 8-bit
// grey (min-is-black), in one plane, upright. libtiff's codec hands over
// each tile's samples (TIFFReadEncodedTile; a JPEG tile converted to R, G, B
// by libjpeg, which is what libtiff's RGBA interface has it do) and the rows
// are rearranged in bulk into B, G, R, or copied as they are for grey.
//
// The pixels are exactly those the RGBA route gives (TIFFReadRGBATile, then
// 32 to 24 bits, or to the index of the grey table), without its round trip
// through 32-bit words and one pixel at a time. Any other layout is not
// Supported: the caller takes the RGBA route.
//
// A single tile can also be read as the raster's 32-bit block holds it
// (ReadTileBgra): the bytes libtiff's RGBA tile gives with red and blue
// swapped, decoded without libtiff's conversion pixel by pixel.
#include <cstdint>
#include <string>
#include <tiffio.h>
#include <vector>

class TDIB;

class TTiffTileRows {
public:
    // The image of the handle's current directory decodes so into pixels
    // of `bitCount` bits: 24 (B, G, R) for R, G, B and YCbCr JPEG, 8 (the
    // grey level) for min-is-black grey.
    static bool Supports(TIFF* tif, int bitCount);

    // For a handle that Supports the layout. FileName names the file in
    // messages.
    TTiffTileRows(TIFF* tif, std::string fileName, int bitCount);
    // libtiff agrees on the size of a decoded tile; otherwise the caller
    // takes the RGBA route after all.
    bool Usable() const { return !tile_.empty(); }

    int32_t TileHeight() const { return tileHeight_; }
    // The bytes of one row of tiles as bottom-up BMP rows of `stride` bytes.
    int64_t BandBytes(int64_t stride) const { return stride * tileHeight_; }

    // Decodes the row of tiles that starts at image row `top` (a multiple
    // of the tile height) and puts its `count` image rows into `rows`:
    // bottom-up rows of `stride` bytes, the band's bottom row first. Bytes
    // after the pixels of a row are left as they are. Raises "TIF file
    // corrupted" for an impossible read and "Ошибка чтения файла: %s" when a
    // tile cannot be decoded.
    void ReadTileRow(int32_t top, int32_t count, uint8_t* rows, int64_t stride);
    // Decodes the tile whose top-left corner is (left, top) into `tile`, a
    // 32-bit bitmap of the tile's size: B, G, R and 255 for the pixels of
    // the image, all four bytes 0 past its right and bottom edges (as
    // TIFFReadRGBATile fills them). Raises as ReadTileRow.
    void ReadTileBgra(int32_t left, int32_t top, TDIB& tile);
    // The same tile as BMP pixels of the reader's bit count into `tile`
    // (sized here: 8-bit grey with the grey table, or 24-bit B, G, R): what
    // the view needs to make its tiles of the block, a quarter of the bytes
    // of the 32-bit block. Pixels past the image's edges are 0.
    void ReadTileBmp(int32_t left, int32_t top, TDIB& tile);

private:
    TIFF* tif_;
    std::string fileName_;
    int bytesPerPixel_;  // 3 or 1
    // The tile holding image pixel (x, top) decoded into tile_.
    void DecodeTile(int32_t x, int32_t top);

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t tileWidth_ = 0;
    int32_t tileHeight_ = 0;
    std::vector<uint8_t> tile_;
};
