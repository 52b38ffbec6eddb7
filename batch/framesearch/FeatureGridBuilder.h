#pragma once
// Builds the feature grid of a square of the image (BuildFeatureGrid,
// FrameTemplates.h) a row of cells at a time, so that a search can stop
// reading once the rows built decide a match.
//
// The grid samples the binarised image on a 40 x 40 lattice, four samples
// per cell and direction, the first on the square's Left/Top, the last at
// 39/40 of its width and height; every sample is SampleLightness at its
// point, and a cell sums (1 - lightness) / 16 of its sixteen samples, column
// by column, row by row within. The samples of a row of cells are taken at
// once: the image rows they need are read together, each once.
#include "batch/framesearch/FrameTemplates.h"
#include "batch/framesearch/GrayImage.h"

#include <climits>
#include <cstdint>
#include <vector>

// The bilinear blend of the lightness (0 or 1) of the four pixels around a
// sample, F being the sample's fractions: the one expression of
// SampleLightness and of the builder, so that both give the same bits.
inline float BilinearLightness(float l00, float l10, float l01, float l11, float fx, float fy) {
    return (l00 * (1 - fx) + l10 * fx) * (1 - fy) + (l01 * (1 - fx) + l11 * fx) * fy;
}

class TFeatureGridBuilder {
public:
    static constexpr int kLattice = 4 * kFeatureGridSize;  // samples in each direction

    // The grid starts cleared (every cell 0, Empty 1).
    TFeatureGridBuilder(IGrayImage& image, const TRect& rect, uint8_t threshold);

    // Adds the cells of row J (0 .. 9): Cells[i][j] for every column i.
    void AddCellRow(int j);
    const TFeatureGrid& Grid() const { return grid_; }
    // The most any cell can sum: 1, or up to 7 when a sample lies within a
    // pixel before the image's first row or column (its coordinate
    // truncates to 0 and its weights reach beyond 0..1).
    double CellLimit() const { return cellLimit_; }

private:
    // One direction of the lattice over Start .. End of an image Size pixels
    // long: each sample's first pixel (its coordinate truncated toward
    // zero) and fraction, and whether it lies inside (else it counts as
    // light), as SampleLightness takes them. A sample outside has First as
    // its pixel and fraction 0.
    struct TAxis {
        int32_t Pixel[kLattice];
        float Fraction[kLattice];
        bool Inside[kLattice];
        int32_t First = INT32_MAX, Last = INT32_MIN;  // least and greatest Pixel inside
        TAxis(int32_t start, int32_t end, int32_t size);
        bool Any() const { return First <= Last; }
    };
    // The lightness of the samples of lattice rows Ky .. Ky + 3 into
    // light_[0 .. 3].
    void SampleRows(int ky);
    // The image rows Top .. Bottom that lattice rows Ky .. Ky + 3 take;
    // false when none.
    bool RowsOf(int ky, int32_t& top, int32_t& bottom) const;

    IGrayImage& image_;
    uint8_t threshold_;
    TAxis x_, y_;
    TFeatureGrid grid_;
    double cellLimit_ = 1;
    float light_[4][kLattice];
    std::vector<uint8_t> gray_;    // image rows read for one row of cells
    std::vector<uint8_t*> rows_;   // where each of them goes, null when it is not read
};
