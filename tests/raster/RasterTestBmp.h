#pragma once
// BMP files made at test time for the raster tests: the headers written
// field by field (so that tests can also write broken ones) and pixel rows
// from a function of (x, y).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace rastertest {

// What a test BMP holds. Pixel values are those GetPixel returns: the index
// at 8 bits and fewer, the raw value at 16, $00BBGGRR at 24 and 32.
struct BmpSpec {
    int32_t Width = 1;
    int32_t Height = 1;
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    int32_t ColorEntries = -1;   // entries written; -1: as a reader expects
    uint32_t Masks[3] = {0, 0, 0};  // written when Compression is 3
    uint32_t GapBytes = 0;        // bytes between the colour table and the pixels
    std::function<uint32_t(int32_t x, int32_t y)> Pixel = [](int32_t, int32_t) { return 0u; };
};

inline int64_t StrideOf(int32_t width, int32_t bits) { return (int64_t{bits} * width + 31) / 32 * 4; }

inline void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

inline int32_t ColorEntriesOf(const BmpSpec& b) {
    if (b.ColorEntries >= 0) return b.ColorEntries;
    if (b.ClrUsed) return static_cast<int32_t>(b.ClrUsed > 256 ? 256 : b.ClrUsed);
    return b.BitCount <= 8 ? 1 << b.BitCount : 0;
}

// Colour-table entry i of every test file: (blue, green, red) = (i, 255 - i, i * 7).
inline uint32_t TableColor(int32_t i) {
    return static_cast<uint32_t>(i & 0xFF) | static_cast<uint32_t>((255 - i) & 0xFF) << 8 |
           static_cast<uint32_t>((i * 7) & 0xFF) << 16;  // B, G, R as bytes 0..2
}

// The headers and colour table; `dataSize` is what follows them.
inline std::string BmpHeaders(const BmpSpec& b, uint32_t dataSize) {
    const int32_t entries = ColorEntriesOf(b);
    const uint32_t masks = b.Compression == 3 ? 12 : 0;
    const uint32_t offBits = 54 + masks + 4 * entries + b.GapBytes;
    std::string s;
    Put16(s, 0x4D42);
    Put32(s, offBits + dataSize);
    Put32(s, 0);
    Put32(s, offBits);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(b.Width));
    Put32(s, static_cast<uint32_t>(b.Height));
    Put16(s, 1);
    Put16(s, b.BitCount);
    Put32(s, b.Compression);
    Put32(s, dataSize);
    Put32(s, static_cast<uint32_t>(b.XPelsPerMeter));
    Put32(s, static_cast<uint32_t>(b.YPelsPerMeter));
    Put32(s, b.ClrUsed);
    Put32(s, 0);
    if (masks)
        for (uint32_t m : b.Masks) Put32(s, m);
    for (int32_t i = 0; i < entries; ++i) Put32(s, TableColor(i));
    s.append(b.GapBytes, '\x5A');
    return s;
}

// One padded row (y from the top) of an uncompressed file.
inline std::string BmpRow(const BmpSpec& b, int32_t y) {
    std::string row(static_cast<size_t>(StrideOf(b.Width, b.BitCount)), '\0');
    for (int32_t x = 0; x < b.Width; ++x) {
        const uint32_t v = b.Pixel(x, y);
        switch (b.BitCount) {
            case 1: row[x / 8] = static_cast<char>(row[x / 8] | ((v & 1) << (7 - x % 8))); break;
            case 4: row[x / 2] = static_cast<char>(row[x / 2] | ((v & 15) << (x % 2 ? 0 : 4))); break;
            case 8: row[x] = static_cast<char>(v); break;
            case 16:
                row[2 * x] = static_cast<char>(v & 0xFF);
                row[2 * x + 1] = static_cast<char>((v >> 8) & 0xFF);
                break;
            default: {
                const int32_t n = b.BitCount / 8;
                row[n * x] = static_cast<char>((v >> 16) & 0xFF);  // blue
                row[n * x + 1] = static_cast<char>((v >> 8) & 0xFF);
                row[n * x + 2] = static_cast<char>(v & 0xFF);      // red
                if (n == 4) row[n * x + 3] = static_cast<char>((v >> 24) & 0xFF);
            }
        }
    }
    return row;
}

// A whole uncompressed file, bottom row first.
inline std::string MakeBmp(const BmpSpec& b) {
    const int64_t stride = StrideOf(b.Width, b.BitCount);
    std::string s = BmpHeaders(b, static_cast<uint32_t>(stride * b.Height));
    for (int32_t y = b.Height - 1; y >= 0; --y) s += BmpRow(b, y);
    return s;
}

// A file with the given RLE data after its headers.
inline std::string MakeRleBmp(const BmpSpec& b, const std::string& rle) {
    return BmpHeaders(b, static_cast<uint32_t>(rle.size())) + rle;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(path)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A file of the right length whose pixels are all zero, without writing them
// (sparse): for layouts and the cache order, where pixel values do not matter.
inline void WriteZeroBmp(const std::string& path, const BmpSpec& b) {
    const int64_t stride = StrideOf(b.Width, b.BitCount);
    const std::string head = BmpHeaders(b, static_cast<uint32_t>(stride * b.Height));
    WriteFile(path, head);
    std::filesystem::resize_file(path, head.size() + static_cast<uint64_t>(stride * b.Height));
}

// A value that differs from pixel to pixel, fitted to the bit count.
inline uint32_t Pattern(int32_t x, int32_t y, int32_t bits) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    if (bits >= 24) return h & 0xFFFFFF;
    if (bits == 16) return h & 0x7FFF;
    return h & ((1u << bits) - 1);
}

}  // namespace rastertest
