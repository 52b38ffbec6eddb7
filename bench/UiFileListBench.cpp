// The main window's file list on a folder of 20 000 scans: reading the
// folder into the list with the filter "TIF, BMP, JPG", and filtering the
// names read to "TIF" (a change of filter). Target: each below 0.5 s.
// The list lives in a real (offscreen) window, as in the program.
#include "platform/FileSystem.h"
#include "ui/FileListControls.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <string>

namespace {

constexpr int kFiles = 20000;
std::string gDir;

// Sheets of a 1:10 000 series as a scanning shop names them, in the three
// image types, plus the odd text file.
void MakeFolder() {
    gDir = (std::filesystem::temp_directory_path() / "tessamorin-filelist-bench/").string();
    std::filesystem::remove_all(gDir);
    std::filesystem::create_directories(gDir);
    const char* letters[] = {"А", "Б", "В", "Г"};
    const char* small[] = {"а", "б", "в", "г"};
    const char* types[] = {".tif", ".TIF", ".bmp", ".jpg", ".txt"};
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "M-34-" + std::to_string(1 + i / 64 % 144) + "-" + letters[i / 16 % 4] + "-" +
                                  small[i / 4 % 4] + "-" + std::to_string(1 + i % 4) + "_" + std::to_string(i / 9216) +
                                  types[i % 5];
        WriteFileAtomically(gDir + name, "");
    }
}

void BM_ReadFolder(benchmark::State& state) {
    TFileListBox list;
    list.show();
    list.SetMask("*.tif;*.tiff;*.bmp;*.jpg;*.jpeg;*.dmf");
    for (auto _ : state) {
        list.SetDirectory(gDir);
        QCoreApplication::processEvents();
    }
    state.counters["listed"] = list.count();
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Refilter(benchmark::State& state) {
    TFileListBox list;
    list.show();
    list.SetDirectory(gDir);
    bool tiff = false;
    for (auto _ : state) {
        tiff = !tiff;
        list.SetMask(tiff ? "*.tif;*.tiff" : "*.tif;*.tiff;*.bmp;*.jpg;*.jpeg;*.dmf");
        QCoreApplication::processEvents();
    }
    state.counters["listed"] = list.count();
}
BENCHMARK(BM_Refilter)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MakeFolder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(gDir);
    return 0;
}
