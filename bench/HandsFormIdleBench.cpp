// The manual orientation window's loop while the operator only looks: the
// CPU time the process uses over 2 s of waiting inside HandsOrient, with the
// marker blinking (target: next to nothing; a loop that spins would use the
// whole 2 s). The scan is a generated 200 dpi sheet.
#include "batch/windows/HandsForm.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr int kIdleMs = 2000;

std::string gScan;
TPointsArray gCorners;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_IdleLoop(benchmark::State& state) {
    THandsForm form;
    form.show();
    TRaster raster;
    raster.LoadFromFile(gScan);
    double cpu = 0;
    for (auto _ : state) {
        // Started from inside the loop; Esc ends the call after the wait.
        QTimer::singleShot(100, &form, [&] {
            cpu = CpuSeconds();
            QTimer::singleShot(kIdleMs, &form, [&] {
                cpu = CpuSeconds() - cpu;
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(form.View, &esc);
            });
        });
        TPointsArray corners = gCorners;
        form.HandsOrient(raster, corners, true);
        state.SetIterationTime(cpu);
    }
    state.counters["cpu_ms_per_2s_idle"] = cpu * 1000;
}

}  // namespace

BENCHMARK(BM_IdleLoop)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TSyntheticScanOptions options;
    double scale = 0;
    SheetGroundCorners("M-34-37-А-а-1", options.GroundCorners, scale);
    options.Scale = 30000;
    options.Dpi = 200;
    const TSyntheticScan scan(options);
    gCorners = scan.TrueCorners();
    gScan = TempDirectory() + "tessamorin-idle-bench.bmp";
    TScanFileOptions file;
    file.Dpi = 200;
    WriteScanFile(scan.Render(), gScan, file);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(gScan, ec);
    return 0;
}
