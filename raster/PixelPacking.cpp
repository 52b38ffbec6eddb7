#include "raster/PixelPacking.h"

#include <cstring>
#include <immintrin.h>

namespace {

void PackColourScalar(const uint8_t* src, int bpp, uint8_t* dst, int32_t count, bool swap) {
    for (int32_t i = 0; i < count; ++i, src += bpp, dst += 3) {
        dst[0] = src[swap ? 2 : 0];
        dst[1] = src[1];
        dst[2] = src[swap ? 0 : 2];
    }
}

// Sixteen bytes in, the pixels they hold rearranged by `order`; each step
// stores sixteen bytes of which only the packed ones count (the next step
// overwrites the rest), so the loop stops while a whole store still fits
// into the row and leaves the last pixels to the scalar loop.
__attribute__((target("ssse3"))) int32_t PackColourSsse3(const uint8_t* src, int bpp, uint8_t* dst, int32_t count,
                                                          bool swap) {
    // 24-bit: five pixels (15 bytes) per step; 32-bit: four pixels (16 bytes in, 12 out).
    const int pixels = bpp == 3 ? 5 : 4;
    __m128i order;
    if (bpp == 3)
        order = swap ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, -1)
                     : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1);
    else
        order = swap ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                     : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t done = 0;
    // Reads 16 bytes from pixel `done` and writes 16 bytes at its output.
    while (count - done >= pixels + 2) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + int64_t{done} * bpp));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + int64_t{done} * 3), _mm_shuffle_epi8(in, order));
        done += pixels;
    }
    return done;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

}  // namespace

void PackColourRow(const uint8_t* src, int srcBytesPerPixel, uint8_t* dst, int32_t count, bool swapRedBlue) {
    int32_t done = 0;
    if (HasSsse3()) done = PackColourSsse3(src, srcBytesPerPixel, dst, count, swapRedBlue);
    PackColourScalar(src + int64_t{done} * srcBytesPerPixel, srcBytesPerPixel, dst + int64_t{done} * 3,
                     count - done, swapRedBlue);
}

void PackIndexedRow(const uint8_t* src, uint8_t* dst, int32_t count, const TPackTable& table) {
    for (int32_t i = 0; i < count; ++i, dst += 3) std::memcpy(dst, table[src[i]].data(), 3);
}
