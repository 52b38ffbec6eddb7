// Storing one image's orientation in a models ini of many images, as step 11
// does for every image of a run. Aim: at 20 000 sections, one store costs at
// most 1.3 times what reading the file and rewriting it atomically cost
// (ReadFileBytes and WriteFileAtomically: the floor for any writer that
// keeps the file whole and safe).
//
// The two are timed in alternating pairs (floor first in even pairs, the
// store first in odd ones), so that a drift of the machine's load touches
// both alike; each pair gives the ratio store / floor. Reported: the median
// and the minimum of each side, the ratio of the minimums, and the median
// of the pairs' ratios.
//   - Store/existing/N: an image already in the file (a second run over
//     the same scans), with new values at every store;
//   - Store/new/N: an image not yet in it (the file grows by one section a
//     store, a few dozen on N).
#include "bench/PairedRuns.h"
#include "core/OrientationIni.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string gDir;

// Paths as a run over a scanned archive gives them: folders by year and
// sheet rows, Cyrillic letters in the names.
std::string ImagePath(int i) {
    static const char* const kLetters[] = {"А", "Б", "В", "Г"};
    return "/home/operator/Сканы/" + std::to_string(1990 + i % 17) + "/M-34/M-34-" + std::to_string(1 + i % 144) +
           "-" + kLetters[(i / 144) % 4] + "-" + std::to_string(i) + ".jpg";
}

TOrientation OrientationOf(int i) { return {4306112.25 + i, 5637240.5 - i, 0.1013, -0.0027, 0.0031, 0.0987}; }

// A models ini of N sections, written as the program writes them.
std::string MakeModelsIni(int n) {
    const std::string file = gDir + "Models" + std::to_string(n) + ".ini";
    std::filesystem::remove(file);
    TIniFile ini(file, TIniSectionMatch::Exact);
    for (int i = 0; i < n; ++i) {
        const std::string section = "Image " + ImagePath(i);
        const TOrientation t = OrientationOf(i);
        ini.WriteString(section, "Date", "06.05.2024");
        ini.WriteString(section, "Time", "14:00:35");
        ini.WriteInteger(section, "Survey", 2);
        for (const auto& [key, value] : {std::pair{"PlaneX0", t.X0}, {"PlaneY0", t.Y0}, {"PlaneA11", t.A11},
                                         {"PlaneA12", t.A12}, {"PlaneA21", t.A21}, {"PlaneA22", t.A22}})
            ini.WriteString(section, key, std::to_string(value));
        ini.WriteString(section, "Author", "Tessamorin");
    }
    ini.UpdateFile();
    return file;
}

template <class Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return bench::Since(start);
}

void BM_Store(benchmark::State& state, bool newImages) {
    const int n = static_cast<int>(state.range(0));
    const std::string file = MakeModelsIni(n);
    std::vector<double> floor, store, ratio;
    int pair = 0;
    for (auto _ : state) {
        ++pair;
        // Values new at every store: the same values again would leave the
        // file as it is, with nothing to write.
        const int image = newImages ? n + pair : (pair * 7919) % n;  // scattered over the file
        auto timeFloor = [&] { return Seconds([&] { WriteFileAtomically(file, ReadFileBytes(file)); }); };
        auto timeStore = [&] {
            return Seconds([&] { WriteOrientationIni(file, ImagePath(image), OrientationOf(pair)); });
        };
        double f = 0, s = 0;
        if (pair % 2 == 0) f = timeFloor(), s = timeStore();
        else s = timeStore(), f = timeFloor();
        floor.push_back(f);
        store.push_back(s);
        ratio.push_back(s / f);
    }
    auto min = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    state.counters["floor_min_ms"] = min(floor) * 1e3;
    state.counters["floor_median_ms"] = bench::Median(floor) * 1e3;
    state.counters["store_min_ms"] = min(store) * 1e3;
    state.counters["store_median_ms"] = bench::Median(store) * 1e3;
    state.counters["ratio_of_mins"] = min(store) / min(floor);
    state.counters["ratio_median"] = bench::Median(ratio);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

BENCHMARK_CAPTURE(BM_Store, existing, false)->Arg(9000)->Arg(20000)->Iterations(61)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store, new, true)->Arg(9000)->Arg(20000)->Iterations(61)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gDir = (std::filesystem::temp_directory_path() / "tessamorin-modelsini-bench/").string();
    std::filesystem::remove_all(gDir);
    std::filesystem::create_directories(gDir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(gDir);
    return 0;
}
