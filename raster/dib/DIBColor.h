#pragma once
// Colour conversion between bitmap formats, in one place. Whenever pixels
// move between bitmaps of different formats (DIBBitBlt, DIBStretchBlt, the
// canvas of indexed bitmaps) they pass through a colour 0x00RRGGBB:
//
// - reading: an index gives its colour-table entry; a 16-bit value widens
//   each component by repeating its top bits below it (5 bits abcde give
//   abcdeabc), so that full intensity is 255; 24 and 32 bits give their bytes.
// - writing: 16 bits keep the top bits of each component; 24 and 32 bits
//   store the bytes (32 bits with 0 in the fourth byte); an index is the
//   nearest colour-table entry (smallest sum of squared component
//   differences, the lowest index on a tie). For a grey-ramp table the
//   nearest entry is the rounded mean (R + G + B + 1) div 3.
//
// So palette to grey is the nearest grey, grey to 24 bits is (g, g, g), and
// 24 bits back to grey is the rounded mean.
#include "raster/dib/DIBPixelFormat.h"

#include <cstdint>
#include <unordered_map>

class TDIBSharedImage;

inline uint32_t MakeRGB(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
inline uint32_t RedOf(uint32_t rgb) { return (rgb >> 16) & 0xFF; }
inline uint32_t GreenOf(uint32_t rgb) { return (rgb >> 8) & 0xFF; }
inline uint32_t BlueOf(uint32_t rgb) { return rgb & 0xFF; }
// The nearest grey level: the rounded mean of the three components.
inline uint8_t NearestGrey(uint32_t rgb) {
    return static_cast<uint8_t>((RedOf(rgb) + GreenOf(rgb) + BlueOf(rgb) + 1) / 3);
}

// Reads pixel colours of one store's rows.
class TDIBColorReader {
public:
    explicit TDIBColorReader(const TDIBSharedImage& image);
    uint32_t Color(const uint8_t* row, int32_t x) const;

private:
    int32_t bitCount_;
    TDIBPixelFormat format_;
    uint32_t table_[256];
};

// Writes pixel colours into one store's rows.
class TDIBColorWriter {
public:
    explicit TDIBColorWriter(const TDIBSharedImage& image);
    void SetColor(uint8_t* row, int32_t x, uint32_t rgb);
    // The nearest colour-table entry (among the ColorCount in use).
    uint8_t NearestIndex(uint32_t rgb);

private:
    int32_t bitCount_;
    int32_t colorCount_;
    TDIBPixelFormat format_;
    TColorTable table_;
    bool greyTable_;
    std::unordered_map<uint32_t, uint8_t> nearest_;  // colours already matched
};

// Reads and writes the index or value of pixel x of a row, for every bit
// count (the Pixels packing without the colour-table step).
uint32_t GetRawPixel(const uint8_t* row, int32_t x, int32_t bitCount);
void SetRawPixel(uint8_t* row, int32_t x, int32_t bitCount, uint32_t value);
