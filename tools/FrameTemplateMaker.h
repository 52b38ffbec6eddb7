#pragma once
// Making and checking the frame-mark templates ("Tessamorin.img") from
// synthetic sheets in the frame style of real ones, with the program's own
// grid routines.
//
// Making: sheets of a recipe (nomenclatures drawn at their own scale, frame
// styles and scan looks from seeds, resolutions, skews) are scanned as the
// coarse pass scans them. The candidate pixels (a dark pixel after more
// than three light ones) that lie on the outer edge of the outer frame line,
// away from the corners, give grids (BuildFeatureGrid, NormalizeFeatureGrid)
// whose average, normalised, is the side's template. The corner template
// averages the grids centred on the inner frame's corners.
//
// Checking: on other sheets (a recipe that varies more), the candidates on
// the frame are scored against their side's template, and so are those on
// text, on the kilometre grid, on map content and at the paper's edge
// against the scanner bed. A real frame is not one pattern: its minute frame
// alternates between a solid band and two hairlines, grid labels and corner
// coordinates stand next to it, text can stand 1.5 mm outside it. So a few
// frame candidates fall beyond the accepted distance (0.04) and a few letters
// of margin text within it; the search takes the line of the largest group
// of matches per side, and needs most of each side's candidates, not all.
// The check asks: at least 85 % of the frame candidates accepted, at most
// 5 % of the text candidates, at most 2 % of those on a kilometre grid
// line (a thin straight line normalised to full darkness can come near the
// outer line's pattern) and none at the paper's edge.
#include "batch/framesearch/FrameTemplates.h"
#include "batch/framesearch/GrayImage.h"

#include <cstdint>
#include <string>
#include <vector>

// One sheet of a recipe: drawn at its own scale, its frame style and scan
// look from the seed.
struct TSheetSpec {
    std::string Nomenclature;
    double Dpi = 300;
    double Skew = 0;
    uint32_t Seed = 1;
};

struct TTemplateRecipe {
    std::vector<TSheetSpec> Sheets;
    int LinesPerSide = 60;
};

// The recipe the shipped templates are made from: three sheets (1:100 000
// SK-42, 1:50 000 SK-42, 1:25 000 SK-63), two seeds, 150, 300 and 600 dpi,
// skews -2, 0 and 1.5 degrees.
TTemplateRecipe MakingRecipe();
// A recipe for the check, on other sheets, styles and looks, over wider
// ranges: Count random sheets of 1:10 000 to 1:100 000, 150 to 600 dpi,
// skews up to 3 degrees either way.
TTemplateRecipe CheckRecipe(int count = 24, uint32_t seed = 2026);

// A candidate pixel and its distance to the template of the scan's side.
struct TScoredCandidate {
    int Side = 0;
    TPoint Pixel;
    float Distance = 0;
    std::string Sheet;
    double Dpi = 0, Skew = 0;  // of the sheet it was found on
    uint32_t Seed = 0;
};

// Candidates along a scan line from Start in steps of Step, at most Steps
// pixels: dark pixels (grey <= Threshold) with more than three light pixels
// since the start or the previous candidate.
std::vector<TPoint> ScanLineCandidates(IGrayImage& image, uint8_t threshold, TPoint start, TPoint step,
                                       int32_t steps);

TFrameTemplates MakeFrameTemplates(const TTemplateRecipe& recipe);
// Normalising multiplies by 1 / max in single precision, which can leave
// the largest cell a rounding short of 1.0: a stored template has it 1.0.
void SnapLargestCellToOne(TFeatureGrid& grid);

struct TTemplateCheck {
    std::vector<TScoredCandidate> Frame;        // at least 85 % <= 0.04
    std::vector<TScoredCandidate> Text;         // text and specks in the margins, text pages: at most 5 % <= 0.04
    std::vector<TScoredCandidate> Grid;         // kilometre grid lines: at most 2 % <= 0.04
    std::vector<TScoredCandidate> ScannerEdge;  // the paper's edge against the bed: all > 0.04
    std::vector<TScoredCandidate> MapContent;   // reported only
    bool Passed() const;
    // One line per kind: count, share accepted, smallest and largest
    // distance; with Detail
    // also the candidates nearest the accepted distance from the wrong side.
    std::string Summary(bool detail = false) const;
};

TTemplateCheck CheckFrameTemplates(const TFrameTemplates& templates, const TTemplateRecipe& recipe);

// Writes the 2005-byte file (the program itself only reads it).
void SaveFrameTemplates(const TFrameTemplates& templates, const std::string& fileName);
