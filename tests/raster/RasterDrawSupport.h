#pragma once
// Images for the zoom and drawing tests: a checkerboard of coloured 32-pixel
// cells (every view pixel at every zoom shows a single cell, so the expected
// picture is known exactly), tiled TIFFs with reduced-resolution subfiles
// (each subfile pixel the average of the full-resolution pixels it covers),
// and painting a raster into a QImage.
#include "core/OrientationFit.h"
#include "raster/Raster.h"

#include <QImage>
#include <QPainter>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace drawtest {

struct TRgb {
    int R = 0, G = 0, B = 0;
};
using TContent = std::function<TRgb(int32_t x, int32_t y)>;

constexpr int32_t kCell = 32;

// Neighbouring cells always differ in every channel's pattern.
inline TRgb Checker(int32_t x, int32_t y) {
    const int32_t cx = x / kCell, cy = y / kCell;
    return {40 + (cx * 53) % 200, 40 + (cy * 71) % 200, ((cx + cy) & 1) ? 230 : 20};
}

// Scan-like content with fine detail, for comparing drawing paths.
inline TRgb Photo(int32_t x, int32_t y) {
    const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
    const int grain = static_cast<int>((h >> 7) & 31) - 16;
    const int v = 128 + static_cast<int>(60 * std::sin(x / 23.0) * std::cos(y / 17.0)) + grain;
    return {std::clamp(v, 0, 255), std::clamp(v + x % 50, 0, 255), std::clamp(255 - v, 0, 255)};
}

// The average of `content` over raster pixels [x0, x0 + n) x [y0, y0 + n)
// inside a w x h image.
inline TRgb BoxAverage(const TContent& content, int32_t x0, int32_t y0, int32_t n, int32_t w, int32_t h) {
    int64_t r = 0, g = 0, b = 0, count = 0;
    for (int32_t y = y0; y < std::min(y0 + n, h); ++y)
        for (int32_t x = x0; x < std::min(x0 + n, w); ++x) {
            const TRgb c = content(x, y);
            r += c.R, g += c.G, b += c.B, ++count;
        }
    if (count == 0) return {};
    return {int((r + count / 2) / count), int((g + count / 2) / count), int((b + count / 2) / count)};
}

// A reduced-resolution subfile: 1 / Ratio of the image, in tiles of Tile.
struct TLevel {
    int32_t Ratio = 16;
    int32_t Tile = 16;
    uint16_t Compression = COMPRESSION_NONE;
};

// How the subfiles' pixels are made: the average of the full-resolution
// pixels each one covers, or (fast, for large images) the full-resolution
// pixel in the middle of its square.
enum class TLevelPixels { Average, Middle };

// Writes a tiled RGB TIFF of w x h in tiles of `tile` (uncompressed, or
// JPEG at quality 75), followed by the subfiles of `levels` (each w / ratio
// x h / ratio). `dpi` 0 writes no resolution.
inline void WritePyramidTiff(const std::string& path, int32_t w, int32_t h, int32_t tile,
                             const std::vector<TLevel>& levels, const TContent& content, float dpi = 0,
                             uint16_t compression = COMPRESSION_NONE,
                             TLevelPixels levelPixels = TLevelPixels::Average) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot create " + path);
    auto directory = [&](int32_t dw, int32_t dh, int32_t dt, uint32_t subfileType, uint16_t dirCompression,
                         const std::function<TRgb(int32_t, int32_t)>& pixel) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, subfileType);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(dw));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(dh));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, dirCompression);
        if (dirCompression == COMPRESSION_JPEG) {
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 75);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        } else {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        }
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(dt));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(dt));
        if (dpi > 0) {
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, double(dpi));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, double(dpi));
        }
        std::vector<uint8_t> buf(size_t(dt) * dt * 3);
        for (int32_t ty = 0; ty < dh; ty += dt)
            for (int32_t tx = 0; tx < dw; tx += dt) {
                std::fill(buf.begin(), buf.end(), uint8_t(0));
                for (int32_t y = 0; y < dt && ty + y < dh; ++y)
                    for (int32_t x = 0; x < dt && tx + x < dw; ++x) {
                        const TRgb c = pixel(tx + x, ty + y);
                        uint8_t* p = buf.data() + (size_t(y) * dt + x) * 3;
                        p[0] = uint8_t(c.R), p[1] = uint8_t(c.G), p[2] = uint8_t(c.B);
                    }
                TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, uint32_t(tx), uint32_t(ty), 0, 0), buf.data(),
                                     tmsize_t(buf.size()));
            }
        TIFFWriteDirectory(tif);
    };
    directory(w, h, tile, 0, compression, content);
    for (const TLevel& l : levels)
        directory(w / l.Ratio, h / l.Ratio, l.Tile, FILETYPE_REDUCEDIMAGE, l.Compression, [&](int32_t x, int32_t y) {
            if (levelPixels == TLevelPixels::Middle)
                return content(x * l.Ratio + l.Ratio / 2, y * l.Ratio + l.Ratio / 2);
            return BoxAverage(content, x * l.Ratio, y * l.Ratio, l.Ratio, w, h);
        });
    TIFFClose(tif);
}

inline constexpr QRgb kBackground = 0xFF010203u;

// A canvas of w x h filled with kBackground, with the raster drawn by `draw`.
inline QImage Paint(int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

inline int Distance(QRgb a, TRgb b) {
    return std::max({std::abs(qRed(a) - b.R), std::abs(qGreen(a) - b.G), std::abs(qBlue(a) - b.B)});
}

inline int Distance(QRgb a, QRgb b) {
    return Distance(a, TRgb{qRed(b), qGreen(b), qBlue(b)});
}

// Floor(v * z) and Floor(v / z) for zoom index zi, in doubles (exact for
// the powers of two of the zoom table).
inline int64_t Zoomed(double v, int zi) { return int64_t(std::floor(v * double(ZoomTable[size_t(zi)]))); }
inline int64_t Unzoomed(double v, int zi) { return int64_t(std::floor(v / double(ZoomTable[size_t(zi)]))); }

// Orients the raster (an image of w x h pixels) by O and gives it ground
// points at the pixel positions Pixels (plate map convention: pixel (c, r)
// covers [c, c + 1) x [r, r + 1)), made by the forward mapping.
inline void SetGroundPointsAt(TRaster& raster, int32_t w, int32_t h, const TPointsArray& pixels,
                              const TOrientation& o) {
    TLinearMap toPlate, toPixel;
    BuildPlateMaps(w, h, raster.TileWidth(), raster.TileHeight(), raster.XResolution(), toPlate, toPixel);
    TPointsArray ground;
    for (const TFloatPoint& p : pixels) {
        TFloatPoint plate, en;
        MapPoint(p, toPlate, plate);
        ApplyAffine(plate, en, o);
        ground.push_back({en.Y, en.X});  // northing, easting
    }
    raster.SetOrientation(o, ground);
}

}  // namespace drawtest
