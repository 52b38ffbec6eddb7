// TIFF files of every layout a scan may come in: the raster reads them band
// by band (into a work copy, or whole with FullInMemory) and must see the
// pixels libtiff itself decodes from the whole file, orientation included.
#include "raster/Raster.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "raster/RasterMessages.h"
#include "raster/tiff/TiffRowReader.h"
#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/TiffLayoutFiles.h"
#include "tests/raster/TiffTestFiles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tifftest;
using namespace tifflayout;

namespace {

class RasterTiffLayouts : public rastertest::RasterFixture, public ::testing::WithParamInterface<TLayout> {};

// Every pixel (every Step-th of large images) as libtiff decodes the whole
// file: colour copies hold its R, G, B; grey copies the grey level as the
// index of their grey table; images held whole its R, G, B too.
TEST_P(RasterTiffLayouts, PixelsAreThoseLibtiffDecodes) {
    const TLayout& l = GetParam();
    const std::string f = File("layout.tif");
    WriteLayout(f, l);
    int w = 0, h = 0;
    const std::vector<uint32_t> expected = DecodeRgba(f, &w, &h);
    ASSERT_EQ(w, l.Width);
    ASSERT_EQ(h, l.Height);
    const bool grey = l.Photometric == PHOTOMETRIC_MINISBLACK || l.Photometric == PHOTOMETRIC_MINISWHITE;
    // A large image goes through the same reader into either sink: its copy
    // alone is checked, on every 7th pixel.
    const bool large = l.Width * l.Height > 1000000;
    const int step = large ? 7 : 1;
    for (bool whole : {false, true}) {
        if (whole && large) continue;
        SCOPED_TRACE(whole ? "held whole" : "work copy");
        TRaster r;
        r.SetFullInMemory(whole);
        r.LoadFromFile(f);
        ASSERT_EQ(r.Width(), l.Width);
        ASSERT_EQ(r.Height(), l.Height);
        EXPECT_EQ(r.IsFullInMemory(), whole);
        EXPECT_EQ(r.WorkCopy(), !whole);
        if (!whole) {
            EXPECT_EQ(r.BitCount(), grey ? 8 : 24);
        }
        int wrong = 0;
        for (int y = 0; y < h && wrong < 5; y += step)
            for (int x = (y * 3) % step; x < w && wrong < 5; x += step) {
                const uint32_t rgba = expected[size_t(y) * size_t(w) + size_t(x)];
                const uint32_t want = grey && !whole ? rgba & 0xFF : rgba & 0xFFFFFF;
                const uint32_t got = r.GetPixel(x, y);
                if (got != want) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
                }
            }
        r.Close();
        EXPECT_TRUE(TempFiles().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RasterTiffLayouts,
    ::testing::Values(TLayout{.Name = "RgbLzwStrips"},
                      TLayout{.Name = "RgbNoneOneStrip", .Compression = COMPRESSION_NONE, .RowsPerStrip = 0},
                      TLayout{.Name = "RgbDeflateOneStripPredictor",
                              .Compression = COMPRESSION_ADOBE_DEFLATE,
                              .Predictor = PREDICTOR_HORIZONTAL,
                              .RowsPerStrip = 0},
                      TLayout{.Name = "RgbPackBitsBottomLeft", .Compression = COMPRESSION_PACKBITS,
                              .Orientation = ORIENTATION_BOTLEFT},
                      TLayout{.Name = "RgbJpegStrips", .Photometric = PHOTOMETRIC_YCBCR,
                              .Compression = COMPRESSION_JPEG, .RowsPerStrip = 16},
                      TLayout{.Name = "RgbSeparatePlanesTopRight", .Planar = PLANARCONFIG_SEPARATE,
                              .Orientation = ORIENTATION_TOPRIGHT},
                      TLayout{.Name = "RgbaAlpha", .Alpha = true, .RowsPerStrip = 7},
                      TLayout{.Name = "Rgb16Bit", .Bits = 16, .Compression = COMPRESSION_ADOBE_DEFLATE},
                      TLayout{.Name = "GreyLzwStrips", .Photometric = PHOTOMETRIC_MINISBLACK},
                      TLayout{.Name = "GreyMinIsWhiteOneStrip", .Photometric = PHOTOMETRIC_MINISWHITE,
                              .RowsPerStrip = 0},
                      TLayout{.Name = "BilevelFax4", .Photometric = PHOTOMETRIC_MINISWHITE, .Bits = 1,
                              .Compression = COMPRESSION_CCITTFAX4, .RowsPerStrip = 0},
                      TLayout{.Name = "Palette", .Photometric = PHOTOMETRIC_PALETTE},
                      TLayout{.Name = "BigTilesBottomRight", .Width = 1200, .Height = 1100,
                              .Compression = COMPRESSION_ADOBE_DEFLATE, .Tile = 1088,
                              .Orientation = ORIENTATION_BOTRIGHT},
                      // One strip of over 16 MB: read row by row, by our own
                      // decoder or by libtiff's.
                      TLayout{.Name = "LargeOneStripPerPlaneLzwBottomRight", .Width = 2600, .Height = 2300,
                              .Predictor = PREDICTOR_HORIZONTAL, .Planar = PLANARCONFIG_SEPARATE,
                              .RowsPerStrip = 0, .Orientation = ORIENTATION_BOTRIGHT},
                      TLayout{.Name = "LargeOneStripGreyJpeg", .Width = 4300, .Height = 4000,
                              .Photometric = PHOTOMETRIC_MINISBLACK, .Compression = COMPRESSION_JPEG,
                              .RowsPerStrip = 0}),
    [](const ::testing::TestParamInfo<TLayout>& info) { return std::string(info.param.Name); });

}  // namespace
