#pragma once
// Small generated bitmaps and BMP byte strings for the bitmap tests.
#include "raster/dib/DIB.h"
#include "raster/Stream.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace dibtest {

using Bytes = std::vector<uint8_t>;

// A value for pixel (x, y) that differs from its neighbours, in range for
// the bit count (an index, a raw 16-bit value, or a 0x00BBGGRR colour).
inline uint32_t PatternValue(int32_t x, int32_t y, int32_t bitCount) {
    const uint32_t v = static_cast<uint32_t>(x * 37 + y * 101 + x * y * 7 + 11);
    switch (bitCount) {
        case 1: return (x + y) % 3 == 0 ? 1u : 0u;
        case 4: return v & 15u;
        case 8: return v & 255u;
        case 16: return (v * 2654435761u >> 7) & 0x7FFFu;
        default: return (v * 2654435761u) & 0xFFFFFFu;
    }
}

// A bitmap of the given size and bit count filled with PatternValue. 16-bit
// bitmaps take `rgb565` to choose 5-6-5 over 5-5-5; indexed bitmaps get a
// colour table of distinct colours.
inline TDIB MakePattern(int32_t w, int32_t h, int32_t bitCount, bool rgb565 = false) {
    TDIB dib;
    if (bitCount == 16) dib.PixelFormat = rgb565 ? PixelFormat565() : PixelFormat555();
    for (int i = 0; i < 256; ++i)
        dib.ColorTable[i] = TRGBQuad{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                                     static_cast<uint8_t>(i * 13 + 5), 0};
    dib.SetSize(w, h, bitCount);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t v = PatternValue(x, y, bitCount);
            if (bitCount == 16 && rgb565) v = (v * 3) & 0xFFFFu;
            dib.SetPixels(x, y, v);
        }
    return dib;
}

inline Bytes SaveBytes(TDIB& dib) {
    TMemoryStream stream;
    dib.SaveToStream(stream);
    return stream.Memory();
}

inline Bytes WriteDataBytes(TDIB& dib) {
    TMemoryStream stream;
    dib.WriteData(stream);
    return stream.Memory();
}

inline void LoadBytes(TDIB& dib, const Bytes& bytes) {
    TGlobalMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    dib.LoadFromStream(stream);
}

// Little-endian byte building.
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A 40-byte info header.
inline Bytes InfoHeader(int32_t w, int32_t h, int32_t bits, uint32_t compression = 0, uint32_t sizeImage = 0,
                        uint32_t colorsUsed = 0) {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, compression);
    Put32(b, sizeImage);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colorsUsed);
    Put32(b, 0);
    return b;
}

// A 14-byte file header in front of BITMAPINFO data whose pixels start
// `infoBeforePixels` bytes into it.
inline Bytes WithFileHeader(const Bytes& info, uint32_t infoBeforePixels) {
    Bytes b{'B', 'M'};
    Put32(b, static_cast<uint32_t>(info.size() + 14));
    Put32(b, 0);
    Put32(b, infoBeforePixels + 14);
    Append(b, info);
    return b;
}

inline Bytes GreyTable(int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) Put32(b, static_cast<uint32_t>(i * 0x010101));
    return b;
}

}  // namespace dibtest
