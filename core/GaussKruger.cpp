// Gauss-Krüger projection on the Krassovsky ellipsoid by the truncated series
// in powers of the longitude difference l = L - L0, with coefficients given
// as polynomials in c2 = cos²B (radius of curvature N and the terms a0, a4,
// a6 of the northing, b3, b5 of the easting):
//   X = 6367558.4969·B - (a0 - ((a6·l² + a4)·l² + 0.5)·l²·N)·sin B·cos B
//   y = ((b5·l² + b3)·l² + 1)·l·N·cos B
// SK-42 adds a false easting of 500 000 m; SK-63 a false easting of
// 300 000 m and a northing shift of -9214.687 m.
#include "core/GaussKruger.h"

#include "core/Numbers.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kSecondsPerRadian = 206264.80624709636;
constexpr double kZoneOffset = 1000000.0;

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

struct TPlane {
    double X = 0;
    double y = 0;  // easting from the axial meridian, no false easting
};

// The series itself. SK-42 keeps sin, cos and cos² as Doubles, SK-63 in
// extended precision; the sums are evaluated in extended precision.
template <typename Real>
TPlane GaussKrugerSeries(double L, double B, double L0) {
    const double l = L - L0;
    const Real s = std::sin(static_cast<Real>(B));
    const Real c = std::cos(static_cast<Real>(B));
    const Real c2 = c * c;
    const double N = static_cast<double>(6399698.902L - (21562.267L - (108.973L - 0.612L * c2) * c2) * c2);
    const double a0 = static_cast<double>(32140.404L - (135.3302L - (0.7092L - 0.004L * c2) * c2) * c2);
    const double a4 = static_cast<double>((0.25L + 0.00252L * c2) * c2 - 0.04166L);
    const double a6 = static_cast<double>((0.166L * c2 - 0.084L) * c2);
    const double b3 = static_cast<double>((0.3333333L + 0.001123L * c2) * c2 - 0.1666667L);
    const double b5 = static_cast<double>(0.0083L - (0.1667L - (0.1968L + 0.004L * c2) * c2) * c2);
    const long double l2 = static_cast<long double>(l) * l;
    TPlane p;
    p.X = static_cast<double>(6367558.4969L * B - (a0 - ((a6 * l2 + a4) * l2 + 0.5L) * l2 * N) * s * c);
    p.y = static_cast<double>(((b5 * l2 + b3) * l2 + 1.0L) * l * N * c);
    return p;
}

}  // namespace

int32_t ZoneSK42(double L0) { return RoundToInt32((Degrees(L0) + 3.0) / 6.0); }

int32_t ZoneSK63(double L0) { return TruncToInt32((Degrees(L0) - 19.0) / 3.0); }

double AxialMeridianSK63(double West, double East) {
    // The middle longitude in whole arc seconds counted from 19°, then whole
    // 3° zones (10800"), truncated toward zero.
    const int64_t seconds = RoundToInt64(static_cast<long double>((West + East) / 2.0 * kSecondsPerRadian - 68400.0));
    const int64_t zone = seconds / 10800;
    return (3.0 * static_cast<double>(zone) + 20.5) * std::numbers::pi / 180.0;
}

void GeoToGaussKrugerSK42(double L, double B, double L0, double& X, double& Y) {
    const int32_t zone = ZoneSK42(L0);
    const TPlane p = GaussKrugerSeries<double>(L, B, L0);
    X = p.X;
    Y = p.y + 500000.0;
    // A zone number below 1 would leave the easting without its prefix.
    if (std::fabs(Y - 500000.0) < 499999.0 && zone >= 1)
        Y += zone * kZoneOffset;
    else
        Y = 0;
}

void GeoToGaussKrugerSK63(double L, double B, double L0, double& X, double& Y) {
    const int32_t zone = ZoneSK63(L0);
    const TPlane p = GaussKrugerSeries<long double>(L, B, L0);
    X = p.X - 9214.687;
    Y = p.y + 300000.0;
    if (std::fabs(Y - 300000.0) <= 299999.0 && zone >= 1)
        Y += zone * kZoneOffset;
    else
        Y = 0;
}
