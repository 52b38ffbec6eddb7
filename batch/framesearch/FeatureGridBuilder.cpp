#include "batch/framesearch/FeatureGridBuilder.h"

#include <algorithm>
#include <cmath>

TFeatureGridBuilder::TAxis::TAxis(int32_t start, int32_t end, int32_t size) {
    const auto step = static_cast<float>((static_cast<double>(end) - start) * 0.25 / 10.0);
    for (int k = 0; k < kLattice; ++k) {
        const auto v = static_cast<float>(k * static_cast<double>(step) + start);
        const double t = std::trunc(static_cast<double>(v));
        Inside[k] = t >= 0 && t <= size - 2.0;
        Pixel[k] = Inside[k] ? static_cast<int32_t>(t) : 0;
        Fraction[k] = Inside[k] ? v - static_cast<float>(t) : 0.0f;
        if (Inside[k]) First = std::min(First, Pixel[k]), Last = std::max(Last, Pixel[k]);
    }
}

TFeatureGridBuilder::TFeatureGridBuilder(IGrayImage& image, const TRect& rect, uint8_t threshold)
    : image_(image),
      threshold_(threshold),
      x_(rect.Left, rect.Right, image.Width()),
      y_(rect.Top, rect.Bottom, image.Height()) {
    ClearFeatureGrid(grid_);
}

void TFeatureGridBuilder::SampleRows(int ky) {
    for (auto& row : light_) std::fill(std::begin(row), std::end(row), 1.0f);
    if (!x_.Any()) return;
    // The image rows of the four lattice rows (two each), read at once.
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (int b = 0; b < 4; ++b)
        if (y_.Inside[ky + b]) top = std::min(top, y_.Pixel[ky + b]), bottom = std::max(bottom, y_.Pixel[ky + b] + 1);
    if (top > bottom) return;
    const int32_t columns = x_.Last + 2 - x_.First;
    const auto rows = static_cast<size_t>(bottom - top + 1);
    gray_.resize(rows * static_cast<size_t>(columns));
    // Rows Top .. Bottom; those no sample takes are left out.
    std::vector<uint8_t*>& wantedRows = rows_;
    wantedRows.assign(rows, nullptr);
    for (int b = 0; b < 4; ++b)
        if (y_.Inside[ky + b])
            for (int32_t r : {y_.Pixel[ky + b] - top, y_.Pixel[ky + b] + 1 - top})
                wantedRows[static_cast<size_t>(r)] = gray_.data() + static_cast<size_t>(r) * static_cast<size_t>(columns);
    image_.GetGrayRect(TRect{x_.First, top, x_.Last + 1, bottom}, 1, wantedRows.data());
    for (int b = 0; b < 4; ++b) {
        if (!y_.Inside[ky + b]) continue;
        const uint8_t* upper = wantedRows[static_cast<size_t>(y_.Pixel[ky + b] - top)];
        const uint8_t* lower = wantedRows[static_cast<size_t>(y_.Pixel[ky + b] + 1 - top)];
        const float fy = y_.Fraction[ky + b];
        for (int kx = 0; kx < kLattice; ++kx) {
            if (!x_.Inside[kx]) continue;
            const size_t c = static_cast<size_t>(x_.Pixel[kx] - x_.First);
            auto light = [&](const uint8_t* row, size_t at) { return row[at] > threshold_ ? 1.0f : 0.0f; };
            light_[b][kx] = BilinearLightness(light(upper, c), light(upper, c + 1), light(lower, c),
                                              light(lower, c + 1), x_.Fraction[kx], fy);
        }
    }
}

void TFeatureGridBuilder::AddCellRow(int j) {
    SampleRows(4 * j);
    for (int i = 0; i < kFeatureGridSize; ++i)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) grid_.Cells[i][j] += (1.0f - light_[b][4 * i + a]) / 16.0f;
}
