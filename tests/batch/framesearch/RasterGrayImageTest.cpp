// The frame search's view of a raster reads rows in pieces and keeps a
// bounded number of them; whatever it reads and drops, it must give what the
// raster gives pixel by pixel.
#include "batch/framesearch/RasterGrayImage.h"

#include "raster/Raster.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/support/TempDir.h"
#include "tools/ScanWriters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A BMP three pieces wide (512 columns to a piece), held in bands.
std::string WriteScan(const TempDir& dir, uint16_t bits) {
    rastertest::BmpSpec spec;
    spec.Width = 1100;
    spec.Height = 30;
    spec.BitCount = bits;
    spec.Pixel = [bits](int32_t x, int32_t y) { return rastertest::Pattern(x, y, bits); };
    rastertest::WriteFile(dir.File("s.bmp"), rastertest::MakeBmp(spec));
    return dir.File("s.bmp");
}

}  // namespace

TEST(RasterGrayImage, PiecesRowsAndDroppedRowsGiveTheRastersGrey) {
    TempDir dir;
    for (uint16_t bits : {8, 24}) {
        SCOPED_TRACE(bits);
        TRaster raster;
        raster.LoadFromFile(WriteScan(dir, bits));
        // Room for four rows: reading all over the image drops rows often.
        TRasterGrayImage image(raster, 4 * 1100);
        std::mt19937 random(5);
        for (int i = 0; i < 3000; ++i) {
            const auto x = static_cast<int32_t>(random() % 1120) - 10;
            const auto y = static_cast<int32_t>(random() % 40) - 5;
            ASSERT_EQ(image.GetGray(x, y), raster.GetGray(x, y)) << x << " " << y;
        }
        for (const TRect& r : {TRect{-3, -3, 1200, 40}, TRect{500, 2, 530, 28}, TRect{1099, 29, 1099, 29},
                               TRect{20, 10, 10, 12}}) {
            TGrayCounts fromView, fromRaster;
            image.GetHistogramRect(fromView, r);
            raster.GetHistogramRect(fromRaster, r);
            EXPECT_EQ(fromView, fromRaster);
        }
    }
}

// A tiled TIFF whose rows cross twelve tiles, more than the block cache
// holds: the view reads it a tile band at a time when two bands fit its
// budget, and row by row otherwise; either way it gives the raster's grey.
TEST(RasterGrayImage, TiledImageReadByTileBandsGivesTheRastersGrey) {
    TempDir dir;
    QImage picture(3000, 300, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (x + y * 3) % 256, (x ^ y) % 256));
    TScanFileOptions file;
    file.Dpi = 300;
    file.TiffLayout = TTiffLayout::Tiles;
    file.TiffCompression = TTiffCompression::None;
    WriteScanFile(picture, dir.File("t.tif"), file);
    for (int64_t budget : {int64_t{2 * 256 * 3000}, int64_t{40 * 3000}}) {
        SCOPED_TRACE(budget);
        TRaster raster;
        raster.LoadFromFile(dir.File("t.tif"));
        ASSERT_TRUE(raster.Tiled());
        TRasterGrayImage image(raster, budget);
        std::mt19937 random(7);
        for (int i = 0; i < 400; ++i) {
            const auto x = static_cast<int32_t>(random() % 3020) - 10;
            const auto y = static_cast<int32_t>(random() % 320) - 10;
            ASSERT_EQ(image.GetGray(x, y), raster.GetGray(x, y)) << x << " " << y;
        }
        TGrayCounts fromView, fromRaster;
        image.GetHistogramRect(fromView, {5, 250, 2990, 262});  // across the two bands
        raster.GetHistogramRect(fromRaster, {5, 250, 2990, 262});
        EXPECT_EQ(fromView, fromRaster);
    }
}
