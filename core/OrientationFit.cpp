#include "core/OrientationFit.h"

#include <limits>

void MakeLinearMap(TLinearMap& m, double, double, double, double, double, double, double, double) { m = {}; }
void BuildPlateMaps(int32_t, int32_t, int32_t, int32_t, double, TLinearMap& a, TLinearMap& b) { a = b = {}; }
double MapX(const TLinearMap& m, double x) { return (x - m.SrcX0) * m.ScaleX + m.DstX0; }
double MapY(const TLinearMap& m, double y) { return (y - m.SrcY0) * m.ScaleY + m.DstY0; }
void MapPoint(const TFloatPoint& p, const TLinearMap& m, TFloatPoint& r) { r = {MapX(m, p.X), MapY(m, p.Y)}; }
bool Solve3x3(const TMatrix3x3&, const TVector3&, TVector3& s) { s = {}; return false; }
bool FitAffine(const TPointsArray&, const TPointsArray&, int32_t, TOrientation& t) { t = {}; return false; }
bool InvertAffine(const TOrientation&, TOrientation&) { return false; }
void ApplyAffine(const TFloatPoint& p, TFloatPoint& r, const TOrientation& a) {
    r.X = a.A11 * p.X + a.X0 + a.A12 * p.Y;
    r.Y = a.A21 * p.X + a.Y0 + a.A22 * p.Y;
}
void ComputeOrientation(int32_t, int32_t, int32_t, int32_t, double, const TPointsArray&, const TPointsArray&,
                        float& dx, float& dy, TOrientation& t) {
    t = {};
    dx = dy = std::numeric_limits<float>::infinity();
}
