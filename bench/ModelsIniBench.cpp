// Storing one image's orientation in a models ini of many images, as step 11
// does for every image of a run. Aim: at 20 000 sections, one store costs at
// most twice what reading the file and rewriting it atomically cost.
//   - ReadAndRewrite/N: ReadFileBytes and WriteFileAtomically of the file,
//     the floor for any writer that keeps the file whole and safe;
//   - StoreExisting/N: WriteOrientationIni for an image already in the
//     file (a second run over the same scans);
//   - StoreNew/N: WriteOrientationIni for an image not yet in it (the file
//     grows by one section per iteration, a few hundred on N).
// Each is repeated; min and median of the repetitions are reported
// (--benchmark_report_aggregates_only=true shows only those).
#include "core/OrientationIni.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
    if (FileExists(file)) return file;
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

void SetBytes(benchmark::State& state, const std::string& file) {
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

void BM_ReadAndRewrite(benchmark::State& state) {
    const std::string file = MakeModelsIni(static_cast<int>(state.range(0)));
    for (auto _ : state) WriteFileAtomically(file, ReadFileBytes(file));
    SetBytes(state, file);
}

void BM_StoreExisting(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string file = MakeModelsIni(n);
    // Values new at every store (the same values again would leave the
    // file as it is, with nothing to write).
    static int store = 0;
    for (auto _ : state) {
        ++store;
        const int image = (store * 7919) % n;  // scattered over the file
        WriteOrientationIni(file, ImagePath(image), OrientationOf(store));
    }
    SetBytes(state, file);
}

void BM_StoreNew(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string file = MakeModelsIni(n);
    static int next = 1000000;
    for (auto _ : state) {
        WriteOrientationIni(file, ImagePath(next), OrientationOf(next));
        ++next;
    }
    SetBytes(state, file);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Configure(benchmark::internal::Benchmark* b) {
    b->Arg(9000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(9);
    b->ComputeStatistics("min", Min);
}

BENCHMARK(BM_ReadAndRewrite)->Apply(Configure);
BENCHMARK(BM_StoreExisting)->Apply(Configure);
BENCHMARK(BM_StoreNew)->Apply(Configure);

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
