#pragma once
// The centre line of a printed line near a line the Hough transform found.
//
// The fine corner search finds a frame line in its strip by a Hough
// transform with cells a quarter of a degree and a pixel apart, and takes
// the mean of the cells within one vote of the best. On a line that is
// thicker than a pixel (a 0.1 to 0.2 mm frame line is 2 to 5 pixels wide at
// 300 to 600 dpi) many cells of neighbouring angles tie: each one a chord
// across the line. Any clutter near the strip's ends (letters of the corner
// coordinates, grid ticks) then decides which chord wins, and the chord can
// lean by half a degree: a pixel or two off at the corner. The centre line
// is measured instead: across the strip, at every row (or column) along the
// side, the dark run nearest the Hough line gives its darkness-weighted
// centre, and a least-squares line through these centres (once refitted
// without the centres more than a pixel off) is the line's centre line.
#include "batch/framesearch/FineCornerSearch.h"
#include "batch/framesearch/GrayImage.h"

#include <cstdint>

// Across = A + B * Along: x on y for a vertical line, y on x for a
// horizontal one.
struct TCentreLine {
    bool Vertical = true;
    double A = 0, B = 0;
    double At(double along) const { return A + B * along; }
};

// Measures the centre line of the line Near (found in a strip along a
// vertical or horizontal side) from rows (or columns) From to To inclusive.
// Threshold decides which pixels are dark; Paper is the paper's grey level
// (darkness weights are Paper - grey); runs wider than MaxWidth pixels (a
// crossing line, a blot) are left out. False when fewer than a third of the
// rows give a centre. With a Slope (Across per Along) only the line's
// position is fitted: a side's direction is best known over its whole
// length, and a printed line wobbles by a fraction of a pixel, which over a
// strip's length can tilt a free fit by a pixel at the corner.
bool FitLineCentre(IGrayImage& image, bool vertical, const THoughLine& near, int32_t from, int32_t to,
                   int32_t threshold, int32_t paper, int32_t maxWidth, TCentreLine& line,
                   const double* slope = nullptr);

// Where a vertical and a horizontal centre line cross; false for lines that
// do not (parallel, or not finite).
bool CrossCentreLines(const TCentreLine& vertical, const TCentreLine& horizontal, TFloatPoint& p);

// The position across (x for a vertical line, y for a horizontal one) of a
// Hough line at a position Along the side.
double HoughAcross(const THoughLine& l, bool vertical, double along);
