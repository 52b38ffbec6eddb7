// Cropping: with and without background, in memory and through work copies
// (identical pixels either way), thin and outside rectangles, palettes.
#include "raster/Raster.h"

#include "core/MessageTable.h"
#include "core/Settings.h"
#include "raster/RasterIoMessages.h"
#include "raster/RasterMessages.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using TPixels = std::vector<std::vector<uint32_t>>;  // [y][x]

// Reads every pixel through GetPixel, so block and memory rasters are compared by the same path.
TPixels PixelsOf(TRaster& r) {
    TPixels p(static_cast<size_t>(r.Height()), std::vector<uint32_t>(static_cast<size_t>(r.Width())));
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x) p[size_t(y)][size_t(x)] = r.GetPixel(x, y);
    return p;
}

class RasterCrop : public rastertest::RasterFixture {
protected:
    void TearDown() override {
        // Tests change global settings such as IsWhiteBackGrnd; resetting them keeps later tests
        // on the defaults.
        ResetSettingsToDefaults();
        RasterFixture::TearDown();
    }
    // A 24-bit BMP of w x h (many bands: 8 rows of 3 KB each make a 16-row block).
    std::string Bmp(int32_t w, int32_t h, uint16_t bits = 24) {
        rastertest::BmpSpec spec;
        spec.Width = w;
        spec.Height = h;
        spec.BitCount = bits;
        spec.Pixel = [bits](int32_t x, int32_t y) { return rastertest::Pattern(x, y, bits); };
        // The file name depends only on the bit count, so a second call with the same bits
        // overwrites the first file.
        const std::string f = File("src" + std::to_string(bits) + ".bmp");
        rastertest::WriteFile(f, rastertest::MakeBmp(spec));
        return f;
    }
    void Open(TRaster& r, const std::string& f, bool inMemory) {
        // Without SetReadOnly(false) a block-mode raster gets no work copy and Crop is refused.
        r.SetReadOnly(false);
        r.SetFullInMemory(inMemory);
        r.LoadFromFile(f);
        ASSERT_EQ(r.IsFullInMemory(), inMemory);
    }
};

// What a crop of `src` to R should hold: the source inside, background outside.
TPixels Expected(const TPixels& src, const TRect& r, uint32_t background) {
    TPixels out;
    for (int32_t y = r.Top; y <= r.Bottom; ++y) {
        out.emplace_back();
        for (int32_t x = r.Left; x <= r.Right; ++x) {
            // Cells outside the source take the background. Example: rectangle {-10, -10, ...}
            // gives output (0, 0) from source (-10, -10), which is outside, so it is the
            // background.
            const bool inside = y >= 0 && x >= 0 && y < int32_t(src.size()) && x < int32_t(src[0].size());
            out.back().push_back(inside ? src[size_t(y)][size_t(x)] : background);
        }
    }
    return out;
}

struct TCropCase {
    const char* Name;
    TRect Rect;
    bool Background;
    // Crop takes the rectangle by reference and may narrow it: "Limited" asks for {-10, -10,
    // 20000, 40} and gets {0, 0, 10999, 40}.
    TRect Result;  // the rectangle the pixels come from
};

class CropCases : public RasterCrop, public ::testing::WithParamInterface<TCropCase> {};

TEST_P(CropCases, SamePixelsInMemoryAndThroughWorkCopies) {
    const TCropCase& c = GetParam();
    const std::string f = Bmp(11000, 60);  // 16-row blocks: a crop spans several bands
    TPixels first;
    std::string firstBytes;
    // Memory runs first; its pixels and saved bytes become the reference for the work-copy run.
    for (bool inMemory : {true, false}) {
        TRaster r;
        Open(r, f, inMemory);
        if (!inMemory) {
            ASSERT_EQ(r.RowsPerBlock(), 16);
        }
        const TPixels src = PixelsOf(r);
        TRect rect = c.Rect;
        r.Crop(rect, c.Background);
        EXPECT_EQ(rect, c.Result);
        EXPECT_EQ(r.IsFullInMemory(), inMemory);
        ASSERT_EQ(r.Width(), c.Result.Right - c.Result.Left + 1);
        ASSERT_EQ(r.Height(), c.Result.Bottom - c.Result.Top + 1);
        const TPixels got = PixelsOf(r);
        // Without a background setting changed, the fill is white, 0xFFFFFF.
        EXPECT_TRUE(got == Expected(src, c.Result, 0xFFFFFF)) << (inMemory ? "in memory" : "work copy");
        if (first.empty()) first = got;
        EXPECT_TRUE(got == first);
        // Saved, the two results are the same file, byte for byte.
        r.SaveToFile(File("out.bmp"), ftBmp, 0);
        const std::string bytes = rastertest::ReadFile(File("out.bmp"));
        if (firstBytes.empty()) firstBytes = bytes;
        EXPECT_TRUE(bytes == firstBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rects, CropCases,
    ::testing::Values(TCropCase{"Inside", {100, 7, 900, 50}, false, {100, 7, 900, 50}},
                      TCropCase{"Limited", {-10, -10, 20000, 40}, false, {0, 0, 10999, 40}},
                      TCropCase{"Background", {-10, -10, 1009, 69}, true, {-10, -10, 1009, 69}},
                      TCropCase{"OneRow", {5, 50, 700, 50}, false, {5, 50, 700, 50}},
                      TCropCase{"OneColumn", {17, 3, 17, 58}, true, {17, 3, 17, 58}},
                      TCropCase{"WhollyOutside", {20000, 200, 20009, 205}, true, {20000, 200, 20009, 205}},
                      TCropCase{"CornerOutside", {10990, 50, 11030, 80}, true, {10990, 50, 11030, 80}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RasterCrop, WholeImageAndBlackBackground) {
    const std::string f = Bmp(100, 100);
    TRaster r;
    Open(r, f, false);
    const std::string work = r.WorkFileName();
    TRect all{0, 0, 99, 99};
    // Cropping to the whole image changes nothing, so the work copy keeps its name.
    r.Crop(all, false);
    EXPECT_EQ(r.WorkFileName(), work);  // nothing happened
    TRect beyond{-10, -10, 109, 109};
    // Without background, a larger rectangle is cut down to the image, and again nothing happens.
    r.Crop(beyond, false);
    EXPECT_EQ(beyond, (TRect{0, 0, 99, 99}));
    EXPECT_EQ(r.WorkFileName(), work);

    IsWhiteBackGrnd = false;
    TRect framed{-10, -10, 109, 109};
    // With a black background the image becomes 120 × 120, and the source's (0, 0) moves to (10,
    // 10).
    r.Crop(framed, true);
    EXPECT_EQ(r.Width(), 120);
    EXPECT_EQ(r.GetPixel(0, 0), 0u);
    EXPECT_EQ(r.GetPixel(119, 60), 0u);
    EXPECT_EQ(r.GetPixel(10, 10), rastertest::Pattern(0, 0, 24));
    EXPECT_NE(r.WorkFileName(), work);
    // Cropping through a work copy makes a new one; only one temporary file remains afterwards.
    EXPECT_EQ(TempFiles().size(), 1u);  // the old work copy is gone
}

TEST_F(RasterCrop, EmptyAndOutsideRectanglesAreRefused) {
    const std::string f = Bmp(50, 40);
    for (bool inMemory : {true, false}) {
        TRaster r;
        Open(r, f, inMemory);
        // A right edge left of the left edge, or a bottom above the top, is refused with
        // msgBadCropRect in both modes.
        for (TRect rect : {TRect{10, 10, 9, 20}, TRect{10, 10, 20, 9}}) {
            try {
                r.Crop(rect, true);
                ADD_FAILURE();
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), MessageText(msgBadCropRect));
            }
        }
        TRect outside{60, 0, 70, 10};
        // A rectangle wholly outside without background throws and leaves the width at 50.
        EXPECT_THROW(r.Crop(outside, false), Exception);
        EXPECT_EQ(r.Width(), 50);
    }
    TRaster readOnly;
    readOnly.LoadFromFile(f);
    TRect rect{0, 0, 5, 5};
    try {
        readOnly.Crop(rect, false);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), MessageText(msgRasterChangeForbidden));
    }
}

TEST_F(RasterCrop, PaletteImagesKeepTheirColourTable) {
    const std::string f = Bmp(40, 30, 8);
    for (bool inMemory : {true, false}) {
        TRaster r;
        Open(r, f, inMemory);
        TRect rect{5, 5, 30, 20};
        r.Crop(rect, false);
        EXPECT_EQ(r.GetPixel(0, 0), rastertest::Pattern(5, 5, 8));
        r.SaveToFile(File("out.bmp"), ftBmp, 0);
        const std::string bytes = rastertest::ReadFile(File("out.bmp"));
        for (int32_t i : {0, 3, 200}) {
            // The colour table starts at byte 54, after the 14-byte file header and 40-byte info
            // header. Each 4-byte entry is read as blue, green and red.
            const uint32_t entry = uint32_t(uint8_t(bytes[54 + 4 * i])) | uint32_t(uint8_t(bytes[55 + 4 * i])) << 8 |
                                   uint32_t(uint8_t(bytes[56 + 4 * i])) << 16;
            EXPECT_EQ(entry, rastertest::TableColor(i)) << i;
        }
    }
}

}  // namespace
