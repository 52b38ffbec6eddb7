// Smooth rotation of a 10000 x 8000 24-bit image by 1.5 degrees, against
// libvips on the same pixels, single-threaded, native format in and out:
//   VIPS_CONCURRENCY=1 vips similarity in.v out.v --angle 1.5 --interpolate bilinear
// The raster is changeable and held in blocks (ReadOnly false, FullInMemory
// false), so it works on a BMP work copy, as the batch run's does; the
// result is the raster's new work copy. The run ends with the ratio of the
// two mean times and both peak memories (ours: this process; vips: the child).
// Run it alone: RotateBench (needs vips from libvips-tools).
#include "bench/BenchImage.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string gDir;
double gOursSeconds = 0, gPeerSeconds = 0;
double gOursPeakMb = 0;

void BM_RotateSmooth(benchmark::State& state) {
    TRaster raster;
    raster.SetReadOnly(false);
    raster.LoadFromFile(gDir + "in.bmp");
    if (raster.IsFullInMemory() || !raster.WorkCopy()) state.SkipWithError("not on a work copy");
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raster.Rotate(0xFFFFFF, TPoint{bench::kWidth / 2, bench::kHeight / 2}, 1.5f, false, true);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gOursSeconds = total / static_cast<double>(state.iterations());
    gOursPeakMb = bench::PeakMb();
    state.counters["peak_MB"] = gOursPeakMb;
}

void BM_VipsSimilarity(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int rc = bench::Run({"vips", "similarity", gDir + "in.v", gDir + "peer.v", "--angle", "1.5",
                                   "--interpolate", "bilinear"},
                                  {"VIPS_CONCURRENCY=1"});
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) state.SkipWithError("vips failed");
        std::filesystem::remove(gDir + "peer.v");
    }
    gPeerSeconds = total / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = bench::ChildPeakMb();
}

BENCHMARK(BM_RotateSmooth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsSimilarity)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gDir = TempDirectory() + "rotate-bench-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(gDir);
    bench::WriteBmp(gDir + "in.bmp");
    bench::WriteTiff(gDir + "in.tif");
    // The peer's native format, made from the same pixels before timing.
    if (bench::Run({"vips", "copy", gDir + "in.tif", gDir + "in.v"}) != 0) std::fprintf(stderr, "vips copy failed\n");
    std::filesystem::remove(gDir + "in.tif");
    benchmark::RunSpecifiedBenchmarks();
    if (gOursSeconds > 0 && gPeerSeconds > 0)
        std::printf("Rotate / vips = %.2f (%.3f s / %.3f s); Rotate peak %.0f MB\n", gOursSeconds / gPeerSeconds,
                    gOursSeconds, gPeerSeconds, gOursPeakMb);
    std::filesystem::remove_all(gDir);
    benchmark::Shutdown();
    return 0;
}
