#pragma once
// Direct access to a raster's pixel rows for operations that touch every
// pixel (rotation): reading through GetPixel costs a block search per pixel
// and, at larger angles, makes the ten-block cache reload bands for every
// row. These two views give the same pixel values straight from memory:
//
// - TPixelSource copies a box of the source (an image held whole, or an
//   uncompressed bottom-up BMP file: the work copy) into a compact buffer
//   whose rows lie close together, so that sampling it stays in the
//   processor's caches whatever the image's row length;
// - TPixelTarget writes rows into memory (a bitmap held whole, a band of a
//   save), or collects a run of rows and writes them into a BMP file (a
//   work copy) at once.
//
// A BMP file is read one box row at a time (a mapping would read without
// system calls, but every row a box touches would then stay resident as a
// whole, tens of megabytes for a wide scan at a small angle).
//
// Pixel values are those of TDIB::Pixels: at 8 bits the index, at 24 and 32
// bits a TColor $00BBGGRR; 0 outside the image.
#include "core/Types.h"

#include <cstdint>
#include <vector>

class TDIB;
class TFileStream;

// Where a BMP file keeps its rows.
struct TBmpRows {
    TFileStream* File = nullptr;
    int64_t DataOffset = 0;  // the bottom row
    int32_t Stride = 0;
};

class TPixelSource {
public:
    // The whole image in `bitmap` (8, 24 or 32 bits).
    explicit TPixelSource(TDIB& bitmap);
    // An image of width x height at `bitCount` (8, 24, 32) in a BMP file.
    TPixelSource(const TBmpRows& rows, int32_t width, int32_t height, int32_t bitCount);
    TPixelSource(const TPixelSource&) = delete;
    TPixelSource& operator=(const TPixelSource&) = delete;

    // Makes the pixels of `box` (clipped to the image) fast to read. Raises
    // EReadError when the file fails.
    void Load(const TRect& box);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BytesPerPixel() const { return bpp_; }

    // The bytes of pixel (x, y), which must lie in the loaded box. Reads may
    // go on past a pixel into the box's next row, and up to 32 bytes past
    // its last pixel.
    const uint8_t* At(int32_t x, int32_t y) const {
        return origin_ + (y - box_.Top) * rowStep_ + int64_t{x - box_.Left} * bpp_;
    }
    const TRect& Box() const { return box_; }
    // Bytes from a row of the box to the next one down.
    int64_t RowStep() const { return rowStep_; }
    bool InBox(int32_t x, int32_t y) const {
        return x >= box_.Left && x <= box_.Right && y >= box_.Top && y <= box_.Bottom;
    }
    // The pixel value; 0 outside the image; outside the box read from the
    // image itself. Raises EReadError when the file fails.
    uint32_t Pixel(int32_t x, int32_t y) const;

private:
    // Row y of an image held whole, or null for a file.
    const uint8_t* SourceRow(int32_t y) const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bpp_ = 0;
    TBmpRows rows_;
    // The image held whole: its top row and the step to the next row down.
    const uint8_t* imageTop_ = nullptr;
    int64_t imageRowStep_ = 0;
    std::vector<uint8_t> buffer_;
    TRect box_{0, 0, -1, -1};
    const uint8_t* origin_ = nullptr;  // the box's top-left pixel
    int64_t rowStep_ = 0;
};

class TPixelTarget {
public:
    // Rows written straight into `bitmap` (8, 24 or 32 bits).
    explicit TPixelTarget(TDIB& bitmap);
    // Rows in memory: row y at firstRow + (y - firstY) * rowStep.
    TPixelTarget(uint8_t* firstRow, int32_t firstY, int64_t rowStep, int32_t bitCount);
    // Rows of an image `height` rows high at `bitCount` in a BMP file.
    TPixelTarget(const TBmpRows& rows, int32_t width, int32_t height, int32_t bitCount);

    int32_t BytesPerPixel() const { return bpp_; }

    // Starts the run of rows top..bottom (inclusive); Row may then be asked
    // for any row of it.
    void Begin(int32_t top, int32_t bottom);
    uint8_t* Row(int32_t y);
    // Writes the run into the file (nothing for a bitmap). Raises EWriteError.
    void End();

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bpp_ = 0;
    // Rows in memory.
    uint8_t* firstRow_ = nullptr;
    int32_t firstY_ = 0;
    int64_t rowStep_ = 0;
    TBmpRows rows_;
    std::vector<uint8_t> buffer_;
    int32_t top_ = 0;
    int32_t bottom_ = -1;
};

// A pixel value from its bytes, and back.
inline uint32_t PixelValue(const uint8_t* p, int bpp) {
    return bpp == 1 ? p[0] : uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16;
}
inline void StorePixel(uint8_t* p, int bpp, uint32_t v) {
    if (bpp == 1) {
        p[0] = static_cast<uint8_t>(v);
        return;
    }
    p[0] = static_cast<uint8_t>(v >> 16);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v);
    if (bpp == 4) p[3] = static_cast<uint8_t>(v >> 24);
}
