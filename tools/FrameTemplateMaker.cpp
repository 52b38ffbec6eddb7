#include "tools/FrameTemplateMaker.h"

#include "batch/framesearch/FrameSearchThreshold.h"
#include "core/Helpers.h"
#include "core/Numbers.h"
#include "tools/MemoryGrayImage.h"
#include "tools/SyntheticScan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

// Scan directions of the coarse pass: from the side's border inward.
const TPoint kInward[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

struct TRenderedSheet {
    TSyntheticScan Scan;
    TMemoryGrayImage Image;
    uint8_t Threshold;
    int32_t S;  // half side of the template square
};

TRenderedSheet Render(const TSyntheticScanOptions& o) {
    TSyntheticScan scan(o);
    TMemoryGrayImage image(scan.Render(), o.Dpi);
    TGrayCounts counts;
    image.GetHistogramRect(counts, {0, 0, image.Width() - 1, image.Height() - 1});
    return {scan, std::move(image), HistogramThreshold(counts), RoundToInt32(MmToPixels(5.0, o.Dpi))};
}

// Every sheet of a recipe, one after the other (shifts paired, not crossed).
template <class Visit>
void ForEachSheet(const TTemplateRecipe& recipe, TSyntheticScanOptions base, Visit visit) {
    base.Scale = recipe.Scale;
    for (uint32_t seed : recipe.Seeds)
        for (double dpi : recipe.Dpis)
            for (double skew : recipe.Skews)
                for (size_t k = 0; k < recipe.Shifts.size(); ++k) {
                    TSyntheticScanOptions o = base;
                    o.Seed = seed * 7919u + static_cast<uint32_t>(k * 131 + dpi + skew * 10);
                    o.Dpi = dpi;
                    o.SkewDegrees = skew;
                    o.ShiftX = recipe.Shifts[k];
                    o.ShiftY = recipe.Shifts[(k + 1) % recipe.Shifts.size()];
                    TRenderedSheet sheet = Render(o);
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
// from the corners) and whether one was found.
template <class Visit>
void ForEachScanLine(TRenderedSheet& sheet, int linesPerSide, Visit visit) {
    // Away from the corners, the square (half side S = 5 mm) does not reach
    // the band of the perpendicular side.
    const TSyntheticScanOptions& o = sheet.Scan.Options();
    const double nearEdge = 1.5, cornerGap = MmToPixels(5.0 + o.Style.OuterFrameWidth + 1.0, o.Dpi);
    const double touching = MmToPixels(1.0, o.Dpi);
    for (int side = 0; side < 4; ++side) {
        const int32_t len = side % 2 == 0 ? sheet.Image.Height() : sheet.Image.Width();
        const int32_t step = std::max(1, len / linesPerSide);
        for (int32_t p = sheet.S; p < len; p += step) {
            TPoint start;
            int32_t steps;
            ScanLine(sheet.Image, side, p, start, steps);
            const auto candidates = ScanLineCandidates(sheet.Image, sheet.Threshold, start, kInward[side], steps);
            std::vector<TPoint> before;
            for (const TPoint& c : candidates) {
                double along, length;
                AlongSide(sheet.Scan, side, c, along, length);
                const double distance = sheet.Scan.DistanceToOuterEdge(side, {double(c.X), double(c.Y)});
                if (distance <= nearEdge) {
                    if (along > cornerGap && along < length - cornerGap) visit(side, before, &c);
                    break;
                }
                // A speck touching the frame: its square holds the frame
                // band, and a match there would still be a frame point.
                if (distance > touching) before.push_back(c);
            }
        }
    }
}

TScoredCandidate Score(TRenderedSheet& sheet, const TFrameTemplates& t, int side, TPoint p) {
    const TSyntheticScanOptions& o = sheet.Scan.Options();
    return {side, p, FeatureGridDistance(GridAt(sheet, p), t[static_cast<size_t>(side)]), o.Dpi, o.SkewDegrees,
            o.Seed};
}

// All candidates of scans over a sheet without a frame, up to half the image.
void ScoreAllCandidates(TRenderedSheet& sheet, const TFrameTemplates& t, std::vector<TScoredCandidate>& out) {
    for (int side = 0; side < 4; ++side) {
        const int32_t len = side % 2 == 0 ? sheet.Image.Height() : sheet.Image.Width();
        for (int32_t p = sheet.S; p < len; p += std::max(1, len / 30)) {
            TPoint start;
            int32_t steps;
            ScanLine(sheet.Image, side, p, start, steps);
            for (const TPoint& c : ScanLineCandidates(sheet.Image, sheet.Threshold, start, kInward[side], steps / 2))
                out.push_back(Score(sheet, t, side, c));
        }
    }
}

// Scans from the middle of the image outward: the last candidate is where
// the paper meets the dark scanner bed. It is scored against the template of
// the side whose scans run in that direction.
void ScoreScannerEdges(TRenderedSheet& sheet, const TFrameTemplates& t, std::vector<TScoredCandidate>& out) {
    const int32_t w = sheet.Image.Width(), h = sheet.Image.Height();
    for (int side = 0; side < 4; ++side) {
        const int32_t len = side % 2 == 0 ? h : w;
        for (int32_t p = len / 4; p < 3 * len / 4; p += std::max(1, len / 30)) {
            const TPoint start = side % 2 == 0 ? TPoint{w / 2, p} : TPoint{p, h / 2};
            const int32_t steps = side % 2 == 0 ? w / 2 : h / 2;
            const auto c = ScanLineCandidates(sheet.Image, sheet.Threshold, start, kInward[side], steps);
            if (!c.empty()) out.push_back(Score(sheet, t, side, c.back()));
        }
    }
}

std::string Describe(const char* name, std::vector<TScoredCandidate> v, bool detail, bool worstHigh) {
    char line[200];
    if (v.empty()) {
        std::snprintf(line, sizeof line, "%-12s none\n", name);
        return line;
    }
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.Distance < b.Distance; });
    std::snprintf(line, sizeof line, "%-12s %6zu candidates, distance %.4f .. %.4f\n", name, v.size(),
                  static_cast<double>(v.front().Distance), static_cast<double>(v.back().Distance));
    std::string text = line;
    if (!detail) return text;
    for (size_t k = 0; k < std::min<size_t>(8, v.size()); ++k) {
        const TScoredCandidate& c = worstHigh ? v[v.size() - 1 - k] : v[k];
        std::snprintf(line, sizeof line, "    %.4f side %d at (%d, %d), %.0f dpi, skew %.2f, seed %u\n",
                      static_cast<double>(c.Distance), c.Side, c.Pixel.X, c.Pixel.Y, c.Dpi, c.Skew, c.Seed);
        text += line;
    }
    return text;
}

bool AllAbove(const std::vector<TScoredCandidate>& v) {
    return std::all_of(v.begin(), v.end(), [](const auto& c) { return c.Distance > kAcceptedGridDistance; });
}

}  // namespace

TTemplateRecipe CheckRecipe() {
    TTemplateRecipe r;
    r.Dpis = {150, 225, 300, 450, 600};
    r.Skews = {-3, -2.5, -1.25, 0, 0.75, 1.75, 3};
    r.Shifts = {0.1, 0.6, 0.35, 0.85};
    r.Seeds = {7};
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

TFrameTemplates MakeFrameTemplates(const TTemplateRecipe& recipe) {
    TFrameTemplates sum;
    int counts[kFrameTemplateCount] = {};
    for (auto& g : sum) ClearFeatureGrid(g);
    auto add = [&](int k, const TFeatureGrid& g) {
        for (int i = 0; i < kFeatureGridSize; ++i)
            for (int j = 0; j < kFeatureGridSize; ++j) sum[k].Cells[i][j] += g.Cells[i][j];
        ++counts[k];
    };
    TSyntheticScanOptions base;
    base.MapFeatures = false;  // inside the inner frame: out of every template square
    ForEachSheet(recipe, base, [&](TRenderedSheet& sheet) {
        ForEachScanLine(sheet, 60, [&](int side, const std::vector<TPoint>&, const TPoint* frame) {
            add(side, GridAt(sheet, *frame));
        });
        for (const TFloatPoint& c : sheet.Scan.TrueCorners())
            add(4, GridAt(sheet, {RoundToInt32(c.X), RoundToInt32(c.Y)}));
    });
    for (int k = 0; k < kFrameTemplateCount; ++k) {
        if (counts[k] == 0) throw std::runtime_error("no samples for template " + std::to_string(k));
        NormalizeFeatureGrid(sum[k]);
    }
    return sum;
}

TTemplateCheck CheckFrameTemplates(const TFrameTemplates& templates, const TTemplateRecipe& recipe) {
    TTemplateCheck check;
    ForEachSheet(recipe, TSyntheticScanOptions{}, [&](TRenderedSheet& sheet) {
        ForEachScanLine(sheet, 30, [&](int side, const std::vector<TPoint>& before, const TPoint* frame) {
            for (const TPoint& p : before) check.Text.push_back(Score(sheet, templates, side, p));
            check.Frame.push_back(Score(sheet, templates, side, *frame));
        });
        ScoreScannerEdges(sheet, templates, check.ScannerEdge);
    });
    TSyntheticScanOptions gridOnly;
    gridOnly.Frame = gridOnly.MapFeatures = gridOnly.MarginText = false;
    ForEachSheet(recipe, gridOnly, [&](TRenderedSheet& s) { ScoreAllCandidates(s, templates, check.Grid); });
    TSyntheticScanOptions textPage;
    textPage.Frame = textPage.Grid = textPage.MapFeatures = false;
    textPage.TextPage = true;
    ForEachSheet(recipe, textPage, [&](TRenderedSheet& s) { ScoreAllCandidates(s, templates, check.Text); });
    TSyntheticScanOptions noFrame;
    noFrame.Frame = false;
    ForEachSheet(recipe, noFrame, [&](TRenderedSheet& s) { ScoreAllCandidates(s, templates, check.MapContent); });
    return check;
}

bool TTemplateCheck::Passed() const {
    const bool framesMatch = !Frame.empty() && std::all_of(Frame.begin(), Frame.end(), [](const auto& c) {
        return c.Distance <= kAcceptedGridDistance;
    });
    return framesMatch && AllAbove(Text) && AllAbove(Grid) && AllAbove(ScannerEdge);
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
