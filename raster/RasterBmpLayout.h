#pragma once
// The layout of a BMP file as the raster reads it: the two headers, checked
// field by field against sane limits and against the file's length before
// anything is sized from them.
//
// What is accepted: "BM", a 40-byte BITMAPINFOHEADER, a bottom-up image
// (positive height) of 1..kMaxRasterSide pixels each way, 1, 4, 8, 16, 24
// or 32 bits per pixel, and compression 0 (none), 3 (bit fields, 16 and 32
// bits; a 16-bit file must be 5-5-5 or 5-6-5), 1 (RLE8, 8 bits) or 2 (RLE4,
// 4 bits). The pixel data must start after the colour table and lie wholly
// inside the file. RLE data must follow the colour table directly (that is
// where the bitmap reader looks for it).
#include "raster/dib/DIBPixelFormat.h"

#include <cstdint>
#include <string>

inline constexpr int32_t kBmpFileHeaderSize = 14;
inline constexpr int32_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitFields = 3;

// The largest RLE image the raster decodes into memory (it is held whole).
inline constexpr int64_t kMaxRleImageBytes = int64_t{1} << 30;

struct TBmpLayout {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t BitCount = 0;
    uint32_t Compression = kBiRgb;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    // Bytes per padded pixel row: ((BitCount x Width + 31) div 32) x 4.
    int32_t Stride = 0;
    // File offset of the bottom pixel row (bfOffBits).
    int64_t DataOffset = 0;
    // Used colour-table entries (0..256) and where they start in the file.
    int32_t ColorCount = 0;
    int64_t ColorTableOffset = 0;
    // Layout of 16-bit pixels (5-5-5 unless bit fields say 5-6-5); 8-8-8
    // for every other bit count.
    TDIBPixelFormat PixelFormat = PixelFormat888();

    bool IsRle() const { return Compression == kBiRle8 || Compression == kBiRle4; }
    // Bytes of the uncompressed pixel rows.
    int64_t ImageSize() const { return int64_t{Stride} * Height; }
};

// Parses the headers from the first bytes of a file of `fileSize` bytes
// (`count` of them are given: 14 + 40, plus 12 mask bytes when present).
// Raises Exception "Неизвестный формат файла" when the file is not a BMP,
// "Неподдерживаемый BMP формат" when it is one the raster does not read or
// when its header claims more than the file holds, and "Не могу загрузить
// изображение в память" for an RLE image too large to hold whole.
TBmpLayout ParseBmpLayout(const uint8_t* bytes, int64_t count, int64_t fileSize);

// Bytes per padded BMP row of `width` pixels at `bitCount` bits.
int64_t BmpStride(int64_t width, int32_t bitCount);
