#pragma once
// The Hough accumulator of the fine corner search's strip line finder
// (FineCornerSearch.h): NRho rows (Rho = row - RhoOffset, one pixel apart)
// by 721 angle columns (a quarter degree apart; 180 degrees itself is never
// voted), NRho = Trunc(Sqrt(W^2 + H^2) * 2) + 1 for a W x H strip. A dark
// pixel votes for the cell of its rho at every angle, rho = dx cos a +
// dy sin a (a Single, rounded half to even onto a row); a cell whose last
// voter lies farther than MaxGap takes no vote.
//
// Only the largest votes matter to the finder (the best count and the cells
// with at least that less one), so not every angle is voted on. A cell gets
// at most one vote from each voter whose rho falls on its row, so the most
// voters sharing a row bounds every count of an angle, and so does the most
// pixels of the strip one row can hold at that angle; angles whose bound is
// below the best count found less one cannot hold a peak cell and are left
// out. The cells of an angle only ever get votes from that angle, so
// each angle is voted on by itself, its voters in the pass's order, exactly
// as if each pixel voted for all angles in turn: the peak cells are those of
// voting everything (tests/batch/framesearch/StripLineOracleTest.cpp).
#include "core/Types.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

inline constexpr int kHoughAngleSteps = 720;
inline constexpr float kHoughAngleResolution = 0.25f;  // degrees

// The dark pixels of one pass in the order they are visited, relative to
// the strip's top-left pixel: Dx, Dy as the line's frame has them (Dy
// pointing up) for the rho of each angle, X, Y as raster offsets for the
// gap between voters.
struct TVoters {
    std::vector<double> Dx, Dy;
    std::vector<int32_t> X, Y;
    void Clear() { Dx.clear(), Dy.clear(), X.clear(), Y.clear(); }
    void Add(int32_t x, int32_t y) { Dx.push_back(x), Dy.push_back(-y), X.push_back(x), Y.push_back(y); }
    size_t Size() const { return X.size(); }
};

class THoughAccumulator {
public:
    THoughAccumulator(const TRect& strip, int32_t maxGap);

    // Strips wider or higher than 32767 pixels are not searched (voters are
    // kept as 16-bit offsets while voting), nor are those whose accumulator
    // exceeds 8 M cells (a 2000 dpi strip needs a third of it).
    static bool Fits(const TRect& strip);

    // The votes of a pass on a cleared accumulator, of the angles that can
    // matter. Each later pass must have some of the previous pass's voters
    // (a darker threshold): the bounds found before still hold for it.
    void Vote(const TVoters& voters);

    int32_t MaxVotes() const { return maxVotes_; }
    // The cells with at least T votes (T > 0) as (row, angle column),
    // ordered by row, then column.
    std::vector<std::pair<int32_t, int>> CellsWithVotes(int32_t t) const;
    int32_t RhoOffset() const { return rhoOffset_; }
    int64_t Count() const { return count_; }

private:
    // How an upper bound of the votes of some angles was found: from the
    // strip's size alone, from the spans of rows of the voters over the
    // angles, or (one angle) the most voters in one row.
    enum class TBoundKind { Strip, Spans, Exact };
    // Angles First .. First + Count - 1 with an upper bound of their votes.
    struct TBoundedAngles {
        int32_t Bound;
        int First, Count;
        TBoundKind Kind;
        bool operator<(const TBoundedAngles& o) const { return Bound < o.Bound; }
    };
    void VoteFirstPass(const TVoters& voters);
    void VoteLaterPass(const TVoters& voters);
    // Angles bounded from the strip's size, at most Bound.
    TBoundedAngles StripBounded(int first, int count, int32_t bound) const;
    // Angles bounded by their voters, more tightly than Angles was; the
    // bound is recorded for each angle.
    TBoundedAngles VoterBounded(const TVoters& voters, const TBoundedAngles& angles);
    // Also sets rowsFrom_ .. rowsTo_.
    void RowsAtAngle(const TVoters& voters, int ai, std::vector<int32_t>& rows);
    void RhosAtAngle(const TVoters& voters, int ai, std::vector<float>& rhos) const;
    int32_t MostVotersInARow();
    int32_t MostVotersInRowSpans(double margin);
    // How far, at most, a voter's rho at an angle within a block of Count
    // angles lies outside the range of its rhos at the block's two ends.
    double Margin(int count) const;
    void VoteAtAngle(const TVoters& voters);

    int64_t maxGap2_;
    int32_t nRho_ = 0;
    int32_t rhoOffset_ = 0;
    double diagonal_ = 0;  // of the strip: no voter lies farther from its origin
    int64_t count_ = 0;
    int32_t maxVotes_ = 0;
    std::vector<uint16_t> votes_;  // the columns of voted_ in their order, NRho cells each
    std::vector<int> voted_;       // the angle columns voted on in the last pass
    std::vector<uint64_t> cells_;  // the column being voted on
    std::vector<int32_t> rows_;    // the cell row of each voter at one angle, or the first row of its span
    std::vector<int32_t> spanEnds_;  // the last row of each voter's span
    std::vector<float> rhos_, otherRhos_;  // the rho of each voter at the two ends of a block
    int32_t rowsFrom_ = 0, rowsTo_ = -1;  // the rows of rows_ within the accumulator, least and greatest
    std::vector<int32_t> tally_;   // voters per row, up to four tallies of NRho + 1 rows; zero between uses
    std::array<int32_t, kHoughAngleSteps> stripBound_{};  // the most pixels of the strip in one row, by angle
    std::array<int32_t, kHoughAngleSteps> bound_{};  // an upper bound of each angle's votes, as last found
    int passes_ = 0;                                 // passes voted so far
};
