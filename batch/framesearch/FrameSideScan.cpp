/*
 * Finds points of the four frame sides in two passes. ScanSides walks scan lines inward from each
 * border one Step per pixel and keeps the first dark pixel after a light run whose surrounding
 * square matches the side's template. Left and right are read pixel by pixel; top and bottom go
 * through ScanColumns, which fetches bands of rows with ReadBand. RefineSide then rescans between
 * two coarse corners: it starts Inset beyond the coarse side line found by CrossingDepth and keeps
 * the first dark pixel within a window. The sizes come from TFrameSearchSizes::Compute, and a stop
 * request ends either pass early.
 */
#include "batch/framesearch/FrameSideScan.h"

#include "core/FileUtils.h"
#include "core/Helpers.h"

#include <algorithm>
#include <cmath>

bool ToSearchPixel(double v, int32_t& out) {
    // Rejecting NaN, infinities and values beyond 2^24 before the cast keeps the int32 conversion
    // defined; nearbyint uses the current rounding mode, half to even by default.
    if (!std::isfinite(v) || std::fabs(v) > kMaxSearchPixels) return false;
    out = static_cast<int32_t>(std::nearbyint(v));
    return true;
}

bool TFrameSearchSizes::Compute(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return false;
    // Tol and ShapeLimit are not range-checked; only the four integer sizes must pass
    // ToSearchPixel, and the && chain stops at the first that fails, leaving the later ones unset.
    Tol = MmToPixels(0.5, dpi);
    ShapeLimit = static_cast<float>(MmToPixels(3.0, dpi));
    return ToSearchPixel(MmToPixels(5.0, dpi), S) && ToSearchPixel(MmToPixels(12.0, dpi), Margin) &&
           ToSearchPixel(MmToPixels(8.0, dpi), Inset) && ToSearchPixel(MmToPixels(5.0, dpi), Window);
}

void MapSideCoords(uint8_t side, int32_t depth, int32_t position, int32_t width, int32_t height, int32_t& x,
                   int32_t& y) {
    switch (side) {
        case 0: x = depth, y = position; break;
        case 1: x = position, y = depth; break;
        // Right and bottom depths count from the last column or row, so depth 0 is x = width - 1
        // or y = height - 1.
        case 2: x = width - depth - 1, y = position; break;
        default: x = position, y = height - depth - 1; break;
    }
}

TFrameSideScanner::TFrameSideScanner(IGrayImage& image, uint8_t threshold, const TFrameTemplates& templates,
                                     const TFrameSearchSizes& sizes)
    : image_(image), threshold_(threshold), templates_(templates), sizes_(sizes) {}

bool TFrameSideScanner::MatchesTemplate(uint8_t side, int32_t x, int32_t y) {
    const int32_t s = sizes_.S;
    // The square spans 2S + 1 pixels on each side around the candidate and may reach past the
    // image; it matches when its distance to the side's template is at most kAcceptedGridDistance.
    return FeatureGridMatches(image_, TRect{x - s, y - s, x + s, y + s}, threshold_, templates_[side],
                              kAcceptedGridDistance);
}

std::vector<int32_t> TFrameSideScanner::ScanPositions(int32_t len, int32_t lines) const {
    const int32_t step = std::max(1, len / std::max(1, lines));  // a step of 0 would never end
    std::vector<int32_t> positions;
    // For len 1000 and 10 lines the step is 100, so positions run S, S + 100, ... below 1000; the
    // int64 counter keeps p + step from overflowing.
    for (int64_t p = sizes_.S; p < len; p += step) positions.push_back(static_cast<int32_t>(p));
    return positions;
}

bool TFrameSideScanner::Step(uint8_t side, TScanLine& line, int32_t depth, int32_t gray) {
    // X and Y are set on every step, so once Found is true they hold the pixel that matched.
    MapSideCoords(side, depth, line.Position, image_.Width(), image_.Height(), line.X, line.Y);
    // A dark pixel leaves Run as it is, so Run counts light pixels since the last candidate, not
    // only consecutive ones; every candidate resets it, whether or not its square matches.
    if (gray > threshold_) {
        ++line.Run;
    } else if (line.Run > 3) {  // a dark pixel right after dark ones (a scanner border) is skipped
        line.Run = 0;
        line.Found = MatchesTemplate(side, line.X, line.Y);
    }
    return line.Found;
}

void TFrameSideScanner::ScanSides(int32_t lines, std::array<TPointsArray, 4>& points) {
    for (auto& p : points) p.clear();
    // Left and right scans go at most a fifth of the width deep, depths 0 through depthLimit
    // inclusive.
    const int32_t depthLimit = image_.Width() / 5;
    for (int32_t position : ScanPositions(image_.Height(), lines)) {
        for (uint8_t side : {uint8_t{0}, uint8_t{2}}) {
            TScanLine line{position};
            const int32_t width = image_.Width();
            for (int32_t d = 0; d <= depthLimit; ++d)
                if (Step(side, line, d, image_.GetGray(side == 0 ? d : width - d - 1, position))) break;
            if (line.Found) points[side].push_back({double(line.X), double(line.Y)});
        }
        // The stop is checked once per position, after both sides; ScanColumns still runs for top
        // and bottom and ends at its first stop check.
        if (StopRequested()) break;
    }
    ScanColumns(1, lines, points[1]);
    ScanColumns(3, lines, points[3]);
}

void TFrameSideScanner::ScanColumns(uint8_t side, int32_t lines, TPointsArray& points) {
    const std::vector<int32_t> positions = ScanPositions(image_.Width(), lines);
    std::vector<TScanLine> scan;
    for (int32_t position : positions) scan.push_back({position});
    // ScanPositions spaces positions evenly, so the gap of the first two is the step for every
    // line; with a single position the step is 1.
    const int32_t step = positions.size() > 1 ? positions[1] - positions[0] : 1;
    const int32_t depthLimit = image_.Height() / 5;
    // The pixels of the lines still open are read a band of depths at a
    // time (Gray[depth within the band][line]): a few rows at once let the
    // view read ahead. A line found within a band leaves its reads unused.
    constexpr int32_t kBandDepths = 16;
    std::vector<uint8_t> gray(static_cast<size_t>(kBandDepths) * scan.size());
    for (int32_t band = 0; band <= depthLimit; band += kBandDepths) {
        // The last band is cut so that depths stop at depthLimit; for example, depthLimit 40 gives
        // bands at 0, 16 and 32 of 16, 16 and 9 depths.
        const int32_t depths = std::min(kBandDepths, depthLimit - band + 1);
        ReadBand(side, scan, step, band, depths, gray.data());
        for (int32_t d = band; d < band + depths; ++d) {
            const uint8_t* row = gray.data() + static_cast<size_t>(d - band) * scan.size();
            bool open = false;
            for (size_t k = 0; k < scan.size(); ++k)
                if (!scan[k].Found) open = !Step(side, scan[k], d, row[k]) || open;
            if (!open || StopRequested()) {
                // Setting band to depthLimit makes the next band += kBandDepths exceed it, which
                // ends the outer loop as well.
                band = depthLimit;  // done
                break;
            }
        }
    }
    for (const TScanLine& line : scan)
        if (line.Found) points.push_back({double(line.X), double(line.Y)});
}

void TFrameSideScanner::ReadBand(uint8_t side, const std::vector<TScanLine>& scan, int32_t step, int32_t band,
                                 int32_t depths, uint8_t* gray) {
    const size_t lines = scan.size();
    // Depth d lies on row d (top side) or Height - 1 - d (bottom side).
    const int32_t top = side == 1 ? band : image_.Height() - band - depths;
    std::vector<uint8_t*> rows(static_cast<size_t>(depths));
    for (size_t first = 0, end = 0; first < lines; first = end) {
        end = first + 1;
        if (scan[first].Found) continue;
        while (end < lines && !scan[end].Found) ++end;  // a run of open lines, Step apart
        for (int32_t i = 0; i < depths; ++i) {
            // Row i of the rectangle goes to Gray[depth - band] from column first, so the bottom
            // side's rows land in reverse order and each line's pixel sits at its own index in
            // Scan.
            const int32_t depth = side == 1 ? top + i : image_.Height() - 1 - (top + i);
            rows[static_cast<size_t>(i)] = gray + static_cast<size_t>(depth - band) * lines + first;
        }
        image_.GetGrayRect(TRect{scan[first].Position, top, scan[end - 1].Position, top + depths - 1}, step,
                           rows.data());
    }
}

// Depth at which the scan line at Position crosses the coarse side line.
bool TFrameSideScanner::CrossingDepth(uint8_t side, const TSlopeLine& coarse, int32_t position,
                                      int32_t& depth) const {
    const int32_t w = image_.Width(), h = image_.Height();
    int32_t ax, ay, bx, by;
    // Depths 0 and 10 give two points of the scan line: horizontal on sides 0 and 2, vertical
    // (kVerticalSlope) on sides 1 and 3.
    MapSideCoords(side, 0, position, w, h, ax, ay);
    MapSideCoords(side, 10, position, w, h, bx, by);
    TSlopeLine scanLine, crossing;
    LineOfTwoPoints({double(ax), double(ay)}, {double(bx), double(by)}, scanLine);
    // With both lines given as points (K, B), LineThroughPoints yields their crossing, its x in K
    // and its y in B.
    LineThroughPoints({coarse.K, coarse.B}, {scanLine.K, scanLine.B}, crossing);
    const double xs = crossing.K, ys = crossing.B;
    // The crossing's coordinate across the side becomes a depth: x or y itself on the left and
    // top, measured from the last column or row on the right and bottom.
    switch (side) {
        case 0: return ToSearchPixel(xs, depth);
        case 1: return ToSearchPixel(ys, depth);
        case 2: return ToSearchPixel(w - xs - 1.0, depth);
        default: return ToSearchPixel(h - ys - 1.0, depth);
    }
}

void TFrameSideScanner::RefineSide(uint8_t side, int32_t lines, const TFloatPoint& p1, const TFloatPoint& p2,
                                   TPointsArray& points) {
    points.clear();
    const bool alongX = side == 1 || side == 3;
    const double c1 = alongX ? p1.X : p1.Y;
    const double c2 = alongX ? p2.X : p2.Y;
    int32_t span = 0, start = 0;
    // Span is the distance between the corners less Margin at each end: corners at 100 and 2500
    // with Margin 140 give span 2120 from start 240. A negative span leaves the loop below empty.
    if (!ToSearchPixel(std::fabs(c2 - c1) - 2.0 * sizes_.Margin, span) ||
        !ToSearchPixel(std::min(c1, c2) + sizes_.Margin, start))
        return;  // coarse corners far outside any image: nothing to scan
    const int32_t step = std::max(1, span / std::max(1, lines));
    TSlopeLine coarse;
    LineOfTwoPoints(p1, p2, coarse);
    for (int64_t p = start; p < int64_t{start} + span; p += step) {
        int32_t d0 = 0;
        if (CrossingDepth(side, coarse, static_cast<int32_t>(p), d0)) {
            // The window starts Inset beyond the coarse crossing and covers Window + 1 depths, d0
            // through d1 inclusive.
            d0 += sizes_.Inset;
            const int32_t d1 = d0 + sizes_.Window;
            for (int32_t d = d0, x = 0, y = 0; d <= d1; ++d) {
                MapSideCoords(side, d, static_cast<int32_t>(p), image_.Width(), image_.Height(), x, y);
                // Only the first dark pixel of each scan line is kept; a line with none adds no
                // point, so there can be fewer points than scan lines.
                if (IsDark(x, y)) {
                    points.push_back({static_cast<double>(x), static_cast<double>(y)});
                    break;
                }
            }
        }
        if (StopRequested()) break;
    }
}
