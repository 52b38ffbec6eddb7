// Saving a 10000 x 8000 24-bit image as a tiled JPEG TIFF at quality 75,
// against libtiff's own tiffcp on the same pixels:
//   tiffcp -c jpeg:75 -t -w 256 -l 256 in.tif out.tif
// The raster reads its BMP block by block (not held whole), as the batch
// run's does, and writes with the header reserve. tiffcp reads the same
// pixels from an uncompressed TIFF. The run ends with the ratio of the two
// mean times and both peak memories (ours: this process; tiffcp: the child).
// Run it alone: TiffSaveBench (needs tiffcp from libtiff-tools).
#include "bench/BenchImage.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

std::string gDir;
double gOursSeconds = 0, gPeerSeconds = 0;
double gOursPeakMb = 0;

void BM_SaveTiffJpeg75(benchmark::State& state) {
    TRaster raster;
    raster.LoadFromFile(gDir + "in.bmp");
    if (raster.IsFullInMemory()) state.SkipWithError("held whole");
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raster.SaveToFile(gDir + "ours.tif", ftTiff, 1u << 16 | 75);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gOursSeconds = total / static_cast<double>(state.iterations());
    gOursPeakMb = bench::PeakMb();
    state.counters["peak_MB"] = gOursPeakMb;
}

void BM_TiffcpJpeg75(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int rc = bench::Run({"tiffcp", "-c", "jpeg:75", "-t", "-w", "256", "-l", "256", gDir + "in.tif",
                                   gDir + "peer.tif"});
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) state.SkipWithError("tiffcp failed");
        std::filesystem::remove(gDir + "peer.tif");
    }
    gPeerSeconds = total / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = bench::ChildPeakMb();
}

BENCHMARK(BM_SaveTiffJpeg75)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TiffcpJpeg75)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gDir = TempDirectory() + "tiffsave-bench-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(gDir);
    bench::WriteBmp(gDir + "in.bmp");
    bench::WriteTiff(gDir + "in.tif");
    benchmark::RunSpecifiedBenchmarks();
    if (gOursSeconds > 0 && gPeerSeconds > 0)
        std::printf("SaveTiff / tiffcp = %.2f (%.3f s / %.3f s); SaveTiff peak %.0f MB\n", gOursSeconds / gPeerSeconds,
                    gOursSeconds, gPeerSeconds, gOursPeakMb);
    std::filesystem::remove_all(gDir);
    benchmark::Shutdown();
    return 0;
}
