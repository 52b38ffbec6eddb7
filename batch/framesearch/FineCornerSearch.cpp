#include "batch/framesearch/FineCornerSearch.h"

#include "batch/framesearch/FrameSearchGeometry.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/FrameSideScan.h"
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

constexpr int kAngleColumns = 721;  // 0..180 degrees in quarter degrees; 180 itself is never voted
constexpr int kAngleSteps = 720;
constexpr float kAngleResolution = 0.25f;
// A strip whose accumulator would exceed this many cells (16 MB of votes)
// is not searched; a 2000 dpi strip needs a third of it.
constexpr int64_t kMaxAccumulatorCells = int64_t{8} * 1024 * 1024;

// Rounds half to even under the default rounding mode, for |v| < 2^51,
// without a library call (the voting loop runs it 720 times a pixel).
inline int32_t RoundHalfEven(double v) {
    constexpr double kShift = 6755399441055744.0;  // 2^52 + 2^51
    return static_cast<int32_t>((v + kShift) - kShift);
}

// The cell row of each voter at one angle: Round(rho + RhoOffset), with
// rho = Dx cos + Dy sin as a Single. It runs for every voter at every angle
// of every pass, so it is also built for processors with AVX2 (four
// doubles at a time; the same IEEE operations, no fused multiply-add, so the
// same results), picked when the program starts.
__attribute__((target_clones("avx2", "default"))) void CellRows(const double* dx, const double* dy, size_t n,
                                                                 double c, double s, double offset, int32_t* rows) {
    for (size_t k = 0; k < n; ++k) {
        const auto rho = static_cast<float>(dx[k] * c + dy[k] * s);
        rows[k] = RoundHalfEven(static_cast<double>(rho) + offset);
    }
}

// The dark pixels of one pass in the order they are visited, relative to
// the strip's top-left pixel: Dx, Dy as the line's frame has them (Dy
// pointing up) for the rho of each angle, X, Y as raster offsets for the
// gap between voters.
struct TVoters {
    std::vector<double> Dx, Dy;
    std::vector<int32_t> X, Y;
    void Clear() { Dx.clear(), Dy.clear(), X.clear(), Y.clear(); }
    void Add(int32_t x, int32_t y) {
        Dx.push_back(x), Dy.push_back(-y), X.push_back(x), Y.push_back(y);
    }
    size_t Size() const { return X.size(); }
};

// The accumulator of one strip: NRho rows (Rho = row - RhoOffset, one pixel
// apart) by 721 angle columns. A cell holds its votes and, while voting,
// its last voter.
class THoughAccumulator {
public:
    THoughAccumulator(const TRect& strip, int32_t maxGap) : maxGap2_(int64_t{maxGap} * maxGap) {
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
    // 16-bit offsets while voting), nor are those whose accumulator exceeds
    // the cap.
    static bool Fits(const TRect& strip) {
        const double w = static_cast<double>(strip.Right) - strip.Left;
        const double h = static_cast<double>(strip.Bottom) - strip.Top;
        if (w > 32767 || h > 32767) return false;
        return (static_cast<int64_t>(std::sqrt(w * w + h * h) * 2.0) + 1) * kAngleColumns <= kMaxAccumulatorCells;
    }

    // HoughVote of every voter of a pass, on a cleared accumulator: a voter
    // votes for every angle; a cell whose last voter lies farther than
    // MaxGap does not take the vote.
    //
    // Only the largest votes matter afterwards (MaxVotes and the cells with
    // at least MaxVotes - 1), so not every angle is voted on: a cell gets at
    // most one vote from each voter whose rho falls on its row, so the most
    // voters sharing a row of an angle bound every vote count of that angle.
    // Angles are taken in the order of their bounds, largest first, until
    // the next bound is below the largest count found less one; the angles
    // left out cannot hold a peak cell nor the largest count. The cells of
    // an angle only ever get votes from that angle, so each angle is voted
    // on by itself, its voters in the pass's order, exactly as if each pixel
    // voted for all angles in turn.
    //
    // The first pass bounds every angle. Each later pass votes with a
    // darker threshold, so its voters are some of the previous pass's, and
    // the previous bounds still hold: an angle is bounded again, tightly,
    // only when its turn comes.
    void Vote(const TVoters& voters) {
        count_ = static_cast<int64_t>(voters.Size());
        voted_.clear();
        maxVotes_ = 0;
        rows_.resize(voters.Size());
        const bool bounded = passes_++ > 0;
        if (!bounded)
            for (int ai = 0; ai < kAngleSteps; ++ai) {
                RowsAtAngle(voters, ai);
                bound_[static_cast<size_t>(ai)] = MostVotersInARow();
            }
        std::array<int, kAngleSteps> order{};
        for (int ai = 0; ai < kAngleSteps; ++ai) order[static_cast<size_t>(ai)] = ai;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return bound_[static_cast<size_t>(a)] > bound_[static_cast<size_t>(b)]; });
        votes_.resize(static_cast<size_t>(nRho_) * kAngleSteps);
        for (int ai : order) {
            int32_t& bound = bound_[static_cast<size_t>(ai)];
            if (bound < maxVotes_ - 1) break;
            RowsAtAngle(voters, ai);
            if (bounded) {
                bound = MostVotersInARow();
                if (bound < maxVotes_ - 1) continue;
            }
            VoteAtAngle(voters, ai);
            voted_.push_back(ai);
        }
    }

    int32_t MaxVotes() const { return maxVotes_; }
    // The cells with at least T votes (T > 0) as (row, angle column),
    // ordered by row, then column.
    std::vector<std::pair<int32_t, int>> CellsWithVotes(int32_t t) const {
        std::vector<std::pair<int32_t, int>> cells;
        for (int ai : voted_) {
            const uint16_t* column = Column(ai);
            for (int32_t ri = 0; ri < nRho_; ++ri)
                if (column[ri] >= t) cells.push_back({ri, ai});
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    int32_t RhoOffset() const { return rhoOffset_; }
    int64_t Count() const { return count_; }

private:
    size_t ColumnStart(int ai) const { return static_cast<size_t>(ai) * static_cast<size_t>(nRho_); }
    const uint16_t* Column(int ai) const { return votes_.data() + ColumnStart(ai); }
    uint16_t* Column(int ai) { return votes_.data() + ColumnStart(ai); }

    // The cell row of each voter at angle column Ai into rows_.
    void RowsAtAngle(const TVoters& voters, int ai) {
        CellRows(voters.Dx.data(), voters.Dy.data(), voters.Size(), cos_[ai], sin_[ai], rhoOffset_, rows_.data());
    }

    // The most voters whose rows_ entry is one row. Two tallies, voters
    // taken alternately, so that neighbouring voters (often of one row) do
    // not wait for each other's count. Only the rows between the lowest and
    // highest one met are summed, and cleared again for the next angle.
    int32_t MostVotersInARow() {
        const auto nRho = static_cast<size_t>(nRho_);
        if (tally_.size() != 2 * nRho) tally_.assign(2 * nRho, 0);
        int32_t* const tally[2] = {tally_.data(), tally_.data() + nRho};
        uint32_t lowest = UINT32_MAX, highest = 0;
        for (size_t k = 0; k < rows_.size(); ++k) {
            const auto ri = static_cast<uint32_t>(rows_[k]);
            if (ri >= static_cast<uint32_t>(nRho_)) continue;
            ++tally[k & 1][ri];
            lowest = std::min(lowest, ri);
            highest = std::max(highest, ri);
        }
        int32_t most = 0;
        for (uint32_t ri = lowest; ri <= highest; ++ri) {
            most = std::max(most, tally[0][ri] + tally[1][ri]);
            tally[0][ri] = tally[1][ri] = 0;
        }
        return most;
    }

    // The votes of the voters at angle column Ai (rows_ holds their rows).
    // While voting, a cell packs its votes (bits 0-15) and its last voter's
    // X (bits 16-31) and Y (bits 32-47; offsets below 32768, as Fits
    // ensures) in 64 bits, so that a vote is one load and one store.
    void VoteAtAngle(const TVoters& voters, int ai) {
        cells_.assign(static_cast<size_t>(nRho_), 0);
        for (size_t k = 0; k < rows_.size(); ++k) {
            const auto ri = static_cast<uint32_t>(rows_[k]);
            if (ri >= static_cast<uint32_t>(nRho_)) continue;
            const int32_t x = voters.X[k], y = voters.Y[k];
            uint64_t& cell = cells_[ri];
            const auto votes = static_cast<uint32_t>(cell & 0xFFFF);
            if (votes > 0) {  // the cell has a voter
                const int64_t gx = x - static_cast<int16_t>(cell >> 16), gy = y - static_cast<int16_t>(cell >> 32);
                if (gx * gx + gy * gy > maxGap2_) continue;
            }
            cell = (votes + (votes < UINT16_MAX ? 1u : 0u)) | (uint64_t{static_cast<uint16_t>(x)} << 16) |
                   (uint64_t{static_cast<uint16_t>(y)} << 32);
        }
        uint16_t* column = Column(ai);
        for (int32_t ri = 0; ri < nRho_; ++ri) {
            column[ri] = static_cast<uint16_t>(cells_[static_cast<size_t>(ri)]);
            maxVotes_ = std::max<int32_t>(maxVotes_, column[ri]);
        }
    }

    int64_t maxGap2_;
    int32_t nRho_ = 0;
    int32_t rhoOffset_ = 0;
    int64_t count_ = 0;
    int32_t maxVotes_ = 0;
    double cos_[kAngleSteps] = {};
    double sin_[kAngleSteps] = {};
    std::vector<uint16_t> votes_;  // angle column by column, NRho cells each; only voted_ columns are valid
    std::vector<int> voted_;       // the angle columns voted on in the last pass
    std::vector<uint64_t> cells_;  // the column being voted on
    std::vector<int32_t> rows_;    // the cell row of each voter at one angle
    std::vector<int32_t> tally_;   // voters per row at one angle, two tallies; zero between angles
    std::array<int32_t, kAngleSteps> bound_{};  // most voters of one row, by angle, as last bounded
    int passes_ = 0;                            // passes voted so far
};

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
        const float a = static_cast<float>(ai) * kAngleResolution;
        peaks.push_back({a, static_cast<float>(ri - acc.RhoOffset())});
        maxAngle = std::max(maxAngle, a);
    }
    for (auto& p : peaks)
        if (maxAngle - p.Angle > 90.0f) p.Angle += 180.0f, p.Rho = -p.Rho;
    return peaks;
}

// The grey values of the strip's pixels, visited in the order of the passes
// (rows of a vertical strip, columns of a horizontal one), read once for all
// passes. Values are kept as bytes: GetGray gives 0..255, and a threshold
// never exceeds 205, so clamping leaves every comparison as it was.
std::vector<uint8_t> ReadStrip(IGrayImage& image, const TRect& strip, bool vertical) {
    std::vector<uint8_t> gray;
    gray.reserve(static_cast<size_t>((int64_t{strip.Right} - strip.Left) * (int64_t{strip.Bottom} - strip.Top)));
    const int32_t outerFrom = vertical ? strip.Top : strip.Left, outerTo = vertical ? strip.Bottom : strip.Right;
    const int32_t innerFrom = vertical ? strip.Left : strip.Top, innerTo = vertical ? strip.Right : strip.Bottom;
    for (int32_t o = outerFrom; o < outerTo; ++o)
        for (int32_t i = innerFrom; i < innerTo; ++i) {
            const int32_t g = vertical ? image.GetGray(i, o) : image.GetGray(o, i);
            gray.push_back(static_cast<uint8_t>(std::clamp(g, 0, 255)));
        }
    return gray;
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
// there (a corner given farther off, as the written search allows up to
// Across) is the strip's Hough line measured instead.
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
        THoughLine lh, lv;
        const bool hFound = FindLineInStrip(image, hs, false, z.MaxGap, lh);  // both always run
        const bool vFound = FindLineInStrip(image, vs, true, z.MaxGap, lv);
        if (!hFound || !vFound || std::fabs(90.0 - std::fabs(lh.Angle - lv.Angle)) > 5.0) continue;
        TFloatPoint p;
        TCentreLine ch, cv;
        const TFloatPoint& hm = given[static_cast<size_t>(kHorizontalMate[c])];
        const TFloatPoint& vm = given[static_cast<size_t>(kVerticalMate[c])];
        const TFloatPoint hd{hm.X - corner.X, hm.Y - corner.Y}, vd{vm.X - corner.X, vm.Y - corner.Y};
        const bool measured = FrameLineCentre(image, hs, false, lh, corner, hd, dpi, ch) &&
                              FrameLineCentre(image, vs, true, lv, corner, vd, dpi, cv) && CrossCentreLines(cv, ch, p);
        if (!measured && !IntersectLines(lh, lv, p)) continue;
        if (FloatPointDistance(p, corner) <= z.Across) corner = p;
    }
}
