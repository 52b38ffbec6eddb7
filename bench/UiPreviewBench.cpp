// The preview window (offscreen), on generated folders:
//   BM_ListAndSort/<mode>   ShowFiles on a folder of 10 000 scans (listing,
//                 "без сортировки") and then the sort by a mode that needs
//                 no file reading: 0..4 (target: 0.5 s together);
//   BM_SortByOrientation    the same on 1 000 TIFFs (half of them oriented)
//                 and the sort "ориентирован/не ориентирован", which reads
//                 every file's orientation block once (target: 2 s);
//   BM_OpenToFirstPicture/<zoom index>  ShowFiles opening a 20 000 x 20 000
//                 tiled JPEG TIFF with subfiles 1/2 .. 1/16 and the paints
//                 of the view up to its first whole picture (target: 0.5 s).
// The files are generated into a fresh temporary directory before the
// benchmarks run and deleted afterwards. Run it alone on a quiet machine.
#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "raster/view/RasterView.h"
#include "tests/raster/RasterDrawSupport.h"
#include "tests/ui/PreviewScans.h"
#include "ui/PreviewFileList.h"
#include "ui/PreviewForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kScans = 10000;
constexpr int kTiffs = 1000;
constexpr int32_t kSide = 20000;

std::string gScans, gTiffs, gEmpty, gBigDir, gBig;
std::unique_ptr<TPreviewForm> gPreview;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Sheets of a 1:10 000 series as a scanning shop names them, in the three
// image types, with sizes and dates that differ.
void MakeScanFolder() {
    const char* letters[] = {"А", "Б", "В", "Г"};
    const char* small[] = {"а", "б", "в", "г"};
    const char* types[] = {".tif", ".TIF", ".bmp", ".jpg"};
    for (int i = 0; i < kScans; ++i) {
        const std::string name = "M-34-" + std::to_string(1 + i / 64 % 144) + "-" + letters[i / 16 % 4] + "-" +
                                 small[i / 4 % 4] + "-" + std::to_string(1 + i % 4) + "_" + std::to_string(i / 9216) +
                                 types[i % 4];
        WriteFileAtomically(gScans + name, std::string(size_t(i * 7919 % 4096), 'x'));
    }
}

// Results of a run: half oriented, half not, by copying two scans.
void MakeTiffFolder() {
    const std::string oriented = gTiffs + "source/oriented.tif", plain = gTiffs + "source/plain.tif";
    fs::create_directories(gTiffs + "source");
    previewscans::WriteOrientedTiff(oriented);
    previewscans::WriteScan(plain);
    for (int i = 0; i < kTiffs; ++i)
        CopyFileReplace(i % 2 ? oriented : plain, gTiffs + "M-34-" + std::to_string(i) + ".tif", true);
    fs::remove_all(gTiffs + "source");
}

void MakeBigTiff() {
    std::vector<drawtest::TLevel> levels;
    for (int32_t ratio : {2, 4, 8, 16}) levels.push_back({ratio, 256, COMPRESSION_JPEG});
    drawtest::WritePyramidTiff(gBig, kSide, kSide, 256, levels, drawtest::Photo, 300, COMPRESSION_JPEG,
                               drawtest::TLevelPixels::Middle);
}

TPreviewForm& Preview() {
    if (!gPreview) {
        gPreview = std::make_unique<TPreviewForm>();
        gPreview->resize(1200, 900);
    }
    return *gPreview;
}

// Leaves the folder, so that nothing read there counts as known.
void Elsewhere(TPreviewForm& preview) {
    preview.ShowFiles("", gEmpty, nullptr, nullptr, nullptr, true, 4);
    Pump();
}

void BM_ListAndSort(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    TPreviewForm& preview = Preview();
    for (auto _ : state) {
        Elsewhere(preview);
        const auto start = std::chrono::steady_clock::now();
        preview.ShowFiles("", gScans, nullptr, nullptr, nullptr, true, 4);
        preview.cmbSort->setCurrentIndex(mode);
        state.SetIterationTime(Seconds(start));
    }
    state.counters["listed"] = preview.Files().Count();
}

void BM_SortByOrientation(benchmark::State& state) {
    TPreviewForm& preview = Preview();
    for (auto _ : state) {
        Elsewhere(preview);
        const auto start = std::chrono::steady_clock::now();
        preview.ShowFiles("", gTiffs, nullptr, nullptr, nullptr, true, 4);
        preview.cmbSort->setCurrentIndex(5);
        state.SetIterationTime(Seconds(start));
    }
    int oriented = 0;
    for (const TPreviewFileItem& item : preview.Files().Items()) oriented += item.Oriented;
    state.counters["oriented"] = oriented;
}

void BM_OpenToFirstPicture(benchmark::State& state) {
    const auto zoom = static_cast<uint8_t>(state.range(0));
    TPreviewForm& preview = Preview();
    for (auto _ : state) {
        Elsewhere(preview);
        const auto start = std::chrono::steady_clock::now();
        preview.ShowFiles(gBig, gBigDir, nullptr, nullptr, nullptr, true, zoom);
        preview.RasterView().viewport()->repaint();
        while (!preview.RasterView().PictureComplete()) Pump();
        state.SetIterationTime(Seconds(start));
    }
}

}  // namespace

BENCHMARK(BM_ListAndSort)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortByOrientation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenToFirstPicture)->Arg(0)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::string pattern = TempDirectory() + "tessamorin-preview-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path dir = pattern;
    gScans = (dir / "scans/").string();
    gTiffs = (dir / "tiffs/").string();
    gEmpty = (dir / "empty/").string();
    gBigDir = (dir / "big/").string();
    gBig = gBigDir + "scan20000.tif";
    for (const std::string& d : {gScans, gTiffs, gEmpty, gBigDir}) fs::create_directories(d);
    PreviewShowHints = false;
    MakeScanFolder();
    MakeTiffFolder();
    MakeBigTiff();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gPreview.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
