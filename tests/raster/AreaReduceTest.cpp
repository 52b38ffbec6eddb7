// The view's area reduction against its definition, pixel by pixel: every
// target pixel is the rounded mean of the colours of the counted source
// pixels of its square, for every bit count (grey and coloured tables),
// factor, origin and clip, including squares cut by the clip's edges, reduced
// at once and fed the rows a few at a time as a decoder gives them.
#include "raster/AreaReduce.h"
#include "raster/dib/DIB.h"
#include "raster/dib/DIBColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace {

// A bitmap of random pixels; 8-bit ones get a grey ramp or a coloured table.
TDIB RandomBitmap(int32_t w, int32_t h, int32_t bitCount, bool greyTable, uint32_t seed) {
    std::mt19937 random(seed);
    TDIB dib;
    if (bitCount <= 8)
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<uint8_t>(greyTable ? i : random());
            dib.ColorTable[size_t(i)] = TRGBQuad{v, greyTable ? v : uint8_t(random()), greyTable ? v : uint8_t(random()), 0};
        }
    if (bitCount == 16) dib.PixelFormat = PixelFormat565();
    dib.SetSize(w, h, bitCount);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = dib.ScanLine(y);
        for (int64_t i = 0; i < dib.RowSize(); ++i) row[i] = static_cast<uint8_t>(random());
    }
    return dib;
}

// The definition: each target pixel the rounded mean of the counted pixels.
uint32_t ExpectedPixel(TDIB& source, const TAreaReduction& a, int32_t i, int32_t j) {
    const TDIBColorReader reader(source.Image());
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int64_t y = a.OriginY + int64_t{j} * a.Factor; y < a.OriginY + (int64_t{j} + 1) * a.Factor; ++y)
        for (int64_t x = a.OriginX + int64_t{i} * a.Factor; x < a.OriginX + (int64_t{i} + 1) * a.Factor; ++x) {
            if (x < std::max(a.ClipLeft, 0) || x >= std::min(a.ClipRight, source.Width())) continue;
            if (y < std::max(a.ClipTop, 0) || y >= std::min(a.ClipBottom, source.Height())) continue;
            const uint32_t c = reader.Color(source.ScanLineReadOnly(int32_t(y)), int32_t(x));
            r += RedOf(c), g += GreenOf(c), b += BlueOf(c), ++n;
        }
    if (n == 0) return 0xFFFFFFFF;  // left as it was
    return MakeRGB(uint32_t((r + n / 2) / n), uint32_t((g + n / 2) / n), uint32_t((b + n / 2) / n));
}

struct TCase {
    int32_t BitCount;
    bool GreyTable;
    TAreaReduction A;  // factor, origin, clip
};

TEST(AreaReduce, EveryTargetPixelIsTheRoundedMeanOfItsCountedPixels) {
    const TCase cases[] = {
        {8, true, {16, 0, 0, 0, 0, 1000, 1000}},    // grey scan to 1/16, the image's edge inside a square
        {8, true, {2, -3, 5, 0, 0, 1000, 1000}},    // a square hanging over the left edge
        {8, false, {8, 4, 0, 0, 0, 1000, 1000}},    // a coloured table
        {24, false, {16, 0, 0, 0, 0, 1000, 1000}},
        {24, false, {4, 7, 9, 10, 12, 131, 90}},    // clipped on every side, squares cut by it
        {32, false, {16, 16, 32, 0, 0, 1000, 1000}},
        {32, false, {2, 1, 1, 3, 0, 200, 77}},
        {16, false, {4, 0, 0, 0, 0, 1000, 1000}},
        {4, false, {8, 0, 0, 0, 0, 1000, 1000}},
        {1, false, {2, 0, 3, 0, 0, 1000, 1000}},
        {24, false, {3, 2, 2, 0, 0, 1000, 1000}},   // a factor the fast loops do not know
    };
    for (const TCase& c : cases) {
        const TAreaReduction& a = c.A;
        SCOPED_TRACE(std::to_string(c.BitCount) + " bits, factor " + std::to_string(a.Factor));
        TDIB source = RandomBitmap(173, 117, c.BitCount, c.GreyTable, uint32_t(c.BitCount * 31 + a.Factor));
        const int32_t w = 173 / a.Factor + 2, h = 117 / a.Factor + 2;
        // At once, and fed the rows as a decoder gives them, 1 to 5 at a time.
        for (const bool fed : {false, true}) {
            SCOPED_TRACE(fed ? "fed" : "at once");
            TDIB dest;
            dest.SetSize(w, h, 24);
            for (int32_t y = 0; y < h; ++y) std::fill_n(dest.ScanLine(y), dest.RowSize(), uint8_t{0xAB});
            if (fed) {
                TAreaRowFeed feed(dest, w, h, source, a);
                for (int32_t y = 0, n = 1; y < source.Height(); y += n, n = n % 5 + 1)
                    feed.Add(y, std::min(source.Height(), y + n));
            } else {
                ReduceByArea(dest, w, h, source, a);
            }
            int wrong = 0;
            for (int32_t j = 0; j < h; ++j)
                for (int32_t i = 0; i < w; ++i) {
                    const uint32_t want = ExpectedPixel(source, a, i, j);
                    const uint8_t* p = dest.ScanLineReadOnly(j) + 3 * i;
                    const uint32_t got = MakeRGB(p[2], p[1], p[0]);
                    if (got != (want == 0xFFFFFFFF ? 0xABABABu : want) && ++wrong <= 3)
                        ADD_FAILURE() << "target " << i << "," << j << ": " << std::hex << got << " wanted " << want;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
