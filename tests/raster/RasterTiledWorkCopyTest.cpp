// The work copy of a changeable tiled TIFF read block by block: it must hold
// the pixels the raster shows through its blocks (and, for an upright image,
// those libtiff decodes from the whole file), in a bit count a BMP holds as
// they are. The usual scan layouts are decoded straight into the copy's
// rows, the others through the blocks; 16-bit samples and palettes, which a
// copy at the file's own bit count could not take (or took as greys), get
// a 24-bit or 8-bit grey copy.
#include "raster/Raster.h"

#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/TiffLayoutFiles.h"
#include "tests/raster/TiffTestFiles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tifflayout;

namespace {

struct TCase {
    TLayout Layout;
    int CopyBits;  // the work copy's bit count
};

// Tiles of 64 pixels: the right and bottom tiles reach beyond the image.
TLayout Tiled(TLayout l) {
    l.Tile = 64;
    return l;
}

const TCase kCases[] = {
    {Tiled({.Name = "JpegYCbCr", .Photometric = PHOTOMETRIC_YCBCR, .Compression = COMPRESSION_JPEG}), 24},
    {Tiled({.Name = "RgbLzw"}), 24},
    {Tiled({.Name = "RgbNoneBigEndian", .BigEndian = true, .Compression = COMPRESSION_NONE}), 24},
    {Tiled({.Name = "GreyDeflate", .Photometric = PHOTOMETRIC_MINISBLACK, .Compression = COMPRESSION_ADOBE_DEFLATE}),
     8},
    {Tiled({.Name = "GreyMinIsWhite", .Photometric = PHOTOMETRIC_MINISWHITE}), 8},
    {Tiled({.Name = "Rgb16Bit", .Bits = 16}), 24},
    {Tiled({.Name = "Grey16Bit", .Photometric = PHOTOMETRIC_MINISBLACK, .Bits = 16}), 8},
    {Tiled({.Name = "Palette", .Photometric = PHOTOMETRIC_PALETTE}), 24},
    {Tiled({.Name = "RgbaAlpha", .Alpha = true}), 32},
    {Tiled({.Name = "RgbBottomLeft", .Orientation = ORIENTATION_BOTLEFT}), 24},
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Layout.Name; }

class RasterTiledWorkCopy : public rastertest::RasterFixture, public ::testing::WithParamInterface<TCase> {};

// The value GetPixel gives for an RGBA pixel in a copy of `bits`.
uint32_t Expected(uint32_t rgba, int bits) { return bits == 8 ? rgba & 0xFF : rgba & 0xFFFFFF; }

TEST_P(RasterTiledWorkCopy, HoldsThePixelsTheBlocksShow) {
    const TCase& c = GetParam();
    const std::string f = File("tiled.tif");
    WriteLayout(f, c.Layout);
    const std::vector<uint32_t> decoded = tifftest::DecodeRgba(f);
    ASSERT_EQ(decoded.size(), size_t(c.Layout.Width) * size_t(c.Layout.Height));

    TRaster blocks;
    blocks.LoadFromFile(f);
    ASSERT_TRUE(blocks.Tiled());
    ASSERT_FALSE(blocks.IsFullInMemory());
    TRaster copy;
    copy.SetReadOnly(false);
    copy.LoadFromFile(f);
    ASSERT_TRUE(copy.WorkCopy());
    EXPECT_EQ(copy.FileType(), ftBmp);
    EXPECT_EQ(copy.BitCount(), c.CopyBits);
    ASSERT_EQ(copy.Width(), c.Layout.Width);
    ASSERT_EQ(copy.Height(), c.Layout.Height);

    const bool upright = c.Layout.Orientation == ORIENTATION_TOPLEFT;
    int wrong = 0;
    for (int y = 0; y < c.Layout.Height && wrong < 5; ++y)
        for (int x = 0; x < c.Layout.Width && wrong < 5; ++x) {
            const uint32_t shown = Expected(blocks.GetPixel(x, y), c.CopyBits);
            const uint32_t got = copy.GetPixel(x, y);
            const uint32_t libtiff = Expected(decoded[size_t(y) * size_t(c.Layout.Width) + size_t(x)], c.CopyBits);
            if (got != shown || (upright && got != libtiff)) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << ", the blocks show " << shown
                              << ", libtiff decodes " << libtiff;
            }
        }
    copy.Close();
    blocks.Close();
    EXPECT_TRUE(TempFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, RasterTiledWorkCopy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& info) {
                             return std::string(info.param.Layout.Name);
                         });

}  // namespace
