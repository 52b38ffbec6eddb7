// Affine orientation by least squares. The normal equations of
//   u = a0 + a1·x + a2·y   (and likewise v)
// over N point pairs are solved by Cramer's rule for each output coordinate.
// Coordinates are first moved by a reference value per axis (the value of
// smallest magnitude) so that the sums stay small against the ground
// coordinates' millions of metres.
#include "core/OrientationFit.h"

#include "core/Helpers.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>

namespace {

// A determinant below this fraction of the magnitudes of the terms it is
// made of is indistinguishable from rounding noise: the system is singular.
constexpr double kSingularRatio = 1e-10;

int64_t RoundUpToTiles(int32_t size, int32_t tile) {
    const int64_t t = std::max<int32_t>(tile, 1);
    return (std::max<int64_t>(size, 0) + t - 1) / t * t;
}

// The value of smallest magnitude; the first one wins a tie.
double ReferenceValue(const TPointsArray& points, size_t n, double TFloatPoint::*axis) {
    double ref = points[0].*axis;
    for (size_t i = 1; i < n; ++i)
        if (std::fabs(points[i].*axis) < std::fabs(ref)) ref = points[i].*axis;
    return ref;
}

TPointsArray Moved(const TPointsArray& points, size_t n, double dx, double dy) {
    TPointsArray moved(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
    for (TFloatPoint& p : moved) {
        p.X -= dx;
        p.Y -= dy;
    }
    return moved;
}

// A NaN (from a NaN point or a resolution of 0) becomes +infinity: every
// "residual larger than the limit" test compares false against NaN and
// would accept a fit that never happened.
float RootMeanSquare(float sumOfSquares, size_t n) {
    const float rms = static_cast<float>(std::sqrt(sumOfSquares / static_cast<double>(n)));
    return std::isnan(rms) ? std::numeric_limits<float>::infinity() : rms;
}

}  // namespace

void MakeLinearMap(TLinearMap& m, double srcX0, double srcY0, double srcX1, double srcY1, double dstX0, double dstY0,
                   double dstX1, double dstY1) {
    m.SrcX0 = srcX0;
    m.SrcY0 = srcY0;
    m.DstX0 = dstX0;
    m.DstY0 = dstY0;
    m.ScaleX = srcX1 == srcX0 ? 1.0 : (dstX1 - dstX0) / (srcX1 - srcX0);
    m.ScaleY = srcY1 == srcY0 ? 1.0 : (dstY1 - dstY0) / (srcY1 - srcY0);
}

void BuildPlateMaps(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, double dpi,
                    TLinearMap& pixelToPlate, TLinearMap& plateToPixel) {
    const double pixelSize = kMmPerInch / dpi * 1000.0;  // micrometres
    const double w = static_cast<double>(RoundUpToTiles(width, tileWidth));
    const double h = static_cast<double>(RoundUpToTiles(height, tileHeight));
    const double halfW = w * pixelSize / 2, halfH = h * pixelSize / 2;
    MakeLinearMap(pixelToPlate, 0, 0, w, h, -halfW, halfH, halfW, -halfH);
    MakeLinearMap(plateToPixel, -halfW, halfH, halfW, -halfH, 0, 0, w, h);
}

double MapX(const TLinearMap& m, double x) { return (x - m.SrcX0) * m.ScaleX + m.DstX0; }

double MapY(const TLinearMap& m, double y) { return (y - m.SrcY0) * m.ScaleY + m.DstY0; }

void MapPoint(const TFloatPoint& p, const TLinearMap& m, TFloatPoint& r) { r = {MapX(m, p.X), MapY(m, p.Y)}; }

bool Solve3x3(const TMatrix3x3& m, const TVector3& b, TVector3& s) {
    const double m11 = m[0][0], m12 = m[0][1], m13 = m[0][2], m22 = m[1][1], m23 = m[1][2], m33 = m[2][2];
    const double terms[5] = {m11 * m22 * m33, 2 * m12 * m13 * m23, m11 * m23 * m23, m12 * m12 * m33,
                             m13 * m13 * m22};
    const double d = terms[0] + terms[1] - terms[2] - terms[3] - terms[4];
    double magnitude = 0;
    for (double t : terms) magnitude += std::fabs(t);
    if (!std::isfinite(d) || std::fabs(d) <= kSingularRatio * magnitude) return false;
    s[0] = (m22 * m33 * b[0] - m23 * m23 * b[0] - m12 * m33 * b[1] + m13 * m23 * b[1] + m12 * m23 * b[2] -
            m13 * m22 * b[2]) / d;
    s[1] = (m11 * m33 * b[1] - m11 * m23 * b[2] - m12 * m33 * b[0] + m12 * m13 * b[2] + m13 * m23 * b[0] -
            m13 * m13 * b[1]) / d;
    s[2] = (m11 * m22 * b[2] - m11 * m23 * b[1] + m12 * m23 * b[0] - m12 * m12 * b[2] + m12 * m13 * b[1] -
            m13 * m22 * b[0]) / d;
    return true;
}

bool FitAffine(const TPointsArray& src, const TPointsArray& dst, int32_t n, TOrientation& t) {
    t = {};
    const size_t count = std::min({static_cast<size_t>(std::max(n, 0)), src.size(), dst.size()});
    if (count == 0) return false;
    const double rx = ReferenceValue(src, count, &TFloatPoint::X), ry = ReferenceValue(src, count, &TFloatPoint::Y);
    const double gx = ReferenceValue(dst, count, &TFloatPoint::X), gy = ReferenceValue(dst, count, &TFloatPoint::Y);
    const TPointsArray s = Moved(src, count, rx, ry), g = Moved(dst, count, gx, gy);

    TMatrix3x3 m{};
    TVector3 bu{}, bv{};
    m[0][0] = static_cast<double>(count);
    for (size_t i = 0; i < count; ++i) {
        const double x = s[i].X, y = s[i].Y, u = g[i].X, v = g[i].Y;
        m[0][1] += x;
        m[0][2] += y;
        m[1][1] += x * x;
        m[1][2] += x * y;
        m[2][2] += y * y;
        bu = {bu[0] + u, bu[1] + x * u, bu[2] + y * u};
        bv = {bv[0] + v, bv[1] + x * v, bv[2] + y * v};
    }
    TVector3 a{};
    if (!Solve3x3(m, bu, a)) return false;
    t.A11 = a[1];
    t.A12 = a[2];
    t.X0 = a[0] + gx - (t.A11 * rx + t.A12 * ry);
    if (!Solve3x3(m, bv, a)) return false;
    t.A21 = a[1];
    t.A22 = a[2];
    t.Y0 = a[0] + gy - (t.A21 * rx + t.A22 * ry);
    return true;
}

bool InvertAffine(const TOrientation& a, TOrientation& inv) {
    const double d = a.A11 * a.A22 - a.A12 * a.A21;
    if (d == 0 || !std::isfinite(d)) return false;
    inv.A11 = a.A22 / d;
    inv.A12 = -a.A12 / d;
    inv.A21 = -a.A21 / d;
    inv.A22 = a.A11 / d;
    inv.X0 = (a.A12 * a.Y0 - a.A22 * a.X0) / d;
    inv.Y0 = (a.A21 * a.X0 - a.A11 * a.Y0) / d;
    return true;
}

void ApplyAffine(const TFloatPoint& p, TFloatPoint& r, const TOrientation& a) {
    const TFloatPoint q = p;  // p and r may be the same point
    r.X = a.A11 * q.X + a.X0 + a.A12 * q.Y;
    r.Y = a.A21 * q.X + a.Y0 + a.A22 * q.Y;
}

void ComputeOrientation(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, double dpi,
                        const TPointsArray& pixelPoints, const TPointsArray& groundPoints, float& dx, float& dy,
                        TOrientation& t) {
    TLinearMap pixelToPlate, plateToPixel;
    BuildPlateMaps(width, height, tileWidth, tileHeight, dpi, pixelToPlate, plateToPixel);
    const size_t n = std::min(pixelPoints.size(), groundPoints.size());
    TPointsArray plate(n), ground(n);
    for (size_t i = 0; i < n; ++i) {
        MapPoint(pixelPoints[i], pixelToPlate, plate[i]);
        // Easting first, so that the fit's first output is the easting.
        ground[i] = {groundPoints[i].Y, groundPoints[i].X};
    }
    // A failed solve leaves its row of T zero: the residuals below then
    // come out of the order of the ground coordinates and fail any limit.
    FitAffine(plate, ground, static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)), t);
    if (n == 0) {
        dx = dy = std::numeric_limits<float>::infinity();
        return;
    }
    float sumNorthing = 0, sumEasting = 0;
    for (size_t i = 0; i < n; ++i) {
        TFloatPoint fit;
        ApplyAffine(plate[i], fit, t);
        sumNorthing = static_cast<float>(sumNorthing + (fit.Y - ground[i].Y) * (fit.Y - ground[i].Y));
        sumEasting = static_cast<float>(sumEasting + (fit.X - ground[i].X) * (fit.X - ground[i].X));
    }
    dx = RootMeanSquare(sumNorthing, n);
    dy = RootMeanSquare(sumEasting, n);
}
