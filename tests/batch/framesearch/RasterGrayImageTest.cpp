// The frame search's view of a raster reads pixels straight from the rows
// (held in memory or mapped from a BMP file), a tile at a time, or in pieces
// of rows of which it keeps a bounded number; whatever it reads and drops,
// it must give what the raster gives pixel by pixel.
#include "batch/framesearch/RasterGrayImage.h"

#include "core/Exception.h"
#include "raster/Raster.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/support/TempDir.h"
#include "tools/ScanWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A BMP of 1100 x 30 pixels (17 pieces of 64 columns).
std::string WriteScan(const TempDir& dir, uint16_t bits, int32_t height = 30) {
    rastertest::BmpSpec spec;
    spec.Width = 1100;
    spec.Height = height;
    spec.BitCount = bits;
    spec.Pixel = [bits](int32_t x, int32_t y) { return rastertest::Pattern(x, y, bits); };
    rastertest::WriteFile(dir.File("s.bmp"), rastertest::MakeBmp(spec));
    return dir.File("s.bmp");
}

// The view against the raster pixel by pixel: single pixels, stepped runs
// of a row and rectangles, inside and reaching past the image.
void ExpectTheRastersGrey(TRaster& raster, IGrayImage& image) {
    std::mt19937 random(5);
    for (int i = 0; i < 3000; ++i) {
        const auto x = static_cast<int32_t>(random() % 1120) - 10;
        const auto y = static_cast<int32_t>(random() % 40) - 5;
        ASSERT_EQ(image.GetGray(x, y), raster.GetGray(x, y)) << x << " " << y;
    }
    for (int i = 0; i < 200; ++i) {
        const auto x0 = static_cast<int32_t>(random() % 1200) - 50, y = static_cast<int32_t>(random() % 40) - 5;
        const auto step = static_cast<int32_t>(1 + random() % 200), count = static_cast<int32_t>(1 + random() % 30);
        uint8_t gray[30];
        image.GetGrayRow(y, x0, step, count, gray);
        for (int32_t k = 0; k < count; ++k) ASSERT_EQ(gray[k], raster.GetGray(x0 + k * step, y)) << x0 << " " << step;
    }
    for (const TRect& r : {TRect{-3, -3, 1200, 40}, TRect{500, 2, 530, 28}, TRect{1099, 29, 1099, 29},
                           TRect{20, 10, 10, 12}}) {
        TGrayCounts fromView, fromRaster;
        image.GetHistogramRect(fromView, r);
        raster.GetHistogramRect(fromRaster, r);
        EXPECT_EQ(fromView, fromRaster);
    }
}

// Bytes of files mapped into this program's memory now (RssFile).
int64_t ResidentFileBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssFile:", 0) == 0) return std::stoll(line.substr(8)) * 1024;
    return 0;
}

}  // namespace

TEST(RasterGrayImage, GivesTheRastersGreyWhateverTheImageIsHeldIn) {
    TempDir dir;
    for (uint16_t bits : {8, 16, 24, 32})
        for (bool whole : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (whole ? " bits, held whole" : " bits, in bands"));
            TRaster raster;
            raster.SetFullInMemory(whole);
            raster.LoadFromFile(WriteScan(dir, bits));
            // Room for four rows: reading all over the image drops rows often.
            TRasterGrayImage image(raster, 4 * 1100);
            ExpectTheRastersGrey(raster, image);
        }
}

// A BMP read in bands is mapped into memory; when another program cuts the
// file short meanwhile, reading the lost rows fails as the raster's reads
// do, instead of ending the program.
TEST(RasterGrayImage, FileCutShortWhileReadRaisesTheReadError) {
    TempDir dir;
    const std::string file = WriteScan(dir, 24, 4000);
    TRaster raster;
    raster.LoadFromFile(file);
    ASSERT_FALSE(raster.IsFullInMemory());
    TRasterGrayImage image(raster);
    EXPECT_EQ(image.GetGray(10, 3990), raster.GetGray(10, 3990));
    std::filesystem::resize_file(file, 4096);  // the headers and the bottom row are left
    try {
        int64_t sum = 0;  // the pixels are used, so that they are read
        for (int32_t y = 0; y < 4000; y += 50) sum += image.GetGray(700, y);
        ADD_FAILURE() << "no error, " << sum;
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(file), std::string::npos) << e.Message();
    }
}

// The pages of a mapped BMP that the view has read are given back once they
// reach its budget: reading all of a 13 MB file leaves no more of it in
// the program's memory than the budget, and every grey value is right.
TEST(RasterGrayImage, MappedFileStaysWithinTheBudgetInMemory) {
    TempDir dir;
    const std::string file = WriteScan(dir, 24, 4000);
    TRaster raster;
    raster.LoadFromFile(file);
    ASSERT_FALSE(raster.IsFullInMemory());
    constexpr int64_t kBudget = 4 * 1024 * 1024;
    TRasterGrayImage image(raster, kBudget);
    std::vector<uint8_t> grey(size_t{1100} * 4000);
    std::vector<uint8_t*> rows(4000);
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = grey.data() + y * 1100;
    // The first band maps in the code that reads too; the file's pages
    // count from there.
    image.GetGrayRect(TRect{0, 0, 1099, 99}, 1, rows.data());
    const int64_t before = ResidentFileBytes();
    int64_t most = 0;
    for (int32_t top = 100; top < 4000; top += 100) {
        image.GetGrayRect(TRect{0, top, 1099, top + 99}, 1, rows.data() + top);
        most = std::max(most, ResidentFileBytes() - before);
    }
    EXPECT_LE(most, kBudget + 512 * 1024);
    for (int32_t y = 0; y < 4000; y += 7)
        for (int32_t x = y % 13; x < 1100; x += 97) ASSERT_EQ(grey[size_t(y) * 1100 + x], raster.GetGray(x, y));
}

// A rotation on a work copy is rendered only when its pixels are read: the
// view reads the rotated image, not the work copy's file before it holds
// the pixels.
TEST(RasterGrayImage, ReadsARotationNotRenderedYet) {
    TempDir dir;
    const std::string file = WriteScan(dir, 24, 400);
    TRaster rendered, pending;
    for (TRaster* raster : {&rendered, &pending}) {
        raster->SetReadOnly(false);
        raster->LoadFromFile(file);
        raster->Rotate(0xFFFFFF, TPoint{550, 200}, 1.7f, false, true);
    }
    rendered.FlushBlocks();
    TRasterGrayImage image(pending);
    for (int32_t y = 0; y < rendered.Height(); y += 9)
        for (int32_t x = 0; x < rendered.Width(); x += 13) ASSERT_EQ(image.GetGray(x, y), rendered.GetGray(x, y));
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
