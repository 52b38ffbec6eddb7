#pragma once
// A scanned map sheet in small, for tests that pin pixels: paper with
// grain, a grid, contour-like strokes, a tinted area and dark lettering.
#include <algorithm>
#include <cstdint>

namespace rastertest {

// R, G, B of pixel (x, y).
inline void ScanPixel(int32_t x, int32_t y, uint8_t rgb[3]) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    int v = 226 + static_cast<int>(h & 15) - 8;
    if (x % 97 < 2 || y % 89 < 2) v = 42;                // grid lines
    if ((x / 5 + y / 3) % 41 == 0) v = 96;               // contours
    if ((x * 7 + y * 13) % 211 < 3 && (h & 64)) v = 20;  // lettering
    int r = v, g = v, b = v;
    if (x > 40 && x < 160 && y > 20 && y < 90) b = v - 70, g = v - 25;  // a tinted area
    rgb[0] = static_cast<uint8_t>(std::max(r, 0));
    rgb[1] = static_cast<uint8_t>(std::max(g, 0));
    rgb[2] = static_cast<uint8_t>(std::max(b, 0));
}

// FNV-1a, 64 bits.
struct THash {
    uint64_t Value = 0xcbf29ce484222325ull;
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) Value = (Value ^ p[i]) * 0x100000001b3ull;
    }
    void Add32(uint32_t v) { Add(&v, sizeof v); }
};

}  // namespace rastertest
