// The strip line finder against a plain transcription of its algorithm:
// every dark pixel votes for all 720 angles in turn into one accumulator of
// cells, each cell keeping its votes and last voter. The finder votes angle
// by angle and skips angles that cannot hold a peak; its lines must be the
// same to the last bit, on generated strips of lines, text-like specks,
// gaps and dark areas.
#include "batch/framesearch/FineCornerSearch.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "tools/MemoryGrayImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace {

// One accumulator cell of the reference: its vote count, capped at 65535, and the pixel that voted
// last, against which the next voter's distance is measured.
struct TCell {
    int32_t Votes = 0;
    int32_t X = 0, Y = 0;  // the last voter
};

// Runs up to four voting passes, each with a stricter darkness threshold. It returns false for an
// empty strip or when no cell gets more than one vote. Otherwise it returns true, and Line holds
// the averaged peak of the last pass that got as far as averaging.
bool ReferenceFindLine(IGrayImage& image, const TRect& strip, bool vertical, int32_t maxGap, THoughLine& line) {
    // Widths are held in 64 bits so that w * w + h * h below cannot overflow.
    const int64_t w = int64_t{strip.Right} - strip.Left, h = int64_t{strip.Bottom} - strip.Top;
    if (w <= 0 || h <= 0) return false;
    TGrayCounts counts;
    image.GetHistogramRect(counts, strip);
    int32_t thr = HistogramThreshold(counts);
    // The threshold drops by this much after each pass. For example, thr = 120 gives dec = 21, so
    // the passes use 120, 99, 78 and 57.
    const int32_t dec = static_cast<int32_t>(thr * 0.7 / 4.0);
    // Rho runs over twice the diagonal plus one, centred by rhoOffset. For a 36 x 130 strip,
    // sqrt(18196) ≈ 134.9, so nRho = 270 and rhoOffset = 135.
    const int32_t nRho = static_cast<int32_t>(std::trunc(std::sqrt(double(w * w + h * h)) * 2.0)) + 1;
    const int32_t rhoOffset = nRho / 2;
    double cosTable[720], sinTable[720];
    for (int ai = 0; ai < 720; ++ai) {
        const double a = ai * 0.25 * std::numbers::pi / 180.0;
        cosTable[ai] = std::cos(a), sinTable[ai] = std::sin(a);
    }
    // Starts at 2^31, so the first pass's spread is never larger than the one before it.
    double prevSpread = 2147483648.0;
    int32_t prevMaxV = 0;
    for (int pass = 1; pass <= 4; ++pass) {
        // A fresh accumulator is built for each pass. It has 721 angle columns, but voting fills
        // only 720, so the last column stays empty and is still scanned for peaks.
        std::vector<TCell> acc(static_cast<size_t>(nRho) * 721);
        int64_t count = 0;
        // The order of visits decides each cell's last voter and therefore the gap test. Vertical
        // strips go row by row and horizontal ones column by column, and the finder must visit
        // pixels in this same order.
        const int32_t outerFrom = vertical ? strip.Top : strip.Left, outerTo = vertical ? strip.Bottom : strip.Right;
        const int32_t innerFrom = vertical ? strip.Left : strip.Top, innerTo = vertical ? strip.Right : strip.Bottom;
        for (int32_t o = outerFrom; o < outerTo; ++o)
            for (int32_t i = innerFrom; i < innerTo; ++i) {
                const int32_t x = vertical ? i : o, y = vertical ? o : i;
                // Only pixels no lighter than the threshold vote and count toward the density.
                if (image.GetGray(x, y) > thr) continue;
                ++count;
                // Coordinates are relative to the strip's top-left corner, with y turned to point
                // up.
                const int32_t dx = x - strip.Left, dy = -(y - strip.Top);
                for (int ai = 0; ai < 720; ++ai) {
                    // Rho passes through float before rounding, so rounding lands on the same cell
                    // as the finder's float arithmetic.
                    const auto rho = static_cast<float>(dx * cosTable[ai] + dy * sinTable[ai]);
                    // nearbyint follows the current rounding mode, which by default rounds halves
                    // to even. For example, 131.5 goes to cell 132.
                    const auto ri = static_cast<int32_t>(std::nearbyint(static_cast<double>(rho) + rhoOffset));
                    if (ri < 0 || ri >= nRho) continue;
                    TCell& c = acc[static_cast<size_t>(ri) * 721 + static_cast<size_t>(ai)];
                    if (c.Votes > 0) {  // it has a voter (outside the image X may be negative)
                        const int64_t gx = x - c.X, gy = y - c.Y;
                        // A voter farther than maxGap from the cell's last voter neither votes nor
                        // becomes the last voter. With maxGap 24, a step of (20, 15) gives 625 >
                        // 576, so it is dropped.
                        if (gx * gx + gy * gy > int64_t{maxGap} * maxGap) continue;
                    }
                    if (c.Votes < 65535) ++c.Votes;
                    c.X = x, c.Y = y;
                }
            }
        int32_t maxV = 0;
        for (const TCell& c : acc) maxV = std::max(maxV, c.Votes);
        // Line still holds the previous pass's result here.
        if (2 * maxV < prevMaxV) return true;  // the line of the pass before vanished
        // Every cell within one vote of the maximum is a peak. A maximum of one vote or less means
        // there is no line.
        const int32_t t = maxV - 1;
        if (t <= 0) return false;
        std::vector<std::pair<float, float>> peaks;  // angle, rho
        float maxAngle = 0.0f;
        for (int32_t ri = 0; ri < nRho; ++ri)
            for (int ai = 0; ai < 721; ++ai)
                if (acc[static_cast<size_t>(ri) * 721 + static_cast<size_t>(ai)].Votes >= t) {
                    peaks.push_back({static_cast<float>(ai) * 0.25f, static_cast<float>(ri - rhoOffset)});
                    maxAngle = std::max(maxAngle, peaks.back().first);
                }
        // A peak more than 90° below the largest angle is moved by 180° with its rho negated.
        // Peaks at 0.25 and 179.75 thus average to 180.0 instead of 90.
        for (auto& p : peaks)
            if (maxAngle - p.first > 90.0f) p.first += 180.0f, p.second = -p.second;
        double angleSum = 0, rhoSum = 0;
        for (const auto& p : peaks) angleSum += p.first, rhoSum += p.second;
        line.Angle = static_cast<float>(angleSum / static_cast<double>(peaks.size()));
        line.Rho = static_cast<float>(rhoSum / static_cast<double>(peaks.size()));
        line.X = static_cast<float>(strip.Left);
        line.Y = static_cast<float>(strip.Top);
        double spreadSum = 0;
        for (const auto& p : peaks) spreadSum += (line.Angle - p.first) * (line.Angle - p.first);
        // Spread is the root mean square of the peak angles' distance from their mean.
        const double spread = std::sqrt(spreadSum / static_cast<double>(peaks.size()));
        const double density = static_cast<double>(count) / static_cast<double>(w * h);
        // The threshold is lowered before the checks below, so a pass skipped for density still
        // votes stricter next time.
        thr -= dec;
        // A pass with more than a quarter of the strip dark updates neither prevSpread nor
        // prevMaxV. The next pass is then compared against the older values.
        if (density > 0.25) continue;
        if (spread <= 0.2) return true;
        if (prevSpread < spread) return true;
        prevSpread = spread;
        prevMaxV = maxV;
    }
    return true;
}

// Bitwise equality, so even 0.0 and -0.0 count as different.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A line of the given thickness from (x0, y0) at Angle degrees, Length long,
// with a gap of Gap pixels in its middle.
void DrawLine(TMemoryGrayImage& image, double x0, double y0, double angle, int length, int thickness, int gap,
              uint8_t gray) {
    const double c = std::cos(angle * std::numbers::pi / 180.0), s = std::sin(angle * std::numbers::pi / 180.0);
    for (int t = 0; t < length; ++t) {
        // The gap is centred on the line. With length 220 and gap 30, the steps 96 to 124 are left
        // out.
        if (gap > 0 && std::abs(t - length / 2) < gap / 2) continue;
        for (int k = 0; k < thickness; ++k) {
            // Thickness is laid perpendicular to the direction, and pixels that fall outside the
            // image are dropped.
            const auto x = static_cast<int32_t>(std::floor(x0 + t * c - k * s));
            const auto y = static_cast<int32_t>(std::floor(y0 + t * s + k * c));
            if (x >= 0 && y >= 0 && x < image.Width() && y < image.Height()) image.SetGray(x, y, gray);
        }
    }
}

}  // namespace

TEST(StripLineOracle, SameLinesAsEveryPixelVotingForEveryAngle) {
    // A fixed seed makes every run draw the same images.
    std::mt19937 random(20261212);
    auto below = [&](uint32_t n) { return static_cast<int>(random() % n); };
    for (int n = 0; n < 14; ++n) {
        SCOPED_TRACE(n);
        const bool vertical = n % 2 == 1;
        TMemoryGrayImage image(220, 220, 150, static_cast<uint8_t>(200 + below(40)));
        // The strip is roughly 36 pixels across and 130 long, lying around coordinate 108, where
        // the frame line is drawn.
        const TRect strip = vertical ? TRect{90 + below(20), 40 + below(20), 126 + below(20), 170 + below(20)}
                                     : TRect{40 + below(20), 90 + below(20), 170 + below(20), 126 + below(20)};
        // The frame line, its crossing partner, and what lies near them.
        const double skew = (below(400) - 200) / 100.0;
        const double along = vertical ? 90.0 + skew : skew;
        // The frame line is drawn with a 30-pixel gap in every third case and a gray of 0 to 59.
        DrawLine(image, vertical ? 108 : 0, vertical ? 0 : 108, along, 220, 1 + below(3), n % 3 == 0 ? 30 : 0,
                 static_cast<uint8_t>(below(60)));
        DrawLine(image, vertical ? 0 : 60, vertical ? 60 : 0, along + 90.0, 220, 2, 0, 30);
        for (int k = below(40); k > 0; --k) image.SetGray(below(220), below(220), static_cast<uint8_t>(below(120)));
        if (n % 4 == 2)  // a dark area over part of the strip
            image.FillRect({strip.Left, strip.Top, strip.Left + 60, strip.Top + 60}, 110);
        if (n % 5 == 4)  // a second line in the strip's direction, shorter
            DrawLine(image, vertical ? 118 : 10, vertical ? 10 : 118, along + 1.0, 80, 2, 0, 40);
        THoughLine expected{}, found{};
        const bool expectedFound = ReferenceFindLine(image, strip, vertical, 24, expected);
        // Both must agree on whether a line exists before their values are compared.
        ASSERT_EQ(FindLineInStrip(image, strip, vertical, 24, found), expectedFound);
        if (!expectedFound) continue;
        EXPECT_TRUE(SameBits(found.Angle, expected.Angle)) << found.Angle << " " << expected.Angle;
        EXPECT_TRUE(SameBits(found.Rho, expected.Rho)) << found.Rho << " " << expected.Rho;
        EXPECT_TRUE(SameBits(found.X, expected.X) && SameBits(found.Y, expected.Y));
    }
}

// Strips here stick out of the 80 x 80 image on both ends. Odd cases use a horizontal strip along
// the line at y = 70, and even cases a vertical strip that the line crosses.
TEST(StripLineOracle, StripsReachingPastTheImageAndScatteredSpecks) {
    std::mt19937 random(7);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        TMemoryGrayImage image(80, 80, 150, 220);
        for (int k = 0; k < 150; ++k)
            image.SetGray(static_cast<int32_t>(random() % 80), static_cast<int32_t>(random() % 80), 10);
        // A black line at 0, 0.5, 1 or 1.5 degrees.
        DrawLine(image, 0, 70, 0.5 * n, 80, 2, 0, 0);
        const TRect strip = n % 2 ? TRect{-6, 56, 86, 84} : TRect{56, -8, 84, 86};
        THoughLine expected{}, found{};
        const bool expectedFound = ReferenceFindLine(image, strip, n % 2 == 0, 24, expected);
        ASSERT_EQ(FindLineInStrip(image, strip, n % 2 == 0, 24, found), expectedFound);
        if (!expectedFound) continue;
        EXPECT_TRUE(SameBits(found.Angle, expected.Angle)) << found.Angle << " " << expected.Angle;
        EXPECT_TRUE(SameBits(found.Rho, expected.Rho)) << found.Rho << " " << expected.Rho;
    }
}
