/*
 * Tests the pieces that orient a scan. BuildPlateMaps maps pixels to a plate frame centred on the
 * tile-rounded image, FitAffine fits plate points to ground points, ComputeOrientation combines
 * both and reports residuals, and InvertAffine inverts the map. Ground points are made by GroundOf
 * from the known map kTruth, so a fit on exact data must give kTruth back. Other cases add noise,
 * use no points, NaN, zero resolution or collinear points, and check that the residuals then never
 * look like a good fit.
 */
#include "core/OrientationFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TEST(BuildPlateMaps, PlateOriginIsTheCentreOfTheTileRoundedArea) {
    TLinearMap toPlate, toPixel;
    // The width 1000 and height 800 both round up to 1024 in 256-pixel tiles, so pixel (512, 512)
    // is the plate origin. Each pixel is 25394.57 / 200 = 126.97285 units, so the corner (0, 0)
    // lies at -512 × 126.97285 = -65010.0992 on X. Y changes sign, which puts that corner at
    // +65010.0992.
    BuildPlateMaps(1000, 800, 256, 256, 200, toPlate, toPixel);
    TFloatPoint r;
    MapPoint({512, 512}, toPlate, r);
    EXPECT_NEAR(r.X, 0, 1e-9);
    EXPECT_NEAR(r.Y, 0, 1e-9);
    MapPoint({0, 0}, toPlate, r);
    EXPECT_NEAR(r.X, -65010.0992, 1e-4);
    EXPECT_NEAR(r.Y, 65010.0992, 1e-4);
    EXPECT_NEAR(toPlate.ScaleX, 126.97285, 1e-9);
    MapPoint({0, 0}, toPixel, r);
    EXPECT_NEAR(r.X, 512, 1e-9);
    EXPECT_NEAR(r.Y, 512, 1e-9);
}

TEST(MakeLinearMap, AxisWithoutSpanKeepsScaleOne) {
    TLinearMap m;
    // The X axis here has no span, so its scale stays 1 instead of coming from a division by zero.
    // The Y axis gets a scale of 2, and MapX of 6 gives 1.
    MakeLinearMap(m, 5, 0, 5, 10, 0, 0, 7, 20);
    EXPECT_EQ(m.ScaleX, 1);
    EXPECT_EQ(m.ScaleY, 2);
    EXPECT_EQ(MapX(m, 6), 1);
}

// A 1:100 000 sheet scanned at 300 dpi: image and frame corners of real
// size, and an affine map that is neither symmetric nor axis-parallel.
constexpr int32_t kWidth = 10000, kHeight = 9000, kTile = 256;
constexpr double kDpi = 300;
// The fields are X0, Y0, A11, A12, A21 and A22, in that order. A12 and A21 differ and are not
// zero, so a fit that swaps or drops them fails.
const TOrientation kTruth = {4306112.25, 5637240.5, 0.1013, -0.0027, 0.0031, 0.0987};
// The four corners form no exact rectangle, as on a real scan.
const TPointsArray kPixelCorners = {{331, 415}, {9712, 398}, {9730, 8820}, {305, 8841}};

// Ground points (X northing, Y easting) of the pixel points under kTruth.
TPointsArray GroundOf(const TPointsArray& pixels) {
    TLinearMap toPlate, toPixel;
    BuildPlateMaps(kWidth, kHeight, kTile, kTile, kDpi, toPlate, toPixel);
    TPointsArray ground;
    for (const TFloatPoint& p : pixels) {
        TFloatPoint plate, g;
        MapPoint(p, toPlate, plate);
        ApplyAffine(plate, g, kTruth);
        // The mapped point is stored with its coordinates swapped, the order the ground arrays in
        // these tests use.
        ground.push_back({g.Y, g.X});
    }
    return ground;
}

// The offsets are in the millions, so they get a looser tolerance than the coefficients.
void ExpectOrientationNear(const TOrientation& t, const TOrientation& expected) {
    EXPECT_NEAR(t.X0, expected.X0, 1e-6);
    EXPECT_NEAR(t.Y0, expected.Y0, 1e-6);
    EXPECT_NEAR(t.A11, expected.A11, 1e-12);
    EXPECT_NEAR(t.A12, expected.A12, 1e-12);
    EXPECT_NEAR(t.A21, expected.A21, 1e-12);
    EXPECT_NEAR(t.A22, expected.A22, 1e-12);
}

TEST(ComputeOrientation, RecoversAnExactAffineMap) {
    float dx = -1, dy = -1;
    TOrientation t;
    ComputeOrientation(kWidth, kHeight, kTile, kTile, kDpi, kPixelCorners, GroundOf(kPixelCorners), dx, dy, t);
    ExpectOrientationNear(t, kTruth);
    EXPECT_LT(dx, 1e-6);
    EXPECT_LT(dy, 1e-6);
}

TEST(ComputeOrientation, NoiseOnANorthingShowsInDxOnly) {
    TPointsArray ground = GroundOf(kPixelCorners);
    // Only one ground point's first coordinate is moved by 1. The fit of the second coordinate
    // stays exact, so dy stays near zero.
    ground[2].X += 1.0;
    float dx = 0, dy = 0;
    TOrientation t;
    ComputeOrientation(kWidth, kHeight, kTile, kTile, kDpi, kPixelCorners, ground, dx, dy, t);
    // Four points, three parameters per coordinate: one point's error of 1 m
    // leaves about a quarter of it in each point's residual.
    EXPECT_NEAR(dx, 0.25, 0.01);
    EXPECT_LT(dy, 1e-6);
}

TEST(ComputeOrientation, NoPointsGiveInfiniteResiduals) {
    float dx = 0, dy = 0;
    TOrientation t;
    // With no points there is nothing to fit, and both residuals come back as infinity.
    ComputeOrientation(kWidth, kHeight, kTile, kTile, kDpi, {}, {}, dx, dy, t);
    EXPECT_TRUE(std::isinf(dx));
    EXPECT_TRUE(std::isinf(dy));
}

// Points or a resolution that make no numbers must not give residuals that
// a "larger than MaxFrameError" test lets through: NaN compares false.
TEST(ComputeOrientation, UnusableInputNeverPassesAsAGoodFit) {
    const double nan = std::nan("");
    TPointsArray nanPixel = kPixelCorners;
    nanPixel[1].Y = nan;
    TPointsArray nanGround = GroundOf(kPixelCorners);
    nanGround[3].X = nan;
    struct {
        const char* what;
        double dpi;
        TPointsArray pixels, ground;
    } const cases[] = {
        {"pixel point NaN", kDpi, nanPixel, GroundOf(kPixelCorners)},
        {"ground point NaN", kDpi, kPixelCorners, nanGround},
        {"resolution 0", 0, kPixelCorners, GroundOf(kPixelCorners)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float dx = 0, dy = 0;
        TOrientation t;
        ComputeOrientation(kWidth, kHeight, kTile, kTile, c.dpi, c.pixels, c.ground, dx, dy, t);
        EXPECT_FALSE(std::isnan(dx));
        EXPECT_FALSE(std::isnan(dy));
        // A NaN would compare false against any limit. Requiring no NaN and a larger residual of
        // infinity makes a caller's "greater than the limit" test reject the fit.
        EXPECT_EQ(std::max(dx, dy), std::numeric_limits<float>::infinity());
    }
}

TEST(FitAffine, RefusesCollinearPointsAtRealMagnitudes) {
    // The second point is the midpoint and the fourth the three-quarter point of the line from the
    // first to the third, so all four are collinear.
    const TPointsArray pixels = {{331, 415}, {5021.5, 4628}, {9712, 8841}, {7366.75, 6734.5}};
    TLinearMap toPlate, toPixel;
    BuildPlateMaps(kWidth, kHeight, kTile, kTile, kDpi, toPlate, toPixel);
    TPointsArray plate(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) MapPoint(pixels[i], toPlate, plate[i]);
    const TPointsArray ground = GroundOf(pixels);
    TOrientation t;
    EXPECT_FALSE(FitAffine(plate, ground, 4, t));
    EXPECT_FALSE(FitAffine(plate, ground, 3, t));
    // t was default-constructed, so this shows that a refused fit writes nothing into it.
    EXPECT_EQ(t, TOrientation{});

    float dx = 0, dy = 0;
    ComputeOrientation(kWidth, kHeight, kTile, kTile, kDpi, pixels, ground, dx, dy, t);
    // ComputeOrientation does not report collinear points as a fit: both residuals exceed 1e5.
    EXPECT_GT(dx, 1e5);
    EXPECT_GT(dy, 1e5);
}

TEST(FitAffine, LeavesTheCallersPointsAlone) {
    // These points are fitted directly, without the plate map. The copies show that FitAffine
    // leaves its inputs unchanged.
    const TPointsArray src = {{-100.5, 200.25}, {3000, 150}, {2900, -2500}, {-50, -2600}};
    TPointsArray dst;
    for (const TFloatPoint& p : src) {
        TFloatPoint g;
        ApplyAffine(p, g, kTruth);
        dst.push_back(g);
    }
    const TPointsArray srcCopy = src, dstCopy = dst;
    TOrientation t;
    ASSERT_TRUE(FitAffine(src, dst, 4, t));
    EXPECT_EQ(src, srcCopy);
    EXPECT_EQ(dst, dstCopy);
    ExpectOrientationNear(t, kTruth);
}

TEST(InvertAffine, RoundTripAndSingularMap) {
    TOrientation inv;
    ASSERT_TRUE(InvertAffine(kTruth, inv));
    TFloatPoint p{-12345.5, 67890.25}, q, back;
    ApplyAffine(p, q, kTruth);
    ApplyAffine(q, back, inv);
    EXPECT_NEAR(back.X, p.X, 1e-6);
    EXPECT_NEAR(back.Y, p.Y, 1e-6);

    // A11*A22 - A12*A21 = 2*2 - 4*1 = 0, so this map has no inverse, and the output must keep its
    // old values.
    const TOrientation singular = {1, 2, 2, 4, 1, 2};
    TOrientation untouched = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(InvertAffine(singular, untouched));
    EXPECT_EQ(untouched, (TOrientation{9, 9, 9, 9, 9, 9}));
}

}  // namespace
