// The frame search on a generated 300 dpi 1:100 000 sheet (about 5000 x 5200
// pixels) in every format the scans come in (BMP, JPEG, TIFF in strips, in
// tiles, LZW-compressed), against one full read of the same image band by
// band through CopyRectTo, each on a raster just opened (the opening itself
// is not timed: a JPEG is decoded whole by it and a stripped TIFF copied to
// a BMP work file, in the run's load step). Nine pairs of a full read and a
// search, alternating; the counters give the least and the median time of
// each and of the ratio search / read, pair by pair. The target: FindFrame
// costs at most half a full read, for every format. Also the search's peak
// memory and corner error.
//
// The scans are generated once into the temporary directory, in a child
// process, so that their rendering does not count in this process's peak.
#include "batch/framesearch/FrameSearch.h"
#include "bench/SheetScanFile.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/RasterGrayImage.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "raster/Raster.h"
#include "tools/ScanWriters.h"
#include "tools/SyntheticScan.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kDpi = 300;

using TFormat = bench::TSheetFormat;
const TFormat kFormats[] = {{"bmp", ".bmp", TTiffLayout::Tiles, TTiffCompression::None},
                            {"jpeg", ".jpg", TTiffLayout::Tiles, TTiffCompression::None},
                            {"tiff-strips", ".tif", TTiffLayout::Strips, TTiffCompression::None},
                            {"tiff-tiles", ".tif", TTiffLayout::Tiles, TTiffCompression::None},
                            {"tiff-lzw-tiles", ".tif", TTiffLayout::Tiles, TTiffCompression::Lzw}};

// The sheet of the benchmark: M-34-37 at 1:100 000.
TSyntheticScanOptions SheetOptions() { return bench::SheetOptions(kDpi); }

const std::string& ScanFile(int format) {
    static std::string files[std::size(kFormats)];
    std::string& file = files[format];
    if (!file.empty()) return file;
    const TFormat& f = kFormats[format];
    file = bench::SheetScanFile(std::string("M-34-37-300dpi-s5-") + f.Name + f.Extension,
                                bench::SheetFileOptions(f, kDpi, 85, false));
    return file;
}

uint8_t Threshold(TRaster& raster) {
    THistogram counts{};
    raster.GetHistogram(counts, true);
    return HistogramThreshold(counts);
}

// Resident-set high-water mark of this process, in megabytes.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One full read band by band through CopyRectTo (each block read once, no
// per-pixel calls): the cheapest way through the block cache.
double FullBandReadMs(const std::string& file, int64_t& sum) {
    TRaster raster;
    raster.LoadFromFile(file);
    TDIB band;
    const auto start = std::chrono::steady_clock::now();
    const int32_t rows = raster.Tiled() ? raster.TileHeight() : std::max(1, raster.RowsPerBlock());
    for (int32_t top = 0; top < raster.Height(); top += rows) {
        const int32_t n = std::min(rows, raster.Height() - top);
        band.SetSize(raster.Width(), n, 24);
        raster.CopyRectTo(TRect{0, top, raster.Width() - 1, top + n - 1}, band);
        sum += band.PBits()[0];
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// FindFrame on a raster just opened (the threshold's histogram read on
// another one, so that its blocks are not in this one's cache).
double FindFrameMs(const std::string& file, uint8_t threshold, TPointsArray& corners, TError& result) {
    TRaster raster;
    raster.LoadFromFile(file);
    const auto start = std::chrono::steady_clock::now();
    {
        TRasterGrayImage image(raster);  // its release is timed too
        FindFrame(image, threshold, corners, result);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Pairs of one full band read and one FindFrame, alternating, so that both
// meet the same machine load; the ratio is taken pair by pair.
void BM_FullReadAndFindFrame(benchmark::State& state) {
    const int format = static_cast<int>(state.range(0));
    const std::string& file = ScanFile(format);
    ResetSettingsToDefaults();  // FineFrameSearch on
    ClearStopRequest();
    uint8_t threshold = 0;
    {
        TRaster raster;
        raster.LoadFromFile(file);
        threshold = Threshold(raster);
    }
    const TPointsArray truth = TSyntheticScan(SheetOptions()).TrueCorners();
    std::vector<double> reads, finds, ratios;
    double peak = 0, worst = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const double read = FullBandReadMs(file, sum);
        ResetPeak();
        TPointsArray corners;
        TError result;
        const double find = FindFrameMs(file, threshold, corners, result);
        state.SetIterationTime((read + find) / 1000.0);
        if (result.Code != 0) state.SkipWithError("frame not found");
        peak = std::max(peak, PeakMegabytes());
        for (int i = 0; i < 4 && result.Code == 0; ++i)
            worst = std::max(worst, std::hypot(corners[i].X - truth[i].X, corners[i].Y - truth[i].Y));
        reads.push_back(read), finds.push_back(find), ratios.push_back(find / read);
    }
    state.SetLabel(kFormats[format].Name);
    state.counters["read_ms_min"] = *std::min_element(reads.begin(), reads.end());
    state.counters["read_ms_med"] = Median(reads);
    state.counters["find_ms_min"] = *std::min_element(finds.begin(), finds.end());
    state.counters["find_ms_med"] = Median(finds);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_med"] = Median(ratios);
    state.counters["corner_error_px"] = worst;
    state.counters["peak_MB"] = peak;
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_FullReadAndFindFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK_MAIN();
