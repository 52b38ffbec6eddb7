// The pixels a JPEG opens to and the pictures drawn at the reducing zooms,
// pinned: JPEG files of every layout (chroma subsampled 2 x 2, 2 x 1 or
// not, stored as R, G, B, grey, CMYK, progressive, with restart markers,
// odd sizes) open to the bitmaps whose hashes are below, and a set of
// scan-like images held whole and in blocks draws the pictures below at
// 1/2 .. 1/16 (zooming out step by step, where each zoom reuses the one
// before; jumping straight to a coarse zoom; a part of the image at an
// offset).
//
// The pins are the pixels of the plain way: a JPEG's bitmap is libjpeg's
// R, G, B rows with red and blue exchanged, and a reduced picture is the
// whole image reduced at once, each painter pixel the average of the area
// it shows. Decoding straight into B, G, R and making the pictures tile by
// tile, as the raster does, must give them to the pixel. The JPEG pixels
// depend on libjpeg-turbo as Debian 12 ships it: a library upgrade that
// changes them shows here first.
#include "raster/Raster.h"

#include "tests/raster/JpegTestFiles.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/ScanPixels.h"
#include "tests/raster/TiffTestFiles.h"

#include <QImage>
#include <QPainter>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using rastertest::ScanPixel;
using rastertest::THash;

struct TJpegCase {
    const char* Name;
    jpegtest::TJpegSpec Spec;
};

jpegtest::TJpegSpec Spec(int w, int h, int components, int hs, int vs) {
    jpegtest::TJpegSpec s;
    s.Width = w, s.Height = h, s.Components = components, s.HSampling = hs, s.VSampling = vs;
    return s;
}

const std::vector<TJpegCase>& JpegCases() {
    static const std::vector<TJpegCase> cases = [] {
        std::vector<TJpegCase> c = {
            {"colour-420", Spec(1103, 301, 3, 2, 2)}, {"colour-422", Spec(1103, 301, 3, 2, 1)},
            {"colour-444", Spec(1103, 301, 3, 1, 1)}, {"grey", Spec(333, 257, 1, 1, 1)},
            {"cmyk", Spec(257, 129, 4, 1, 1)},        {"one-pixel", Spec(1, 1, 3, 2, 2)},
            {"odd-small", Spec(17, 9, 3, 2, 2)},
        };
        TJpegCase rgb{"stored-rgb", Spec(701, 150, 3, 1, 1)};
        rgb.Spec.StoredRgb = true;
        TJpegCase progressive{"progressive-420", Spec(1103, 301, 3, 2, 2)};
        progressive.Spec.Progressive = true;
        TJpegCase restarts{"restarts-420", Spec(1103, 301, 3, 2, 2)};
        restarts.Spec.RestartRows = 3;
        c.insert(c.end(), {rgb, progressive, restarts});
        return c;
    }();
    return cases;
}

// The image's pixel bytes, row by row, with its size and bit count.
uint64_t BitmapHash(TDIB& bitmap) {
    THash hash;
    hash.Add32(static_cast<uint32_t>(bitmap.Width()));
    hash.Add32(static_cast<uint32_t>(bitmap.Height()));
    hash.Add32(static_cast<uint32_t>(bitmap.BitCount()));
    const size_t bytes = (static_cast<size_t>(bitmap.Width()) * size_t(bitmap.BitCount()) + 7) / 8;
    for (int32_t y = 0; y < bitmap.Height(); ++y) hash.Add(bitmap.ScanLineReadOnly(y), bytes);
    return hash.Value;
}

uint64_t ImageHash(const QImage& image) {
    THash hash;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) hash.Add32(image.pixel(x, y));
    return hash.Value;
}

// The pictures of one raster: zoom index and the raster rectangle drawn.
struct TDraw {
    uint8_t Zoom;
    TRect Rect;  // Right -1: the whole image
    int32_t X, Y;
};

uint64_t Drawn(TRaster& raster, const TDraw& d) {
    raster.SetZoom(d.Zoom);
    TRect r = d.Rect.Right < 0 ? TRect{0, 0, raster.Width() - 1, raster.Height() - 1} : d.Rect;
    const int64_t w = ZoomCeil(int64_t{r.Right} - r.Left + 1, d.Zoom) + d.X + 2;
    const int64_t h = ZoomCeil(int64_t{r.Bottom} - r.Top + 1, d.Zoom) + d.Y + 2;
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    image.fill(0xFF123456u);
    QPainter painter(&image);
    raster.Draw(painter, r, d.X, d.Y);
    painter.end();
    return ImageHash(image);
}

// Zooming out step by step, each zoom from the one before; then, on a raster
// opened afresh, the coarsest zoom straight from the image, 1/4 after it,
// and parts at an offset.
const std::vector<std::vector<TDraw>> kDrawSequences = {
    {{3, {0, 0, -1, 0}, 0, 0}, {2, {0, 0, -1, 0}, 0, 0}, {1, {0, 0, -1, 0}, 0, 0}, {0, {0, 0, -1, 0}, 0, 0}},
    {{0, {0, 0, -1, 0}, 0, 0}, {2, {0, 0, -1, 0}, 0, 0}, {1, {37, 21, 700, 250}, 5, 3}, {3, {100, 7, 260, 99}, 2, 1}},
};

enum class THeld { Whole, Blocks };

struct TDrawSource {
    const char* Name;
    THeld Held;
    std::function<void(const std::string& path)> Write;
    const char* Extension;
};

void WriteBmp(const std::string& path, int32_t w, int32_t h, uint16_t bits) {
    rastertest::BmpSpec spec;
    spec.Width = w;
    spec.Height = h;
    spec.BitCount = bits;
    spec.XPelsPerMeter = spec.YPelsPerMeter = 11811;
    spec.Pixel = [bits](int32_t x, int32_t y) {
        uint8_t rgb[3];
        ScanPixel(x, y, rgb);
        if (bits == 8)  // map colour classes with a shade each, not a grey ramp
            return static_cast<uint32_t>((rgb[2] < 200 ? 64 : 0) + (rgb[0] < 100 ? 128 : 0) + (rgb[1] & 63));
        return uint32_t{rgb[0]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]} << 16;
    };
    rastertest::WriteFile(path, rastertest::MakeBmp(spec));
}

void WriteTiledTiff(const std::string& path) {
    tifftest::TTiffSpec spec;
    spec.Width = 600;
    spec.Height = 300;
    spec.TileSize = 128;
    spec.Compression = COMPRESSION_NONE;
    spec.Pixel = [](int x, int y, uint8_t rgb[3]) { ScanPixel(x, y, rgb); };
    tifftest::WriteTiff(path, spec);
}

const std::vector<TDrawSource>& DrawSources() {
    static const std::vector<TDrawSource> sources = {
        {"jpeg-colour", THeld::Whole, [](const std::string& p) { jpegtest::WriteJpeg(p, Spec(1103, 301, 3, 2, 2)); },
         ".jpg"},
        {"jpeg-grey", THeld::Whole, [](const std::string& p) { jpegtest::WriteJpeg(p, Spec(333, 257, 1, 1, 1)); },
         ".jpg"},
        {"bmp24-whole", THeld::Whole, [](const std::string& p) { WriteBmp(p, 1100, 300, 24); }, ".bmp"},
        {"bmp32-whole", THeld::Whole, [](const std::string& p) { WriteBmp(p, 97, 61, 32); }, ".bmp"},
        {"palette8-whole", THeld::Whole, [](const std::string& p) { WriteBmp(p, 257, 129, 8); }, ".bmp"},
        {"tiff-whole", THeld::Whole, WriteTiledTiff, ".tif"},
        {"bmp24-bands", THeld::Blocks, [](const std::string& p) { WriteBmp(p, 1100, 300, 24); }, ".bmp"},
        {"tiff-tiles", THeld::Blocks, WriteTiledTiff, ".tif"},
    };
    return sources;
}

// "case" -> hash.
const std::map<std::string, uint64_t> kPinned = {
    {"open/colour-420", 0xeef1f3368b1cbb11ull},
    {"open/colour-422", 0x9397102f7ed0d90full},
    {"open/colour-444", 0x8990e616bd9180d9ull},
    {"open/grey", 0xa3e88cd3fb695e9bull},
    {"open/cmyk", 0xa99bb69d235b1dadull},
    {"open/one-pixel", 0xd2f5e85b4fab18dfull},
    {"open/odd-small", 0xede789fdf6e81822ull},
    {"open/stored-rgb", 0x8e1b270d289ed8f9ull},
    {"open/progressive-420", 0xeef1f3368b1cbb11ull},
    {"open/restarts-420", 0xeef1f3368b1cbb11ull},
    {"draw/jpeg-colour/0.0", 0x2fafd690d42a2829ull},
    {"draw/jpeg-colour/0.1", 0xae2660c220e4b9acull},
    {"draw/jpeg-colour/0.2", 0x8e8f17e7f7b85b1full},
    {"draw/jpeg-colour/0.3", 0xbecd62d4ec51f65aull},
    {"draw/jpeg-colour/1.0", 0xa8512329b840bb85ull},
    {"draw/jpeg-colour/1.1", 0xfdb2b83a490019abull},
    {"draw/jpeg-colour/1.2", 0x5e4264ccfcaf1c28ull},
    {"draw/jpeg-colour/1.3", 0xf7349e2d5ac38340ull},
    {"draw/jpeg-grey/0.0", 0x0c86a93253713237ull},
    {"draw/jpeg-grey/0.1", 0xb602e638459a3a9full},
    {"draw/jpeg-grey/0.2", 0x327a04308efcc8c7ull},
    {"draw/jpeg-grey/0.3", 0xad55ebaba6e36172ull},
    {"draw/jpeg-grey/1.0", 0xd8d53f597ec686f5ull},
    {"draw/jpeg-grey/1.1", 0x652f910be47880d8ull},
    {"draw/jpeg-grey/1.2", 0x77729d05e6e4f9beull},
    {"draw/jpeg-grey/1.3", 0xe5f4f4a0d47cc465ull},
    {"draw/bmp24-whole/0.0", 0x3635672198eeb232ull},
    {"draw/bmp24-whole/0.1", 0x241a4f0bb881e1cdull},
    {"draw/bmp24-whole/0.2", 0xba30b288c552b195ull},
    {"draw/bmp24-whole/0.3", 0xb975eca6a4ea6e29ull},
    {"draw/bmp24-whole/1.0", 0x80e4eb5e481e4bfdull},
    {"draw/bmp24-whole/1.1", 0xacb240bdc60ead5eull},
    {"draw/bmp24-whole/1.2", 0x820e1b3ae517ebdcull},
    {"draw/bmp24-whole/1.3", 0x90ad1fc1d1c079f3ull},
    {"draw/bmp32-whole/0.0", 0x370f10a209f12a12ull},
    {"draw/bmp32-whole/0.1", 0xf2101f0e8e62d7ffull},
    {"draw/bmp32-whole/0.2", 0xdfe014232bfbef63ull},
    {"draw/bmp32-whole/0.3", 0x58551e349d8156faull},
    {"draw/bmp32-whole/1.0", 0x27835ac33bfdb1d4ull},
    {"draw/bmp32-whole/1.1", 0x0b0a0696dbba2552ull},
    {"draw/bmp32-whole/1.2", 0xaa1e01c6d862b071ull},
    {"draw/bmp32-whole/1.3", 0xdadb782f287f242dull},
    {"draw/palette8-whole/0.0", 0x1adf1a6b020a19a2ull},
    {"draw/palette8-whole/0.1", 0x03164152ff501fdcull},
    {"draw/palette8-whole/0.2", 0xccebfcfd8abd729aull},
    {"draw/palette8-whole/0.3", 0x377b12b9d694c7aaull},
    {"draw/palette8-whole/1.0", 0x34d3c09fd522b1dfull},
    {"draw/palette8-whole/1.1", 0x9e4c1fe85f9ef207ull},
    {"draw/palette8-whole/1.2", 0x0163f90964e0cda0ull},
    {"draw/palette8-whole/1.3", 0xa64fcea569756673ull},
    {"draw/tiff-whole/0.0", 0x86697d7e2c9b50b4ull},
    {"draw/tiff-whole/0.1", 0xf558ccb1a0f7e18full},
    {"draw/tiff-whole/0.2", 0x792e9c6d1a2a3918ull},
    {"draw/tiff-whole/0.3", 0x221562f0e1b27dd4ull},
    {"draw/tiff-whole/1.0", 0x843c118708f6d388ull},
    {"draw/tiff-whole/1.1", 0x553dc03ad2a3c2b1ull},
    {"draw/tiff-whole/1.2", 0x3de3cd090d0f5e65ull},
    {"draw/tiff-whole/1.3", 0x90ad1fc1d1c079f3ull},
    {"draw/bmp24-bands/0.0", 0x3635672198eeb232ull},
    {"draw/bmp24-bands/0.1", 0x241a4f0bb881e1cdull},
    {"draw/bmp24-bands/0.2", 0xba30b288c552b195ull},
    {"draw/bmp24-bands/0.3", 0xb975eca6a4ea6e29ull},
    {"draw/bmp24-bands/1.0", 0x80e4eb5e481e4bfdull},
    {"draw/bmp24-bands/1.1", 0xacb240bdc60ead5eull},
    {"draw/bmp24-bands/1.2", 0x820e1b3ae517ebdcull},
    {"draw/bmp24-bands/1.3", 0x90ad1fc1d1c079f3ull},
    {"draw/tiff-tiles/0.0", 0x86697d7e2c9b50b4ull},
    {"draw/tiff-tiles/0.1", 0xf558ccb1a0f7e18full},
    {"draw/tiff-tiles/0.2", 0x792e9c6d1a2a3918ull},
    {"draw/tiff-tiles/0.3", 0x221562f0e1b27dd4ull},
    {"draw/tiff-tiles/1.0", 0x843c118708f6d388ull},
    {"draw/tiff-tiles/1.1", 0x553dc03ad2a3c2b1ull},
    {"draw/tiff-tiles/1.2", 0x3de3cd090d0f5e65ull},
    {"draw/tiff-tiles/1.3", 0x90ad1fc1d1c079f3ull},
};

class RasterPicturePin : public rastertest::RasterFixture {
protected:
    void Check(const std::string& key, uint64_t got) {
        const auto pinned = kPinned.find(key);
        if (pinned != kPinned.end() && pinned->second == got) return;
        char line[160];
        std::snprintf(line, sizeof line, "    {\"%s\", 0x%016" PRIx64 "ull},\n", key.c_str(), got);
        renewed_ += line;
        ADD_FAILURE() << key << " gives 0x" << std::hex << got;
    }
    void TearDown() override {
        if (!renewed_.empty()) std::printf("Hashes now:\n%s", renewed_.c_str());
        RasterFixture::TearDown();
    }

    std::string renewed_;
};

TEST_F(RasterPicturePin, JpegsOpenToThePinnedPixels) {
    for (const TJpegCase& c : JpegCases()) {
        const std::string path = File(std::string(c.Name) + ".jpg");
        jpegtest::WriteJpeg(path, c.Spec);
        TRaster raster;
        raster.LoadFromFile(path);
        ASSERT_TRUE(raster.IsFullInMemory()) << c.Name;
        Check(std::string("open/") + c.Name, BitmapHash(raster.LoadFullImage()));
    }
}

TEST_F(RasterPicturePin, ReducedPicturesKeepTheirPixels) {
    for (const TDrawSource& source : DrawSources()) {
        const std::string path = File(std::string(source.Name) + source.Extension);
        source.Write(path);
        for (size_t s = 0; s < kDrawSequences.size(); ++s) {
            TRaster raster;
            raster.SetFullInMemory(source.Held == THeld::Whole);
            raster.LoadFromFile(path);
            ASSERT_EQ(raster.IsFullInMemory(), source.Held == THeld::Whole) << source.Name;
            for (size_t i = 0; i < kDrawSequences[s].size(); ++i)
                Check(std::string("draw/") + source.Name + "/" + std::to_string(s) + "." + std::to_string(i),
                      Drawn(raster, kDrawSequences[s][i]));
        }
    }
}

}  // namespace
