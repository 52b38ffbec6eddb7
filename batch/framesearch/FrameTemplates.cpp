#include "batch/framesearch/FrameTemplates.h"

#include "batch/framesearch/FeatureGridBuilder.h"
#include "batch/framesearch/FrameSearchMessages.h"
#include "core/Helpers.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

void ClearFeatureGrid(TFeatureGrid& grid) {
    for (auto& column : grid.Cells)
        for (float& cell : column) cell = 0.0f;
    grid.Empty = 1;
}

namespace {

// A lower bound of the distance of a grid, once normalised
// (NormalizeFeatureGrid, then FeatureGridDistance), to Pattern while only
// some rows of its cells are known. A known cell c ends as c (an empty grid
// is left as it is) or as c / M, M the largest cell, which is at least the
// largest known cell Mk (and more than 1e-5 when it scales) and at most the
// builder's CellLimit: its final value lies between the least and the
// greatest of c, c / CellLimit and c / max(Mk, 1e-5), and its term of the
// distance is at least the square of Pattern's cell's distance to that
// range; the unknown cells add terms of at least 0. A row's terms are taken
// with the largest cell known when it is added: later rows can only narrow
// the range of an earlier cell, so its term stays a lower bound.
class TDistanceBound {
public:
    TDistanceBound(const TFeatureGrid& pattern, double cellLimit) : pattern_(pattern), cellLimit_(cellLimit) {}
    void AddRow(const TFeatureGrid& grid, int j) {
        for (int i = 0; i < kFeatureGridSize; ++i) largest_ = std::max(largest_, static_cast<double>(grid.Cells[i][j]));
        const double scale = 1.0 / std::max(largest_, 1e-5);
        for (int i = 0; i < kFeatureGridSize; ++i) {
            const double c = grid.Cells[i][j], t = pattern_.Cells[i][j];
            const double least = std::min({c, c / cellLimit_, c * scale});
            const double most = std::max({c, c / cellLimit_, c * scale});
            // Widened by far more than the float rounding of the scaling.
            const double lo = least - std::fabs(least) * 1e-3 - 1e-6, hi = most + std::fabs(most) * 1e-3 + 1e-6;
            const double d = t < lo ? lo - t : t > hi ? t - hi : 0.0;
            sum_ += d * d;
        }
    }
    // The float sums of the distance differ from the exact one by far less
    // than the margin kept here.
    bool SurelyBeyond(float limit) const { return sum_ / 100.0 > limit * 1.001 + 1e-6; }

private:
    const TFeatureGrid& pattern_;
    double cellLimit_;
    double largest_ = 0;  // the largest known cell
    double sum_ = 0;
};

}  // namespace

float FeatureGridDistance(const TFeatureGrid& a, const TFeatureGrid& b) {
    float sum = 0.0f;
    for (int i = 0; i < kFeatureGridSize; ++i)
        for (int j = 0; j < kFeatureGridSize; ++j) {
            const float d = b.Cells[i][j] - a.Cells[i][j];
            sum += d * d;
        }
    return sum / 100.0f;
}

float SampleLightness(IGrayImage& image, uint8_t threshold, float x, float y) {
    // Truncation toward zero: -0.5 gives 0 (with weights 1.5 and -0.5);
    // only -1.0 and below lie outside.
    const double tx = std::trunc(static_cast<double>(x));
    const double ty = std::trunc(static_cast<double>(y));
    if (!(tx >= 0) || tx > image.Width() - 2.0 || !(ty >= 0) || ty > image.Height() - 2.0) return 1.0f;
    const float fx = x - static_cast<float>(tx);
    const float fy = y - static_cast<float>(ty);
    const auto px = static_cast<int32_t>(tx);
    const auto py = static_cast<int32_t>(ty);
    auto light = [&](int32_t u, int32_t v) { return image.GetGray(u, v) > threshold ? 1.0f : 0.0f; };
    return BilinearLightness(light(px, py), light(px + 1, py), light(px, py + 1), light(px + 1, py + 1), fx, fy);
}

void BuildFeatureGrid(TFeatureGrid& grid, IGrayImage& image, const TRect& rect, uint8_t threshold) {
    TFeatureGridBuilder builder(image, rect, threshold);
    for (int j = 0; j < kFeatureGridSize; ++j) builder.AddCellRow(j);
    grid = builder.Grid();
    grid.Empty = 0;
}

bool FeatureGridMatches(IGrayImage& image, const TRect& rect, uint8_t threshold, const TFeatureGrid& pattern,
                        float limit) {
    TFeatureGridBuilder builder(image, rect, threshold);
    TDistanceBound bound(pattern, builder.CellLimit());
    // The rows where the pattern is darkest first: a square that does not
    // match misses most there.
    std::array<int, kFeatureGridSize> order{};
    std::array<float, kFeatureGridSize> weight{};
    for (int j = 0; j < kFeatureGridSize; ++j) {
        order[static_cast<size_t>(j)] = j;
        for (int i = 0; i < kFeatureGridSize; ++i) weight[static_cast<size_t>(j)] += pattern.Cells[i][j] * pattern.Cells[i][j];
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return weight[static_cast<size_t>(a)] > weight[static_cast<size_t>(b)]; });
    for (int n = 0; n < kFeatureGridSize; ++n) {
        const int j = order[static_cast<size_t>(n)];
        builder.AddCellRow(j);
        bound.AddRow(builder.Grid(), j);
        if (n + 1 < kFeatureGridSize && bound.SurelyBeyond(limit)) return false;
    }
    TFeatureGrid grid = builder.Grid();
    grid.Empty = 0;
    NormalizeFeatureGrid(grid);
    return FeatureGridDistance(grid, pattern) <= limit;
}

void NormalizeFeatureGrid(TFeatureGrid& grid) {
    float max = 0.0f;
    for (const auto& column : grid.Cells)
        for (float cell : column)
            if (cell > max) max = cell;
    if (max <= 0.00001f) {
        grid.Empty = 1;
        return;
    }
    grid.Empty = 0;
    const float f = 1.0f / max;
    for (auto& column : grid.Cells)
        for (float& cell : column) cell *= f;
}

void DecodeFeatureGrid(const uint8_t* record, TFeatureGrid& grid) {
    for (int n = 0; n < kFeatureGridSize * kFeatureGridSize; ++n) {
        const uint8_t* p = record + 4 * n;
        const uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        grid.Cells[n / kFeatureGridSize][n % kFeatureGridSize] = std::bit_cast<float>(bits);
    }
    grid.Empty = record[400];
}

void EncodeFeatureGrid(const TFeatureGrid& grid, uint8_t* record) {
    for (int n = 0; n < kFeatureGridSize * kFeatureGridSize; ++n) {
        const auto bits = std::bit_cast<uint32_t>(grid.Cells[n / kFeatureGridSize][n % kFeatureGridSize]);
        for (int k = 0; k < 4; ++k) record[4 * n + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
    record[400] = grid.Empty;
}

bool IsValidTemplate(const TFeatureGrid& grid) {
    if (grid.Empty > 1) return false;
    for (const auto& column : grid.Cells)
        for (float cell : column)
            if (!(cell >= 0.0f && cell <= 1.0f)) return false;  // also false for NaN
    return true;
}

void LoadFrameTemplates(TFrameTemplates& templates, const std::string& fileName) {
    if (!FileExists(fileName)) RaiseErrorFmt(MessageText(msgFileNotFoundFmt), {fileName});
    // Opened for reading only (the file may sit on read-only media), without
    // blocking on a FIFO or device put in its place.
    std::string bytes;
    try {
        bytes = ReadFileBytes(fileName, static_cast<size_t>(kFrameTemplatesFileSize));
    } catch (const std::runtime_error&) {
        RaiseErrorFmt(MessageText(msgTemplateFileUnreadable), {fileName});
    }
    const auto got = static_cast<int>(bytes.size());
    for (int k = 0; k < kFrameTemplateCount; ++k) {
        if (got < (k + 1) * kFeatureGridRecordSize) RaiseErrorFmt(MessageText(msgTemplateFileShort), {fileName, got});
        TFeatureGrid grid;
        DecodeFeatureGrid(reinterpret_cast<const uint8_t*>(bytes.data()) + k * kFeatureGridRecordSize, grid);
        if (!IsValidTemplate(grid)) RaiseErrorFmt(MessageText(msgTemplateFileCorrupt), {fileName, k + 1});
        templates[static_cast<size_t>(k)] = grid;
    }
}
