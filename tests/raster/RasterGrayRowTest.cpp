// Grey rows (GetGrayRow) and the histograms built on them give what GetGray
// gives pixel by pixel: every bit count, odd sizes, block and in-memory
// mode, rows read from the file or from cached bands, and changed pixels
// that are not yet written back.
#include "raster/Raster.h"

#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The histogram by the rule, pixel by pixel through GetGray.
THistogram GrayCounts(TRaster& r, int32_t step, const TRect& rect) {
    THistogram h{};
    for (int32_t y = rect.Top; y <= rect.Bottom; y += step)
        for (int32_t x = rect.Left; x <= rect.Right; x += step) ++h[static_cast<size_t>(r.GetGray(x, y))];
    return h;
}

THistogram WholeImageCounts(TRaster& r, int32_t step) {
    return GrayCounts(r, step, TRect{0, 0, r.Width() - 1, r.Height() - 1});
}

// Pixels that use every bit of the format: the fourth byte of a 32-bit
// pixel (which GetGray ignores) and the high byte of a 16-bit one too.
uint32_t TestPixel(int32_t x, int32_t y, uint16_t bits) {
    const uint32_t p = rastertest::Pattern(x, y, bits >= 24 ? 24 : bits);
    if (bits == 32) return p | (static_cast<uint32_t>(x * 37 + y) & 0xFF) << 24;
    if (bits == 16) return p | (static_cast<uint32_t>(x + y) & 1) << 15;
    return p;
}

class RasterGrayRow : public rastertest::RasterFixture {
protected:
    std::string WriteBmp(const std::string& name, int32_t width, int32_t height, uint16_t bits) {
        rastertest::BmpSpec spec;
        spec.Width = width;
        spec.Height = height;
        spec.BitCount = bits;
        spec.Pixel = [bits](int32_t x, int32_t y) { return TestPixel(x, y, bits); };
        rastertest::WriteFile(File(name), rastertest::MakeBmp(spec));
        return File(name);
    }
};

TEST_F(RasterGrayRow, HistogramsMatchGetGrayAtEveryBitCountInBothModes) {
    for (uint16_t bits : {1, 4, 8, 16, 24, 32})
        for (bool whole : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, whole " << whole);
            const std::string file = WriteBmp("a.bmp", 37, 23, bits);
            TRaster r;
            r.SetFullInMemory(whole);
            r.LoadFromFile(file);
            ASSERT_EQ(r.IsFullInMemory(), whole);
            THistogram h{};
            r.GetHistogram(h, true);
            EXPECT_EQ(h, WholeImageCounts(r, 4));
            r.GetHistogram(h, false);
            EXPECT_EQ(h, WholeImageCounts(r, 1));
            for (const TRect& rect : {TRect{-5, -3, 10, 40}, TRect{3, 4, 35, 20}, TRect{36, 22, 50, 50}}) {
                r.GetHistogramRect(h, rect);
                const TRect clipped{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, 36),
                                    std::min(rect.Bottom, 22)};
                EXPECT_EQ(h, GrayCounts(r, 1, clipped));
            }
        }
}

TEST_F(RasterGrayRow, RowPiecesMatchGetGrayInsideAndOutsideTheImage) {
    for (uint16_t bits : {4, 24, 32}) {
        SCOPED_TRACE(bits);
        const std::string file = WriteBmp("r.bmp", 41, 9, bits);
        TRaster r;
        r.LoadFromFile(file);
        struct Case {
            int32_t Y, X0, Step, Count;
        };
        for (const Case& c : {Case{0, 0, 1, 41}, Case{8, 3, 4, 10}, Case{4, 40, 1, 1}, Case{4, -2, 3, 16},
                              Case{-1, 0, 1, 5}, Case{9, 0, 1, 5}, Case{2, 35, 2, 6}}) {
            std::vector<uint8_t> gray(static_cast<size_t>(c.Count), 0xEE);
            r.GetGrayRow(c.Y, c.X0, c.Step, c.Count, gray.data());
            for (int32_t i = 0; i < c.Count; ++i) {
                const int32_t x = c.X0 + i * c.Step;
                EXPECT_EQ(gray[static_cast<size_t>(i)], r.GetGray(x, c.Y)) << x << " " << c.Y;
            }
        }
    }
}

TEST_F(RasterGrayRow, SparseHistogramOfABandedBmpLeavesTheCacheAsItWas) {
    const std::string file = WriteBmp("b.bmp", 1366, 300, 24);  // three bands of 128 rows
    TRaster r;
    r.LoadFromFile(file);
    ASSERT_LT(r.RowsPerBlock(), r.Height());
    THistogram h{};
    r.GetHistogram(h, true);
    for (int i = 0; i < r.Blocks().Count(); ++i) EXPECT_FALSE(r.Blocks().At(i).HoldsBlock);
    EXPECT_EQ(h, WholeImageCounts(r, 4));
}

TEST_F(RasterGrayRow, ChangedPixelsCountWhetherCachedOrWrittenBack) {
    // Twelve bands of 128 rows: more than the cache's ten, so the first
    // changed band is written back to the work copy before the histogram.
    const std::string file = WriteBmp("c.bmp", 1366, 1500, 24);
    TRaster r;
    r.SetReadOnly(false);
    r.LoadFromFile(file);
    ASSERT_TRUE(r.WorkCopy());
    ASSERT_EQ((r.Height() + r.RowsPerBlock() - 1) / r.RowsPerBlock(), 12);
    for (int32_t y = 0; y < r.Height(); y += r.RowsPerBlock() / 2) r.SetPixel(4 * (y % 300), y, 0xFFFFFF);
    bool firstBandCached = false;  // changed first, then written back to make room
    for (int i = 0; i < r.Blocks().Count(); ++i) firstBandCached |= r.Blocks().At(i).Contains(TPoint{0, 0});
    ASSERT_FALSE(firstBandCached);
    THistogram h{};
    r.GetHistogram(h, true);
    const THistogram expected = WholeImageCounts(r, 4);
    EXPECT_EQ(h, expected);
    EXPECT_GE(h[255], r.Height() / (r.RowsPerBlock() / 2));
    r.GetHistogram(h, false);
    EXPECT_EQ(h, WholeImageCounts(r, 1));
}

}  // namespace
