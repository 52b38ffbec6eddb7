// Smooth rotation of a 10000 x 8000 24-bit scan by 1.5 degrees about its
// centre, against OpenCV's warpAffine (bilinear, constant white border, the
// same output size) on one thread, both in process: each run is a forked
// child that loads the image untimed and times the rotation alone.
//
// Rows:
//  - held whole: TRaster::Rotate of an image in memory against warpAffine
//    of a cv::Mat with the same pixels (the kernel against the kernel);
//  - work copy: TRaster::Rotate of the image held in blocks on its BMP work
//    copy, rendered whole into the result's work copy (FlushBlocks: reading
//    the work copy, making and writing the result's; the batch run renders
//    only the crop, into the tiles it saves) against the same warpAffine,
//    for scale.
// Run it alone: RotateBench (OpenCV from libopencv-dev, see
// scripts/install-bench-deps.sh). TESSAMORIN_BENCH_PAIRS sets the pairs.
#include "bench/BenchImage.h"
#include "bench/PairedRuns.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <filesystem>

namespace {

std::string gDir;
constexpr float kAngle = 1.5f;
const TPoint kCentre{bench::kWidth / 2, bench::kHeight / 2};

// Ours: loads untimed, times Rotate; the centre pixel must survive.
double OursRotate(bool whole) {
    TRaster raster;
    raster.SetReadOnly(false);
    raster.SetFullInMemory(whole);
    raster.LoadFromFile(gDir + "in.bmp");
    if (raster.IsFullInMemory() != whole || (!whole && !raster.WorkCopy())) return -1;
    const TColor centre = raster.GetPixel(kCentre.X, kCentre.Y);
    const auto start = std::chrono::steady_clock::now();
    raster.Rotate(0xFFFFFF, kCentre, kAngle, false, true);
    raster.FlushBlocks();  // on a work copy the pixels are rendered now
    const double seconds = bench::Since(start);
    const bool ok = raster.Width() == bench::kWidth && raster.Height() == bench::kHeight &&
                    std::abs(int(raster.GetPixel(kCentre.X, kCentre.Y) & 0xFF) - int(centre & 0xFF)) < 80;
    return ok ? seconds : -1;
}

// The peer: the same pixels in a B, G, R cv::Mat, warpAffine on one thread.
double PeerWarpAffine() {
    cv::setNumThreads(1);
    cv::Mat src(bench::kHeight, bench::kWidth, CV_8UC3);
    for (int32_t y = 0; y < bench::kHeight; ++y) {
        auto* row = src.ptr<uint8_t>(y);
        for (int32_t x = 0; x < bench::kWidth; ++x) {
            uint8_t rgb[3];
            bench::PixelAt(x, y, rgb);
            row[3 * x] = rgb[2], row[3 * x + 1] = rgb[1], row[3 * x + 2] = rgb[0];
        }
    }
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(float(kCentre.X), float(kCentre.Y)), kAngle, 1.0);
    cv::Mat dst;
    const auto start = std::chrono::steady_clock::now();
    cv::warpAffine(src, dst, m, src.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
    const double seconds = bench::Since(start);
    return dst.cols == bench::kWidth && dst.rows == bench::kHeight ? seconds : -1;
}

void Compare(benchmark::State& state, bool whole) {
    for (auto _ : state) {
        const bench::TComparison c = bench::ComparePairs(
            bench::Pairs(), [whole] { return bench::RunForked([whole] { return OursRotate(whole); }); },
            [] { return bench::RunForked(PeerWarpAffine); });
        if (!c.Ok) state.SkipWithError("a run failed");
        bench::PrintRow(whole ? "Rotate smooth 1.5°, 80 Mpx held whole" : "Rotate smooth 1.5°, 80 Mpx on a work copy",
                        "OpenCV warpAffine bilinear, 1 thread", c);
        state.counters["ratio_min"] = c.RatioMin();
        state.counters["ratio_median"] = c.RatioMedian();
        state.counters["ours_peak_MB"] = c.OursPeakMb;
        state.counters["peer_peak_MB"] = c.PeerPeakMb;
        state.SetIterationTime(bench::Median(c.Ours));
    }
}

void BM_RotateHeldWhole(benchmark::State& state) { Compare(state, true); }
void BM_RotateWorkCopy(benchmark::State& state) { Compare(state, false); }

BENCHMARK(BM_RotateHeldWhole)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateWorkCopy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gDir = TempDirectory() + "rotate-bench-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(gDir);
    bench::WriteBmp(gDir + "in.bmp");
    bench::PrintHeader();
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(gDir);
    benchmark::Shutdown();
    return 0;
}
