// The raster view over a 20000 x 20000 tiled JPEG TIFF with reduced-
// resolution subfiles (1/2 .. 1/16), in a 1600 x 1000 client, offscreen:
//   BM_ScrollStep/<zoom index>  one line of scrolling (down, then back up;
//                 at 1/16 the image fits the client's width) and the repaint
//                 of the 1600-pixel strip it uncovers, with the tiles it
//                 shows already cached (target: 16 ms at every zoom up to 1:1);
//   BM_FirstPaint  the whole client at 1/16 with the view cache emptied
//                 before each paint, made in one paint (no time budget;
//                 target: 100 ms);
//   BM_OpenToFirstPicture/<zoom index>  LoadFromFile into the view's raster
//                 and the paints up to the first whole picture (target: 0.5 s).
// The image is generated into a fresh temporary directory before the
// benchmarks run and deleted afterwards. Each benchmark reports the time
// of the work alone (manual time); run it alone on a quiet machine.
#include "bench/BenchImage.h"
#include "bench/ShownView.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"
#include "tests/raster/RasterDrawSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <tiffio.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int32_t kSide = 20000;
constexpr int32_t kTile = 256;
constexpr int kClientWidth = 1600;
constexpr int kClientHeight = 1000;

std::string gFile;
std::unique_ptr<TRasterView> gView;

// The scan-like pattern of the other benchmarks' images.
drawtest::TRgb PixelAt(int32_t x, int32_t y) {
    uint8_t rgb[3];
    bench::PixelAt(x, y, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

using bench::PaintPending;  // what a scroll uncovered, or everything

TRasterView& View() {
    if (!gView) gView = bench::ShownView(kClientWidth, kClientHeight);
    return *gView;
}

void Open(TRasterView& view, uint8_t zoom) {
    view.Raster().Close();
    view.Raster().SetZoom(zoom);
    view.Raster().LoadFromFile(gFile);
}

void BM_ScrollStep(benchmark::State& state) {
    const auto zoom = static_cast<uint8_t>(state.range(0));
    TRasterView& view = View();
    Open(view, zoom);
    view.CenterOn({kSide / 2, kSide / 2});
    QScrollBar* bar = view.verticalScrollBar();
    // Fill the caches over the span the steps cover.
    for (auto action : {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub}) {
        bar->triggerAction(action);
        view.viewport()->repaint();
    }
    bool forward = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        PaintPending();
        state.SetIterationTime(Seconds(start));
        forward = !forward;
    }
    state.counters["line_step_px"] = view.LineStep();
}

void BM_FirstPaint(benchmark::State& state) {
    TRasterView& view = View();
    view.SetTileTimeBudget(std::chrono::milliseconds::max());
    Open(view, 0);
    view.CenterOn({kSide / 2, kSide / 2});
    for (auto _ : state) {
        view.Raster().SetCached(true);  // frees every tile
        const auto start = std::chrono::steady_clock::now();
        view.viewport()->repaint();
        state.SetIterationTime(Seconds(start));
    }
    view.SetTileTimeBudget(std::chrono::milliseconds(30));
}

void BM_OpenToFirstPicture(benchmark::State& state) {
    const auto zoom = static_cast<uint8_t>(state.range(0));
    TRasterView& view = View();
    for (auto _ : state) {
        view.Raster().Close();
        view.Raster().SetZoom(zoom);
        PaintPending();
        const auto start = std::chrono::steady_clock::now();
        view.Raster().LoadFromFile(gFile);
        view.viewport()->repaint();
        while (!view.PictureComplete()) PaintPending();
        state.SetIterationTime(Seconds(start));
    }
}

}  // namespace

BENCHMARK(BM_ScrollStep)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstPicture)->Arg(0)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::string pattern = TempDirectory() + "tessamorin-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    gFile = (dir / "scan20000.tif").string();
    std::vector<drawtest::TLevel> levels;
    for (int32_t ratio : {2, 4, 8, 16}) levels.push_back({ratio, kTile, COMPRESSION_JPEG});
    drawtest::WritePyramidTiff(gFile, kSide, kSide, kTile, levels, PixelAt, 300, COMPRESSION_JPEG,
                               drawtest::TLevelPixels::Middle);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gView.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
