// The flat style on the main window, offscreen, with its folder lists
// filled: switching the style on (every control of the window hooked and
// invalidated; target 20 ms), and a repaint of the whole window with the
// style on against one with it off (target: at most 1.5 times). The
// repaint ratio is measured in alternating rounds and printed as its
// minimum and median.
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/ProgramDir.h"
#include "platform/qt/QtServices.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

void ShowMainWindow(const std::string& folder) {
    std::vector<std::string> files;
    for (int i = 1; i <= 40; ++i) {
        files.push_back(folder + "/M-34-" + std::to_string(i) + "-А-а-1.tif");
        WriteFileAtomically(files.back(), "");
    }
    CreateForms();
    MainForm->show();
    MainForm->LoadFileNames(files);
    QCoreApplication::processEvents();
}

void BM_SwitchOn(benchmark::State& state) {
    TFlatTheme& theme = MainForm->Theme();
    for (auto _ : state) {
        state.PauseTiming();
        theme.SetActive(false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        theme.SetActive(true);
    }
}
BENCHMARK(BM_SwitchOn)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Repaint(benchmark::State& state) {
    MainForm->Theme().SetActive(state.range(0) != 0);
    QCoreApplication::processEvents();
    for (auto _ : state) MainForm->repaint();
    MainForm->Theme().SetActive(true);
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->ArgName("flat")->Unit(benchmark::kMillisecond);

double RepaintSeconds(bool flat, int repeats) {
    MainForm->Theme().SetActive(flat);
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) MainForm->repaint();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PrintRepaintRatio() {
    std::vector<double> ratios;
    for (int round = 0; round < 15; ++round) {
        const double plain = RepaintSeconds(false, 20);
        const double flat = RepaintSeconds(true, 20);
        ratios.push_back(flat / plain);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("repaint flat / plain over %zu alternating rounds: min %.3f, median %.3f (target <= 1.5)\n",
                ratios.size(), ratios.front(), ratios[ratios.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetLocaleSettings(TLocaleSettings{});
    InstallQtPlatformServices();
    QTemporaryDir scratch;
    SetProgramDirectory(scratch.path().toStdString());
    ShowMainWindow(scratch.path().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    PrintRepaintRatio();
    benchmark::Shutdown();
    DestroyForms();
    return 0;
}
