#pragma once
// Rows of the view's 24-bit tiles and reduced tiles (bytes blue, green,
// red) widened into the opaque 32-bit pixels of the strips it paints.
#include <cstdint>

inline void CopyBgrToRgb32(const uint8_t* in, uint32_t* out, int64_t count) {
    for (int64_t i = 0; i < count; ++i, in += 3)
        out[i] = 0xFF000000u | uint32_t{in[2]} << 16 | uint32_t{in[1]} << 8 | in[0];
}
