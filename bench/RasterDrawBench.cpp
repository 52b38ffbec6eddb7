// Repainting a 1600 x 1000 view at zoom 1/16 of tiled JPEG TIFFs that carry
// reduced-resolution subfiles (1/2, 1/4, 1/8, 1/16), as the preview window
// does when the operator browses a scan zoomed out.
//
// Two images, 20000 x 20000 and 5000 x 5000 pixels, in 256-pixel tiles, are
// generated into a fresh temporary directory before the benchmarks run and
// deleted afterwards. Each benchmark paints the view's top-left corner into
// a QImage:
//   BM_FirstPaint  the view cache emptied before every paint: subfile tiles
//                  are decoded and cut into cache tiles;
//   BM_Repaint     the same view again, from the filled cache.
//   BM_FirstPaintWithoutPyramid  (5000 only) the cache made from the full
//                  image's tiles instead, for comparison.
//   BM_RepaintSmallImageArea  the big image drawn only as far as the small
//                  one reaches, so that both draw the same 313 x 313 pixels.
// At the end the ratios are printed: a repaint of the big image against one
// of the small image, in all, per view pixel drawn (the small image covers
// only 313 x 313 pixels of the view at 1/16) and over the same area; and a
// repaint against a first paint.
#include "platform/FileSystem.h"
#include "raster/Raster.h"
#include "tests/raster/RasterDrawSupport.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTile = 256;
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;
constexpr uint8_t kZoom = 0;  // 1/16

std::map<int32_t, std::string> gFiles;
// Mean seconds per paint, by benchmark name.
std::map<std::string, double> gMeans;

// A scan-like picture: paper grain, grid lines, strokes, a tinted half.
drawtest::TRgb PixelAt(int32_t x, int32_t y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    int v = 225 + static_cast<int>(h & 15) - 8;
    if (x % 250 < 3 || y % 250 < 3) v = 40;
    if ((x / 7 + y / 5) % 97 == 0) v = 90;
    return {v, x > y ? v - 20 : v, x > y ? v - 60 : v};
}

// JPEG tiles of 256 pixels; subfiles at 1/2 .. 1/16 in tiles of the same size.
void WriteImage(const std::string& fileName, int32_t side) {
    std::vector<drawtest::TLevel> levels;
    for (int32_t ratio : {2, 4, 8, 16}) levels.push_back({ratio, kTile, COMPRESSION_JPEG});
    drawtest::WritePyramidTiff(fileName, side, side, kTile, levels, PixelAt, 300, COMPRESSION_JPEG,
                               drawtest::TLevelPixels::Middle);
}

// Paints the raster square (0, 0) .. (extent - 1, extent - 1), as far as
// the view shows it, into the view's top-left corner, timing the paint alone.
double PaintView(TRaster& raster, QImage& view, int32_t extent) {
    view.fill(Qt::white);
    QPainter painter(&view);
    TRect r{0, 0, std::min(extent, kViewWidth * 16) - 1, std::min(extent, kViewHeight * 16) - 1};
    const auto start = std::chrono::steady_clock::now();
    raster.Draw(painter, r, 0, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Argument 0: the image's side; argument 1 (optional): the side of the
// square drawn, else as much as the view shows.
void Run(benchmark::State& state, bool emptyCache, bool usePyramid, const std::string& name) {
    const auto side = static_cast<int32_t>(state.range(0));
    const auto extent = static_cast<int32_t>(state.range(1) > 0 ? state.range(1) : kViewWidth * 16);
    TRaster raster;
    raster.SetUsePyramid(usePyramid);
    raster.LoadFromFile(gFiles.at(side));
    raster.SetZoom(kZoom);
    QImage view(kViewWidth, kViewHeight, QImage::Format_RGB32);
    if (!emptyCache) PaintView(raster, view, extent);
    double total = 0;
    for (auto _ : state) {
        if (emptyCache) raster.SetCached(true);  // frees every tile
        const double seconds = PaintView(raster, view, extent);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = total / static_cast<double>(state.iterations());
    gMeans[name + "/" + std::to_string(side)] = mean;
    // The view pixels drawn: at 1/16 the small image fills only 313 x 313 of
    // the view, the big one 1250 x 1000.
    const int32_t shown = (std::min(side, extent) + 15) / 16;
    const double covered = std::min(kViewWidth, shown) * double(std::min(kViewHeight, shown));
    gMeans[name + "-per-pixel/" + std::to_string(side)] = mean / covered;
    state.counters["ns_per_view_pixel"] = mean / covered * 1e9;
    state.counters["tiles_1/16"] = static_cast<double>(raster.ViewCache(kZoom).TilesHeld());
}

void BM_FirstPaint(benchmark::State& state) { Run(state, true, true, "first"); }
void BM_Repaint(benchmark::State& state) { Run(state, false, true, "repaint"); }
// The big image, drawn only as far as the small one reaches (313 x 313).
void BM_RepaintSmallImageArea(benchmark::State& state) { Run(state, false, true, "repaint-small-area"); }
void BM_FirstPaintWithoutPyramid(benchmark::State& state) { Run(state, true, false, "first-no-pyramid"); }

}  // namespace

BENCHMARK(BM_FirstPaint)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintSmallImageArea)->Args({20000, 5000})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintWithoutPyramid)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = TempDirectory() + "tessamorin-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    for (int32_t side : {5000, 20000}) {
        gFiles[side] = (dir / ("scan" + std::to_string(side) + ".tif")).string();
        WriteImage(gFiles[side], side);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ratio = [](const char* a, const char* b) {
        if (gMeans.count(a) && gMeans.count(b))
            std::printf("%-44s %.2f\n", (std::string(a) + " / " + b).c_str(), gMeans[a] / gMeans[b]);
    };
    ratio("repaint/20000", "repaint/5000");
    ratio("repaint-per-pixel/20000", "repaint-per-pixel/5000");
    ratio("repaint-small-area/20000", "repaint/5000");
    ratio("first-per-pixel/20000", "first-per-pixel/5000");
    ratio("first/20000", "first/5000");
    ratio("repaint/20000", "first/20000");
    ratio("repaint/5000", "first/5000");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
