#include "batch/FineCornerSearch.h"

#include "batch/FrameSearchGeometry.h"
#include "batch/FrameSearchThreshold.h"
#include "batch/FrameSideScan.h"
#include "core/FileUtils.h"
#include "core/Helpers.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kAngleColumns = 721;  // 0..180 degrees in quarter degrees; 180 itself is never voted
constexpr int kAngleSteps = 720;
constexpr float kAngleResolution = 0.25f;
// A strip whose accumulator would exceed this many cells is not searched
// (about 100 MB; a 2000 dpi strip needs a third of it).
constexpr int64_t kMaxAccumulatorCells = int64_t{8} * 1024 * 1024;

// Rounds half to even under the default rounding mode, for |v| < 2^51,
// without a library call (the voting loop runs it 720 times a pixel).
inline int32_t RoundHalfEven(double v) {
    constexpr double kShift = 6755399441055744.0;  // 2^52 + 2^51
    return static_cast<int32_t>((v + kShift) - kShift);
}

// One cell: its votes and its last voter, relative to the strip's top-left
// (kept small: a vote touches one cell, and the whole accumulator is
// cleared and scanned on every pass).
struct THoughCell {
    uint16_t Votes = 0;
    int16_t X = -1;  // (-1, -1) while no pixel voted
    int16_t Y = -1;
};

// The accumulator of one strip: NRho rows (Rho = row - RhoOffset, one pixel
// apart) by 721 angle columns.
class THoughAccumulator {
public:
    THoughAccumulator(const TRect& strip, int32_t maxGap) : strip_(strip), maxGap_(maxGap) {
        const double w = static_cast<double>(strip.Right) - strip.Left;
        const double h = static_cast<double>(strip.Bottom) - strip.Top;
        nRho_ = static_cast<int32_t>(std::trunc(std::sqrt(w * w + h * h) * 2.0)) + 1;
        rhoOffset_ = nRho_ / 2;
        for (int ai = 0; ai < kAngleSteps; ++ai) {
            const double a = ai * static_cast<double>(kAngleResolution) * std::numbers::pi / 180.0;
            cos_[ai] = std::cos(a);
            sin_[ai] = std::sin(a);
        }
    }

    // Strips wider or higher than this are not searched (voters are kept as
    // 16-bit offsets), nor are those whose accumulator exceeds the cap.
    static bool Fits(const TRect& strip) {
        const double w = static_cast<double>(strip.Right) - strip.Left;
        const double h = static_cast<double>(strip.Bottom) - strip.Top;
        if (w > 32767 || h > 32767) return false;
        return (static_cast<int64_t>(std::sqrt(w * w + h * h) * 2.0) + 1) * kAngleColumns <= kMaxAccumulatorCells;
    }

    void Clear() {
        cells_.assign(static_cast<size_t>(nRho_) * kAngleColumns, THoughCell{});
        count_ = 0;
    }

    // HoughVote: a dark pixel votes for every angle; a cell whose last voter
    // lies farther than MaxGap does not take the vote.
    void Vote(int32_t x, int32_t y) {
        ++count_;
        const int32_t dx = x - strip_.Left;
        const int32_t dy = -(y - strip_.Top);
        const int64_t maxGap2 = int64_t{maxGap_} * maxGap_;
        THoughCell* const cells = cells_.data();
        // First the cell of every angle, then the votes: the second loop
        // can have the cells it needs next already on their way from memory.
        int32_t index[kAngleSteps];
        for (int ai = 0; ai < kAngleSteps; ++ai) {
            const auto rho = static_cast<float>(dx * cos_[ai] + dy * sin_[ai]);
            const int32_t ri = RoundHalfEven(static_cast<double>(rho) + rhoOffset_);
            index[ai] = static_cast<uint32_t>(ri) < static_cast<uint32_t>(nRho_) ? ri * kAngleColumns + ai : -1;
        }
        for (int ai = 0; ai < kAngleSteps; ++ai) {
            if (ai + 8 < kAngleSteps && index[ai + 8] >= 0) __builtin_prefetch(cells + index[ai + 8], 1);
            if (index[ai] < 0) continue;
            THoughCell& c = cells[index[ai]];
            if (c.Votes > 0) {
                const int64_t gx = dx - c.X, gy = -dy - c.Y;
                if (gx * gx + gy * gy > maxGap2) continue;
            }
            if (c.Votes < UINT16_MAX) ++c.Votes;
            c.X = static_cast<int16_t>(dx);
            c.Y = static_cast<int16_t>(-dy);
        }
    }

    int32_t Votes(int32_t ri, int ai) const { return cells_[static_cast<size_t>(ri) * kAngleColumns + ai].Votes; }
    int32_t MaxVotes() const {
        uint16_t m = 0;
        for (const THoughCell& c : cells_) m = std::max(m, c.Votes);
        return m;
    }
    int32_t RhoRows() const { return nRho_; }
    int32_t RhoOffset() const { return rhoOffset_; }
    int64_t Count() const { return count_; }

private:
    TRect strip_;
    int32_t maxGap_;
    int32_t nRho_ = 0;
    int32_t rhoOffset_ = 0;
    int64_t count_ = 0;
    double cos_[kAngleSteps] = {};
    double sin_[kAngleSteps] = {};
    std::vector<THoughCell> cells_;
};

struct TPeakCell {
    float Angle;
    float Rho;
};

// The peak cells (votes at least MaxV - 1) with the 0/180 seam resolved: a
// cell more than 90 degrees below the largest peak angle is the same line
// seen from the other side (angle + 180, -rho). Empty when MaxV - 1 <= 0.
std::vector<TPeakCell> PeakCells(const THoughAccumulator& acc) {
    const int32_t t = acc.MaxVotes() - 1;
    std::vector<TPeakCell> peaks;
    if (t <= 0) return peaks;
    float maxAngle = 0.0f;
    for (int32_t ri = 0; ri < acc.RhoRows(); ++ri)
        for (int ai = 0; ai < kAngleColumns; ++ai)
            if (acc.Votes(ri, ai) >= t) {
                const float a = static_cast<float>(ai) * kAngleResolution;
                peaks.push_back({a, static_cast<float>(ri - acc.RhoOffset())});
                maxAngle = std::max(maxAngle, a);
            }
    for (auto& p : peaks)
        if (maxAngle - p.Angle > 90.0f) p.Angle += 180.0f, p.Rho = -p.Rho;
    return peaks;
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
    double prevSpread = 2147483648.0;
    for (int pass = 1; pass <= 4; ++pass) {
        acc.Clear();
        // Pixels arrive in order along the strip, so a cell collects a run
        // of collinear dark pixels.
        const int32_t outerFrom = vertical ? strip.Top : strip.Left, outerTo = vertical ? strip.Bottom : strip.Right;
        const int32_t innerFrom = vertical ? strip.Left : strip.Top, innerTo = vertical ? strip.Right : strip.Bottom;
        for (int32_t o = outerFrom; o < outerTo; ++o) {
            if (StopRequested()) return false;
            for (int32_t i = innerFrom; i < innerTo; ++i) {
                const int32_t x = vertical ? i : o, y = vertical ? o : i;
                if (image.GetGray(x, y) <= thr) acc.Vote(x, y);
            }
        }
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

}  // namespace

void RefineFrameCorners(IGrayImage& image, TPointsArray& corners) {
    TFineSearchSizes z;
    if (corners.size() < 4 || !z.Compute(image.XResolution())) return;
    for (int c = 0; c < 4; ++c) {
        TFloatPoint& corner = corners[static_cast<size_t>(c)];
        TRect hs, vs;
        if (!CornerStrips(c, corner, z, hs, vs)) continue;
        THoughLine lh, lv;
        const bool hFound = FindLineInStrip(image, hs, false, z.MaxGap, lh);  // both always run
        const bool vFound = FindLineInStrip(image, vs, true, z.MaxGap, lv);
        if (!hFound || !vFound || std::fabs(90.0 - std::fabs(lh.Angle - lv.Angle)) > 5.0) continue;
        TFloatPoint p;
        if (IntersectLines(lh, lv, p) && FloatPointDistance(p, corner) <= z.Across) corner = p;
    }
}
