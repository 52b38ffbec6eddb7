// The frame search on scans read through TRaster and its block cache, and
// the corner marks it draws.
#include "batch/framesearch/FrameSearch.h"
#include "batch/framesearch/FrameSearchCross.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/RasterGrayImage.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "raster/Raster.h"
#include "tests/support/TempDir.h"
#include "tools/ScanWriters.h"
#include "tools/SyntheticScan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sheet M-34-37 at its own scale, 1:100 000; its frame style and look from
// the seed.
TSyntheticScanOptions SheetM3437(double dpi, double skew, uint32_t seed) {
    TSyntheticScanOptions o;
    o.Dpi = dpi;
    o.SkewDegrees = skew;
    o.Seed = seed;
    o.ShiftX = 0.4;
    return o;
}

// Histograms every pixel of the view, using the inclusive rectangle from 0 to Width - 1 and Height
// - 1, and lets HistogramThreshold choose the threshold from those counts.
uint8_t ThresholdOf(IGrayImage& image) {
    TGrayCounts counts;
    image.GetHistogramRect(counts, {0, 0, image.Width() - 1, image.Height() - 1});
    return HistogramThreshold(counts);
}

// Pairs the corners by index, so both arrays must list them in the same order. Returns the largest
// Euclidean miss; for example, a corner off by (0.6, 0.8) gives exactly 1.0, which is the limit
// the tests allow.
double WorstCornerError(const TPointsArray& found, const TPointsArray& truth) {
    double worst = 0;
    for (int i = 0; i < 4; ++i)
        worst = std::max(worst, std::hypot(found[i].X - truth[i].X, found[i].Y - truth[i].Y));
    return worst;
}

class FrameSearchOnRaster : public ::testing::Test {
protected:
    // FindFrame reads global settings and the stop request. A stop left set would end every scan
    // after its first position, and the search would then fail.
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearStopRequest();
    }
    void TearDown() override { ResetSettingsToDefaults(); }
    // Holds the scan files written by each test in its own temporary directory.
    TempDir dir_;
};

}  // namespace

TEST_F(FrameSearchOnRaster, FindsTheCornersOfABmpReadInBlocks) {
    const TSyntheticScan scan(SheetM3437(200, -1.2, 51));
    TScanFileOptions file;
    file.Dpi = 200;
    WriteScanFile(BandsOf(scan), dir_.File("M-34-37.bmp"), file);

    TRaster raster;
    raster.LoadFromFile(dir_.File("M-34-37.bmp"));
    // Without this check the raster could hold the whole image in memory, and the search would
    // never go through block reads.
    ASSERT_FALSE(raster.IsFullInMemory());
    TRasterGrayImage image(raster);
    TPointsArray corners;
    TError result;
    FindFrame(image, ThresholdOf(image), corners, result);
    ASSERT_EQ(result.Code, 0);
    EXPECT_LE(WorstCornerError(corners, scan.TrueCorners()), 1.0);
}

TEST_F(FrameSearchOnRaster, FindsTheCornersOfJpegAndTiledTiffScans) {
    struct Case {
        const char* name;
        TTiffCompression compression;
    };
    const TSyntheticScan scan(SheetM3437(150, 1.7, 53));
    const QImage picture = scan.Render();
    // Writes the same rendered picture three ways: as a JPEG, as a Deflate TIFF and as a
    // JPEG-compressed TIFF. Each one is loaded into a fresh raster.
    for (const Case c : {Case{"M-34-37.jpg", TTiffCompression::None}, Case{"M-34-37.tif", TTiffCompression::Deflate},
                         Case{"M-34-37-j.tif", TTiffCompression::Jpeg}}) {
        TScanFileOptions file;
        file.Dpi = 150;
        file.JpegQuality = 85;
        file.TiffCompression = c.compression;
        WriteScanFile(picture, dir_.File(c.name), file);
        TRaster raster;
        raster.LoadFromFile(dir_.File(c.name));
        // The resolution must come back from the file. Without it the search reports that no frame
        // was found, as the next test shows.
        ASSERT_NEAR(raster.XResolution(), 150.0f, 0.01f) << c.name;
        TRasterGrayImage image(raster);
        THistogram counts{};
        raster.GetHistogram(counts, true);  // as the batch run measures it
        TPointsArray corners;
        TError result;
        FindFrame(image, HistogramThreshold(counts), corners, result);
        ASSERT_EQ(result.Code, 0) << c.name;
        EXPECT_LE(WorstCornerError(corners, scan.TrueCorners()), 1.0) << c.name;
    }
}

// The view is built before SetResolution and still sees the new value on the second search. So the
// view reads the raster's resolution when the search runs.
TEST_F(FrameSearchOnRaster, ImageWithoutResolutionNeedsOneFirst) {
    const TSyntheticScan scan(SheetM3437(150, 2.5, 52));
    WriteScanFile(BandsOf(scan), dir_.File("M-34-37.bmp"), TScanFileOptions{});  // no resolution
    TRaster raster;
    raster.LoadFromFile(dir_.File("M-34-37.bmp"));
    ASSERT_EQ(raster.XResolution(), 0.0f);
    TRasterGrayImage image(raster);
    // Computed once, so that the only difference between the two searches is the resolution.
    const uint8_t threshold = ThresholdOf(image);
    TPointsArray corners;
    TError result;
    FindFrame(image, threshold, corners, result);
    EXPECT_EQ(result.Code, errFrameNotFound.Code);
    raster.SetResolution(150);  // as the batch run does with its default resolution
    FindFrame(image, threshold, corners, result);
    ASSERT_EQ(result.Code, 0);
    EXPECT_LE(WorstCornerError(corners, scan.TrueCorners()), 1.0);
}

// The page has no frame, grid, features or text and a clean look. It is loaded whole into memory,
// so pixels can be read back right after drawing.
TEST(FrameCross, NineByNineCrossAtTheRoundedPoint) {
    TempDir dir;
    TSyntheticScanOptions o;
    o.Scale = 2000000;
    o.Dpi = 150;
    o.Frame = o.Grid = o.MapFeatures = o.MarginText = false;
    o.Look = TScanLook::Clean();
    WriteScanFile(TSyntheticScan(o).Render(), dir.File("white.bmp"), TScanFileOptions{});
    TRaster raster;
    raster.SetFullInMemory(true);
    raster.LoadFromFile(dir.File("white.bmp"));
    // Makes sure the 21 x 21 window at x 90..110, y 190..210 lies inside the image.
    ASSERT_GT(raster.Width(), 110);
    ASSERT_GT(raster.Height(), 210);
    TColor before[21][21];
    for (int32_t y = 190; y <= 210; ++y)
        for (int32_t x = 90; x <= 110; ++x) before[y - 190][x - 90] = raster.GetPixel(x, y);
    DrawCross(raster, {100.5, 200.4}, 65535);  // 100.5 rounds to 100
    for (int32_t y = 190; y <= 210; ++y)
        for (int32_t x = 90; x <= 110; ++x) {
            // Each arm is nine pixels through (100, 200), since 200.4 rounds to 200. The
            // horizontal arm covers x 96..104 on row 200, and the vertical arm covers y 196..204
            // on column 100. Every other pixel must keep its earlier colour.
            const bool onCross = (y == 200 && x >= 96 && x <= 104) || (x == 100 && y >= 196 && y <= 204);
            EXPECT_EQ(raster.GetPixel(x, y), onCross ? TColor(65535) : before[y - 190][x - 90]) << x << ", " << y;
        }
    DrawCross(raster, {-1e300, 5}, 65535);  // far outside: nothing, and no overflow
    // At (2, 2) the arms span -2..6 and are clipped to 0..6. The checks at (0, 2) and (2, 6) are
    // the clipped ends.
    DrawCross(raster, {2, 2}, 255);         // partly outside: the inside part
    EXPECT_EQ(raster.GetPixel(0, 2), TColor(255));
    EXPECT_EQ(raster.GetPixel(2, 6), TColor(255));
}
