#include "tools/FrameTemplateMaker.h"

#include "core/Helpers.h"
#include "core/Numbers.h"
#include "tools/LazyScanImage.h"
#include "tools/RandomSheets.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"
#include "tools/SynthRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

// Scan directions of the coarse pass: from the side's border inward.
const TPoint kInward[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

struct TRenderedSheet {
    std::string Name;
    TSyntheticScan Scan;
    TLazyScanImage Image;
    uint8_t Threshold;
    int32_t S;  // half side of the template square

    TRenderedSheet(std::string name, const TSyntheticScanOptions& o)
        : Name(std::move(name)), Scan(o), Image(Scan), Threshold(Image.SampledThreshold()),
          S(RoundToInt32(MmToPixels(5.0, o.Dpi))) {}
};

// Every sheet of a recipe, one after the other. Base sets what is drawn;
// ScaleFactor draws the sheet smaller than its own scale (pages without a
// frame need no full-size sheet).
template <class Visit>
void ForEachSheet(const TTemplateRecipe& recipe, const TSyntheticScanOptions& base, double scaleFactor, Visit visit) {
    for (const TSheetSpec& spec : recipe.Sheets) {
        TSyntheticScanOptions o = base;
        double scale = 0;
        if (!SheetGroundCorners(spec.Nomenclature, o.GroundCorners, scale))
            throw std::runtime_error("not a sheet: " + spec.Nomenclature);
        o.Scale = scale * scaleFactor;
        o.SheetScale = scale;
        o.Dpi = spec.Dpi;
        o.SkewDegrees = spec.Skew;
        o.Seed = spec.Seed;
        TRandom r(spec.Seed * 7919ull + 17);
        o.ShiftX = r.Uniform();
        o.ShiftY = r.Uniform();
        TRenderedSheet sheet(spec.Nomenclature, o);
        visit(sheet);
    }
}

TFeatureGrid GridAt(TRenderedSheet& sheet, TPoint p) {
    TFeatureGrid grid;
    const int32_t s = sheet.S;
    BuildFeatureGrid(grid, sheet.Image, {p.X - s, p.Y - s, p.X + s, p.Y + s}, sheet.Threshold);
    NormalizeFeatureGrid(grid);
    return grid;
}

// The start of the scan line of a side at a position, and the steps to the
// far border.
void ScanLine(const IGrayImage& image, int side, int32_t p, TPoint& start, int32_t& steps) {
    const int32_t w = image.Width(), h = image.Height();
    start = side == 0 ? TPoint{0, p} : side == 1 ? TPoint{p, 0} : side == 2 ? TPoint{w - 1, p} : TPoint{p, h - 1};
    steps = side % 2 == 0 ? w : h;
}

// Along-side position of a pixel, measured from the side's first outer
// corner, and the side's length.
void AlongSide(const TSyntheticScan& scan, int side, TPoint px, double& along, double& length) {
    static const int kFrom[4] = {3, 0, 1, 2}, kTo[4] = {0, 1, 2, 3};
    const TFloatPoint a = scan.OuterFrameCorners()[kFrom[side]], b = scan.OuterFrameCorners()[kTo[side]];
    length = std::hypot(b.X - a.X, b.Y - a.Y);
    along = ((px.X - a.X) * (b.X - a.X) + (px.Y - a.Y) * (b.Y - a.Y)) / length;
}

// The scan lines of one sheet: for each side and position, the candidates
// before the frame, the frame candidate (the first on the outer edge, away
// from the corners).
template <class Visit>
void ForEachScanLine(TRenderedSheet& sheet, int linesPerSide, Visit visit) {
    const double dpi = sheet.Scan.Options().Dpi;
    // The blur moves the first dark pixel by up to a pixel or two.
    const double nearEdge = 1.5 + sheet.Scan.Look().BlurSigma;
    // Away from the corners, the square (half side 5 mm) does not reach the
    // perpendicular side's outer line.
    const double cornerGap = MmToPixels(6.5, dpi);
    const double touching = MmToPixels(1.0, dpi);
    for (int side = 0; side < 4; ++side) {
        const int32_t len = side % 2 == 0 ? sheet.Image.Height() : sheet.Image.Width();
        const int32_t step = std::max(1, len / linesPerSide);
        for (int32_t p = sheet.S; p < len; p += step) {
            TPoint start;
            int32_t steps;
            ScanLine(sheet.Image, side, p, start, steps);
            // The frame lies within the outer fifth, as the coarse pass looks;
            // the scan need not go much beyond the frame's outer edge.
            const double edge = sheet.Scan.DistanceToOuterEdge(side, {double(start.X), double(start.Y)});
            const int32_t reach = std::min(steps / 5, static_cast<int32_t>(edge + 2 * nearEdge) + 2);
            const auto candidates = ScanLineCandidates(sheet.Image, sheet.Threshold, start, kInward[side], reach);
            std::vector<TPoint> before;
            for (const TPoint& c : candidates) {
                double along, length;
                AlongSide(sheet.Scan, side, c, along, length);
                const double distance = sheet.Scan.DistanceToOuterEdge(side, {double(c.X), double(c.Y)});
                if (distance <= nearEdge) {
                    if (along > cornerGap && along < length - cornerGap) visit(side, before, &c);
                    break;
                }
                // A speck or a letter touching the frame: its square holds the
                // frame, and a match there would still be a frame point.
                if (distance > touching) before.push_back(c);
            }
        }
    }
}

TScoredCandidate Score(TRenderedSheet& sheet, const TFrameTemplates& t, int side, TPoint p) {
    const TSyntheticScanOptions& o = sheet.Scan.Options();
    return {side, p, FeatureGridDistance(GridAt(sheet, p), t[static_cast<size_t>(side)]), sheet.Name, o.Dpi,
            o.SkewDegrees, o.Seed};
}

// All candidates of the coarse pass's scans over a page without a frame.
void ScoreAllCandidates(TRenderedSheet& sheet, const TFrameTemplates& t, std::vector<TScoredCandidate>& out) {
    for (int side = 0; side < 4; ++side) {
        const int32_t len = side % 2 == 0 ? sheet.Image.Height() : sheet.Image.Width();
        for (int32_t p = sheet.S; p < len; p += std::max(1, len / 30)) {
            TPoint start;
            int32_t steps;
            ScanLine(sheet.Image, side, p, start, steps);
            for (const TPoint& c : ScanLineCandidates(sheet.Image, sheet.Threshold, start, kInward[side], steps / 5))
                out.push_back(Score(sheet, t, side, c));
        }
    }
}

// Scans from the paper outward: where the paper meets a dark scanner bed
// (the last candidate) is scored against the template of the side whose
// scans run in that direction.
void ScoreScannerEdges(TRenderedSheet& sheet, const TFrameTemplates& t, std::vector<TScoredCandidate>& out) {
    const int32_t w = sheet.Image.Width(), h = sheet.Image.Height();
    const uint8_t beds = sheet.Scan.Look().BedEdges;
    // Scans of side 0 run right, towards the right edge's bed, and so on.
    static const uint8_t kTowards[4] = {edRight, edBottom, edLeft, edTop};
    for (int side = 0; side < 4; ++side) {
        if (!(beds & kTowards[side])) continue;
        const int32_t len = side % 2 == 0 ? h : w;
        for (int32_t p = len / 4; p < 3 * len / 4; p += std::max(1, len / 30)) {
            const int32_t depth = side % 2 == 0 ? w / 6 : h / 6;
            const TPoint start = side == 0   ? TPoint{w - 1 - depth, p}
                                 : side == 1 ? TPoint{p, h - 1 - depth}
                                 : side == 2 ? TPoint{depth, p}
                                             : TPoint{p, depth};
            const auto c = ScanLineCandidates(sheet.Image, sheet.Threshold, start, kInward[side], depth);
            if (!c.empty()) out.push_back(Score(sheet, t, side, c.back()));
        }
    }
}

double AcceptedShare(const std::vector<TScoredCandidate>& v) {
    if (v.empty()) return 0;
    const auto n = std::count_if(v.begin(), v.end(), [](const auto& c) { return c.Distance <= kAcceptedGridDistance; });
    return static_cast<double>(n) / static_cast<double>(v.size());
}

std::string Describe(const char* name, std::vector<TScoredCandidate> v, bool detail, bool worstHigh) {
    char line[300];
    if (v.empty()) {
        std::snprintf(line, sizeof line, "%-12s none\n", name);
        return line;
    }
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.Distance < b.Distance; });
    std::snprintf(line, sizeof line, "%-12s %6zu candidates, %5.1f %% accepted, distance %.4f .. %.4f\n", name,
                  v.size(), 100.0 * AcceptedShare(v), static_cast<double>(v.front().Distance),
                  static_cast<double>(v.back().Distance));
    std::string text = line;
    if (!detail) return text;
    for (size_t k = 0; k < std::min<size_t>(8, v.size()); ++k) {
        const TScoredCandidate& c = worstHigh ? v[v.size() - 1 - k] : v[k];
        std::snprintf(line, sizeof line, "    %.4f side %d at (%d, %d), %s, %.0f dpi, skew %.2f, seed %u\n",
                      static_cast<double>(c.Distance), c.Side, c.Pixel.X, c.Pixel.Y, c.Sheet.c_str(), c.Dpi, c.Skew,
                      c.Seed);
        text += line;
    }
    return text;
}

}  // namespace

TTemplateRecipe MakingRecipe() {
    TTemplateRecipe r;
    uint32_t seed = 1;
    for (const char* name : {"M-34-37", "N-37-12-Б", "X-41-45-В-г"})
        for (int style = 0; style < 2; ++style)
            for (double dpi : {150.0, 300.0, 600.0})
                for (double skew : {-2.0, 0.0, 1.5}) r.Sheets.push_back({name, dpi, skew, seed++});
    return r;
}

TTemplateRecipe CheckRecipe(int count, uint32_t seed) {
    TTemplateRecipe r;
    r.LinesPerSide = 30;
    TRandom rnd(seed);
    for (int i = 0; i < count; ++i)
        r.Sheets.push_back({RandomSheet(rnd).Nomenclature, rnd.Uniform(150, 600), rnd.Uniform(-3, 3),
                            static_cast<uint32_t>(100000 + rnd.Below(900000))});
    return r;
}

std::vector<TPoint> ScanLineCandidates(IGrayImage& image, uint8_t threshold, TPoint start, TPoint step,
                                       int32_t steps) {
    std::vector<TPoint> out;
    int32_t run = 0;
    for (int32_t k = 0; k < steps; ++k) {
        const TPoint p{start.X + k * step.X, start.Y + k * step.Y};
        if (image.GetGray(p.X, p.Y) > threshold) {
            ++run;
        } else if (run > 3) {
            run = 0;
            out.push_back(p);
        }
    }
    return out;
}

void SnapLargestCellToOne(TFeatureGrid& grid) {
    float* largest = &grid.Cells[0][0];
    for (auto& column : grid.Cells)
        for (float& c : column)
            if (c > *largest) largest = &c;
    *largest = 1.0f;
}

TFrameTemplates MakeFrameTemplates(const TTemplateRecipe& recipe) {
    TFrameTemplates sum;
    int counts[kFrameTemplateCount] = {};
    for (auto& g : sum) ClearFeatureGrid(g);
    auto add = [&](int k, const TFeatureGrid& g) {
        for (int i = 0; i < kFeatureGridSize; ++i)
            for (int j = 0; j < kFeatureGridSize; ++j) sum[k].Cells[i][j] += g.Cells[i][j];
        ++counts[k];
    };
    ForEachSheet(recipe, TSyntheticScanOptions{}, 1.0, [&](TRenderedSheet& sheet) {
        ForEachScanLine(sheet, recipe.LinesPerSide, [&](int side, const std::vector<TPoint>&, const TPoint* frame) {
            add(side, GridAt(sheet, *frame));
        });
        for (const TFloatPoint& c : sheet.Scan.TrueCorners())
            add(4, GridAt(sheet, {RoundToInt32(c.X), RoundToInt32(c.Y)}));
    });
    for (int k = 0; k < kFrameTemplateCount; ++k) {
        if (counts[k] == 0) throw std::runtime_error("no samples for template " + std::to_string(k));
        NormalizeFeatureGrid(sum[k]);
        SnapLargestCellToOne(sum[k]);
    }
    return sum;
}

TTemplateCheck CheckFrameTemplates(const TFrameTemplates& templates, const TTemplateRecipe& recipe) {
    TTemplateCheck check;
    ForEachSheet(recipe, TSyntheticScanOptions{}, 1.0, [&](TRenderedSheet& sheet) {
        ForEachScanLine(sheet, recipe.LinesPerSide, [&](int side, const std::vector<TPoint>& before, const TPoint* frame) {
            for (const TPoint& p : before) check.Text.push_back(Score(sheet, templates, side, p));
            check.Frame.push_back(Score(sheet, templates, side, *frame));
        });
        ScoreScannerEdges(sheet, templates, check.ScannerEdge);
    });
    // Pages without a frame, drawn at half size.
    TSyntheticScanOptions gridOnly;
    gridOnly.Frame = gridOnly.MapFeatures = gridOnly.MarginText = false;
    ForEachSheet(recipe, gridOnly, 2.0, [&](TRenderedSheet& s) { ScoreAllCandidates(s, templates, check.Grid); });
    TSyntheticScanOptions textPage;
    textPage.Frame = textPage.Grid = textPage.MapFeatures = false;
    textPage.TextPage = true;
    ForEachSheet(recipe, textPage, 2.0, [&](TRenderedSheet& s) { ScoreAllCandidates(s, templates, check.Text); });
    TSyntheticScanOptions noFrame;
    noFrame.Frame = false;
    ForEachSheet(recipe, noFrame, 2.0, [&](TRenderedSheet& s) { ScoreAllCandidates(s, templates, check.MapContent); });
    return check;
}

bool TTemplateCheck::Passed() const {
    return !Frame.empty() && AcceptedShare(Frame) >= 0.85 && AcceptedShare(Text) <= 0.05 &&
           AcceptedShare(Grid) <= 0.02 && AcceptedShare(ScannerEdge) == 0;
}

std::string TTemplateCheck::Summary(bool detail) const {
    return Describe("frame", Frame, detail, true) + Describe("text", Text, detail, false) +
           Describe("grid", Grid, detail, false) + Describe("scanner edge", ScannerEdge, detail, false) +
           Describe("map content", MapContent, detail, false);
}

void SaveFrameTemplates(const TFrameTemplates& templates, const std::string& fileName) {
    uint8_t bytes[kFrameTemplatesFileSize];
    for (int k = 0; k < kFrameTemplateCount; ++k) EncodeFeatureGrid(templates[k], bytes + k * kFeatureGridRecordSize);
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), kFrameTemplatesFileSize);
    if (!out) throw std::runtime_error("cannot write " + fileName);
}
