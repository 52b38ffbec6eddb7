/*
 * Builds colour tables and the 16-, 24- and 32-bit pixel formats. A format comes from three bit
 * counts, or from three masks reduced to their bit counts, and every mask, shift and widening
 * follows from those counts.
 */
#include "raster/dib/DIBPixelFormat.h"

TColorTable MakeGreyColorTable() {
    TColorTable table;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        table[i] = TRGBQuad{v, v, v, 0};
    }
    return table;
}

bool IsGreyColorTable(const TColorTable& table, int32_t count) {
    // A count of 0 gives true; the reserved byte is never checked.
    for (int32_t i = 0; i < count && i < 256; ++i) {
        const TRGBQuad& q = table[i];
        if (q.rgbBlue != i || q.rgbGreen != i || q.rgbRed != i) return false;
    }
    return true;
}

namespace {

// 2^bits - 1, with the shift taken modulo 32 as the processor does.
uint32_t LowBits(int32_t bits) {
    const uint32_t shift = static_cast<uint32_t>(bits) & 31u;
    return (1u << shift) - 1u;
}

uint32_t ShiftLeft(uint32_t v, int32_t amount) { return v << (static_cast<uint32_t>(amount) & 31u); }

}  // namespace

// For 5-6-5: BBitMask 0x1F, GBitMask 0x3F << 5 = 0x7E0, RBitMask 0x1F << 11 = 0xF800, RShift 16 -
// 8 = 8, GShift 11 - 8 = 3, BShift 3, widenings 3, 2 and 3. For 8-8-8 the masks are 0xFF0000,
// 0xFF00 and 0xFF, and the shifts 16, 8 and 0.
TDIBPixelFormat MakeDIBPixelFormat(int32_t rBitCount, int32_t gBitCount, int32_t bBitCount) {
    TDIBPixelFormat f;
    f.RBitCount = rBitCount;
    f.GBitCount = gBitCount;
    f.BBitCount = bBitCount;
    f.BBitMask = static_cast<int32_t>(LowBits(bBitCount));
    f.GBitMask = static_cast<int32_t>(ShiftLeft(LowBits(gBitCount), bBitCount));
    f.RBitMask = static_cast<int32_t>(ShiftLeft(LowBits(rBitCount), gBitCount + bBitCount));
    f.RShift = rBitCount + gBitCount + bBitCount - 8;
    f.GShift = gBitCount + bBitCount - 8;
    f.BShift = 8 - bBitCount;
    f.RWiden = 8 - rBitCount;
    f.GWiden = 8 - gBitCount;
    f.BWiden = 8 - bBitCount;
    return f;
}

int32_t CountMaskBits(uint32_t mask) {
    int bit = 0;
    while (bit < 31 && (mask & (1u << bit)) == 0) ++bit;
    int32_t count = 0;
    while (bit < 32 && (mask & (1u << bit)) != 0) {
        ++count;
        ++bit;
    }
    return count;
}

TDIBPixelFormat MakeDIBPixelFormatMask(uint32_t rMask, uint32_t gMask, uint32_t bMask) {
    return MakeDIBPixelFormat(CountMaskBits(rMask), CountMaskBits(gMask), CountMaskBits(bMask));
}

TDIBPixelFormat PixelFormat555() { return MakeDIBPixelFormat(5, 5, 5); }
TDIBPixelFormat PixelFormat565() { return MakeDIBPixelFormat(5, 6, 5); }
TDIBPixelFormat PixelFormat888() { return MakeDIBPixelFormat(8, 8, 8); }

bool SameMasks(const TDIBPixelFormat& a, const TDIBPixelFormat& b) {
    return a.RBitMask == b.RBitMask && a.GBitMask == b.GBitMask && a.BBitMask == b.BBitMask;
}
