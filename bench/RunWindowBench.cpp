// The run window's cost.
//
// BM_AppendLogLines: 100 000 log lines appended to the run window shown in
// its automatic host, the events pumped every 10 lines as a run pumps them
// between its steps, the lines shown 100 at a time as the window's flush
// timer shows them to a fast run, each time repainted (target: 2 s in all;
// the time per line must not grow with the log: the last tenth of the lines
// takes a tenth of the time).
//
// BM_WindowOverhead: a run over ten generated scans (1:50 000 sheets, as
// 200 dpi BMP or 300 dpi JPEG files; automatic orientation, frame
// coordinates per sheet, the log files written) started through the
// window, against the same run through ProcessFiles alone, alternating
// which goes first; the counters give the ratio window / alone per round,
// min and median (target: at most 1.1).
//
// Runs offscreen unless the environment names a platform. The scans are
// written into a temporary directory and removed afterwards.
#include "batch/ImageSteps.h"
#include "batch/ProcessFiles.h"
#include "batch/windows/AutoForm.h"
#include "batch/windows/RunSource.h"
#include "batch/windows/WorkFrame.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/ProgramDir.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The main window as the run reads it: a list of selected files.
struct TListSource : IRunSource {
    std::vector<std::string> Files;
    bool SearchPageShowing() const override { return false; }
    std::vector<std::string> SelectedPaths() const override { return Files; }
    std::string SearchDirectory() const override { return {}; }
    int SearchFilterIndex() const override { return 0; }
    std::string SearchFilterMask(int) const override { return {}; }
    bool SearchSubDirectories() const override { return false; }
};

std::string gDir;

double Seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) * 1e-9; }

const std::vector<std::string> kLogTexts = {"(17) Обрабатывается файл: /../Сканы/M-34-37-А-а-1.bmp",
                                            "Номенклатура распознана: M-34-37-А-а-1",
                                            "Загрузка растра...",
                                            "Пороговый уровень: 184",
                                            "Рамка карты обнаружена",
                                            "Погрешность:  Dx=0.85  Dy=0.31 м",
                                            "Данные ориентирования записаны в /../Models.ini",
                                            ""};

// A frame docked into AutoForm and shown, as Start leaves it (a run with
// nothing to do).
void ShowEmptyRun(TWorkFrame& frame) {
    OrientRasters = CalcFrameCoords = SaveLog = false;
    frame.Start();
}

void BM_AppendLogLines(benchmark::State& state) {
    for (auto _ : state) {
        TListSource source;
        TWorkFrame frame(source);
        ShowEmptyRun(frame);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 100000; ++i) {
            frame.LogMessage(kLogTexts[size_t(i) % kLogTexts.size()]);
            if (i % 10 == 9) PumpMessages();
        }
        frame.UpdateDisplay();  // the last lines shown, as at the end of a run
        PumpMessages();
        state.SetIterationTime(Seconds(clock));
    }
}

// 1000 lines appended to a log that holds Range(0) lines already, shown and
// repainted every 10 lines (far more often than the display timer would):
// the time per line must not depend on the log's length.
void BM_AppendToLongLog(benchmark::State& state) {
    TListSource source;
    TWorkFrame frame(source);
    ShowEmptyRun(frame);
    for (int64_t i = 0; i < state.range(0); ++i) frame.LogMessage(kLogTexts[size_t(i) % kLogTexts.size()]);
    frame.UpdateDisplay();
    PumpMessages();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 1000; ++i) {
            frame.LogMessage(kLogTexts[size_t(i) % kLogTexts.size()]);
            if (i % 10 == 9) {
                frame.UpdateDisplay();
                PumpMessages();
            }
        }
        state.SetIterationTime(Seconds(clock));
    }
    state.counters["us_per_line"] = benchmark::Counter(
        1000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

// Ten 1:50 000 sheets at their own scale, skewed by up to 2 degrees either
// way: Range 0 as 200 dpi BMP files (about 3300 x 3400 pixels: the run
// itself is quick, 40 ms a scan, so the window's cost shows most), Range 1
// as 300 dpi JPEG files at quality 90 (about 5000 x 5100 pixels, as scans
// usually come). Written once per set.
const std::vector<std::string>& Scans(int64_t set) {
    static std::vector<std::string> sets[2];
    std::vector<std::string>& scans = sets[set];
    if (!scans.empty()) return scans;
    const char* sheets[] = {"M-34-37-А", "M-34-37-Б", "M-34-37-В", "M-34-37-Г", "M-34-38-А",
                            "M-34-38-Б", "M-34-38-В", "M-34-38-Г", "M-34-39-А", "M-34-39-Б"};
    uint32_t seed = 1;
    for (const char* name : sheets) {
        TSyntheticScanOptions options;
        double scale = 0;
        SheetGroundCorners(name, options.GroundCorners, scale);
        options.Scale = scale;
        options.Dpi = set == 0 ? 200 : 300;
        options.SkewDegrees = (seed % 2 ? 1.0 : -1.0) * (0.3 + 0.17 * seed);
        options.Seed = seed++;
        TScanFileOptions file;
        file.Dpi = options.Dpi;
        scans.push_back(gDir + "/" + name + (set == 0 ? ".bmp" : ".jpg"));
        WriteScanFile(TSyntheticScan(options).Render(), scans.back(), file);
    }
    return scans;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct TRunTime {
    double Wall = 0, Cpu = 0;
};

// One run of the scans through the window, or through ProcessFiles alone
// with no callbacks: wall-clock and CPU seconds (the CPU time holds on a
// machine busy with other work, where the wall clock does not).
TRunTime RunScans(TWorkFrame* window, const std::vector<std::string>& scans) {
    ClearStopRequest();
    QElapsedTimer clock;
    clock.start();
    const double cpu = CpuSeconds();
    if (window) {
        window->Start();
    } else {
        std::vector<std::string> fileOps;
        ProcessFiles(scans, 101, "", {}, {}, &fileOps);
    }
    return {Seconds(clock), CpuSeconds() - cpu};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_WindowOverhead(benchmark::State& state) {
    ResetSettingsToDefaults();
    OrientRasters = TessamorinMode = CalcFrameCoords = SaveLog = true;
    ModelsIni = gDir + "/Models.ini";
    TListSource source;
    source.Files = Scans(state.range(0));
    // One frame for every run, as the main window keeps it.
    TWorkFrame frame(source);
    std::vector<double> ratios, cpuRatios, window, alone;
    bool windowFirst = true;
    for (auto _ : state) {
        TRunTime w, a;
        if (windowFirst) {
            w = RunScans(&frame, source.Files);
            a = RunScans(nullptr, source.Files);
        } else {
            a = RunScans(nullptr, source.Files);
            w = RunScans(&frame, source.Files);
        }
        windowFirst = !windowFirst;
        window.push_back(w.Wall);
        alone.push_back(a.Wall);
        ratios.push_back(w.Wall / a.Wall);
        cpuRatios.push_back(w.Cpu / a.Cpu);
        state.SetIterationTime(w.Wall);
    }
    state.counters["window_s"] = Median(window);
    state.counters["alone_s"] = Median(alone);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = Median(ratios);
    state.counters["cpu_ratio_min"] = *std::min_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["cpu_ratio_median"] = Median(cpuRatios);
}

}  // namespace

BENCHMARK(BM_AppendLogLines)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToLongLog)->Arg(0)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOverhead)->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetPumpHook([] { QCoreApplication::processEvents(); });
    gDir = TempDirectory() + "tessamorin-run-window-bench";
    fs::create_directories(gDir);
    // The program directory holds the templates and receives the log files.
    CopyFileReplace(ProgramDirectory() + "Tessamorin.img", gDir + "/Tessamorin.img", true);
    SetProgramDirectory(gDir);
    InstallImageSteps(BatchExtensions());
    TAutoForm host;
    AutoForm = &host;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AutoForm = nullptr;
    std::error_code ec;
    fs::remove_all(gDir, ec);
    return 0;
}
