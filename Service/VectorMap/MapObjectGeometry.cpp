// The geometry of a map object: splitting its points into parts, the
// extents, the length and the area (TMapObject::Update).
#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapObject.h"
#include "Service/VectorMap/MapPoints.h"
#include "core/Helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// A part of the object's points made of four points at least whose last
// point lies within 0.5 of the first in X and Y.
constexpr Extended kCloseTolerance = 0.5L;
// Added to the maximum of the extent so that a single point is not empty.
constexpr Extended kExtentGrowth = 0.000001L;

Extended PlaneDistance(const T3DPoint& a, const T3DPoint& b) { return Distance2D(Point3DTo2D(a), Point3DTo2D(b)); }

}  // namespace

bool TMapObject::IsClosed(int32_t first, int32_t last) const {
    const T3DPoint& a = points_[static_cast<size_t>(first)];
    const T3DPoint& b = points_[static_cast<size_t>(last)];
    return last - first >= 3 && std::fabs(a.X - b.X) <= kCloseTolerance && std::fabs(a.Y - b.Y) <= kCloseTolerance;
}

// Parts end before a null point (which belongs to no part) and before a
// break point (which begins the next part). Each further null point of a run
// of them closes a one-point part at the next real point. An object divided
// by break points alone that closes on itself is one closed part.
//
// A break point that already stands first in the part being walked (right
// after null points) ends nothing: it would otherwise make a one-point part
// of itself and then begin the next part too, taking the hole flag from the
// part that follows a closed ring.
void TMapObject::SplitParts() {
    parts_.clear();
    const int32_t n = PointCount();
    if (n == 0) return;
    if (IsBreakPoint(points_[0])) points_[0].Code = 0;
    auto isNull = [this](int32_t i) { return IsNullPoint(points_[static_cast<size_t>(i)]); };
    int32_t start = 0;
    while (start < n && isNull(start)) ++start;
    for (int32_t i = start; start < n && i <= n; ++i) {
        const bool endsHere = i == n || isNull(i) || (i > start && IsBreakPoint(points_[static_cast<size_t>(i)]));
        if (!endsHere) continue;
        TPolyInfo part;
        part.First = start;
        part.Last = std::max(start, i - 1);
        part.Closed = IsClosed(part.First, part.Last);
        part.EndsAtNull = i < n && isNull(i);
        part.Hole = !parts_.empty() && parts_.back().EndsAtNull && parts_.back().Closed;
        parts_.push_back(part);
        start = i;
        while (start < n && isNull(start)) ++start;
    }
    const bool metNull = std::any_of(parts_.begin(), parts_.end(), [](const TPolyInfo& p) { return p.EndsAtNull; });
    if (!metNull && parts_.size() >= 2 && IsClosed(0, n - 1)) parts_ = {TPolyInfo{0, n - 1, true, false, false}};
}

void TMapObject::Update() {
    extent3D_ = {};
    extent_ = {};
    labelExtent_ = {};
    fullExtent_ = {};
    SplitParts();
    if (parts_.empty()) {
        // No stale values from points the object no longer has.
        length_ = 0;
        area_ = 0;
        return;
    }
    CalcPointExtent();
    length_ = static_cast<float>(CalcLength());
    area_ = static_cast<float>(CalcArea());
    extent_ = Rect3DTo2D(extent3D_);
    fullExtent_ = extent_;
    CalcLabelExtent();
}

void TMapObject::CalcPointExtent() {
    const T3DPoint& first = points_[static_cast<size_t>(parts_[0].First)];
    extent3D_ = {first.X, first.Y, first.X, first.Y, first.Z, first.Z};
    for (const TPolyInfo& part : parts_) {
        for (int32_t i = part.First; i <= part.Last; ++i) {
            const T3DPoint& p = points_[static_cast<size_t>(i)];
            extent3D_.MinX = std::min(extent3D_.MinX, p.X);
            extent3D_.MaxX = std::max(extent3D_.MaxX, p.X);
            extent3D_.MinY = std::min(extent3D_.MinY, p.Y);
            extent3D_.MaxY = std::max(extent3D_.MaxY, p.Y);
            extent3D_.MinZ = std::min(extent3D_.MinZ, p.Z);
            extent3D_.MaxZ = std::max(extent3D_.MaxZ, p.Z);
        }
    }
    extent3D_.MaxX += kExtentGrowth;
    extent3D_.MaxY += kExtentGrowth;
}

// The visible label parts: each part's Bounds, or, while the Bounds are
// empty (never drawn), the point at the part's offset from the centre. The
// rectangle starts at the first such part.
void TMapObject::CalcLabelExtent() {
    if (labels_.empty()) return;
    T3DPoint c;
    Center(c);
    bool counted = false;
    T2DRect r;
    for (const auto& label : labels_) {
        if (!label->Visible) continue;
        for (const TLabelInfo& part : label->Parts) {
            T2DRect b = part.Bounds;
            if (IsEmpty2DRect(b)) b = {c.X + part.X, c.Y + part.Y, c.X + part.X, c.Y + part.Y};
            if (counted)
                Union2DRect(r, b, r);
            else
                r = b;
            counted = true;
        }
    }
    if (!counted) return;
    labelExtent_ = r;
    Union2DRect(fullExtent_, labelExtent_, fullExtent_);
}

double TMapObject::CalcLength() const {
    Extended sum = 0;
    for (size_t k = 0; k < parts_.size(); ++k) {
        const TPolyInfo& part = parts_[k];
        for (int32_t i = part.First; i < part.Last; ++i)
            sum += PlaneDistance(points_[static_cast<size_t>(i)], points_[static_cast<size_t>(i + 1)]);
        // Parts divided by a break point are joined by a segment.
        if (k > 0 && !parts_[k - 1].EndsAtNull)
            sum += PlaneDistance(points_[static_cast<size_t>(parts_[k - 1].Last)], points_[static_cast<size_t>(part.First)]);
    }
    return static_cast<double>(sum * Factor);
}

double TMapObject::CalcArea() const {
    double sum = 0;
    for (const TPolyInfo& part : parts_) {
        const double a = PolygonArea(points_, part.First, part.Last);
        sum += part.Hole ? -a : a;
    }
    return sum * Factor * Factor;
}
