// Histograms (whole image with sparse sampling, rectangles) and NewImage.
#include "raster/Raster.h"

#include "core/MessageTable.h"
#include "raster/jpeg/JpegCodec.h"
#include "raster/RasterIoMessages.h"
#include "raster/RasterMessages.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/TiffTestFiles.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// Sums every bin into a 64-bit total, so a test can compare pixel counts without naming bins.
int64_t Total(const THistogram& h) { return std::accumulate(h.begin(), h.end(), int64_t{0}); }

class RasterHistogram : public rastertest::RasterFixture {};

TEST_F(RasterHistogram, SparseBmpCountsEveryFourthPixelOfEveryFourthRow) {
    rastertest::BmpSpec spec;
    spec.Width = 4;
    spec.Height = 10;
    spec.BitCount = 8;
    // Column 0 holds 30 + y and the other columns hold 200. This keeps the sparsely sampled pixels
    // apart from the rest.
    spec.Pixel = [](int32_t x, int32_t y) { return uint32_t(x == 0 ? 30 + y : 200); };
    rastertest::WriteFile(File("a.bmp"), rastertest::MakeBmp(spec));
    TRaster r;
    r.LoadFromFile(File("a.bmp"));
    THistogram h{};
    r.GetHistogram(h, true);
    // With a width of 4, sampling keeps only x = 0. Of 10 rows it keeps 0, 4 and 8, so the values
    // 30, 34 and 38 fall into bins 10, 11 and 12.
    EXPECT_EQ(Total(h), 3);  // column 0 of rows 0, 4, 8: index div 3
    EXPECT_EQ(h[10], 1);
    EXPECT_EQ(h[11], 1);
    EXPECT_EQ(h[12], 1);
    r.GetHistogram(h, false);
    EXPECT_EQ(Total(h), 40);
    // The three columns at 200 give 30 pixels, and 200 div 3 is 66.
    EXPECT_EQ(h[66], 30);
}

TEST_F(RasterHistogram, TiledTiffCountsWholeTilesOnly) {
    tifftest::TTiffSpec spec;
    spec.Compression = COMPRESSION_NONE;
    spec.Width = spec.Height = 600;
    spec.Pixel = [](int, int, uint8_t rgb[3]) { rgb[0] = 30, rgb[1] = 60, rgb[2] = 90; };
    tifftest::WriteTiff(File("t.tif"), spec);
    TRaster r;
    r.LoadFromFile(File("t.tif"));
    THistogram h{};
    r.GetHistogram(h, false);
    // 600 / 256 gives 2 whole tiles each way, so the 88-pixel edge bands are never counted.
    EXPECT_EQ(h[60], 512 * 512);  // 2 x 2 whole tiles
    EXPECT_EQ(Total(h), 512 * 512);
    r.GetHistogram(h, true);
    // A tile of 256 sampled every fourth pixel and row gives 64 x 64.
    EXPECT_EQ(Total(h), 64 * 64);  // tile (0, 0) only, every fourth pixel and row

    spec.Width = spec.Height = 200;
    tifftest::WriteTiff(File("small.tif"), spec);
    r.LoadFromFile(File("small.tif"));
    r.GetHistogram(h, false);
    // At 200 x 200 no whole tile fits, so nothing is counted.
    EXPECT_EQ(Total(h), 0);
}

TEST_F(RasterHistogram, ImagesHeldWholeCountEveryPixelAndRectanglesAreClipped) {
    {
        TJpegWriter writer(File("g.jpg"));
        writer.Start(10, 6, 1, 90, 96, 96);
        std::vector<uint8_t> row(10, 128);
        for (int y = 0; y < 6; ++y) writer.WriteRow(row.data());
        writer.Finish();
    }
    TRaster r;
    r.LoadFromFile(File("g.jpg"));
    THistogram h{};
    r.GetHistogram(h, true);
    EXPECT_EQ(Total(h), 60);
    // The rectangle is inclusive. Clipped to 0..5 each way it gives 6 x 6 = 36.
    r.GetHistogramRect(h, TRect{-10, -10, 5, 5});
    EXPECT_EQ(Total(h), 36);
    // Only x 8..9 and y 4..5 lie inside, which gives 2 x 2 = 4.
    r.GetHistogramRect(h, TRect{8, 4, 100, 100});
    EXPECT_EQ(Total(h), 4);
    r.GetHistogramRect(h, TRect{20, 20, 30, 30});
    EXPECT_EQ(Total(h), 0);
}

class RasterNewImage : public rastertest::RasterFixture {};

TEST_F(RasterNewImage, InMemoryOrOnAWorkCopy) {
    for (bool inMemory : {true, false}) {
        TRaster r;
        r.SetReadOnly(false);
        r.SetFullInMemory(inMemory);
        int closed = 0, made = 0;
        r.OnRasterClose = [&](TRaster&) { ++closed; };
        r.OnRasterNew = [&](TRaster&, int32_t w, int32_t h, uint8_t bits) {
            ++made;
            EXPECT_EQ(w, 30);
            EXPECT_EQ(h, 20);
            EXPECT_EQ(bits, 8);
        };
        r.NewImage(30, 20, 8, 300);
        EXPECT_EQ(made, 1);
        // On a work copy, the extra close comes from the BMP copy being reopened.
        EXPECT_EQ(closed, inMemory ? 1 : 2);  // the work copy closes once more
        EXPECT_FALSE(r.Empty());
        EXPECT_FALSE(r.Opened());
        EXPECT_EQ(r.FileType(), inMemory ? ftNone : ftBmp);
        EXPECT_EQ(r.IsFullInMemory(), inMemory);
        // A new image starts at zero, which the bottom-right pixel confirms.
        EXPECT_EQ(r.GetPixel(29, 19), 0u);
        // Held whole: exactly the dpi given; on a work copy: as read back.
        EXPECT_NEAR(r.XResolution(), 300, inMemory ? 0 : 0.02);
    }
}

TEST_F(RasterNewImage, Refusals) {
    TRaster r;
    try {
        // A raster is read-only until SetReadOnly(false), so this call is refused as a change.
        r.NewImage(10, 10, 24, 300);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), MessageText(msgRasterChangeForbidden));
    }
    r.SetReadOnly(false);
    // Each case breaks one rule: a width of 100001, 16 bits, a zero width, a negative height, or 1
    // bit.
    for (auto [w, h, bits] : {std::tuple{100001, 10, 24}, {10, 10, 16}, {0, 10, 8}, {10, -1, 32}, {10, 10, 1}}) {
        try {
            r.NewImage(w, h, uint8_t(bits), 300);
            ADD_FAILURE() << w << " " << h << " " << bits;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), MessageText(msgBadImageSize));
        }
    }
}

}  // namespace
