/*
 * Plane geometry for the frame search, with lines held as y = K x + B. FitLine fits such lines to
 * point clouds by least squares, through the moments that MomentsOf gathers. GroupSidePoints uses
 * the fits to split a side's scan points into collinear groups and keep the largest.
 * IntersectSideLines crosses two fitted sides to get a corner.
 */
#include "batch/framesearch/FrameSearchGeometry.h"

#include <cmath>

double FloatPointDistance(const TFloatPoint& a, const TFloatPoint& b) {
    return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));
}

// The line is K x - y + B = 0, so the normal distance divides by sqrt(K^2 + 1).
double PointLineDistance(const TFloatPoint& p, const TSlopeLine& l) {
    return std::fabs(l.K * p.X - p.Y + l.B) / std::sqrt(l.K * l.K + 1.0);
}

void LineOfTwoPoints(const TFloatPoint& a, const TFloatPoint& b, TSlopeLine& l) {
    l.K = a.X == b.X ? kVerticalSlope : (b.Y - a.Y) / (b.X - a.X);
    l.B = a.Y - l.K * a.X;
}

// The slope here is taken with the opposite sign, (b.Y - a.Y) / (a.X - b.X), so that B = a.Y + K
// a.X.
bool LineThroughPoints(const TFloatPoint& a, const TFloatPoint& b, TSlopeLine& l) {
    l = {-1.0, -1.0};
    if (a.X == b.X) return false;
    l.K = (b.Y - a.Y) / (a.X - b.X);
    l.B = a.Y + l.K * a.X;
    return true;
}

// Each line goes in as the point (K, B), so crossing.K = (Bb - Ba) / (Ka - Kb) is the crossing's x
// and crossing.B = Ba + x Ka its y; e.g. y = x and y = -x + 4 give (2, 2).
bool IntersectSideLines(const TSlopeLine& a, const TSlopeLine& b, TFloatPoint& p) {
    TSlopeLine crossing;
    const bool ok = LineThroughPoints({a.K, a.B}, {b.K, b.B}, crossing);
    p = {crossing.K, crossing.B};
    if (ok && std::isfinite(p.X) && std::isfinite(p.Y)) return true;
    p = {-1.0, -1.0};
    return false;
}

namespace {

// Means and (co)variances of a point cloud, in extended precision.
struct TMoments {
    Extended mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
};

TMoments MomentsOf(const TPointsArray& points) {
    TMoments m;
    const auto n = static_cast<Extended>(points.size());
    for (const auto& p : points) m.mx += p.X, m.my += p.Y;
    m.mx /= n;
    m.my /= n;
    for (const auto& p : points) {
        const Extended dx = p.X - m.mx, dy = p.Y - m.my;
        m.sxx += dx * dx;
        m.syy += dy * dy;
        m.sxy += dx * dy;
    }
    m.sxx /= n;
    m.syy /= n;
    m.sxy /= n;
    return m;
}

// The slope r sy / sx reduces to sxy / sxx; when sy is 0 and sx is not, r is 1 and K comes out 0,
// a horizontal line.
void FitYOnX(const TMoments& m, TSlopeLine& l) {
    const Extended sx = std::sqrt(m.sxx), sy = std::sqrt(m.syy);
    const Extended r = sx * sy == 0 ? 1.0L : m.sxy / (sx * sy);
    l.K = sx == 0 ? kVerticalSlope : static_cast<double>(r * sy / sx);
    l.B = static_cast<double>(m.my - m.mx * l.K);
}

}  // namespace

// With fewer than two points L keeps what it held.
void FitLine(const TPointsArray& points, TSlopeLine& l, bool vertical) {
    if (points.size() < 2) return;
    const TMoments m = MomentsOf(points);
    if (!vertical || m.syy == 0) {
        FitYOnX(m, l);
        return;
    }
    // For a vertical side x is regressed on y instead, and the slope 1 / a is capped at
    // kVerticalSlope.
    const Extended a = m.sxy / m.syy;  // x = a * y + b through the mean point
    l.K = std::fabs(a) < 1.0L / kVerticalSlope ? kVerticalSlope : static_cast<double>(1.0L / a);
    l.B = static_cast<double>(m.my - m.mx * l.K);
}

// Points are visited in order, stopping before the last two. Each joins the group whose line lies
// nearest, refitting it, if within Tol; otherwise it starts a new group together with the next
// point.
bool GroupSidePoints(const TPointsArray& points, TSlopeLine& line, double tol, bool vertical) {
    const auto n = static_cast<int64_t>(points.size());
    if (n < 2) return false;
    std::vector<TLineInfo> groups;
    int64_t i = 0;
    while (i < n - 2) {
        const TFloatPoint& p = points[static_cast<size_t>(i)];
        TLineInfo* nearest = nullptr;
        double best = 2147483647.0;
        for (auto& g : groups) {
            const double d = PointLineDistance(p, g.Line);
            if (d < best) best = d, nearest = &g;
        }
        if (nearest && best <= tol) {
            nearest->Points.push_back(p);
            FitLine(nearest->Points, nearest->Line, vertical);
            i += 1;
        } else {
            TLineInfo g;
            g.Points = {p, points[static_cast<size_t>(i + 1)]};
            FitLine(g.Points, g.Line, vertical);
            groups.push_back(std::move(g));
            i += 2;
        }
    }
    // With only two points the loop never runs, so no group forms and this returns false.
    if (groups.empty()) return false;
    const TLineInfo* largest = &groups.front();
    // A strict comparison keeps the earliest group on ties.
    for (const auto& g : groups)
        if (g.Points.size() > largest->Points.size()) largest = &g;
    line = largest->Line;
    return true;
}
