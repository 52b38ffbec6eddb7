// The main window activated with 10 000 files of a folder selected on both
// pages: every activation (a return from the preview, a dialog or another
// program) reads both file lists again; when the folder changed, it fills
// them again and puts the operator's selection back. Target: at most 50 ms.
// The minimum and the median of the repetitions are the figures to quote
// (Google Benchmark's aggregates give the mean and the median; the JSON
// output has every repetition):
//     ./UiActivationBench --benchmark_repetitions=15 --benchmark_format=json
// The window is a real (offscreen) one, as in the program.
#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "platform/qt/InterfaceFont.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <filesystem>
#include <string>

namespace {

std::string gRoot;
std::string gScans;

// A folder of sheets of a 1:10 000 series as a scanning shop names them.
void MakeFolder(int files) {
    gRoot = (std::filesystem::temp_directory_path() / "tessamorin-activation-bench/").string();
    std::filesystem::remove_all(gRoot);
    gScans = gRoot + "Сканы";
    std::filesystem::create_directories(gScans);
    const char* letters[] = {"А", "Б", "В", "Г"};
    const char* small[] = {"а", "б", "в", "г"};
    for (int i = 0; i < files; ++i) {
        const std::string name = "M-34-" + std::to_string(1 + i / 64 % 144) + "-" + letters[i / 16 % 4] + "-" +
                                  small[i / 4 % 4] + "-" + std::to_string(1 + i % 4) + "_" + std::to_string(i / 9216) +
                                  ".tif";
        WriteFileAtomically(gScans + "/" + name, "");
    }
}

// Both pages on the folder, every file selected on both: page 1 by
// "Выделить все", page 2 as Ctrl+A in its list selects them.
void ShowFolderAllSelected(int files) {
    MakeFolder(files);
    SetProgramDirectory(gRoot);
    CreateForms();
    MainForm->show();
    MainForm->SetSourceDir(1, gScans);
    MainForm->SetSourceDir(2, gScans);
    MainForm->pgcMain->setCurrentIndex(0);
    MainForm->btnSelectAllClick();
    MainForm->flbSrc2Files->selectAll();
    QCoreApplication::processEvents();
}

void EndFolder(benchmark::State& state) {
    state.counters["selected"] = static_cast<double>(MainForm->flbSrc1Files->selectedItems().size() +
                                                     MainForm->flbSrc2Files->selectedItems().size());
    DestroyForms();
    std::filesystem::remove_all(gRoot);
}

// The folder as it was: the usual return to the window.
void BM_Activate(benchmark::State& state) {
    ShowFolderAllSelected(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MainForm->FormActivate();
        QCoreApplication::processEvents();
    }
    EndFolder(state);
}
BENCHMARK(BM_Activate)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A scan came into the folder meanwhile: the lists are filled again and the
// selection put back.
void BM_ActivateAfterNewFile(benchmark::State& state) {
    ShowFolderAllSelected(static_cast<int>(state.range(0)));
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteFileAtomically(gScans + "/N-35-" + std::to_string(++added) + ".tif", "");
        state.ResumeTiming();
        MainForm->FormActivate();
        QCoreApplication::processEvents();
    }
    EndFolder(state);
}
BENCHMARK(BM_ActivateAfterNewFile)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseInterfaceFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
