#include "batch/framesearch/FrameTemplates.h"

#include "batch/framesearch/FrameSearchMessages.h"
#include "core/Helpers.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <vector>

void ClearFeatureGrid(TFeatureGrid& grid) {
    for (auto& column : grid.Cells)
        for (float& cell : column) cell = 0.0f;
    grid.Empty = 1;
}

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
    return (light(px, py) * (1 - fx) + light(px + 1, py) * fx) * (1 - fy) +
           (light(px, py + 1) * (1 - fx) + light(px + 1, py + 1) * fx) * fy;
}

void BuildFeatureGrid(TFeatureGrid& grid, IGrayImage& image, const TRect& rect, uint8_t threshold) {
    ClearFeatureGrid(grid);
    // A 40 x 40 lattice: four samples per cell and direction, the first on
    // Left/Top, the last at 39/40 of the width and height.
    const auto sx = static_cast<float>((static_cast<double>(rect.Right) - rect.Left) * 0.25 / 10.0);
    const auto sy = static_cast<float>((static_cast<double>(rect.Bottom) - rect.Top) * 0.25 / 10.0);
    for (int i = 0; i < kFeatureGridSize; ++i)
        for (int j = 0; j < kFeatureGridSize; ++j)
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    const auto x = static_cast<float>((4 * i + a) * static_cast<double>(sx) + rect.Left);
                    const auto y = static_cast<float>((4 * j + b) * static_cast<double>(sy) + rect.Top);
                    grid.Cells[i][j] += (1.0f - SampleLightness(image, threshold, x, y)) / 16.0f;
                }
    grid.Empty = 0;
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
    std::ifstream in(fileName, std::ios::binary);  // read-only: the file may sit on read-only media
    std::vector<uint8_t> bytes(kFrameTemplatesFileSize);
    if (in) in.read(reinterpret_cast<char*>(bytes.data()), kFrameTemplatesFileSize);
    if (!in && !in.eof()) RaiseErrorFmt(MessageText(msgTemplateFileUnreadable), {fileName});
    const auto got = static_cast<int>(in.gcount());
    for (int k = 0; k < kFrameTemplateCount; ++k) {
        if (got < (k + 1) * kFeatureGridRecordSize) RaiseErrorFmt(MessageText(msgTemplateFileShort), {fileName, got});
        TFeatureGrid grid;
        DecodeFeatureGrid(bytes.data() + k * kFeatureGridRecordSize, grid);
        if (!IsValidTemplate(grid)) RaiseErrorFmt(MessageText(msgTemplateFileCorrupt), {fileName, k + 1});
        templates[static_cast<size_t>(k)] = grid;
    }
}
