/*
 * Reads and writes single pixels in packed bitmap rows and converts them to and from Windows
 * colours (red in bits 0..7). GetRawPixel and SetRawPixel handle the packing at each bit count;
 * TDIBColorReader maps raw values to colours through a colour table it copies when made, or
 * through the 16-bit masks. TDIBColorWriter does the reverse, picking the nearest colour-table
 * entry for indexed images and remembering each answer. Both take bit count, masks and table from
 * the store when constructed.
 */
#include "raster/dib/DIBColor.h"

#include "raster/dib/DIBSharedImage.h"

uint32_t GetRawPixel(const uint8_t* row, int32_t x, int32_t bitCount) {
    const int64_t i = x;
    switch (bitCount) {
        // Pixel 0 is the top bit of byte 0: x = 10 reads bit 5 of byte 1 (7 - 2).
        case 1: return (row[i / 8] >> (7 - i % 8)) & 1u;
        // An even x is the high nibble, an odd x the low one.
        case 4: return i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 15u;
        case 8: return row[i];
        // Multi-byte pixels are stored low byte first.
        case 16: return uint32_t{row[2 * i]} | (uint32_t{row[2 * i + 1]} << 8);
        case 24: return uint32_t{row[3 * i]} | (uint32_t{row[3 * i + 1]} << 8) | (uint32_t{row[3 * i + 2]} << 16);
        case 32:
            return uint32_t{row[4 * i]} | (uint32_t{row[4 * i + 1]} << 8) | (uint32_t{row[4 * i + 2]} << 16) |
                   (uint32_t{row[4 * i + 3]} << 24);
        // Unknown bit counts read as 0; SetRawPixel ignores them.
        default: return 0;
    }
}

void SetRawPixel(uint8_t* row, int32_t x, int32_t bitCount, uint32_t value) {
    const int64_t i = x;
    switch (bitCount) {
        case 1: {
            const auto bit = static_cast<uint8_t>(0x80u >> (i % 8));
            row[i / 8] = (value & 1u) ? (row[i / 8] | bit) : (row[i / 8] & ~bit);
            break;
        }
        case 4: {
            uint8_t& b = row[i / 2];
            b = i % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | ((value & 15u) << 4))
                           : static_cast<uint8_t>((b & 0xF0) | (value & 15u));
            break;
        }
        case 8: row[i] = static_cast<uint8_t>(value); break;
        case 16:
            row[2 * i] = static_cast<uint8_t>(value);
            row[2 * i + 1] = static_cast<uint8_t>(value >> 8);
            break;
        case 24:
            for (int k = 0; k < 3; ++k) row[3 * i + k] = static_cast<uint8_t>(value >> (8 * k));
            break;
        case 32:
            for (int k = 0; k < 4; ++k) row[4 * i + k] = static_cast<uint8_t>(value >> (8 * k));
            break;
        default: break;
    }
}

namespace {

// A component of `bits` bits (1..8) widened to 8 bits by repeating its top
// bits below it, so that all ones give 255.
uint32_t Widen(uint32_t v, int32_t bits) {
    if (bits <= 0) return 0;
    if (bits >= 8) return v & 0xFF;
    uint32_t out = (v << (8 - bits)) & 0xFF;
    // Example at 5 bits: 22 (10110) shifts to 176, then 176 | (176 >> 5) gives 181; at 1 bit, 1
    // becomes 128, 192, 240 and finally 255.
    for (int32_t s = bits; s < 8; s *= 2) out |= out >> s;
    return out;
}

uint32_t MaskShift(int32_t mask) {
    uint32_t m = static_cast<uint32_t>(mask);
    uint32_t shift = 0;
    // The shift is the position of the mask's lowest set bit (0xF800 gives 11); a zero mask gives
    // 0.
    while (m != 0 && (m & 1u) == 0) {
        m >>= 1;
        ++shift;
    }
    return shift;
}

uint32_t Component(uint32_t value, int32_t mask, int32_t bits) {
    return Widen((value & static_cast<uint32_t>(mask)) >> MaskShift(mask), bits);
}

uint32_t Pack(uint32_t c8, int32_t mask, int32_t bits) {
    if (bits <= 0) return 0;
    // Keeps the top `bits` bits of the 8-bit component: red 200 with mask 0xF800 and 5 bits gives
    // 25 << 11 = 0xC800.
    return ((c8 >> (8 - bits)) << MaskShift(mask)) & static_cast<uint32_t>(mask);
}

}  // namespace

TDIBColorReader::TDIBColorReader(const TDIBSharedImage& image)
    : bitCount_(image.BitCount), format_(image.PixelFormat) {
    // All 256 entries are copied whatever ColorCount is, so any raw index maps to some colour.
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& q = image.ColorTable[i];
        table_[i] = MakeRGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
}

uint32_t TDIBColorReader::Color(const uint8_t* row, int32_t x) const {
    const uint32_t raw = GetRawPixel(row, x, bitCount_);
    switch (bitCount_) {
        case 1: case 4: case 8: return table_[raw & 0xFF];
        case 16:
            return MakeRGB(Component(raw, format_.RBitMask, format_.RBitCount),
                           Component(raw, format_.GBitMask, format_.GBitCount),
                           Component(raw, format_.BBitMask, format_.BBitCount));
        // At 32 bits the top byte is dropped.
        case 24: case 32: return raw & 0xFFFFFF;
        default: return 0;
    }
}

TDIBColorWriter::TDIBColorWriter(const TDIBSharedImage& image)
    : bitCount_(image.BitCount),
      colorCount_(image.ColorCount),
      format_(image.PixelFormat),
      table_(image.ColorTable),
      greyTable_(image.ColorCount == 256 && IsGreyColorTable(image.ColorTable, 256)) {}

uint8_t TDIBColorWriter::NearestIndex(uint32_t rgb) {
    // A 256-entry grey table skips both the search and the cache.
    if (greyTable_) return NearestGrey(rgb);
    if (auto it = nearest_.find(rgb); it != nearest_.end()) return it->second;
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    // Squared RGB distance; on a tie the lower index wins, an exact match ends the search, and
    // with no colours the index is 0.
    for (int i = 0; i < colorCount_; ++i) {
        const int64_t dr = int64_t{table_[i].rgbRed} - RedOf(rgb);
        const int64_t dg = int64_t{table_[i].rgbGreen} - GreenOf(rgb);
        const int64_t db = int64_t{table_[i].rgbBlue} - BlueOf(rgb);
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    // The cache lives as long as the writer and grows by one entry per distinct colour looked up.
    nearest_.emplace(rgb, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
}

void TDIBColorWriter::SetColor(uint8_t* row, int32_t x, uint32_t rgb) {
    switch (bitCount_) {
        case 1: case 4: case 8: SetRawPixel(row, x, bitCount_, NearestIndex(rgb)); break;
        case 16:
            SetRawPixel(row, x, 16,
                        Pack(RedOf(rgb), format_.RBitMask, format_.RBitCount) |
                            Pack(GreenOf(rgb), format_.GBitMask, format_.GBitCount) |
                            Pack(BlueOf(rgb), format_.BBitMask, format_.BBitCount));
            break;
        case 24: SetRawPixel(row, x, 24, rgb & 0xFFFFFF); break;
        case 32: SetRawPixel(row, x, 32, rgb & 0xFFFFFF); break;
        default: break;
    }
}
