#include "batch/framesearch/FrameSearch.h"

#include "batch/framesearch/FineCornerSearch.h"
#include "batch/framesearch/FrameSearchGeometry.h"
#include "batch/framesearch/FrameSideScan.h"
#include "batch/framesearch/FrameTemplates.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "platform/FileSystem.h"

#include <array>
#include <cmath>

namespace {

constexpr int32_t kScanLines = 30;

bool IsVerticalSide(uint8_t side) { return side == 0 || side == 2; }

// The corners where the side lines Q meet, in the order NW, NE, SE, SW. False
// when two neighbouring sides are parallel (no corner) or cross out of range.
bool CornersOfSides(const std::array<TSlopeLine, 4>& q, std::array<TFloatPoint, 4>& c) {
    return IntersectSideLines(q[0], q[1], c[0]) && IntersectSideLines(q[1], q[2], c[1]) &&
           IntersectSideLines(q[2], q[3], c[2]) && IntersectSideLines(q[3], q[0], c[3]);
}

// Coarse shape test: top width over bottom width and left height over right
// height, as Singles, must not exceed ShapeLimit (a pixel count, compared as
// it is; negative ratios pass). A zero denominator fails explicitly: 0 / 0
// would give NaN, which passes every comparison.
bool PassesShapeTest(const std::array<TFloatPoint, 4>& c, float shapeLimit) {
    const TFloatPoint &nw = c[0], &ne = c[1], &se = c[2], &sw = c[3];
    const double bottomWidth = se.X - sw.X, rightHeight = ne.Y - se.Y;
    if (bottomWidth == 0 || rightHeight == 0) return false;
    const auto r1 = static_cast<float>((ne.X - nw.X) / bottomWidth);
    const auto r2 = static_cast<float>((nw.Y - sw.Y) / rightHeight);
    return std::isfinite(r1) && std::isfinite(r2) && !(r1 > shapeLimit) && !(r2 > shapeLimit);
}

}  // namespace

void FindFrame(IGrayImage& image, uint8_t threshold, TPointsArray& corners, TError& result) {
    result = errFrameNotFound;
    corners.resize(4);

    const std::string path = AppFilePath(kFrameTemplatesFileName);
    if (!FileExists(path)) {
        result = errProgramFileMissing;
        RequestStop();
    }
    TFrameTemplates templates;
    LoadFrameTemplates(templates, path);  // raises for a missing, short or damaged file

    TFrameSearchSizes sizes;
    if (!sizes.Compute(image.XResolution())) return;
    TFrameSideScanner scanner(image, threshold, templates, sizes);

    std::array<TSlopeLine, 4> q;
    std::array<TPointsArray, 4> found;
    scanner.ScanSides(kScanLines, found);
    for (uint8_t side = 0; side < 4; ++side)
        if (!GroupSidePoints(found[side], q[side], sizes.Tol, IsVerticalSide(side))) return;
    std::array<TFloatPoint, 4> coarse;  // NW, NE, SE, SW
    if (!CornersOfSides(q, coarse) || !PassesShapeTest(coarse, sizes.ShapeLimit)) return;

    // Each side's coarse segment runs from one coarse corner to the next:
    // left (SW, NW), top (NW, NE), right (NE, SE), bottom (SE, SW).
    const std::array<std::array<TFloatPoint, 2>, 4> segments = {
        {{coarse[3], coarse[0]}, {coarse[0], coarse[1]}, {coarse[1], coarse[2]}, {coarse[2], coarse[3]}}};
    TPointsArray points;
    for (uint8_t side = 0; side < 4; ++side) {
        scanner.RefineSide(side, kScanLines, segments[side][0], segments[side][1], points);
        if (!GroupSidePoints(points, q[side], sizes.Tol, IsVerticalSide(side))) return;
    }
    std::array<TFloatPoint, 4> refined;
    if (!CornersOfSides(q, refined)) return;
    corners.assign(refined.begin(), refined.end());

    if (FineFrameSearch) RefineFrameCorners(image, corners);
    result = errNone;
}
