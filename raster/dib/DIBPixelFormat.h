#pragma once
// Colour tables and the pixel formats of 16-, 24- and 32-bit bitmaps, in the
// Windows layout that BMP files and the bitmap memory share.
#include <array>
#include <cstdint>

// One colour-table entry in the Windows RGBQUAD byte order.
struct TRGBQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    bool operator==(const TRGBQuad&) const = default;
};
static_assert(sizeof(TRGBQuad) == 4);

// Always 256 entries; 1-, 4- and 8-bit images use the first 2^BitCount.
using TColorTable = std::array<TRGBQuad, 256>;

// Entry i is (i, i, i, 0).
TColorTable MakeGreyColorTable();
// True when the first `count` entries are the grey ramp.
bool IsGreyColorTable(const TColorTable& table, int32_t count);

// Where the colour components sit in a 16-, 24- or 32-bit pixel value.
struct TDIBPixelFormat {
    int32_t RBitMask = 0;
    int32_t GBitMask = 0;
    int32_t BBitMask = 0;
    int32_t RBitCount = 0;
    int32_t GBitCount = 0;
    int32_t BBitCount = 0;
    int32_t RShift = 0;   // RBitCount + GBitCount + BBitCount - 8: top red bit to bit 7
    int32_t GShift = 0;   // GBitCount + BBitCount - 8: top green bit to bit 7
    int32_t BShift = 0;   // 8 - BBitCount: left shift, top blue bit to bit 7
    int32_t RWiden = 0;   // 8 - RBitCount
    int32_t GWiden = 0;   // 8 - GBitCount
    int32_t BWiden = 0;   // 8 - BBitCount
    bool operator==(const TDIBPixelFormat&) const = default;
};

// Components packed from bit 0 upward: blue lowest, then green, then red.
TDIBPixelFormat MakeDIBPixelFormat(int32_t rBitCount, int32_t gBitCount, int32_t bBitCount);
// Only the number of bits of each mask is kept, not its position.
TDIBPixelFormat MakeDIBPixelFormatMask(uint32_t rMask, uint32_t gMask, uint32_t bMask);
// Skips zero bits from bit 0 (up to bit 31), then counts the run of ones.
int32_t CountMaskBits(uint32_t mask);

// The three formats a bitmap accepts.
TDIBPixelFormat PixelFormat555();
TDIBPixelFormat PixelFormat565();
TDIBPixelFormat PixelFormat888();

// The three colour masks are equal (the other fields follow from them).
bool SameMasks(const TDIBPixelFormat& a, const TDIBPixelFormat& b);
