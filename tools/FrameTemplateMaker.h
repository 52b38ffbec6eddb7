#pragma once
// Making and checking the frame-mark templates ("Tessamorin.img") from the
// frame style of the synthetic scans, with the program's own grid routines.
//
// Making: synthetic sheets are drawn over a range of resolutions, skews and
// sub-pixel shifts. On the scan lines of the coarse pass, the candidate
// pixels (a dark pixel after more than three light ones, as the coarse pass
// takes them) that lie on the outer frame's outer edge give grids
// (BuildFeatureGrid, NormalizeFeatureGrid) whose average, normalised, is
// the side's template. The corner template averages the grids centred on the
// inner frame's corners.
//
// Checking: on other sheets, every frame candidate must lie at most the
// accepted distance (0.04) from its side's template; candidates on text, on
// the kilometre grid and at the scanner's paper edge must lie above it.
#include "batch/framesearch/FrameTemplates.h"
#include "batch/framesearch/GrayImage.h"

#include <cstdint>
#include <string>
#include <vector>

struct TTemplateRecipe {
    std::vector<double> Dpis = {150, 200, 250, 300, 400, 600};
    std::vector<double> Skews = {-3, -2, -1, -0.5, 0, 0.5, 1, 2, 3};
    std::vector<double> Shifts = {0, 0.25, 0.5, 0.75};  // sub-pixel shifts, used for x and y
    std::vector<uint32_t> Seeds = {1};
    double Scale = 400000;  // a small sheet: the frame style does not depend on the scale
};

// A recipe for the check, on sheets the templates were not made from.
TTemplateRecipe CheckRecipe();

// A candidate pixel and its distance to the template of the scan's side.
struct TScoredCandidate {
    int Side = 0;
    TPoint Pixel;
    float Distance = 0;
    double Dpi = 0, Skew = 0;  // of the sheet it was found on
    uint32_t Seed = 0;
};

// Candidates along a scan line from (X0, Y0) in steps (DX, DY), at most
// Steps pixels: dark pixels (grey <= Threshold) with more than three light
// pixels since the start or the previous candidate.
std::vector<TPoint> ScanLineCandidates(IGrayImage& image, uint8_t threshold, TPoint start, TPoint step,
                                       int32_t steps);

TFrameTemplates MakeFrameTemplates(const TTemplateRecipe& recipe);

struct TTemplateCheck {
    std::vector<TScoredCandidate> Frame;         // must all be <= 0.04
    std::vector<TScoredCandidate> Text;          // must all be > 0.04
    std::vector<TScoredCandidate> Grid;          // must all be > 0.04
    std::vector<TScoredCandidate> ScannerEdge;   // must all be > 0.04
    std::vector<TScoredCandidate> MapContent;    // reported only
    bool Passed() const;
    // One line per kind: count, smallest and largest distance; with Detail
    // also the candidates nearest the accepted distance from the wrong side.
    std::string Summary(bool detail = false) const;
};

TTemplateCheck CheckFrameTemplates(const TFrameTemplates& templates, const TTemplateRecipe& recipe);

// Writes the 2005-byte file (the program itself only reads it).
void SaveFrameTemplates(const TFrameTemplates& templates, const std::string& fileName);
