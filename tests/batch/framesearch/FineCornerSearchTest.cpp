// Fine corner search: the strip line finder, the line geometry and the
// refinement of corners.
#include "batch/framesearch/FineCornerSearch.h"
#include "core/FileUtils.h"
#include "core/Helpers.h"
#include "tools/MemoryGrayImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDpi = 150;  // Along 118, Across 18, MaxGap 24 pixels

int MaxGap() {
    TFineSearchSizes z;
    z.Compute(kDpi);
    return z.MaxGap;
}

// Two frame lines, 2 pixels wide, crossing at (cx, cy) and running on past
// the crossing by Beyond pixels.
TMemoryGrayImage Cross(int cx, int cy, int beyond) {
    TMemoryGrayImage image(600, 600, kDpi, 230);
    image.FillRect({cx - beyond, cy, 599, cy + 1}, 20);
    image.FillRect({cx, cy - beyond, cx + 1, 599}, 20);
    return image;
}

}  // namespace

TEST(StripLine, HorizontalLineHasAngle90AndMinusItsRowOffset) {
    TMemoryGrayImage image(300, 100, kDpi, 230);
    image.FillRect({0, 47, 299, 47}, 20);
    THoughLine l;
    ASSERT_TRUE(FindLineInStrip(image, {20, 30, 160, 66}, false, MaxGap(), l));
    EXPECT_FLOAT_EQ(l.Angle, 90.0f);
    EXPECT_FLOAT_EQ(l.Rho, -17.0f);  // row 47, strip top 30; the y axis points up
    EXPECT_EQ(l.X, 20.0f);
    EXPECT_EQ(l.Y, 30.0f);
}

TEST(StripLine, VerticalLineAcrossTheSeamAveragesNear180) {
    // A line two pixels wide, columns 52 and 53 (dx 12 and 13): its peak
    // cells lie at 0 and 0.25 degrees (rho 12, 13) and at 179.75 (rho -13).
    // Those near 0 are the same line seen from the other side: +180, -rho.
    TMemoryGrayImage image(100, 300, kDpi, 230);
    image.FillRect({52, 0, 53, 299}, 20);
    THoughLine l;
    ASSERT_TRUE(FindLineInStrip(image, {40, 20, 76, 160}, true, MaxGap(), l));
    EXPECT_NEAR(l.Angle, 180.0f, 0.2f);
    EXPECT_NEAR(l.Rho, -12.5f, 0.3f);
    TFloatPoint p;
    THoughLine top{-10.0f, 90.0f, 40.0f, 20.0f};  // the row y = 30
    ASSERT_TRUE(IntersectLines(top, l, p));
    EXPECT_NEAR(p.X, 52.5, 0.3);
    EXPECT_NEAR(p.Y, 30.0, 0.3);
}

TEST(StripLine, LineOfTwoEqualRowsIsKeptWhenADarkerPassLosesIt) {
    // A clean image: a thin line lying across rows 47 and 48, both grey 110,
    // and the other side's line (black) crossing the strip. Thresholds 184,
    // 152, 120 keep both rows, whose tied peak cells (89.5 to 90.5 degrees)
    // never get sharper; at 88 the rows vanish together and only the
    // crossing line is left. The line is that of the rows.
    TMemoryGrayImage image(300, 100, kDpi, 230);
    image.FillRect({0, 47, 299, 48}, 110);
    image.FillRect({140, 0, 141, 99}, 20);
    THoughLine l;
    ASSERT_TRUE(FindLineInStrip(image, {20, 30, 156, 66}, false, MaxGap(), l));
    EXPECT_FLOAT_EQ(l.Angle, 90.0f);
    EXPECT_FLOAT_EQ(l.Rho, -17.5f);  // midway between the rows
}

TEST(StripLine, NoCollinearDarkPixelsFindNothing) {
    TMemoryGrayImage image(100, 100, kDpi, 230);
    THoughLine l;
    EXPECT_FALSE(FindLineInStrip(image, {10, 10, 60, 40}, false, MaxGap(), l));
    image.SetGray(30, 20, 0);  // one dark pixel: one vote in its best cell
    EXPECT_FALSE(FindLineInStrip(image, {10, 10, 60, 40}, false, MaxGap(), l));
    EXPECT_FALSE(FindLineInStrip(image, {60, 10, 60, 40}, false, MaxGap(), l));  // empty strip
}

TEST(StripLine, VeryDarkStripLowersItsThreshold) {
    // Half the strip is a dark grey area (grey 100), with a black line in
    // it: passes at thresholds 184, 152, 120 see too much dark; at 88 only
    // the line is left.
    TMemoryGrayImage image(300, 100, kDpi, 230);
    image.FillRect({0, 0, 299, 49}, 100);
    image.FillRect({0, 40, 299, 40}, 10);
    THoughLine l;
    ASSERT_TRUE(FindLineInStrip(image, {20, 20, 160, 60}, false, MaxGap(), l));
    EXPECT_FLOAT_EQ(l.Angle, 90.0f);
    EXPECT_FLOAT_EQ(l.Rho, -20.0f);
}

TEST(StripLine, StopRequestEndsTheSearch) {
    TMemoryGrayImage image(300, 100, kDpi, 230);
    image.FillRect({0, 47, 299, 47}, 20);
    THoughLine l;
    RequestStop();
    EXPECT_FALSE(FindLineInStrip(image, {20, 30, 160, 66}, false, MaxGap(), l));
    ClearStopRequest();
}

TEST(HoughLines, MovingTheOriginKeepsTheLine) {
    THoughLine l{12.5f, 63.0f, 100.0f, 50.0f};
    THoughLine m = l;
    MoveLineOrigin(m, 40.0f, 170.0f);
    const double t = 63.0 * M_PI / 180.0;
    EXPECT_NEAR(m.Rho, 12.5 + (100 - 40) * std::cos(t) - (50 - 170) * std::sin(t), 1e-3);
    EXPECT_EQ(m.X, 40.0f);
    EXPECT_EQ(m.Y, 170.0f);
}

TEST(HoughLines, IntersectionOfPerpendicularLines) {
    // Row 30 seen from (10, 20) and column 70 seen from (60, 0).
    THoughLine h{-10.0f, 90.0f, 10.0f, 20.0f}, v{10.0f, 0.0f, 60.0f, 0.0f};
    TFloatPoint p;
    ASSERT_TRUE(IntersectLines(h, v, p));
    EXPECT_NEAR(p.X, 70.0, 1e-4);
    EXPECT_NEAR(p.Y, 30.0, 1e-4);
    EXPECT_FALSE(IntersectLines(h, h, p));
    EXPECT_EQ(p, (TFloatPoint{-1, -1}));
    // 45 and 135 degrees from (10, 10): u = -v and v - u = 5 sqrt(2) (v up),
    // a crossing that a division by sin(a1) - sin(a2) = 0 would miss.
    ASSERT_TRUE(IntersectLines({0, 45, 10, 10}, {5, 135, 10, 10}, p));
    EXPECT_NEAR(p.X, 10 - 2.5 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(p.Y, 10 - 2.5 * std::sqrt(2.0), 1e-4);
}

TEST(CornerRefinement, CornerMovesToTheCrossingOfItsLines) {
    struct Case {
        int corner;
        double dx, dy;  // error of the corner given
    };
    for (const Case c : {Case{0, 4, -3}, Case{1, -6, 2}, Case{2, 0, 5}, Case{3, 3, 3}}) {
        // The crossing's arms run into the sheet from the corner c.
        TMemoryGrayImage image(600, 600, kDpi, 230);
        const int cx = 300, cy = 300, beyond = 10;
        const bool west = c.corner == 0 || c.corner == 3, north = c.corner < 2;
        image.FillRect({west ? cx - beyond : 0, cy, west ? 599 : cx + beyond, cy + 1}, 20);
        image.FillRect({cx, north ? cy - beyond : 0, cx + 1, north ? 599 : cy + beyond}, 20);
        TPointsArray corners(4, TFloatPoint{150, 150});
        corners[c.corner] = {cx + 0.5 + c.dx, cy + 0.5 + c.dy};
        RefineFrameCorners(image, corners);
        EXPECT_NEAR(corners[c.corner].X, cx + 0.5, 0.5) << c.corner;
        EXPECT_NEAR(corners[c.corner].Y, cy + 0.5, 0.5) << c.corner;
    }
}

TEST(CornerRefinement, CrossingFartherThanThreeMillimetresIsRejected) {
    TMemoryGrayImage image = Cross(300, 300, 10);
    ASSERT_EQ(std::nearbyint(MmToPixels(3.0, kDpi)), 18);  // Across
    TPointsArray corners(4, TFloatPoint{100, 100});
    // Both lines lie within the strips, but their crossing is 13 * sqrt(2)
    // = 18.4 pixels away; at 12 * sqrt(2) = 17.0 it is taken.
    corners[0] = {300.5 + 13, 300.5 + 13};
    const TFloatPoint before = corners[0];
    RefineFrameCorners(image, corners);
    EXPECT_EQ(corners[0], before);
    corners[0] = {300.5 + 12, 300.5 + 12};
    RefineFrameCorners(image, corners);
    EXPECT_NEAR(corners[0].X, 300.5, 0.5);
    EXPECT_NEAR(corners[0].Y, 300.5, 0.5);
}
