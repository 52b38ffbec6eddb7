// Lines of the frame search: intersections, the side-line fit (x on y for
// vertical sides) and the grouping of side points; and the threshold.
#include "batch/framesearch/FrameSearchGeometry.h"
#include "batch/framesearch/FrameSearchThreshold.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Points along a line through (x0, y0) at Angle degrees from the vertical,
// with an alternating +-Jitter across it.
TPointsArray VerticalSide(double x0, double y0, double angle, double jitter, int n) {
    TPointsArray p;
    const double t = std::tan(angle * M_PI / 180.0);
    for (int i = 0; i < n; ++i) {
        const double y = y0 + 40.0 * i;
        p.push_back({x0 + (y - y0) * t + (i % 2 ? jitter : -jitter), y});
    }
    return p;
}

double XOnLineAt(const TSlopeLine& l, double y) { return (y - l.B) / l.K; }

}  // namespace

TEST(FrameLines, LineOfTwoPointsStoresVerticalLinesWithTheLargestSlope) {
    TSlopeLine l;
    LineOfTwoPoints({5, 1}, {5, 9}, l);
    EXPECT_EQ(l.K, 2147483647.0);
    EXPECT_EQ(l.B, 1 - 2147483647.0 * 5);
    LineOfTwoPoints({0, 1}, {2, 5}, l);
    EXPECT_EQ(l.K, 2.0);
    EXPECT_EQ(l.B, 1.0);
}

TEST(FrameLines, LineThroughPointsOfTwoLinesIsTheirCrossing) {
    TSlopeLine crossing;
    // y = 2x + 1 and y = -x + 7 cross at (2, 5).
    ASSERT_TRUE(LineThroughPoints({2, 1}, {-1, 7}, crossing));
    EXPECT_DOUBLE_EQ(crossing.K, 2.0);
    EXPECT_DOUBLE_EQ(crossing.B, 5.0);
    EXPECT_FALSE(LineThroughPoints({3, 1}, {3, 7}, crossing));  // equal slopes
    EXPECT_EQ(crossing.K, -1.0);
    EXPECT_EQ(crossing.B, -1.0);
}

TEST(FrameLines, CornerOfAnExactlyVerticalSideLiesOnIt) {
    TSlopeLine vertical, top;
    LineOfTwoPoints({1234.0, 0}, {1234.0, 100}, vertical);
    LineOfTwoPoints({0, 300.25}, {5000, 310.25}, top);
    TFloatPoint corner;
    ASSERT_TRUE(IntersectSideLines(vertical, top, corner));
    EXPECT_NEAR(corner.X, 1234.0, 0.01);
    EXPECT_NEAR(corner.Y, 300.25 + 1234.0 * 10 / 5000, 0.01);
    TSlopeLine parallel = top;
    parallel.B += 50;
    EXPECT_FALSE(IntersectSideLines(top, parallel, corner));
    EXPECT_EQ(corner, (TFloatPoint{-1, -1}));
}

TEST(FrameLines, VerticalSidesAreFittedXOnY) {
    // A side within a pixel of vertical, its points jittered by half a
    // pixel: a fit of y on x would follow the jitter; x on y follows the side.
    struct Case {
        double angle, jitter;
    };
    for (const Case c : {Case{0, 0}, Case{0, 0.5}, Case{0.05, 0.5}, Case{-3, 0.5}, Case{3, 1}}) {
        const TPointsArray points = VerticalSide(812.0, 300.0, c.angle, c.jitter, 30);
        TSlopeLine l;
        FitLine(points, l, true);
        const double t = std::tan(c.angle * M_PI / 180.0);
        for (double y : {300.0, 900.0, 1500.0})
            EXPECT_NEAR(XOnLineAt(l, y), 812.0 + (y - 300.0) * t, 0.12) << c.angle << " " << c.jitter << " " << y;
    }
}

TEST(FrameLines, HorizontalSidesAreFittedYOnX) {
    TPointsArray points;
    for (int i = 0; i < 30; ++i) points.push_back({100.0 + 50 * i, 200.0 + 0.05 * 50 * i + (i % 2 ? 0.5 : -0.5)});
    TSlopeLine l;
    FitLine(points, l, false);
    EXPECT_NEAR(l.K, 0.05, 0.001);
    EXPECT_NEAR(l.K * 100 + l.B, 200.0, 0.5);
    TSlopeLine unchanged{7, 8};
    FitLine({{1, 2}}, unchanged, false);  // fewer than two points
    EXPECT_EQ(unchanged.K, 7);
    EXPECT_EQ(unchanged.B, 8);
}

TEST(FrameLines, GroupingTakesTheLargestGroupAndNeverTheLastPoint) {
    TSlopeLine line;
    EXPECT_FALSE(GroupSidePoints({{1, 1}, {2, 2}}, line, 1.0, false));
    // Three points: a line through the first two; the third takes no part.
    ASSERT_TRUE(GroupSidePoints({{0, 10}, {100, 10}, {50, 80}}, line, 1.0, false));
    EXPECT_EQ(line.K, 0.0);
    EXPECT_EQ(line.B, 10.0);
    // A side of 12 points with two stray pairs (text) before and inside.
    TPointsArray points = {{40, 5}, {300, 9}};
    for (const auto& p : VerticalSide(500.0, 100.0, 0.0, 0.4, 12)) points.push_back(p);
    points.insert(points.begin() + 6, {{900, 330}, {620, 400}});
    points.push_back({0, 0});
    ASSERT_TRUE(GroupSidePoints(points, line, 2.0, true));
    EXPECT_NEAR(XOnLineAt(line, 300), 500.0, 0.3);
}

TEST(FrameThreshold, EightyPercentOfTheBinCentredPeak) {
    std::array<int32_t, 256> counts{};
    counts[200] = 50;
    EXPECT_EQ(HistogramPeak(counts), 200);
    EXPECT_EQ(HistogramThreshold(counts), 160);
    counts[201] = 60;
    EXPECT_EQ(HistogramThreshold(counts), 162);  // Round(202 * 0.8)
    counts[30] = 60;                             // a tie: the lower level wins
    EXPECT_EQ(HistogramPeak(counts), 30);
    EXPECT_EQ(ScaleLevel(3, 4), 223);  // s = 63.75: Round(191.25 + 31.875)
    EXPECT_EQ(HistogramThreshold(std::array<int32_t, 256>{}), 0);
}
