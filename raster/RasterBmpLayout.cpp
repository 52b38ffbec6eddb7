/*
 * Turns the first header bytes of a BMP file into a TBmpLayout, and raises an error as soon as a
 * field falls outside what the raster reads. The helpers read fields little-endian. Checks run in
 * order: signature and header size, dimensions, the pairing of bit count and compression, the
 * 16-bit masks, then where the colour table and pixel data lie against the file's length. Each
 * check on `count` comes before the bytes it guards are read.
 */
#include "raster/RasterBmpLayout.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/Raster.h"
#include "raster/RasterMessages.h"

#include <algorithm>

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened to uint32_t before shifting, so p[3] << 24 cannot overflow a signed int.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t LeInt32(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }

[[noreturn]] void Unsupported() { RaiseError(MessageText(msgUnsupportedBmpFormat)); }

bool BitCountAllowed(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool CompressionFits(uint32_t compression, uint32_t bits) {
    switch (compression) {
        case kBiRgb: return true;
        case kBiRle8: return bits == 8;
        case kBiRle4: return bits == 4;
        case kBiBitFields: return bits == 16 || bits == 32;
        default: return false;
    }
}

// The pixel format the bitmap reader gives the same file: bit fields count
// only the number of bits per mask; without them 16 bits mean 5-5-5.
TDIBPixelFormat PixelFormatOf(const uint8_t* masks, uint32_t compression, uint32_t bits) {
    if (bits != 16) return PixelFormat888();
    if (compression != kBiBitFields) return PixelFormat555();
    const TDIBPixelFormat f = MakeDIBPixelFormatMask(Le32(masks), Le32(masks + 4), Le32(masks + 8));
    // Masks that are neither 5-5-5 nor 5-6-5 are refused rather than converted.
    if (!SameMasks(f, PixelFormat555()) && !SameMasks(f, PixelFormat565())) Unsupported();
    return f;
}

}  // namespace

// Rounds a row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes.
int64_t BmpStride(int64_t width, int32_t bitCount) { return (bitCount * width + 31) / 32 * 4; }

TBmpLayout ParseBmpLayout(const uint8_t* bytes, int64_t count, int64_t fileSize) {
    if (count < kBmpFileHeaderSize || Le16(bytes) != 0x4D42) RaiseError(MessageText(msgUnknownFileFormat));
    if (count < kBmpFileHeaderSize + kBmpInfoHeaderSize) Unsupported();
    const uint8_t* info = bytes + kBmpFileHeaderSize;
    if (Le32(info) != static_cast<uint32_t>(kBmpInfoHeaderSize)) Unsupported();

    TBmpLayout l;
    const int32_t width = LeInt32(info + 4);
    const int32_t height = LeInt32(info + 8);  // negative: top-down, not read here
    const uint32_t bits = Le16(info + 14);
    l.Compression = Le32(info + 16);
    // Sides are bounded before Stride is computed, so the stride and ImageSize stay well inside
    // their types.
    if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) Unsupported();
    if (!BitCountAllowed(bits) || !CompressionFits(l.Compression, bits)) Unsupported();
    l.Width = width;
    l.Height = height;
    l.BitCount = static_cast<uint8_t>(bits);
    l.Stride = static_cast<int32_t>(BmpStride(width, l.BitCount));
    l.XPelsPerMeter = LeInt32(info + 24);
    l.YPelsPerMeter = LeInt32(info + 28);

    const int64_t masksSize = l.Compression == kBiBitFields ? 12 : 0;
    // The three mask words follow the info header, so only a bit-fields file needs 12 more bytes.
    if (count < kBmpFileHeaderSize + kBmpInfoHeaderSize + masksSize) Unsupported();
    l.PixelFormat = PixelFormatOf(info + kBmpInfoHeaderSize, l.Compression, bits);

    const uint32_t clrUsed = Le32(info + 32);
    int64_t colors = clrUsed;
    // A biClrUsed of 0 means a full palette for 8 bits or fewer: 4 bits give 16 entries. Wider
    // images keep 0, and any count is capped at 256.
    if (colors == 0 && bits <= 8) colors = int64_t{1} << bits;
    l.ColorCount = static_cast<int32_t>(std::min<int64_t>(colors, 256));
    l.ColorTableOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + masksSize;
    const int64_t tableEnd = l.ColorTableOffset + 4 * int64_t{l.ColorCount};

    l.DataOffset = Le32(bytes + 10);
    if (l.DataOffset < tableEnd) Unsupported();
    if (l.IsRle()) {
        // The bitmap reader takes the RLE data right after the colour table,
        // biSizeImage bytes of it.
        const int64_t dataSize = Le32(info + 20);
        if (l.DataOffset != tableEnd || dataSize < 2 || l.DataOffset + dataSize > fileSize) Unsupported();
        if (l.ImageSize() > kMaxRleImageBytes) RaiseError(MessageText(msgCannotLoadIntoMemory));
    } else if (l.DataOffset + l.ImageSize() > fileSize) {
        // Uncompressed rows are read from the file band by band later, so all of them must already
        // lie within its length.
        Unsupported();
    }
    return l;
}
