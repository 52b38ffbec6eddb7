// The frame search's view of a raster reads rows in pieces and keeps a
// bounded number of them; whatever it reads and drops, it must give what the
// raster gives pixel by pixel.
#include "batch/framesearch/RasterGrayImage.h"

#include "raster/Raster.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/support/TempDir.h"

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
