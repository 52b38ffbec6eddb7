#pragma once
// Straight lines of the frame search: the slope-intercept form, distances,
// intersections, the least-squares fit and the grouping of side points.
#include "core/Types.h"

#include <cstdint>
#include <vector>

// y = K * x + B in raster coordinates. A vertical line is stored with
// K = kVerticalSlope and B = y - K * x of one of its points.
struct TSlopeLine {
    double K = 0;
    double B = 0;
};
inline constexpr double kVerticalSlope = 2147483647.0;

// One group of side points and the line fitted through them.
struct TLineInfo {
    TSlopeLine Line;
    TPointsArray Points;
};

// sqrt((A.X - B.X)^2 + (A.Y - B.Y)^2)
double FloatPointDistance(const TFloatPoint& a, const TFloatPoint& b);
// |K * P.X - P.Y + B| / sqrt(K^2 + 1)
double PointLineDistance(const TFloatPoint& p, const TSlopeLine& l);
// K = (B.Y - A.Y) / (B.X - A.X), or kVerticalSlope when A.X = B.X;
// B = A.Y - K * A.X.
void LineOfTwoPoints(const TFloatPoint& a, const TFloatPoint& b, TSlopeLine& l);
// L := (-1, -1); false when A.X = B.X; else K = (B.Y - A.Y) / (A.X - B.X),
// B = A.Y + K * A.X. Given two lines as points (X = K, Y = B) this is their
// crossing: K holds its x, B its y.
bool LineThroughPoints(const TFloatPoint& a, const TFloatPoint& b, TSlopeLine& l);
// The crossing of two side lines, X(a, b). False, with P = (-1, -1), for
// lines of equal slope and for a crossing that is not a finite point.
bool IntersectSideLines(const TSlopeLine& a, const TSlopeLine& b, TFloatPoint& p);

// Least-squares line through Points; with fewer than two points L is left
// unchanged. For a horizontal side y is regressed on x:
//   sxx, syy, sxy the (co)variances; r = sxy / (sx * sy) (1 when sx * sy = 0);
//   K = r * sy / sx (kVerticalSlope when sx = 0); B = my - K * mx.
// For a vertical side (Vertical) x is regressed on y instead, x = a * y + b,
// since y on x collapses for a nearly vertical cloud of points; the result is
// stored as K = 1 / a (kVerticalSlope when |a| < 1 / kVerticalSlope) through
// the mean point.
void FitLine(const TPointsArray& points, TSlopeLine& l, bool vertical);

// Groups the points greedily into lines and returns the line of the largest
// group (an earlier group wins a tie). Point i joins the group whose line is
// nearest, when that distance is at most Tol, and the group is refitted;
// otherwise points i and i + 1 start a new group. The loop runs while
// i < n - 2, so the last point never takes part. False when no group exists
// (fewer than three points).
bool GroupSidePoints(const TPointsArray& points, TSlopeLine& line, double tol, bool vertical);
