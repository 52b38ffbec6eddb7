// Rotation: exact pixels against a plain per-pixel rendering of the rule
// (nearest and smooth, in memory and through work copies), the expanded
// size, the transform that points move with, and the refusals.
#include "raster/Raster.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "raster/RasterIoMessages.h"
#include "raster/RasterMessages.h"
#include "raster/RotationTransform.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using TPixels = std::vector<std::vector<uint32_t>>;  // [y][x]

TPixels PixelsOf(TRaster& r) {
    TPixels p(static_cast<size_t>(r.Height()), std::vector<uint32_t>(static_cast<size_t>(r.Width())));
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x) p[size_t(y)][size_t(x)] = r.GetPixel(x, y);
    return p;
}

// The rule written out once more, pixel by pixel, independently of the code
// under test (same size, no expansion).
TPixels Reference(const TPixels& src, TPoint c, float angle, bool smooth, uint32_t background) {
    const int32_t h = int32_t(src.size()), w = int32_t(src[0].size());
    auto at = [&](int32_t x, int32_t y) -> uint32_t {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : src[size_t(y)][size_t(x)];
    };
    const double a = angle * 0.017453292519943295, s = std::sin(-a), co = std::cos(-a);
    TPixels out(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w)));
    for (int32_t y = h - 1; y >= 0; --y) {
        const float ty = float(2 * (y - c.Y) + 1);
        for (int32_t x = w - 1; x >= 0; --x) {
            const float tx = float(2 * (x - c.X));
            const float u = float((tx * co - ty * s) / 2 + c.X), v = float((tx * s + ty * co) / 2 + c.Y);
            uint32_t colour = background;
            if (u >= 0 && u < w && v >= 0 && v < h) {
                if (!smooth) {
                    colour = at(int32_t(std::nearbyint(u)), int32_t(std::nearbyint(v)));
                } else {
                    const float fx = u - std::trunc(u), fy = v - std::trunc(v), gx = 1 - fx, gy = 1 - fy;
                    const int32_t x0 = int32_t(std::trunc(u)), y0 = int32_t(std::trunc(v));
                    const int32_t x1 = int32_t(std::ceil(u)), y1 = int32_t(std::ceil(v));
                    const uint32_t p[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
                    const float wt[4] = {(gx + gy) / 4, (fx + gy) / 4, (fx + fy) / 4, (gx + fy) / 4};
                    float rgb[3] = {0, 0, 0};
                    for (int k = 0; k < 4; ++k)
                        for (int b = 0; b < 3; ++b) rgb[b] += float((p[k] >> (8 * b)) & 0xFF) * wt[k];
                    colour = uint32_t(std::nearbyint(rgb[0])) | uint32_t(std::nearbyint(rgb[1])) << 8 |
                             uint32_t(std::nearbyint(rgb[2])) << 16;
                }
            }
            out[size_t(y)][size_t(x)] = colour;
        }
    }
    return out;
}

class RasterRotate : public rastertest::RasterFixture {
protected:
    // A changeable raster of w x h at `bits` with a pattern drawn on it.
    void Make(TRaster& r, int32_t w, int32_t h, uint8_t bits, bool inMemory) {
        r.SetReadOnly(false);
        r.SetFullInMemory(inMemory);
        r.NewImage(w, h, bits, 300);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) r.SetPixel(x, y, rastertest::Pattern(x, y, bits == 8 ? 8 : 24));
    }
};

struct TRotateCase {
    const char* Name;
    uint8_t Bits;
    float Angle;
    bool Smooth;
};

class RotateMatchesTheRule : public RasterRotate, public ::testing::WithParamInterface<TRotateCase> {};

TEST_P(RotateMatchesTheRule, InMemoryAndThroughWorkCopies) {
    const TRotateCase& c = GetParam();
    const TPoint centre{17, 11};
    TPixels expected;
    for (bool inMemory : {true, false}) {
        TRaster r;
        Make(r, 41, 29, c.Bits, inMemory);
        const TPixels before = PixelsOf(r);
        if (expected.empty()) expected = Reference(before, centre, c.Angle, c.Smooth, 0xFFFFFF);
        ASSERT_FALSE(expected == before);
        r.Rotate(0xFFFFFF, centre, c.Angle, false, c.Smooth);
        EXPECT_EQ(r.IsFullInMemory(), inMemory);
        ASSERT_EQ(r.Width(), 41);
        ASSERT_EQ(r.Height(), 29);
        const uint32_t mask = c.Bits == 8 ? 0xFF : 0xFFFFFF;
        TPixels got = PixelsOf(r);
        for (auto& row : expected)
            for (auto& p : row) p &= mask;
        EXPECT_TRUE(got == expected) << (inMemory ? "in memory" : "work copy");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateMatchesTheRule,
                         ::testing::Values(TRotateCase{"Nearest24", 24, 1.5f, false},
                                           TRotateCase{"Smooth24", 24, 1.5f, true},
                                           TRotateCase{"Smooth24Steep", 24, -37.25f, true},
                                           TRotateCase{"Nearest24Right", 24, 90, false},
                                           TRotateCase{"SmoothGrey", 8, 12.5f, true},
                                           TRotateCase{"NearestGrey", 8, -3, false},
                                           TRotateCase{"Nearest32", 32, 7, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// By 0 degrees the sampling sits half a row down: rounding half to even
// takes source rows 0, 2, 2, 4, 4 for target rows 0..4; columns stay.
TEST_F(RasterRotate, ZeroDegreesSamplesHalfARowDown) {
    TRaster r;
    r.SetReadOnly(false);
    r.SetFullInMemory(true);
    r.NewImage(3, 6, 24, 300);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 3; ++x) r.SetPixel(x, y, uint32_t(y * 10 + x));
    r.Rotate(0, TPoint{0, 0}, 0, false, false);
    const uint32_t rows[] = {0, 20, 20, 40, 40};
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(r.GetPixel(x, y), rows[y] + uint32_t(x)) << x << "," << y;
}

TEST_F(RasterRotate, NinetyDegreesWithExpandSwapsTheSides) {
    const TRotationTransform t(TPoint{50, 25}, 90, 100, 50, true);
    EXPECT_EQ(t.TargetWidth(), 50);
    EXPECT_EQ(t.TargetHeight(), 100);
    for (bool inMemory : {true, false}) {
        TRaster r;
        Make(r, 100, 50, 24, inMemory);
        r.Rotate(0, TPoint{50, 25}, 90, true, false);
        EXPECT_EQ(r.Width(), 50);
        EXPECT_EQ(r.Height(), 100);
        EXPECT_EQ(r.IsFullInMemory(), inMemory);
    }
}

// The frame corners move with the image: the transform's inverse maps a
// source point to where the sampling takes it from.
TEST_F(RasterRotate, TargetOfIsTheInverseOfTheSampling) {
    for (float angle : {1.5f, -7.0f, 90.0f, 200.0f})
        for (bool expand : {false, true}) {
            const TRotationTransform t(TPoint{500, 400}, angle, 1000, 800, expand);
            for (int32_t y : {0, 17, 799})
                for (int32_t x : {0, 333, 999}) {
                    float u, v;
                    t.SourceOf(x, y, u, v);
                    const TFloatPoint p = t.TargetOf(TFloatPoint{u, v});
                    EXPECT_NEAR(p.X, x, 1e-3) << angle;
                    EXPECT_NEAR(p.Y, y, 1e-3) << angle;
                }
        }
    // A corner of an upright frame does not move at 0 degrees but for the
    // half-row offset of the sampling grid.
    const TRotationTransform zero(TPoint{10, 10}, 0, 100, 100, false);
    EXPECT_EQ(zero.TargetOf(TFloatPoint{30, 40}), (TFloatPoint{30, 39.5}));
}

// Rotating a palette image keeps its colours: nearest pixels of the same
// table, never blended indices shown as a grey ramp.
TEST_F(RasterRotate, PaletteImagesKeepTheirColours) {
    rastertest::BmpSpec spec;
    spec.Width = 30;
    spec.Height = 20;
    spec.BitCount = 8;
    spec.Pixel = [](int32_t x, int32_t y) { return uint32_t((x * 3 + y * 5) & 0xFF); };
    rastertest::WriteFile(File("p.bmp"), rastertest::MakeBmp(spec));
    for (bool inMemory : {true, false}) {
        TRaster r;
        r.SetReadOnly(false);
        r.SetFullInMemory(inMemory);
        r.LoadFromFile(File("p.bmp"));
        const TPixels expected = Reference(PixelsOf(r), TPoint{15, 10}, 10, false, 0);
        r.Rotate(0, TPoint{15, 10}, 10, false, true);  // smooth asked: nearest taken
        EXPECT_TRUE(PixelsOf(r) == expected);
        r.SaveToFile(File("out.bmp"), ftBmp, 0);
        const std::string bytes = rastertest::ReadFile(File("out.bmp"));
        for (int32_t i : {0, 1, 77, 255}) {
            const uint32_t entry = uint32_t(uint8_t(bytes[54 + 4 * i])) | uint32_t(uint8_t(bytes[55 + 4 * i])) << 8 |
                                   uint32_t(uint8_t(bytes[56 + 4 * i])) << 16;
            EXPECT_EQ(entry, rastertest::TableColor(i)) << i;
        }
    }
}

TEST_F(RasterRotate, Refusals) {
    auto expectMessage = [](auto call, const std::string& message) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    };
    rastertest::BmpSpec spec;
    spec.Width = spec.Height = 8;
    spec.BitCount = 24;
    rastertest::WriteFile(File("a.bmp"), rastertest::MakeBmp(spec));
    spec.BitCount = 4;
    rastertest::WriteFile(File("a4.bmp"), rastertest::MakeBmp(spec));

    TRaster readOnly;
    readOnly.LoadFromFile(File("a.bmp"));
    expectMessage([&] { readOnly.Rotate(0, TPoint{}, 5, false, false); }, MessageText(msgRasterChangeForbidden));

    TRaster four;
    four.SetReadOnly(false);
    four.LoadFromFile(File("a4.bmp"));
    expectMessage([&] { four.Rotate(0, TPoint{}, 5, false, false); }, MessageText(msgBadImageSize));

}

TEST_F(RasterRotate, AJpegHeldWholeRotatesWithoutTheInMemoryOption) {
    // A JPEG is held whole even when the option asks for block mode: its
    // result must be held whole as well, or no JPEG scan could ever be
    // rotated with the default settings.
    TRaster jpeg;
    jpeg.SetReadOnly(false);
    jpeg.SetFullInMemory(true);
    jpeg.NewImage(16, 16, 24, 96);
    jpeg.SaveToFile(File("a.jpg"), ftJpeg, 90);
    TRaster held;
    held.SetReadOnly(false);
    held.SetFullInMemory(false);
    held.LoadFromFile(File("a.jpg"));
    ASSERT_TRUE(held.IsFullInMemory());
    EXPECT_NO_THROW(held.Rotate(0, TPoint{8, 8}, 90, true, false));
    EXPECT_EQ(held.Width(), 16);
    EXPECT_EQ(held.Height(), 16);
    TRect r{2, 2, 9, 9};
    EXPECT_NO_THROW(held.Crop(r, false));
    EXPECT_EQ(held.Width(), 8);
}

}  // namespace
