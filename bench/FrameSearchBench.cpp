// The frame search on a generated 300 dpi 1:100 000 sheet (about 5000 x 5500
// pixels, 24-bit BMP) read block by block, against one full read of the same
// image through the block cache (every pixel through GetGray, and band by
// band through CopyRectTo), the search's peak memory and its corner error.
//
// The scan is generated once into the temporary directory, in a child
// process, so that its rendering does not count in this process's peak.
// Peak memory is the process's high-water mark (VmHWM), reset before each
// measured search.
#include "batch/framesearch/FrameSearch.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/RasterGrayImage.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "raster/Raster.h"
#include "tools/ScanWriters.h"
#include "tools/SyntheticScan.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kDpi = 300;

// The sheet of the benchmark: M-34-37 at 1:100 000.
TSyntheticScanOptions SheetOptions() {
    TSyntheticScanOptions o;
    o.Dpi = kDpi;
    o.SkewDegrees = 0.8;
    return o;
}

const std::string& ScanFile() {
    static const std::string file = [] {
        const auto dir = std::filesystem::temp_directory_path() / "tessamorin-bench";
        std::filesystem::create_directories(dir);
        const std::string name = (dir / "M-34-37-300dpi.bmp").string();
        if (!std::filesystem::exists(name)) {
            const pid_t child = fork();
            if (child == 0) {
                const TSyntheticScanOptions o = SheetOptions();
                TScanFileOptions f;
                f.Dpi = kDpi;
                const std::string part = (dir / "part-M-34-37-300dpi.bmp").string();
                WriteScanFile(TSyntheticScan(o).Render(), part, f);
                std::filesystem::rename(part, name);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
        }
        return name;
    }();
    return file;
}

// Resident-set high-water mark of this process, in megabytes.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_FullBlockRead(benchmark::State& state) {
    const std::string& file = ScanFile();
    int64_t sum = 0;
    for (auto _ : state) {
        TRaster raster;
        raster.LoadFromFile(file);
        for (int32_t y = 0; y < raster.Height(); ++y)
            for (int32_t x = 0; x < raster.Width(); ++x) sum += raster.GetGray(x, y);
        state.counters["width"] = raster.Width();
        state.counters["height"] = raster.Height();
    }
    benchmark::DoNotOptimize(sum);
}

void BM_FindFrame(benchmark::State& state) {
    const std::string& file = ScanFile();
    ResetSettingsToDefaults();  // FineFrameSearch on
    ClearStopRequest();
    double peak = 0;
    const TPointsArray truth = TSyntheticScan(SheetOptions()).TrueCorners();
    for (auto _ : state) {
        state.PauseTiming();  // the bookkeeping of the peak is not part of the search
        ResetPeak();
        state.ResumeTiming();
        TRaster raster;
        raster.LoadFromFile(file);
        THistogram counts{};
        raster.GetHistogram(counts, true);
        TRasterGrayImage image(raster);
        TPointsArray corners;
        TError result;
        FindFrame(image, HistogramThreshold(counts), corners, result);
        state.PauseTiming();
        if (result.Code != 0) state.SkipWithError("frame not found");
        peak = std::max(peak, PeakMegabytes());
        double worst = 0;
        for (int i = 0; i < 4 && result.Code == 0; ++i)
            worst = std::max(worst, std::hypot(corners[i].X - truth[i].X, corners[i].Y - truth[i].Y));
        state.counters["corner_error_px"] = worst;
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}

// The same full read band by band through CopyRectTo (each block read once,
// no per-pixel calls): the cheapest way through the block cache.
void BM_FullBandRead(benchmark::State& state) {
    int64_t sum = 0;
    for (auto _ : state) {
        TRaster raster;
        raster.LoadFromFile(ScanFile());
        TDIB band;
        for (int32_t top = 0; top < raster.Height(); top += raster.RowsPerBlock()) {
            const int32_t rows = std::min(raster.RowsPerBlock(), raster.Height() - top);
            band.SetSize(raster.Width(), rows, 24);
            raster.CopyRectTo(TRect{0, top, raster.Width() - 1, top + rows - 1}, band);
            sum += band.PBits()[0];
        }
    }
    benchmark::DoNotOptimize(sum);
}

// The parts: opening and the sparse histogram; the search alone (coarse and
// refined passes, then the fine corner search).
void BM_OpenAndHistogram(benchmark::State& state) {
    for (auto _ : state) {
        TRaster raster;
        raster.LoadFromFile(ScanFile());
        THistogram counts{};
        raster.GetHistogram(counts, true);
        benchmark::DoNotOptimize(counts);
    }
}

void BM_SearchOnly(benchmark::State& state) {
    ResetSettingsToDefaults();
    FineFrameSearch = state.range(0) != 0;
    uint8_t threshold = 0;
    {
        TRaster raster;
        raster.LoadFromFile(ScanFile());
        THistogram counts{};
        raster.GetHistogram(counts, true);
        threshold = HistogramThreshold(counts);
    }
    for (auto _ : state) {
        TRaster raster;
        raster.LoadFromFile(ScanFile());
        TRasterGrayImage image(raster);
        TPointsArray corners;
        TError result;
        FindFrame(image, threshold, corners, result);
        if (result.Code != 0) state.SkipWithError("frame not found");
    }
    ResetSettingsToDefaults();
}

}  // namespace

BENCHMARK(BM_OpenAndHistogram)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FullBlockRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullBandRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
