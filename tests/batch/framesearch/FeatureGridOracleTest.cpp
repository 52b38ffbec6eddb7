// The template grid against a plain transcription of its definition: every
// one of the 1600 lattice samples taken by SampleLightness and summed into
// its cell in order; and the search's match test against normalising the
// whole grid and measuring its distance. The grid is built a row of cells
// at a time from rows read at once, and the match test gives up as soon as
// the rows built put it surely beyond the limit: both must answer as the
// definition does, to the bit, on squares inside the image, reaching past
// any of its edges (where a sample's weights leave 0..1) and of any shape.
#include "batch/framesearch/FrameTemplates.h"
#include "tools/MemoryGrayImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

namespace {

TFeatureGrid ReferenceGrid(IGrayImage& image, const TRect& r, uint8_t threshold) {
    TFeatureGrid grid;
    ClearFeatureGrid(grid);
    const auto sx = static_cast<float>((static_cast<double>(r.Right) - r.Left) * 0.25 / 10.0);
    const auto sy = static_cast<float>((static_cast<double>(r.Bottom) - r.Top) * 0.25 / 10.0);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    const auto x = static_cast<float>((4 * i + a) * static_cast<double>(sx) + r.Left);
                    const auto y = static_cast<float>((4 * j + b) * static_cast<double>(sy) + r.Top);
                    grid.Cells[i][j] += (1.0f - SampleLightness(image, threshold, x, y)) / 16.0f;
                }
    grid.Empty = 0;
    return grid;
}

// A scan-like image: paper with noise, dark lines and blobs.
TMemoryGrayImage MakeImage(std::mt19937& random) {
    TMemoryGrayImage image(160, 120, 300, 0);
    std::uniform_int_distribution<int> paper(170, 250);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) image.SetGray(x, y, static_cast<uint8_t>(paper(random)));
    for (int k = 0; k < 12; ++k) {
        const auto x = static_cast<int32_t>(random() % 160), y = static_cast<int32_t>(random() % 120);
        const auto w = static_cast<int32_t>(random() % 40), h = static_cast<int32_t>(random() % 6);
        if (k % 2) image.FillRect({x, y, x + w, y + h}, static_cast<uint8_t>(random() % 120));
        else image.FillRect({x, y, x + h, y + w}, static_cast<uint8_t>(random() % 120));
    }
    if (random() % 2) {  // a dark first row and (from some row on) column before light ones
        const auto from = static_cast<int32_t>(random() % 40);
        image.FillRect({0, 0, 159, 1}, 250), image.FillRect({0, 0, 1, 119}, 250);
        image.FillRect({0, 0, 159, 0}, 10), image.FillRect({0, from, 0, 119}, 10);
    }
    return image;
}

TRect RandomSquare(std::mt19937& random) {
    // Sides of 1 to 130 pixels (the search's are 2 x 5 mm, 60 to 240), from
    // well before to well past the image, some of them degenerate; some
    // small ones from a pixel before the image, whose samples within that
    // pixel weigh beyond 0..1.
    if (random() % 4 == 0) {
        const auto w = static_cast<int32_t>(10 + random() % 30), top = random() % 2 ? -1 : 0;
        return {-1, top, w - 1, top + w};
    }
    const auto left = static_cast<int32_t>(random() % 260) - 60, top = static_cast<int32_t>(random() % 220) - 60;
    const auto w = static_cast<int32_t>(random() % 131), h = random() % 4 ? w : static_cast<int32_t>(random() % 131);
    return {left, top, left + w, top + h};
}

bool SameBits(const TFeatureGrid& a, const TFeatureGrid& b) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (std::bit_cast<uint32_t>(a.Cells[i][j]) != std::bit_cast<uint32_t>(b.Cells[i][j])) return false;
    return a.Empty == b.Empty;
}

}  // namespace

TEST(FeatureGridOracle, GridIsThatOfEverySampleInTurn) {
    std::mt19937 random(3);
    for (int n = 0; n < 300; ++n) {
        TMemoryGrayImage image = MakeImage(random);
        const TRect r = RandomSquare(random);
        const auto threshold = static_cast<uint8_t>(100 + random() % 100);
        TFeatureGrid grid;
        BuildFeatureGrid(grid, image, r, threshold);
        ASSERT_TRUE(SameBits(grid, ReferenceGrid(image, r, threshold)))
            << "square " << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom;
    }
}

TEST(FeatureGridOracle, MatchIsThatOfTheWholeNormalisedGrid) {
    std::mt19937 random(4);
    bool sawMatch = false, sawMiss = false;
    for (int n = 0; n < 800; ++n) {
        TMemoryGrayImage image = MakeImage(random);
        const TRect r = RandomSquare(random);
        const auto threshold = static_cast<uint8_t>(100 + random() % 100);
        // The pattern: the grid of another square (as a template is), or of
        // this one slightly changed, so that distances lie on both sides of
        // the limit, some of them close to it.
        TFeatureGrid pattern = ReferenceGrid(image, n % 3 ? RandomSquare(random) : r, threshold);
        NormalizeFeatureGrid(pattern);
        for (auto& column : pattern.Cells)
            for (float& c : column) c = std::clamp(c + static_cast<float>(random() % 21 - 10) / 100.0f, 0.0f, 1.0f);
        TFeatureGrid grid = ReferenceGrid(image, r, threshold);
        NormalizeFeatureGrid(grid);
        const float distance = FeatureGridDistance(grid, pattern);
        for (float limit : {0.04f, distance, std::nextafter(distance, 0.0f), distance * 3, distance / 3}) {
            const bool expected = distance <= limit;
            (expected ? sawMatch : sawMiss) = true;
            ASSERT_EQ(FeatureGridMatches(image, r, threshold, pattern, limit), expected)
                << "square " << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ", limit " << limit;
        }
    }
    EXPECT_TRUE(sawMatch && sawMiss);
}
