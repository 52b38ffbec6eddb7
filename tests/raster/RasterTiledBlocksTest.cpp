// The blocks of a tiled TIFF read block by block hold, byte for byte, what
// libtiff's RGBA tile reading gives with red and blue swapped: the pixels
// with an alpha of 255, and zeros past the image's right and bottom edges.
// The usual scan layouts are decoded without libtiff's RGBA conversion, the
// others through it; both must give the same bytes.
#include "raster/Raster.h"

#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/TiffLayoutFiles.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <vector>

using namespace tifflayout;

namespace {

// Tiles of 64 pixels: the right and bottom tiles reach beyond the image.
TLayout Tiled(TLayout l) {
    l.Tile = 64;
    return l;
}

const TLayout kLayouts[] = {
    Tiled({.Name = "JpegYCbCr", .Photometric = PHOTOMETRIC_YCBCR, .Compression = COMPRESSION_JPEG}),
    Tiled({.Name = "RgbLzw"}),
    Tiled({.Name = "GreyDeflate", .Photometric = PHOTOMETRIC_MINISBLACK, .Compression = COMPRESSION_ADOBE_DEFLATE}),
    Tiled({.Name = "GreyJpeg", .Photometric = PHOTOMETRIC_MINISBLACK, .Compression = COMPRESSION_JPEG}),
    Tiled({.Name = "GreyMinIsWhite", .Photometric = PHOTOMETRIC_MINISWHITE}),
    Tiled({.Name = "Grey16Bit", .Photometric = PHOTOMETRIC_MINISBLACK, .Bits = 16}),
};

class RasterTiledBlocks : public rastertest::RasterFixture, public ::testing::WithParamInterface<TLayout> {};

TEST_P(RasterTiledBlocks, HoldTheBytesOfLibtiffsRgbaTiles) {
    const TLayout& l = GetParam();
    const std::string f = File("tiled.tif");
    WriteLayout(f, l);
    TIFF* tif = TIFFOpen(f.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    TRaster raster;
    raster.LoadFromFile(f);
    ASSERT_TRUE(raster.Tiled());
    ASSERT_FALSE(raster.WorkCopy());
    std::vector<uint32_t> rgba(64 * 64);
    int wrong = 0;
    for (int32_t top = 0; top < l.Height; top += 64)
        for (int32_t left = 0; left < l.Width; left += 64) {
            SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top));
            ASSERT_TRUE(TIFFReadRGBATile(tif, uint32_t(left), uint32_t(top), rgba.data()));
            TDIB& block = raster.GetBlock({left, top}).Bitmap;
            ASSERT_EQ(block.BitCount(), 32);
            ASSERT_EQ(block.Width(), 64);
            ASSERT_EQ(block.Height(), 64);
            // Both bottom-up, rows of 64 words; R, G, B, A against B, G, R, A.
            const auto* bytes = reinterpret_cast<const uint8_t*>(rgba.data());
            const uint8_t* got = block.PBits();
            for (size_t i = 0; i < rgba.size() && wrong < 5; ++i) {
                const uint8_t* want = bytes + 4 * i;
                const uint8_t* have = got + 4 * i;
                if (have[0] != want[2] || have[1] != want[1] || have[2] != want[0] || have[3] != want[3])
                    ADD_FAILURE() << "word " << i << ++wrong;
            }
        }
    TIFFClose(tif);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RasterTiledBlocks, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<TLayout>& info) { return std::string(info.param.Name); });

}  // namespace
