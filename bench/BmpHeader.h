#pragma once
// The 54-byte header of an uncompressed bottom-up 24-bit BMP, for the
// benchmarks that generate their large images row by row.
#include <cstdint>
#include <cstdio>

namespace bench {

inline void WriteBmp24Header(std::FILE* f, int32_t width, int32_t height, uint32_t pixelsPerMetre) {
    const int64_t stride = (int64_t{width} * 3 + 3) / 4 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(stride * height);
    uint8_t head[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) head[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, imageSize + 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    head[26] = 1;
    head[28] = 24;
    put32(34, imageSize);
    put32(38, pixelsPerMetre);
    put32(42, pixelsPerMetre);
    std::fwrite(head, 1, sizeof head, f);
}

}  // namespace bench
