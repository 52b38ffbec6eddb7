#include "batch/framesearch/FineCornerSearch.h"

#include "batch/framesearch/FrameSearchGeometry.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/FrameSideScan.h"
#include "batch/framesearch/GrayWindow.h"
#include "batch/framesearch/HoughAccumulator.h"
#include "batch/framesearch/LineCentreFit.h"
#include "core/FileUtils.h"
#include "core/Helpers.h"
#include "core/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

struct TPeakCell {
    float Angle;
    float Rho;
};

// The peak cells (votes at least MaxV - 1) with the 0/180 seam resolved: a
// cell more than 90 degrees below the largest peak angle is the same line
// seen from the other side (angle + 180, -rho). Empty when MaxV - 1 <= 0.
// The cells come in row order, then angle order (the sums over them are
// rounded in that order).
std::vector<TPeakCell> PeakCells(const THoughAccumulator& acc) {
    const int32_t t = acc.MaxVotes() - 1;
    std::vector<TPeakCell> peaks;
    if (t <= 0) return peaks;
    float maxAngle = 0.0f;
    for (const auto& [ri, ai] : acc.CellsWithVotes(t)) {
        const float a = static_cast<float>(ai) * kHoughAngleResolution;
        peaks.push_back({a, static_cast<float>(ri - acc.RhoOffset())});
        maxAngle = std::max(maxAngle, a);
    }
    for (auto& p : peaks)
        if (maxAngle - p.Angle > 90.0f) p.Angle += 180.0f, p.Rho = -p.Rho;
    return peaks;
}

// The grey values of the strip's pixels, visited in the order of the passes
// (rows of a vertical strip, columns of a horizontal one), read once for all
// passes, a row at a time.
std::vector<uint8_t> ReadStrip(IGrayImage& image, const TRect& strip, bool vertical) {
    const auto w = static_cast<size_t>(int64_t{strip.Right} - strip.Left);
    const auto h = static_cast<size_t>(int64_t{strip.Bottom} - strip.Top);
    std::vector<uint8_t> rows(w * h);
    std::vector<uint8_t*> starts;
    for (size_t r = 0; r < h; ++r) starts.push_back(rows.data() + r * w);
    image.GetGrayRect(TRect{strip.Left, strip.Top, strip.Right - 1, strip.Bottom - 1}, 1, starts.data());
    if (vertical) return rows;
    std::vector<uint8_t> columns(w * h);  // column by column
    for (size_t r = 0; r < h; ++r)
        for (size_t c = 0; c < w; ++c) columns[c * h + r] = rows[r * w + c];
    return columns;
}

}  // namespace

bool TFineSearchSizes::Compute(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return false;
    return ToSearchPixel(MmToPixels(20.0, dpi), Along) && ToSearchPixel(MmToPixels(3.0, dpi), Across) &&
           ToSearchPixel(MmToPixels(4.0, dpi), MaxGap);
}

bool FindLineInStrip(IGrayImage& image, const TRect& strip, bool vertical, int32_t maxGap, THoughLine& line) {
    const int64_t w = int64_t{strip.Right} - strip.Left, h = int64_t{strip.Bottom} - strip.Top;
    if (w <= 0 || h <= 0 || !THoughAccumulator::Fits(strip)) return false;
    TGrayCounts counts;
    image.GetHistogramRect(counts, strip);
    int32_t thr = HistogramThreshold(counts);
    const int32_t dec = static_cast<int32_t>(thr * 0.7 / 4.0);
    THoughAccumulator acc(strip, maxGap);
    const std::vector<uint8_t> gray = ReadStrip(image, strip, vertical);
    const auto outer = static_cast<int32_t>(vertical ? h : w), inner = static_cast<int32_t>(vertical ? w : h);
    TVoters voters;
    double prevSpread = 2147483648.0;
    int32_t prevMaxVotes = 0;  // of the last pass that was not too dense to judge
    for (int pass = 1; pass <= 4; ++pass) {
        // Pixels arrive in order along the strip, so a cell collects a run
        // of collinear dark pixels.
        voters.Clear();
        const uint8_t* g = gray.data();
        for (int32_t o = 0; o < outer; ++o) {
            if (StopRequested()) return false;
            for (int32_t i = 0; i < inner; ++i, ++g)
                if (*g <= thr) vertical ? voters.Add(i, o) : voters.Add(o, i);
        }
        acc.Vote(voters);
        // A darker pass should thin the line it found before, not lose it.
        // A line lying across two pixel rows of one grey level (a clean
        // image: no noise tells the rows apart) keeps the same tied peak
        // cells pass after pass, so its spread never drops, and then leaves
        // all at once; the best cell of what remains (usually the other
        // side's line, crossing the strip) has a fraction of the votes. The
        // line of the pass before, still in Line, is the answer then.
        if (2 * int64_t{acc.MaxVotes()} < prevMaxVotes) return true;
        const std::vector<TPeakCell> peaks = PeakCells(acc);
        if (peaks.empty()) return false;
        double angleSum = 0, rhoSum = 0;
        for (const auto& p : peaks) angleSum += p.Angle, rhoSum += p.Rho;
        line.Angle = static_cast<float>(angleSum / static_cast<double>(peaks.size()));
        line.Rho = static_cast<float>(rhoSum / static_cast<double>(peaks.size()));
        line.X = static_cast<float>(strip.Left);
        line.Y = static_cast<float>(strip.Top);
        double spreadSum = 0;
        for (const auto& p : peaks) spreadSum += (line.Angle - p.Angle) * (line.Angle - p.Angle);
        const double spread = std::sqrt(spreadSum / static_cast<double>(peaks.size()));
        const double density = static_cast<double>(acc.Count()) / static_cast<double>(w * h);
        thr -= dec;  // the next pass counts only darker pixels
        if (density > 0.25) continue;
        if (spread <= 0.2) return true;
        if (prevSpread < spread) return true;  // with this pass's line
        prevSpread = spread;
        prevMaxVotes = acc.MaxVotes();
    }
    return true;
}

void MoveLineOrigin(THoughLine& l, float px, float py) {
    const auto t = static_cast<float>((l.Angle - 90.0) * std::numbers::pi / 180.0);
    const auto phi = static_cast<float>(std::atan2(l.Y - py, l.X - px) + t);
    const auto dist = static_cast<float>(std::sqrt((l.X - px) * (l.X - px) + (l.Y - py) * (l.Y - py)));
    l.Rho = l.Rho - std::sin(phi) * dist;
    l.X = px;
    l.Y = py;
}

bool IntersectLines(const THoughLine& l1, const THoughLine& l2, TFloatPoint& p) {
    p = {-1.0, -1.0};
    const double a1 = l1.Angle * std::numbers::pi / 180.0, a2 = l2.Angle * std::numbers::pi / 180.0;
    if (a1 == a2) return false;
    THoughLine moved = l2;
    MoveLineOrigin(moved, l1.X, l1.Y);
    const double rho1 = l1.Rho, rho2 = moved.Rho;
    // u cos(a1) + v sin(a1) = rho1 and u cos(a2) + v sin(a2) = rho2, solved
    // by Cramer's rule. (Solving for v by dividing by sin(a1) - sin(a2) fails
    // for perpendicular lines that lie symmetric about 90 degrees.)
    const double det = std::sin(a1) * std::cos(a2) - std::sin(a2) * std::cos(a1);
    if (det == 0) return false;  // parallel
    const double u = (std::sin(a1) * rho2 - std::sin(a2) * rho1) / det;
    const double v = (std::cos(a2) * rho1 - std::cos(a1) * rho2) / det;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    p = {l1.X + u, l1.Y - v};
    return true;
}

namespace {

// The horizontal and vertical strips of corner c (0 NW, 1 NE, 2 SE, 3 SW):
// each reaches Along into the sheet along its side and Across beyond the
// corner and to both sides of the side.
bool CornerStrips(int c, const TFloatPoint& p, const TFineSearchSizes& z, TRect& horizontal, TRect& vertical) {
    const double x = p.X, y = p.Y, along = z.Along, across = z.Across;
    const bool west = c == 0 || c == 3, north = c == 0 || c == 1;
    const double hl = west ? x - across : x - along, hr = west ? x + along : x + across;
    const double vt = north ? y - across : y - along, vb = north ? y + along : y + across;
    return ToSearchPixel(hl, horizontal.Left) && ToSearchPixel(y - across, horizontal.Top) &&
           ToSearchPixel(hr, horizontal.Right) && ToSearchPixel(y + across, horizontal.Bottom) &&
           ToSearchPixel(x - across, vertical.Left) && ToSearchPixel(vt, vertical.Top) &&
           ToSearchPixel(x + across, vertical.Right) && ToSearchPixel(vb, vertical.Bottom);
}

// The measured centre line of a strip's line, over the part of the strip
// along the side (from a millimetre past the corner, clear of the crossing,
// to the strip's far end).
bool CentreOfStripLine(IGrayImage& image, const TRect& strip, bool vertical, const THoughLine& line,
                       const TFloatPoint& corner, double dpi, TCentreLine& centre, const double* slope = nullptr) {
    TGrayCounts counts;
    image.GetHistogramRect(counts, strip);
    const int32_t threshold = HistogramThreshold(counts), paper = HistogramPeak(counts);
    const int32_t clear = RoundToInt32(MmToPixels(1.0, dpi));
    // A frame line is at most 0.2 mm, blurred by a pixel or so: a wider run
    // is the line merged with another (a grid line a few tenths of a
    // millimetre inside, a letter) and would pull the centre off.
    const int32_t maxWidth = RoundToInt32(MmToPixels(0.25, dpi)) + 2;
    const double at = vertical ? corner.Y : corner.X;
    const int32_t first = vertical ? strip.Top : strip.Left, last = (vertical ? strip.Bottom : strip.Right) - 1;
    // The strip runs from the corner into the sheet on one side of it.
    const bool forward = last - at > at - first;
    const int32_t from = forward ? RoundToInt32(at) + clear : first;
    const int32_t to = forward ? last : RoundToInt32(at) - clear;
    return from < to && FitLineCentre(image, vertical, line, from, to, threshold, paper, maxWidth, centre, slope);
}

// The centre line of the frame line through the corner. The corner from the
// refined pass lies on the inner frame line's outer edge, within a tenth of
// a millimetre or two of its centre, and the side lines of the refined pass
// (fitted over the whole side) give the line's direction, which is kept:
// only the line's position is measured in the strip. The line is first
// measured where it passes through the corner in that direction: the strip's
// Hough line may be another one, a kilometre grid line along the side inside
// the strip, which has as many votes as the frame line. Only when no line is
// there (a corner given farther off, up to Across, which the coarse search
// may give) is the strip's Hough line measured instead.
bool FrameLineCentre(IGrayImage& image, const TRect& strip, bool vertical, const THoughLine& line,
                     const TFloatPoint& corner, const TFloatPoint& along, double dpi, TCentreLine& centre) {
    // The normal form of the line through the corner with direction Along
    // (the line's frame has y upwards).
    double angle = std::atan2(along.X, along.Y) * 180.0 / std::numbers::pi;
    if (angle < 0) angle += 180.0;
    if (angle >= 180.0) angle -= 180.0;
    const THoughLine throughCorner{0.0f, static_cast<float>(angle), static_cast<float>(corner.X),
                                   static_cast<float>(corner.Y)};
    // Across per along of the side: x per y for a vertical side, y per x
    // for a horizontal one.
    const double slope = vertical ? along.X / along.Y : along.Y / along.X;
    return (std::isfinite(slope) &&
            CentreOfStripLine(image, strip, vertical, throughCorner, corner, dpi, centre, &slope)) ||
           CentreOfStripLine(image, strip, vertical, line, corner, dpi, centre);
}

}  // namespace

void RefineFrameCorners(IGrayImage& image, TPointsArray& corners) {
    TFineSearchSizes z;
    if (corners.size() < 4 || !z.Compute(image.XResolution())) return;
    const double dpi = image.XResolution();
    const TPointsArray given = corners;  // the refined pass's corners: the sides' directions
    // The sides from each corner: horizontal (top for NW, NE; bottom for SE,
    // SW) and vertical (left for NW, SW; right for NE, SE).
    static const int kHorizontalMate[4] = {1, 0, 3, 2}, kVerticalMate[4] = {3, 2, 1, 0};
    for (int c = 0; c < 4; ++c) {
        TFloatPoint& corner = corners[static_cast<size_t>(c)];
        TRect hs, vs;
        if (!CornerStrips(c, corner, z, hs, vs)) continue;
        // Each strip is read once for its histograms, its Hough passes and
        // the centre of its line.
        TGrayWindow hWindow(image, hs), vWindow(image, vs);
        THoughLine lh, lv;
        const bool hFound = FindLineInStrip(hWindow, hs, false, z.MaxGap, lh);  // both always run
        const bool vFound = FindLineInStrip(vWindow, vs, true, z.MaxGap, lv);
        if (!hFound || !vFound || std::fabs(90.0 - std::fabs(lh.Angle - lv.Angle)) > 5.0) continue;
        TFloatPoint p;
        TCentreLine ch, cv;
        const TFloatPoint& hm = given[static_cast<size_t>(kHorizontalMate[c])];
        const TFloatPoint& vm = given[static_cast<size_t>(kVerticalMate[c])];
        const TFloatPoint hd{hm.X - corner.X, hm.Y - corner.Y}, vd{vm.X - corner.X, vm.Y - corner.Y};
        const bool measured = FrameLineCentre(hWindow, hs, false, lh, corner, hd, dpi, ch) &&
                              FrameLineCentre(vWindow, vs, true, lv, corner, vd, dpi, cv) && CrossCentreLines(cv, ch, p);
        if (!measured && !IntersectLines(lh, lv, p)) continue;
        if (FloatPointDistance(p, corner) <= z.Across) corner = p;
    }
}
