#include "batch/framesearch/HoughAccumulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>

namespace {

constexpr int kAngleColumns = kHoughAngleSteps + 1;
constexpr int64_t kMaxAccumulatorCells = int64_t{8} * 1024 * 1024;
// The first pass bounds blocks of 8 neighbouring angles by their voters'
// spans of rows, then splits a block whose bound can still reach the best
// count less one into its single angles. (A block's bound costs about four
// single angles' exact ones; larger blocks, split in steps, cost more on
// real strips: the angles near the frame line's are all split down.)
constexpr int kTopBlockAngles = 8;
constexpr int kBlockSplit = 8;

// Rounds half to even under the default rounding mode, for |v| < 2^51,
// without a library call (the voting loop runs it 720 times a pixel).
inline int32_t RoundHalfEven(double v) {
    constexpr double kShift = 6755399441055744.0;  // 2^52 + 2^51
    return static_cast<int32_t>((v + kShift) - kShift);
}

// The cell row of each voter at one angle: Round(rho + RhoOffset), with
// rho = Dx cos + Dy sin as a Single; returns the least and greatest row. It
// runs for every voter at many angles of every pass, so it is also built
// for processors with AVX2 (four doubles at a time; the same IEEE
// operations, no fused multiply-add, so the same results), picked when the
// program starts.
__attribute__((target_clones("avx2", "default"))) std::pair<int32_t, int32_t> CellRows(
    const double* dx, const double* dy, size_t n, double c, double s, double offset, int32_t* rows) {
    int32_t least = INT32_MAX, greatest = INT32_MIN;
    for (size_t k = 0; k < n; ++k) {
        const auto rho = static_cast<float>(dx[k] * c + dy[k] * s);
        rows[k] = RoundHalfEven(static_cast<double>(rho) + offset);
        least = std::min(least, rows[k]);
        greatest = std::max(greatest, rows[k]);
    }
    return {least, greatest};
}

// Rho = Dx cos + Dy sin of each voter, as a Single (as CellRows has it
// before rounding).
__attribute__((target_clones("avx2", "default"))) void CellRhos(const double* dx, const double* dy, size_t n,
                                                                 double c, double s, float* rhos) {
    for (size_t k = 0; k < n; ++k) rhos[k] = static_cast<float>(dx[k] * c + dy[k] * s);
}

// The span of rows of each voter whose rho lies between its two rhos A and
// B widened by Margin, as Lo .. End - 1 within 0 .. Rows - 1 (Round(v) for v
// in [L, U] lies within Ceil(L - 0.5) .. Floor(U + 0.5)); a span outside
// those rows becomes Lo = End = Rows. Returns the least Lo and the greatest
// End. Floors without a library call (a bias keeps the values positive, so
// truncation floors), so that the loop runs four or eight voters at a time.
__attribute__((target_clones("avx2", "default"))) std::pair<int32_t, int32_t> RowSpans(
    const float* a, const float* b, size_t n, double offset, double margin, int32_t rows, int32_t* lo, int32_t* end) {
    constexpr double kBias = 1048576.0;  // rows and rhos stay far below
    const double low = kBias - offset + margin + 0.5, high = kBias + offset + margin + 0.5;
    int32_t least = rows, greatest = 0;
    for (size_t k = 0; k < n; ++k) {
        const double first = std::min(a[k], b[k]), last = std::max(a[k], b[k]);
        // Ceil(first + offset - margin - 0.5) and Floor(last + offset + margin + 0.5) + 1.
        const int32_t l = std::max(0, static_cast<int32_t>(kBias) - static_cast<int32_t>(low - first));
        const int32_t e = std::min(rows, static_cast<int32_t>(high + last) - static_cast<int32_t>(kBias) + 1);
        lo[k] = l < e ? l : rows;
        end[k] = l < e ? e : rows;
        least = std::min(least, lo[k]);
        greatest = std::max(greatest, end[k]);
    }
    return {least, greatest};
}

// Cosine and sine of each angle column, computed once.
struct TAngleTable {
    std::array<double, kHoughAngleSteps> Cos{}, Sin{};
    TAngleTable() {
        for (int ai = 0; ai < kHoughAngleSteps; ++ai) {
            const double a = ai * static_cast<double>(kHoughAngleResolution) * std::numbers::pi / 180.0;
            Cos[static_cast<size_t>(ai)] = std::cos(a);
            Sin[static_cast<size_t>(ai)] = std::sin(a);
        }
    }
};

const TAngleTable& Angles() {
    static const TAngleTable table;
    return table;
}

}  // namespace

THoughAccumulator::THoughAccumulator(const TRect& strip, int32_t maxGap) : maxGap2_(int64_t{maxGap} * maxGap) {
    const double w = static_cast<double>(strip.Right) - strip.Left;
    const double h = static_cast<double>(strip.Bottom) - strip.Top;
    diagonal_ = std::sqrt(w * w + h * h);
    nRho_ = static_cast<int32_t>(std::trunc(diagonal_ * 2.0)) + 1;
    rhoOffset_ = nRho_ / 2;
    const TAngleTable& angles = Angles();
    for (size_t i = 0; i < kHoughAngleSteps; ++i) {
        const double c = std::fabs(angles.Cos[i]), s = std::fabs(angles.Sin[i]);
        // A row of cells at angle a holds the pixels whose rho lies within
        // half a row of its own (a little more: rho is rounded as a Single),
        // a band 1.01 / |cos a| pixels long on each of the strip's H pixel
        // rows, and 1.01 / |sin a| on each of its W columns; a band of length
        // L holds at most Floor(L) + 1 pixels of a row or column.
        double most = 65535;  // a cell's votes stop there
        if (c > 1e-9) most = std::min(most, h * (std::floor(1.01 / c) + 1));
        if (s > 1e-9) most = std::min(most, w * (std::floor(1.01 / s) + 1));
        stripBound_[i] = static_cast<int32_t>(most);
    }
}

bool THoughAccumulator::Fits(const TRect& strip) {
    const double w = static_cast<double>(strip.Right) - strip.Left;
    const double h = static_cast<double>(strip.Bottom) - strip.Top;
    if (w > 32767 || h > 32767) return false;
    return (static_cast<int64_t>(std::sqrt(w * w + h * h) * 2.0) + 1) * kAngleColumns <= kMaxAccumulatorCells;
}

void THoughAccumulator::Vote(const TVoters& voters) {
    count_ = static_cast<int64_t>(voters.Size());
    voted_.clear();
    maxVotes_ = 0;
    rows_.resize(voters.Size());
    spanEnds_.resize(voters.Size());
    rhos_.resize(voters.Size());
    otherRhos_.resize(voters.Size());
    votes_.clear();
    if (tally_.size() != 4 * (static_cast<size_t>(nRho_) + 1)) tally_.assign(4 * (static_cast<size_t>(nRho_) + 1), 0);
    if (passes_++ == 0)
        VoteFirstPass(voters);
    else
        VoteLaterPass(voters);
}

// Best first: the angles of the largest bound are bounded more tightly
// (by their voters, by a block's parts, a single angle's exact bound); a
// single angle is voted on as soon as its exact bound can still reach the
// best count less one. It ends when the largest bound left is below the
// best count less one. Most angles never get past the bound from the
// strip's size.
void THoughAccumulator::VoteFirstPass(const TVoters& voters) {
    bound_ = stripBound_;
    std::priority_queue<TBoundedAngles> queue;
    for (int first = 0; first < kHoughAngleSteps; first += kTopBlockAngles)
        queue.push(StripBounded(first, std::min(kTopBlockAngles, kHoughAngleSteps - first), INT32_MAX));
    while (!queue.empty() && queue.top().Bound >= maxVotes_ - 1) {
        const TBoundedAngles angles = queue.top();
        queue.pop();
        if (angles.Kind == TBoundKind::Spans) {  // split into parts bounded by the strip's size first
            const int part = std::max(1, angles.Count / kBlockSplit);
            for (int first = angles.First; first < angles.First + angles.Count; first += part)
                queue.push(StripBounded(first, std::min(part, angles.First + angles.Count - first), angles.Bound));
            continue;
        }
        const TBoundedAngles bounded = VoterBounded(voters, angles);
        if (bounded.Kind == TBoundKind::Spans) {
            queue.push(bounded);
        } else if (bounded.Bound >= maxVotes_ - 1) {
            // A single angle is voted on at once (rows_ holds its rows): a
            // real count early leaves the other angles out sooner.
            VoteAtAngle(voters);
            voted_.push_back(bounded.First);
        }
    }
}

// The bounds of the pass before hold (its voters include these): an angle
// is bounded again, exactly, only when its turn comes, largest bound first.
void THoughAccumulator::VoteLaterPass(const TVoters& voters) {
    std::array<int, kHoughAngleSteps> order{};
    for (int ai = 0; ai < kHoughAngleSteps; ++ai) order[static_cast<size_t>(ai)] = ai;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return bound_[static_cast<size_t>(a)] > bound_[static_cast<size_t>(b)]; });
    for (int ai : order) {
        int32_t& bound = bound_[static_cast<size_t>(ai)];
        if (bound < maxVotes_ - 1) break;
        RowsAtAngle(voters, ai, rows_);
        bound = MostVotersInARow();
        if (bound < maxVotes_ - 1) continue;
        VoteAtAngle(voters);
        voted_.push_back(ai);
    }
}

THoughAccumulator::TBoundedAngles THoughAccumulator::StripBounded(int first, int count, int32_t bound) const {
    const auto begin = stripBound_.begin() + first;
    return {std::min(bound, *std::max_element(begin, begin + count)), first, count, TBoundKind::Strip};
}

THoughAccumulator::TBoundedAngles THoughAccumulator::VoterBounded(const TVoters& voters,
                                                                  const TBoundedAngles& angles) {
    const int first = angles.First, count = angles.Count;
    int32_t bound = 0;
    if (count == 1) {
        RowsAtAngle(voters, first, rows_);
        bound = MostVotersInARow();
    } else {
        RhosAtAngle(voters, first, rhos_);
        RhosAtAngle(voters, first + count - 1, otherRhos_);
        bound = MostVotersInRowSpans(Margin(count));
    }
    bound = std::min(bound, angles.Bound);
    for (int ai = first; ai < first + count; ++ai)
        bound_[static_cast<size_t>(ai)] = std::min(bound_[static_cast<size_t>(ai)], bound);
    return {bound, first, count, count == 1 ? TBoundKind::Exact : TBoundKind::Spans};
}

// Between two angles Da apart, a voter's rho (R cos(a - phi), R at most the
// strip's diagonal) leaves the range of its two end values by at most
// R Da^2 / 8; 0.01 more covers the Single rounding of rho (at most 0.003 at
// the largest strip) at both ends and at the angle between.
double THoughAccumulator::Margin(int count) const {
    const double da = (count - 1) * static_cast<double>(kHoughAngleResolution) * std::numbers::pi / 180.0;
    return diagonal_ * da * da / 8.0 + 0.01;
}

void THoughAccumulator::RhosAtAngle(const TVoters& voters, int ai, std::vector<float>& rhos) const {
    const auto i = static_cast<size_t>(ai);
    CellRhos(voters.Dx.data(), voters.Dy.data(), voters.Size(), Angles().Cos[i], Angles().Sin[i], rhos.data());
}

void THoughAccumulator::RowsAtAngle(const TVoters& voters, int ai, std::vector<int32_t>& rows) {
    const auto i = static_cast<size_t>(ai);
    const auto [least, greatest] = CellRows(voters.Dx.data(), voters.Dy.data(), voters.Size(), Angles().Cos[i],
                                            Angles().Sin[i], rhoOffset_, rows.data());
    rowsFrom_ = std::max(least, 0);
    rowsTo_ = std::min(greatest, nRho_ - 1);
}

// The most voters whose rows_ entry is one row. Four tallies, voters taken
// in turn, so that neighbouring voters (often of one row) do not wait for
// each other's count. Only the rows between the lowest and highest one are
// summed, and cleared again for the next use.
int32_t THoughAccumulator::MostVotersInARow() {
    const size_t size = static_cast<size_t>(nRho_) + 1;
    int32_t* const tally[4] = {tally_.data(), tally_.data() + size, tally_.data() + 2 * size,
                               tally_.data() + 3 * size};
    const auto rows = static_cast<uint32_t>(nRho_);
    for (size_t k = 0; k < rows_.size(); ++k) {
        const auto ri = static_cast<uint32_t>(rows_[k]);
        if (ri < rows) ++tally[k & 3][ri];
    }
    int32_t most = 0;
    for (int32_t ri = rowsFrom_; ri <= rowsTo_; ++ri) {
        const auto r = static_cast<size_t>(ri);
        most = std::max(most, tally[0][r] + tally[1][r] + tally[2][r] + tally[3][r]);
        tally[0][r] = tally[1][r] = tally[2][r] = tally[3][r] = 0;
    }
    return most;
}

// The most voters whose spans of rows share one row: a voter's span holds
// every row its rho can round to at an angle between the two of rhos_ and
// otherRhos_, its rho lying within Margin of the range of its two rhos. A
// bound of the votes of every angle from the one to the other. Counted with
// a difference array (tally_), cleared again afterwards.
int32_t THoughAccumulator::MostVotersInRowSpans(double margin) {
    const size_t n = rhos_.size();
    const auto [lowest, end] = RowSpans(rhos_.data(), otherRhos_.data(), n, rhoOffset_, margin, nRho_, rows_.data(),
                                        spanEnds_.data());
    // Two difference arrays of NRho + 1 rows, voters taken alternately (see
    // MostVotersInARow).
    const auto size = static_cast<size_t>(nRho_) + 1;
    int32_t* const starts[2] = {tally_.data(), tally_.data() + size};
    for (size_t k = 0; k < n; ++k) {
        ++starts[k & 1][rows_[k]];
        --starts[k & 1][spanEnds_[k]];
    }
    int32_t most = 0, covering = 0;
    for (int32_t r = lowest; r <= end; ++r) {
        covering += starts[0][r] + starts[1][r];
        most = std::max(most, covering);
        starts[0][r] = starts[1][r] = 0;
    }
    return most;
}

// The votes of the voters at one angle (rows_ holds their rows), kept as the
// next column of votes_ (the caller adds the angle to voted_). While voting, a cell packs its votes (bits 0-15) and its last voter's X
// (bits 16-31) and Y (bits 32-47; offsets below 32768, as Fits ensures) in
// 64 bits, so that a vote is one load and one store.
void THoughAccumulator::VoteAtAngle(const TVoters& voters) {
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
    const size_t at = votes_.size();  // the column of Ai follows those voted before
    votes_.resize(at + static_cast<size_t>(nRho_));
    uint16_t* column = votes_.data() + at;
    for (int32_t ri = 0; ri < nRho_; ++ri) {
        column[ri] = static_cast<uint16_t>(cells_[static_cast<size_t>(ri)]);
        maxVotes_ = std::max<int32_t>(maxVotes_, column[ri]);
    }
}

std::vector<std::pair<int32_t, int>> THoughAccumulator::CellsWithVotes(int32_t t) const {
    std::vector<std::pair<int32_t, int>> cells;
    for (size_t v = 0; v < voted_.size(); ++v) {
        const uint16_t* column = votes_.data() + v * static_cast<size_t>(nRho_);
        for (int32_t ri = 0; ri < nRho_; ++ri)
            if (column[ri] >= t) cells.push_back({ri, voted_[v]});
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}
