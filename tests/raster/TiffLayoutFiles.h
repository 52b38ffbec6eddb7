#pragma once
// TIFF files of any layout a scan may come in (strips or tiles, one strip
// or many, any codec libtiff writes, predictor, interleaved or separate
// planes, grey, palette, bilevel, 16 bits, alpha, orientation, byte order),
// written with libtiff from a picture that looks like a scanned map sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <tiffio.h>
#include <vector>

namespace tifflayout {

// A scanned map sheet in miniature: paper with grain, the grid lines of the
// sheet, lines of lettering and a blue band of water.
inline void ScanPixel(int x, int y, uint8_t rgb[3]) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const int grain = int(h % 13) - 6;
    int r = 236 + grain, g = 229 + grain, b = 212 + grain;
    if (x % 50 < 2 || y % 40 < 2) {
        r = g = b = 45 + grain;
    } else if (y % 40 > 12 && y % 40 < 19 && (x / 4 + y / 6) % 5 != 0 && (x / 23) % 3 == 1) {
        r = g = b = 70 + grain;
    } else if (x > y / 2 + 40 && x < y / 2 + 90) {
        r = 120 + grain, g = 168 + grain, b = 214 + grain;
    }
    rgb[0] = uint8_t(std::clamp(r, 0, 255));
    rgb[1] = uint8_t(std::clamp(g, 0, 255));
    rgb[2] = uint8_t(std::clamp(b, 0, 255));
}

struct TLayout {
    const char* Name;
    bool BigEndian = false;
    int Width = 300;
    int Height = 200;
    uint16_t Photometric = PHOTOMETRIC_RGB;
    int Bits = 8;
    bool Alpha = false;
    uint16_t Compression = COMPRESSION_LZW;
    uint16_t Predictor = PREDICTOR_NONE;
    uint16_t Planar = PLANARCONFIG_CONTIG;
    uint32_t RowsPerStrip = 16;  // 0: the whole image in one strip
    uint32_t Tile = 0;           // square tiles of this side instead of strips
    uint16_t Orientation = ORIENTATION_TOPLEFT;
};

// Test names show the layout's name.
inline void PrintTo(const TLayout& l, std::ostream* os) { *os << l.Name; }

inline int ColourSamples(const TLayout& l) {
    return l.Photometric == PHOTOMETRIC_RGB || l.Photometric == PHOTOMETRIC_YCBCR ? 3 : 1;
}

// The samples of pixel (x, y) of the picture as the file stores them (the
// colour samples, then alpha), scaled to the layout's bits.
inline std::array<uint32_t, 4> Samples(const TLayout& l, int x, int y) {
    uint8_t rgb[3];
    ScanPixel(x, y, rgb);
    const uint32_t grey = (rgb[0] + rgb[1] + rgb[2]) / 3;
    std::array<uint32_t, 4> s{rgb[0], rgb[1], rgb[2], 0};
    if (l.Photometric == PHOTOMETRIC_MINISBLACK || l.Photometric == PHOTOMETRIC_PALETTE) s[0] = grey;
    if (l.Photometric == PHOTOMETRIC_MINISWHITE) s[0] = 255 - grey;
    if (l.Alpha) s[size_t(ColourSamples(l))] = x % 3 == 0 ? 255 : 200;
    for (uint32_t& v : s) {
        if (l.Bits == 16) v = v * 257;
        if (l.Bits == 1) v = v >= 128 ? 1 : 0;
    }
    return s;
}

// Packs rows [y0, y0 + rows) of columns [x0, x0 + w) of plane `plane` (-1:
// all samples interleaved) as the file stores them; pixels beyond the
// picture are zero.
inline std::vector<uint8_t> Pack(const TLayout& l, int x0, int y0, int w, int rows, int plane) {
    const int perPixel = plane < 0 ? ColourSamples(l) + (l.Alpha ? 1 : 0) : 1;
    const size_t rowBytes = (size_t(w) * perPixel * l.Bits + 7) / 8;
    std::vector<uint8_t> out(rowBytes * rows, 0);
    const bool plainBytes =
        l.Bits == 8 && !l.Alpha && (l.Photometric == PHOTOMETRIC_RGB || l.Photometric == PHOTOMETRIC_MINISBLACK);
    for (int r = 0; r < rows; ++r) {
        uint8_t* row = out.data() + r * rowBytes;
        if (plainBytes) {  // the large images: straight from the picture
            const int y = y0 + r;
            for (int c = 0; c < w && x0 + c < l.Width && y < l.Height; ++c) {
                uint8_t rgb[3];
                ScanPixel(x0 + c, y, rgb);
                if (perPixel == 3)
                    std::memcpy(row + 3 * c, rgb, 3);
                else if (l.Photometric == PHOTOMETRIC_RGB)
                    row[c] = rgb[plane];
                else
                    row[c] = uint8_t((rgb[0] + rgb[1] + rgb[2]) / 3);
            }
            continue;
        }
        size_t bit = 0;
        for (int c = 0; c < w; ++c) {
            const int x = x0 + c, y = y0 + r;
            if (x >= l.Width || y >= l.Height) break;  // beyond the picture: zero
            const std::array<uint32_t, 4> s = Samples(l, x, y);
            for (int k = 0; k < perPixel; ++k, bit += size_t(l.Bits)) {
                const uint32_t v = s[size_t(plane < 0 ? k : plane)];
                if (l.Bits == 8) {
                    row[bit / 8] = uint8_t(v);
                } else if (l.Bits == 1) {
                    if (v) row[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                } else {
                    const auto v16 = uint16_t(v);
                    std::memcpy(row + bit / 8, &v16, 2);  // libtiff takes native order
                }
            }
        }
    }
    return out;
}

inline void WriteLayout(const std::string& path, const TLayout& l) {
    TIFF* tif = TIFFOpen(path.c_str(), l.BigEndian ? "wb" : "wl");
    ASSERT_NE(tif, nullptr);
    const int samples = ColourSamples(l) + (l.Alpha ? 1 : 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(l.Width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(l.Height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.Bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.Planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.Compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, l.Orientation);
    if (l.Predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, l.Predictor);
    if (l.Alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (l.Photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.Photometric);
    }
    if (l.Photometric == PHOTOMETRIC_PALETTE) {
        // A palette that is no grey ramp: the colours must come from it.
        std::vector<uint16_t> red(256), green(256), blue(256);
        for (int i = 0; i < 256; ++i) {
            red[size_t(i)] = uint16_t(i * 257);
            green[size_t(i)] = uint16_t((255 - i) * 257);
            blue[size_t(i)] = uint16_t((i * 7 % 256) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    const int planes = l.Planar == PLANARCONFIG_SEPARATE ? samples : 1;
    if (l.Tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.Tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, l.Tile);
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < l.Height; y += int(l.Tile))
                for (int x = 0; x < l.Width; x += int(l.Tile)) {
                    std::vector<uint8_t> tile = Pack(l, x, y, int(l.Tile), int(l.Tile), planes > 1 ? p : -1);
                    ASSERT_GE(TIFFWriteTile(tif, tile.data(), uint32_t(x), uint32_t(y), 0, uint16_t(p)), 0);
                }
    } else {
        const uint32_t rows = l.RowsPerStrip == 0 ? uint32_t(l.Height) : l.RowsPerStrip;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < l.Height; y += int(rows)) {
                const int n = std::min(int(rows), l.Height - y);
                std::vector<uint8_t> strip = Pack(l, 0, y, l.Width, n, planes > 1 ? p : -1);
                ASSERT_GE(TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, uint32_t(y), uint16_t(p)), strip.data(),
                                                tmsize_t(strip.size())),
                          0);
            }
    }
    TIFFClose(tif);
}

}  // namespace tifflayout
