#pragma once
// The 10000 x 8000 24-bit test image of the TIFF-saving and rotation
// benchmarks, in a scan-like pattern (paper with grain, map lines, a tinted
// area), written with the same pixels as an uncompressed BMP (for the
// raster) and as an uncompressed stripped TIFF (for the peer programs).
#include <tiffio.h>

#include "bench/BmpHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

constexpr int32_t kWidth = 10000;
constexpr int32_t kHeight = 8000;

// R, G, B of pixel (x, y).
inline void PixelAt(int32_t x, int32_t y, uint8_t rgb[3]) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    const int grain = static_cast<int>(h & 15) - 8;
    int v = 225 + grain;
    if (x % 250 < 3 || y % 250 < 3) v = 40;                      // grid lines
    if ((x / 7 + y / 5) % 97 == 0) v = 90;                       // contour-like strokes
    int r = v, g = v, b = v;
    if (x > 3000 && x < 6000 && y > 2000 && y < 5000) b = v - 60, g = v - 20;  // a tinted area
    rgb[0] = static_cast<uint8_t>(r < 0 ? 0 : r);
    rgb[1] = static_cast<uint8_t>(g < 0 ? 0 : g);
    rgb[2] = static_cast<uint8_t>(b < 0 ? 0 : b);
}

// Bottom-up BGR rows of a 24-bit BMP at 300 dpi.
inline void WriteBmp(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) std::abort();
    const int64_t stride = (int64_t{kWidth} * 3 + 3) / 4 * 4;
    WriteBmp24Header(f, kWidth, kHeight, 11814);
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    for (int32_t y = kHeight - 1; y >= 0; --y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t rgb[3];
            PixelAt(x, y, rgb);
            row[size_t(x) * 3] = rgb[2], row[size_t(x) * 3 + 1] = rgb[1], row[size_t(x) * 3 + 2] = rgb[0];
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    if (std::fclose(f) != 0) std::abort();
}

// Top-down RGB rows, 16 rows a strip, no compression.
inline void WriteTiff(const std::string& fileName) {
    TIFF* tif = TIFFOpen(fileName.c_str(), "w");
    if (!tif) std::abort();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) PixelAt(x, y, row.data() + size_t(x) * 3);
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) std::abort();
    }
    TIFFClose(tif);
}

}  // namespace bench
