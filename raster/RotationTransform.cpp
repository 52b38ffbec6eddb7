#include "raster/RotationTransform.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The corner mapping of the expanded size: (Round(...) - 1) div 2, with
// div truncating toward zero.
int64_t Half(double v) { return (RoundToInt64(v) - 1) / 2; }

}  // namespace

TRotationTransform::TRotationTransform(const TPoint& center, float angleDegrees, int32_t width, int32_t height,
                                       bool expand)
    : center_(center) {
    const double a = angleDegrees * kRadiansPerDegree;
    s_ = std::sin(-a);
    c_ = std::cos(-a);
    targetWidth_ = width;
    targetHeight_ = height;
    if (!expand) return;
    const double xs[4] = {0, double(width), double(width), 0};
    const double ys[4] = {0, 0, double(height), double(height)};
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (int i = 0; i < 4; ++i) {
        const double x2 = 2 * xs[i] + 1, y2 = 2 * ys[i] + 1;
        const int64_t rx = Half(x2 * c_ - y2 * s_);
        const int64_t ry = Half(x2 * s_ + y2 * c_);
        minX = std::min(minX, rx), maxX = std::max(maxX, rx);
        minY = std::min(minY, ry), maxY = std::max(maxY, ry);
    }
    // No + 1: the distance between the extremes.
    const int64_t w = std::llabs(maxX - minX), h = std::llabs(maxY - minY);
    targetWidth_ = static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX));
    targetHeight_ = static_cast<int32_t>(std::min<int64_t>(h, INT32_MAX));
    dx_ = (targetWidth_ - width) / 2;
    dy_ = (targetHeight_ - height) / 2;
}

TFloatPoint TRotationTransform::TargetOf(const TFloatPoint& source) const {
    // [U, V] = R(-a)·[tx, ty] with U = 2(u - Cx), V = 2(v - Cy); R is a
    // rotation, so its transpose undoes it.
    const double U = 2 * (source.X - center_.X);
    const double V = 2 * (source.Y - center_.Y);
    const double tx = c_ * U + s_ * V;
    const double ty = -s_ * U + c_ * V;
    return TFloatPoint{tx / 2 + dx_ + center_.X, (ty - 1) / 2 + dy_ + center_.Y};
}
