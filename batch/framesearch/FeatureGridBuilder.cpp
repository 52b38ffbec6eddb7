#include "batch/framesearch/FeatureGridBuilder.h"

#include <algorithm>
#include <cmath>

TFeatureGridBuilder::TAxis::TAxis(int32_t start, int32_t end, int32_t size) {
    const auto step = static_cast<float>((static_cast<double>(end) - start) * 0.25 / 10.0);
    for (int k = 0; k < kLattice; ++k) {
        const auto v = static_cast<float>(k * static_cast<double>(step) + start);
        const auto t = static_cast<double>(static_cast<int64_t>(v));  // truncated toward zero (|v| < 2^40)
        Inside[k] = t >= 0 && t <= size - 2.0;
        Pixel[k] = Inside[k] ? static_cast<int32_t>(t) : 0;
        Fraction[k] = Inside[k] ? v - static_cast<float>(t) : 0.0f;
        if (Inside[k]) First = std::min(First, Pixel[k]), Last = std::max(Last, Pixel[k]);
    }
    // A sample outside takes (but does not use) the first pixel read.
    for (int k = 0; k < kLattice; ++k)
        if (!Inside[k]) Pixel[k] = First;
}

TFeatureGridBuilder::TFeatureGridBuilder(IGrayImage& image, const TRect& rect, uint8_t threshold)
    : image_(image),
      threshold_(threshold),
      x_(rect.Left, rect.Right, image.Width()),
      y_(rect.Top, rect.Bottom, image.Height()) {
    ClearFeatureGrid(grid_);
    for (int k = 0; k < kLattice; ++k)
        if (x_.Fraction[k] < 0 || y_.Fraction[k] < 0) cellLimit_ = 7;
}

bool TFeatureGridBuilder::RowsOf(int ky, int32_t& top, int32_t& bottom) const {
    top = INT32_MAX, bottom = INT32_MIN;
    for (int b = 0; b < 4; ++b)
        if (y_.Inside[ky + b]) top = std::min(top, y_.Pixel[ky + b]), bottom = std::max(bottom, y_.Pixel[ky + b] + 1);
    return x_.Any() && top <= bottom;
}

void TFeatureGridBuilder::SampleRows(int ky) {
    for (auto& row : light_) std::fill(std::begin(row), std::end(row), 1.0f);
    // The image rows of the four lattice rows (two each), read at once.
    int32_t top = 0, bottom = 0;
    if (!RowsOf(ky, top, bottom)) return;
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
        // The lightness of the two pixels of each sample column on the
        // upper and the lower row (a pixel and the next read as one word),
        // then the blends, many samples at a time.
        float l00[kLattice], l10[kLattice], l01[kLattice], l11[kLattice];
        const uint8_t* upper = wantedRows[static_cast<size_t>(y_.Pixel[ky + b] - top)];
        const uint8_t* lower = wantedRows[static_cast<size_t>(y_.Pixel[ky + b] + 1 - top)];
        for (int kx = 0; kx < kLattice; ++kx) {
            const size_t c = static_cast<size_t>(x_.Pixel[kx] - x_.First);
            l00[kx] = upper[c] > threshold_ ? 1.0f : 0.0f;
            l10[kx] = upper[c + 1] > threshold_ ? 1.0f : 0.0f;
            l01[kx] = lower[c] > threshold_ ? 1.0f : 0.0f;
            l11[kx] = lower[c + 1] > threshold_ ? 1.0f : 0.0f;
        }
        const float fy = y_.Fraction[ky + b];
        for (int kx = 0; kx < kLattice; ++kx) {
            const float l = BilinearLightness(l00[kx], l10[kx], l01[kx], l11[kx], x_.Fraction[kx], fy);
            light_[b][kx] = x_.Inside[kx] ? l : 1.0f;
        }
    }
}

void TFeatureGridBuilder::AddCellRow(int j) {
    SampleRows(4 * j);
    for (int i = 0; i < kFeatureGridSize; ++i)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) grid_.Cells[i][j] += (1.0f - light_[b][4 * i + a]) / 16.0f;
}
