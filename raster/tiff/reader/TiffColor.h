#pragma once
// Colour conversions of the TIFF reader, from 8-bit samples to 8-bit red,
// green and blue.
#include <cstdint>

struct TTiffRgb {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    bool operator==(const TTiffRgb&) const = default;
};

// `value` limited to lo..hi.
int32_t ClampInt(int32_t value, int32_t lo, int32_t hi);

// Subtractive: red = 255 - (C + K), green = 255 - (M + K), blue = 255 - (Y + K),
// each 0 where the sum reaches 255.
TTiffRgb CmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k);

// CIE L*a*b* as TIFF stores it: L 0..255 for L* 0..100, a* and b* as signed
// bytes. L* = L * 100 / 255, fy = (L* + 16) / 116; above L* = 7.9996
// X = (a*/500 + fy)^3, Y = fy^3, Z = (fy - b*/200)^3, below it the linear
// segment Y = L*/903.3, X = a*/3893.5 + Y, Z = Y - b*/1557.4. Then
//   R = ( 2.998 X - 1.458 Y - 0.541 Z) * 255
//   G = (-0.952 X + 1.893 Y + 0.059 Z) * 255
//   B = ( 0.099 X - 0.198 Y + 1.099 Z) * 255
// each rounded (half to even) and limited to 0..255. No gamma is applied.
TTiffRgb LabToRgb(uint8_t l, int8_t a, int8_t b);

// Turns `pixels` pixels of `channels` 16-bit samples (in the file's byte
// order) into 8-bit ones by keeping each sample's high byte, writing
// `outChannels` (<= channels) of them per pixel with the first and third
// exchanged when `swapFirstAndThird` (RGB to the bitmap's BGR).
void Copy16To8(const uint8_t* source, uint8_t* dest, int64_t pixels, int channels, int outChannels,
               bool bigEndian, bool swapFirstAndThird);
