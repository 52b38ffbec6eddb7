// Reading a large BMP through the raster's block cache, against reading the
// same file sequentially with plain buffered reads.
//
// The image is 20000 x 20000 pixels at 24 bits (1.2 GB); it is generated
// into a fresh temporary directory before the benchmarks run and deleted
// afterwards. Every benchmark touches every pixel byte and checks the sum.
//
// Reported counters: MB/s (bytes_per_second) and the process's peak resident
// memory (maxrss_MB). The peak is process-wide, so run one benchmark per
// process to see each one's own:
//   BlockReadBench --benchmark_filter=BM_BlockReadBands
#include "bench/BmpHeader.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSide = 20000;
constexpr int64_t kStride = int64_t{kSide} * 3;  // a multiple of 4: no padding

std::string gFileName;
uint64_t gExpectedSum = 0;

uint8_t ByteAt(int64_t i, int32_t row) { return static_cast<uint8_t>(i * 7 + row * 13); }

// Writes the image row by row (bottom row first) and remembers its byte sum.
void GenerateImage(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) std::abort();
    bench::WriteBmp24Header(f, kSide, kSide, 11811);
    std::vector<uint8_t> row(kStride);
    for (int32_t r = 0; r < kSide; ++r) {
        for (int64_t i = 0; i < kStride; ++i) {
            row[i] = ByteAt(i, r);
            gExpectedSum += row[i];
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    if (std::fclose(f) != 0) std::abort();
}

void ReportCounters(benchmark::State& state, uint64_t sum) {
    if (sum != gExpectedSum) state.SkipWithError("wrong pixel sum");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStride * kSide);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

uint64_t SumBytes(const uint8_t* p, int64_t n) {
    uint64_t s = 0;
    for (int64_t i = 0; i < n; ++i) s += p[i];
    return s;
}

// The baseline: the file read front to back through a 1 MB stdio buffer.
void BM_SequentialRead(benchmark::State& state) {
    uint64_t sum = 0;
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        sum = 0;
        std::FILE* f = std::fopen(gFileName.c_str(), "rb");
        std::fseek(f, 54, SEEK_SET);
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) sum += SumBytes(buffer.data(), static_cast<int64_t>(n));
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
    }
    ReportCounters(state, sum);
}

// Every band through CopyRectTo, as the BMP writer pulls an image out.
void BM_BlockReadBands(benchmark::State& state) {
    uint64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        TRaster raster;
        raster.LoadFromFile(gFileName);
        const int32_t band = raster.RowsPerBlock();
        TDIB bitmap;
        for (int32_t top = 0; top < kSide; top += band) {
            const int32_t rows = std::min(band, kSide - top);
            bitmap.SetSize(kSide, rows, 24);
            raster.CopyRectTo(TRect{0, top, kSide - 1, top + rows - 1}, bitmap);
            sum += SumBytes(bitmap.PBits(), bitmap.Size());
        }
        benchmark::DoNotOptimize(sum);
    }
    ReportCounters(state, sum);
}

// Every pixel through GetPixel (a block lookup per pixel).
void BM_BlockReadGetPixel(benchmark::State& state) {
    uint64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        TRaster raster;
        raster.LoadFromFile(gFileName);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const TColor c = raster.GetPixel(x, y);
                sum += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
            }
        benchmark::DoNotOptimize(sum);
    }
    ReportCounters(state, sum);
}

}  // namespace

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlockReadBands)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlockReadGetPixel)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = TempDirectory() + "tessamorin-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    gFileName = (dir / "big.bmp").string();
    GenerateImage(gFileName);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
