// The frame search over many generated sheets, as the batch run meets them:
// random sheets of 1:10 000 to 1:100 000 in SK-42 and SK-63, random frame
// styles and scan looks, 150 to 600 dpi, skews up to 3 degrees either way,
// written as BMP, JPEG (quality 60 to 95) or TIFF (strips, tiles, LZW), in
// grey or colour, some BMP and JPEG files without a resolution (the default
// resolution then applies, set as the operator would). Each file is opened with TRaster,
// its threshold taken from the sparse histogram and its frame searched with
// the fine search on; the corners are compared with the true ones. Pages
// without a sheet frame (a map without its frame, a text page, a blank
// page, the scanner bed alone) must give no frame.
//
//   FrameSearchSheets [--sheets N] [--negatives N] [--seed S] [--only I]
//                     [--from I] [--dir DIR] [--verbose]
//
// --from starts the sheets (and the negative pages) at index I, so that
// several processes can share a run; --verbose prints every sheet.
//
// Prints one line per failure (enough to make the sheet again with
// make_scan), then the table of found sheets and corner errors by
// resolution and format, and the negative pages. Not run in CI: 200 sheets
// take several minutes.
#include "batch/framesearch/FrameSearch.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/RasterGrayImage.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "raster/Raster.h"
#include "tools/RandomSheets.h"
#include "tools/ScanWriters.h"
#include "tools/SyntheticScan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

enum class TFormat { Bmp, Jpeg, TiffStrips, TiffTiles, TiffLzw };
const char* kFormatNames[] = {"BMP", "JPEG", "TIFF strips", "TIFF tiles", "TIFF LZW"};
enum class TPage { Sheet, NoFrame, Text, Blank, BedOnly };
const char* kPageNames[] = {"sheet", "map without frame", "text page", "blank page", "scanner bed"};

struct TCase {
    int Index = 0;
    TPage Page = TPage::Sheet;
    std::string Nomenclature;
    double Dpi = 300, Skew = 0;
    uint32_t Seed = 0;
    TFormat Format = TFormat::Bmp;
    bool Grey = false;  // 8-bit grey file
    bool StatesResolution = true;
    int Quality = 90;
    TSyntheticScanOptions Options;
};

TCase MakeCase(uint32_t runSeed, int index, TPage page) {
    TRandom rnd(uint64_t{runSeed} * 1000003u + static_cast<uint64_t>(index) * 7919u + static_cast<uint64_t>(page));
    TCase c;
    c.Index = index;
    c.Page = page;
    const TRandomSheet sheet = RandomSheet(rnd);
    c.Nomenclature = sheet.Nomenclature;
    c.StatesResolution = !rnd.Chance(0.1);
    // A file without a resolution is read at the default resolution, which
    // the operator sets to the resolution he scans at.
    static const double kRound[] = {200, 300, 400, 600};
    c.Dpi = c.StatesResolution ? rnd.Uniform(150, 600) : kRound[rnd.Below(4)];
    c.Skew = rnd.Uniform(-3, 3);
    c.Seed = static_cast<uint32_t>(rnd.Next());
    c.Format = static_cast<TFormat>(rnd.Below(5));
    // A TIFF without resolution tags is read at 96 dpi, not at the default
    // resolution: files without one are BMP or JPEG files.
    if (!c.StatesResolution && c.Format != TFormat::Bmp) c.Format = TFormat::Jpeg;
    c.Quality = 60 + rnd.Below(36);
    TSyntheticScanOptions& o = c.Options;
    o.GroundCorners = sheet.GroundCorners;
    o.Scale = sheet.Scale;
    o.Dpi = c.Dpi;
    o.SkewDegrees = c.Skew;
    o.Seed = c.Seed;
    o.ShiftX = rnd.Uniform();
    o.ShiftY = rnd.Uniform();
    o.Frame = page == TPage::Sheet;
    o.Grid = o.MapFeatures = page == TPage::Sheet || page == TPage::NoFrame;
    o.MarginText = page == TPage::Sheet || page == TPage::NoFrame;
    o.TextPage = page == TPage::Text;
    o.Paper = page != TPage::BedOnly;
    c.Grey = !TScanLook::FromSeed(c.Seed).Colour && rnd.Chance(0.5);

    return c;
}

std::string Extension(TFormat f) { return f == TFormat::Bmp ? ".bmp" : f == TFormat::Jpeg ? ".jpg" : ".tif"; }

TScanFileOptions FileOptions(const TCase& c) {
    TScanFileOptions f;
    f.Dpi = c.StatesResolution ? c.Dpi : 0;
    f.JpegQuality = c.Quality;
    f.Grey = c.Grey;
    f.TiffLayout = c.Format == TFormat::TiffTiles || (c.Format == TFormat::TiffLzw && c.Seed % 2) ? TTiffLayout::Tiles
                                                                                                  : TTiffLayout::Strips;
    f.TiffCompression = c.Format == TFormat::TiffLzw ? TTiffCompression::Lzw : TTiffCompression::None;
    return f;
}

struct TResult {
    TCase Case;
    bool Found = false;
    double Error = 0;  // worst corner, pixels
    double Seconds = 0;
    std::string Failure;
};

TResult Run(const TCase& c, const std::string& dir) {
    TResult r{c};
    const TSyntheticScan scan(c.Options);
    const std::string file = dir + "/scan" + std::to_string(c.Index) + Extension(c.Format);
    WriteScanFile(BandsOf(scan), file, FileOptions(c));
    ResetSettingsToDefaults();
    ClearStopRequest();
    DefaultResolution = static_cast<float>(c.Dpi);
    try {
        TRaster raster;
        raster.LoadFromFile(file);
        THistogram counts{};
        raster.GetHistogram(counts, true);
        if (raster.XResolution() == 0) raster.SetResolution(std::max(10.0f, DefaultResolution));
        const auto start = std::chrono::steady_clock::now();
        TRasterGrayImage image(raster);
        TPointsArray corners;
        TError err;
        FindFrame(image, HistogramThreshold(counts), corners, err);
        r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.Found = !err.Failed();

        for (int i = 0; i < 4 && r.Found; ++i)
            r.Error = std::max(r.Error, std::hypot(corners[i].X - scan.TrueCorners()[i].X,
                                                   corners[i].Y - scan.TrueCorners()[i].Y));
    } catch (const std::exception& e) {
        r.Failure = e.what();
    }
    std::filesystem::remove(file);
    return r;
}

std::string Describe(const TResult& r) {
    const TCase& c = r.Case;
    char line[400];
    std::snprintf(line, sizeof line,
                  "#%d %s %s, %.1f dpi%s, skew %.2f, seed %u, %s%s q%d, shift %.3f %.3f: %s, error %.2f px%s%s",
                  c.Index, kPageNames[static_cast<int>(c.Page)], c.Nomenclature.c_str(), c.Dpi,
                  c.StatesResolution ? "" : " (not stated)", c.Skew, c.Seed, kFormatNames[static_cast<int>(c.Format)],
                  c.Grey ? " grey" : "", c.Quality, c.Options.ShiftX, c.Options.ShiftY,
                  r.Found ? "found" : "not found", r.Error, r.Failure.empty() ? "" : ", raised: ", r.Failure.c_str());
    return line;
}

struct TCell {
    int Count = 0, Found = 0;
    std::vector<double> Errors;
};

void PrintRow(const std::string& name, TCell cell) {
    std::sort(cell.Errors.begin(), cell.Errors.end());
    const double median = cell.Errors.empty() ? 0 : cell.Errors[cell.Errors.size() / 2];
    const double worst = cell.Errors.empty() ? 0 : cell.Errors.back();
    std::printf("| %-16s | %4d | %4d (%5.1f %%) | %6.2f | %6.2f |\n", name.c_str(), cell.Count, cell.Found,
                cell.Count ? 100.0 * cell.Found / cell.Count : 0.0, median, worst);
}

const char* DpiBin(double dpi) {
    return dpi < 250 ? "150-249 dpi" : dpi < 350 ? "250-349 dpi" : dpi < 450 ? "350-449 dpi" : "450-600 dpi";
}

}  // namespace

int main(int argc, char** argv) {
    int sheets = 200, negatives = 48, only = -1, from = 0;
    uint32_t seed = 15;
    bool verbose = false;
    std::string dir = (std::filesystem::temp_directory_path() / "tessamorin-sheets").string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--sheets") sheets = std::stoi(next());
        else if (a == "--negatives") negatives = std::stoi(next());
        else if (a == "--seed") seed = static_cast<uint32_t>(std::stoul(next()));
        else if (a == "--only") only = std::stoi(next());
        else if (a == "--from") from = std::stoi(next());
        else if (a == "--dir") dir = next();
        else if (a == "--verbose") verbose = true;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::filesystem::create_directories(dir);
    std::map<std::string, TCell> byDpi, byFormat;
    TCell all;
    for (int i = from; i < from + sheets; ++i) {
        if (only >= 0 && i != only) continue;
        const TResult r = Run(MakeCase(seed, i, TPage::Sheet), dir);
        const bool good = r.Found && r.Error <= 1.0;
        if (verbose || !good) std::printf("%s%s (%.2f s)\n", good ? "" : "FAIL ", Describe(r).c_str(), r.Seconds);
        std::fflush(stdout);
        for (TCell* cell : {&byDpi[DpiBin(r.Case.Dpi)],
                            &byFormat[std::string(kFormatNames[static_cast<int>(r.Case.Format)]) +
                                      (r.Case.Grey ? " grey" : "")],
                            &all}) {
            ++cell->Count;
            if (r.Found) {
                ++cell->Found;
                cell->Errors.push_back(r.Error);
            }
        }
    }
    int frames = 0, pages = 0;
    for (int i = from; i < from + negatives; ++i) {
        if (only >= 0) break;
        const TResult r = Run(MakeCase(seed, 100000 + i, static_cast<TPage>(1 + i % 4)), dir);
        ++pages;
        if (r.Found) ++frames;
        if (verbose || r.Found) std::printf("%s%s\n", r.Found ? "FALSE FRAME " : "", Describe(r).c_str());
    }
    std::printf("\n| %-16s | %4s | %-14s | %6s | %6s |\n", "", "n", "found", "median", "worst");
    std::printf("|------------------|------|----------------|--------|--------|\n");
    for (const auto& [name, cell] : byDpi) PrintRow(name, cell);
    for (const auto& [name, cell] : byFormat) PrintRow(name, cell);
    PrintRow("all", all);
    std::printf("\nnegative pages: %d, frames reported: %d\n", pages, frames);
    return 0;
}
