/*
 * Converts CMYK, CIE L*a*b* and 16-bit TIFF samples to 8-bit R, G, B, limiting each result to
 * 0..255.
 */
#include "raster/tiff/reader/TiffColor.h"

#include "core/Numbers.h"

namespace {

uint8_t ToByte(double v) { return static_cast<uint8_t>(ClampInt(RoundToInt32(v), 0, 255)); }

// For example, C 100 with K 200 gives 255 - 300, which is limited to 0.
uint8_t Subtract(int ink, int black) { return static_cast<uint8_t>(ClampInt(255 - (ink + black), 0, 255)); }

}  // namespace

int32_t ClampInt(int32_t value, int32_t lo, int32_t hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

TTiffRgb CmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    return {Subtract(c, k), Subtract(m, k), Subtract(y, k)};
}

TTiffRgb LabToRgb(uint8_t l, int8_t a, int8_t b) {
    // TIFF keeps L* scaled by 255/100.
    const double lStar = l * 100.0 / 255.0;
    const double fy = (lStar + 16.0) / 116.0;
    double x, y, z;
    // The cube formula applies above L* 7.9996; below it, the linear segment does. L 10 gives L* ≈
    // 3.92 and Y ≈ 0.0043.
    if (lStar >= 7.9996) {
        const double fx = a / 500.0 + fy;
        const double fz = fy - b / 200.0;
        x = fx * fx * fx;
        y = fy * fy * fy;
        z = fz * fz * fz;
    } else {
        y = lStar / 903.3;
        x = a / 3893.5 + y;
        z = y - b / 1557.4;
    }
    return {ToByte((2.998 * x - 1.458 * y - 0.541 * z) * 255.0),
            ToByte((-0.952 * x + 1.893 * y + 0.059 * z) * 255.0),
            ToByte((0.099 * x - 0.198 * y + 1.099 * z) * 255.0)};
}

void Copy16To8(const uint8_t* source, uint8_t* dest, int64_t pixels, int channels, int outChannels,
               bool bigEndian, bool swapFirstAndThird) {
    // The offset of the high byte is 0 in big-endian samples and 1 in little-endian ones. The
    // big-endian bytes 0x12 0x34 therefore keep 0x12.
    const int high = bigEndian ? 0 : 1;
    for (int64_t p = 0; p < pixels; ++p) {
        const uint8_t* in = source + p * channels * 2;
        uint8_t* out = dest + p * outChannels;
        for (int c = 0; c < outChannels; ++c) out[c] = in[2 * c + high];
        // The swap happens after the samples are copied, turning R, G, B into the bitmap's B, G,
        // R.
        if (swapFirstAndThird && outChannels >= 3) {
            const uint8_t t = out[0];
            out[0] = out[2];
            out[2] = t;
        }
    }
}
