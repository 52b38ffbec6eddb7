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
// At the end the ratios are printed: a repaint of the big image against one
// of the small image, in all and per view pixel the image covers (the small
// image covers only 313 x 313 pixels of the view at 1/16), and a repaint
// against a first paint.
#include "platform/FileSystem.h"
#include "raster/Raster.h"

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

// A scan-like picture: paper grain, grid lines, strokes, a tinted area.
void PixelAt(int64_t x, int64_t y, uint8_t rgb[3]) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    int v = 225 + static_cast<int>(h & 15) - 8;
    if (x % 250 < 3 || y % 250 < 3) v = 40;
    if ((x / 7 + y / 5) % 97 == 0) v = 90;
    rgb[0] = static_cast<uint8_t>(v);
    rgb[1] = static_cast<uint8_t>(x > y ? v - 20 : v);
    rgb[2] = static_cast<uint8_t>(x > y ? v - 60 : v);
}

// One directory of JPEG tiles; a reduced level at 1/ratio samples the
// picture at the middle of each pixel's square.
void WriteDirectory(TIFF* tif, int32_t side, int32_t ratio) {
    const int32_t w = side / ratio;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, ratio > 1 ? FILETYPE_REDUCEDIMAGE : 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 75);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(kTile));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(kTile));
    std::vector<uint8_t> tile(size_t(kTile) * kTile * 3);
    for (int32_t ty = 0; ty < w; ty += kTile)
        for (int32_t tx = 0; tx < w; tx += kTile) {
            for (int32_t y = 0; y < kTile; ++y)
                for (int32_t x = 0; x < kTile; ++x)
                    PixelAt((int64_t{tx} + x) * ratio + ratio / 2, (int64_t{ty} + y) * ratio + ratio / 2,
                            &tile[(size_t(y) * kTile + x) * 3]);
            TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, uint32_t(tx), uint32_t(ty), 0, 0), tile.data(),
                                 tmsize_t(tile.size()));
        }
    TIFFWriteDirectory(tif);
}

void WriteImage(const std::string& fileName, int32_t side) {
    TIFF* tif = TIFFOpen(fileName.c_str(), "w8");
    if (!tif) std::abort();
    for (int32_t ratio : {1, 2, 4, 8, 16}) WriteDirectory(tif, side, ratio);
    TIFFClose(tif);
}

// Paints the view, timing the paint alone.
double PaintView(TRaster& raster, QImage& view) {
    view.fill(Qt::white);
    QPainter painter(&view);
    TRect r{0, 0, kViewWidth * 16 - 1, kViewHeight * 16 - 1};
    const auto start = std::chrono::steady_clock::now();
    raster.Draw(painter, r, 0, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

void Run(benchmark::State& state, bool emptyCache, bool usePyramid, const std::string& name) {
    const auto side = static_cast<int32_t>(state.range(0));
    TRaster raster;
    raster.SetUsePyramid(usePyramid);
    raster.LoadFromFile(gFiles.at(side));
    raster.SetZoom(kZoom);
    QImage view(kViewWidth, kViewHeight, QImage::Format_RGB32);
    if (!emptyCache) PaintView(raster, view);
    double total = 0;
    for (auto _ : state) {
        if (emptyCache) raster.SetCached(true);  // frees every tile
        const double seconds = PaintView(raster, view);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = total / static_cast<double>(state.iterations());
    gMeans[name + "/" + std::to_string(side)] = mean;
    // The view pixels the image covers: at 1/16 the small image fills only
    // 313 x 313 of the view, the big one 1250 x 1000.
    const double covered = std::min(kViewWidth, (side + 15) / 16) * double(std::min(kViewHeight, (side + 15) / 16));
    gMeans[name + "-per-pixel/" + std::to_string(side)] = mean / covered;
    state.counters["ns_per_view_pixel"] = mean / covered * 1e9;
    state.counters["tiles_1/16"] = static_cast<double>(raster.ViewCache(kZoom).TilesHeld());
}

void BM_FirstPaint(benchmark::State& state) { Run(state, true, true, "first"); }
void BM_Repaint(benchmark::State& state) { Run(state, false, true, "repaint"); }
void BM_FirstPaintWithoutPyramid(benchmark::State& state) { Run(state, true, false, "first-no-pyramid"); }

}  // namespace

BENCHMARK(BM_FirstPaint)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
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
    ratio("first-per-pixel/20000", "first-per-pixel/5000");
    ratio("first/20000", "first/5000");
    ratio("repaint/20000", "first/20000");
    ratio("repaint/5000", "first/5000");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
