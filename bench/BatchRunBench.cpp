// The whole batch run against a peer doing the same image work.
//
// Ten generated 1:100 000 sheets at 300 dpi (about 5000 x 5500 pixels, 24-bit
// uncompressed tiled TIFF) go through one batch run with automatic
// orientation, rotation, crop and conversion to tiled JPEG TIFF at quality
// 75. The peer does the same per sheet with libvips' command-line tools on
// one thread: `vips similarity` (bilinear) at the sheet's angle, `vips crop`
// to a rectangle of the same size, `vips tiffsave` tiled JPEG at Q 75.
//
// Counters: our_s and peer_s (wall-clock seconds of the whole batch), ratio
// (ours / peer), our_peak_MB (peak resident memory of the process running the
// batch) and peer_peak_MB (the largest peak of the vips processes). Each side
// runs in a child process of its own, so the figures hold only its work.
//
// Needs libvips-tools (apt-get install libvips-tools); without it the peer
// is left out. The sheets are generated once into $TESSAMORIN_BENCH_DIR
// (default: the temporary directory) and reused.
#include "batch/ImageSteps.h"
#include "batch/ProcessFiles.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <numbers>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kDpi = 300;
constexpr double kScale = 100000;
const char* const kSheets[] = {"M-34-37", "M-34-38", "M-34-39", "M-34-40", "M-34-41",
                               "M-34-49", "M-34-50", "M-34-51", "M-34-52", "M-34-53"};

struct TSheet {
    std::string Name;
    std::string Path;
    TSyntheticScanOptions Options;
};

std::string BenchDir() {
    const char* dir = std::getenv("TESSAMORIN_BENCH_DIR");
    return (dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "tessamorin-bench").string();
}

TPointsArray GroundCornersOf(const std::string& name) {
    TPointsArray corners;
    double scale = 0;
    if (!SheetGroundCorners(name, corners, scale)) throw std::runtime_error("no frame for " + name);
    return corners;
}

std::vector<TSheet> Sheets(const std::string& dir) {
    std::vector<TSheet> sheets;
    int i = 0;
    for (const char* name : kSheets) {
        TSheet s;
        s.Name = name;
        s.Path = dir + "/sheets/" + name + ".tif";
        s.Options.GroundCorners = GroundCornersOf(name);
        s.Options.Scale = kScale;
        s.Options.Dpi = kDpi;
        s.Options.SkewDegrees = -1.6 + 0.35 * i;
        s.Options.Seed = static_cast<uint32_t>(i + 1);
        sheets.push_back(s);
        ++i;
    }
    return sheets;
}

// Runs Work in a child process; returns its exit status and peak memory
// (kilobytes).
template <typename F>
int InChild(F work, long& peakKb) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int code = 1;
        try {
            code = work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void GenerateMissingSheets(const std::vector<TSheet>& sheets) {
    for (const TSheet& s : sheets) {
        if (fs::exists(s.Path)) continue;
        fs::create_directories(fs::path(s.Path).parent_path());
        long peak = 0;
        const int code = InChild(
            [&] {
                TScanFileOptions file;
                file.Dpi = kDpi;
                file.TiffLayout = TTiffLayout::Tiles;
                file.TiffCompression = TTiffCompression::None;
                const TSyntheticScan scan(s.Options);
                WriteTiff(BandsOf(scan), s.Path + ".part", file);
                fs::rename(s.Path + ".part", s.Path);
                return 0;
            },
            peak);
        if (code != 0) throw std::runtime_error("cannot generate " + s.Path);
    }
}

void SetRunSettings(const std::string& out) {
    ResetSettingsToDefaults();
    OrientRasters = true;
    TessamorinMode = true;
    CalcFrameCoords = false;
    ProcessImages = true;
    RotateImages = true;
    CropImages = true;
    ConvertImages = true;
    ConvertFormat = 2;  // TIFF
    JpegQuality = 75;
    SmoothRotate = true;
    RasterFullInMemory = false;
    SaveInOrigPlace = false;
    SaveResultsDir = out;
    ReplaceFiles = true;
    SaveResultMode = 0;
    ModelsIni = out + "/Models.ini";
}

// Our whole batch run, in this process. Returns the seconds it took.
double RunOurs(const std::vector<TSheet>& sheets, const std::string& out) {
    fs::remove_all(out);
    SetRunSettings(out);
    std::vector<std::string> files;
    for (const TSheet& s : sheets) files.push_back(s.Path);
    TBatchExtensions extensions;
    InstallImageSteps(extensions);
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    ProcessFiles(
        files, 101, "", [](int32_t) {},
        [&failures](const std::string& msg) {
            if (msg.rfind("Произошли ошибки", 0) == 0) ++failures;
        },
        nullptr, extensions);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failures) throw std::runtime_error("the batch run reported failures");
    return seconds;
}

int Spawn(const std::vector<std::string>& args, long& peakKb) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"VIPS_CONCURRENCY=1", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The tools' own output is not wanted.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return 127;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakKb = std::max(peakKb, static_cast<long>(usage.ru_maxrss));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string Number(double v) { return std::to_string(v); }

// The peer, sheet by sheet: the same angle as our rotation, a crop of the
// size our crop makes, a tiled JPEG TIFF at Q 75.
double RunPeer(const std::vector<TSheet>& sheets, const std::string& out, long& peakKb) {
    fs::remove_all(out);
    fs::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    for (const TSheet& s : sheets) {
        const TSyntheticScan scan(s.Options);
        const TPointsArray& c = scan.TrueCorners();
        const double angle = 90.0 - std::atan2(c[3].Y - c[0].Y, c[3].X - c[0].X) * 180.0 / std::numbers::pi;
        const double a = angle * std::numbers::pi / 180.0;
        const double w = scan.Width(), h = scan.Height();
        const double outW = std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a));
        const double outH = std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a));
        const double cropW = (c[1].X - c[0].X) + MmToPixels(CropLeft + CropRight, kDpi);
        const double cropH = (c[3].Y - c[0].Y) + MmToPixels(CropTop + CropBottom, kDpi);
        const int cw = static_cast<int>(std::min(cropW, outW - 2)), ch = static_cast<int>(std::min(cropH, outH - 2));
        const int left = static_cast<int>((outW - cw) / 2), top = static_cast<int>((outH - ch) / 2);
        const std::string rotated = out + "/" + s.Name + ".rot.v", cropped = out + "/" + s.Name + ".crop.v";
        const bool ok =
            Spawn({"vips", "similarity", s.Path, rotated, "--angle", Number(angle), "--interpolate", "bilinear"},
                  peakKb) == 0 &&
            Spawn({"vips", "crop", rotated, cropped, std::to_string(left), std::to_string(top), std::to_string(cw),
                   std::to_string(ch)},
                  peakKb) == 0 &&
            Spawn({"vips", "tiffsave", cropped, out + "/" + s.Name + ".tif", "--tile", "--compression", "jpeg",
                   "--Q", "75"},
                  peakKb) == 0;
        fs::remove(rotated);
        fs::remove(cropped);
        if (!ok) throw std::runtime_error("vips failed on " + s.Path);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool PeerAvailable() {
    long peak = 0;
    return Spawn({"vips", "--version"}, peak) == 0;
}

void BM_BatchRunAgainstVips(benchmark::State& state) {
    const std::string dir = BenchDir();
    const std::vector<TSheet> sheets = Sheets(dir);
    GenerateMissingSheets(sheets);
    for (auto _ : state) {
        // Ours, in a child process of its own; the seconds come back through
        // a pipe.
        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
        long ourPeakKb = 0;
        const int code = InChild(
            [&] {
                const double seconds = RunOurs(sheets, dir + "/out-ours");
                return write(pipeFds[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1;
            },
            ourPeakKb);
        double ours = 0;
        const bool gotTime = code == 0 && read(pipeFds[0], &ours, sizeof ours) == sizeof ours;
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!gotTime) {
            state.SkipWithError("our batch run failed");
            return;
        }
        state.counters["our_s"] = ours;
        state.counters["our_peak_MB"] = static_cast<double>(ourPeakKb) / 1024.0;
        if (PeerAvailable()) {
            long peerPeakKb = 0;
            const double peer = RunPeer(sheets, dir + "/out-peer", peerPeakKb);
            state.counters["peer_s"] = peer;
            state.counters["peer_peak_MB"] = static_cast<double>(peerPeakKb) / 1024.0;
            state.counters["ratio"] = ours / peer;
        }
        state.SetIterationTime(ours);
    }
}
BENCHMARK(BM_BatchRunAgainstVips)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
